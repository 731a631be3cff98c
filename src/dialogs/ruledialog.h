#pragma once

#include "rules/rule.h"

#include <QDialog>
#include <QStringList>

class ColourSwatch;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class StatusLine;

// Adding or editing one headline rule: what it looks for (words, or a regular expression checked
// as it is typed, the reason shown when it cannot be used), where it looks, in which sources, and
// what it does (hide; highlight in a colour, bold or not; notify and highlight). OK is refused
// while the rule cannot be used.
class RuleDialog : public QDialog {
    Q_OBJECT
public:
    // `sourceNames`: the categories, sources and accounts to offer; a source the rule names that
    // is not among them is offered too, so that nothing the rule holds is lost.
    RuleDialog(const Rule &rule, const QStringList &sourceNames, QWidget *parent = nullptr);

    Rule rule() const;
    // Why the rule as edited cannot be used; empty when it can.
    QString refusal() const { return m_refusal; }

private:
    friend class RuleDialogProbe; // the tests' view of the controls

    void createControls();
    void layOut();
    void connectEvents();
    void show(const Rule &rule, QStringList sourceNames);
    void check();
    void actionChanged();
    void pickColour();

    QLineEdit *m_words;
    QCheckBox *m_regex;
    StatusLine *m_validity;
    QComboBox *m_where;
    QRadioButton *m_allSources;
    QRadioButton *m_chosenSources;
    QListWidget *m_sources;
    QComboBox *m_action;
    ColourSwatch *m_colour;
    QPushButton *m_pickColour;
    QCheckBox *m_bold;
    QDialogButtonBox *m_buttons;
    QString m_refusal;
};
