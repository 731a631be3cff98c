/*
 * Copies the dialog's control pointers once, at construction, into constant public members, so a
 * test can drive and read the widgets directly.
 */
#pragma once

#include "dialogs/ruledialog.h"

// The tests' view of the rule dialog: its controls.
class RuleDialogProbe {
public:
    explicit RuleDialogProbe(RuleDialog &dialog)
        : words(dialog.m_words)
        , regex(dialog.m_regex)
        , validity(dialog.m_validity)
        , where(dialog.m_where)
        , allSources(dialog.m_allSources)
        , chosenSources(dialog.m_chosenSources)
        , sources(dialog.m_sources)
        , action(dialog.m_action)
        , colour(dialog.m_colour)
        , pickColour(dialog.m_pickColour)
        , bold(dialog.m_bold)
        , buttons(dialog.m_buttons) {}

    // The pointers are constant but the widgets are not: a test may change them, and must not use
    // them once they are destroyed.
    QLineEdit *const words;
    QCheckBox *const regex;
    StatusLine *const validity;
    QComboBox *const where;
    QRadioButton *const allSources;
    QRadioButton *const chosenSources;
    QListWidget *const sources;
    QComboBox *const action;
    ColourSwatch *const colour;
    QPushButton *const pickColour;
    QCheckBox *const bold;
    QDialogButtonBox *const buttons;
};
