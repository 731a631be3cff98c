/*
 * Gives tests direct access to a settings dialog's widgets and pending font. The constructor
 * copies the widget pointers and binds one reference; after that, reads and writes go straight to
 * the dialog's own objects. The probe deletes nothing, and the dialog must outlive it.
 */
#pragma once

#include "dialogs/form2.h"

#include <array>

// The tests' view of the settings dialog: its controls and its pending font, read and set as the
// dialog's own code does.
class Form2Probe {
public:
    // The widgets must exist before this runs, since a pointer the dialog sets or replaces later
    // is not picked up here.
    explicit Form2Probe(Form2 &form)
        : TabStrip1(form.TabStrip1)
        , Frame1(form.Frame1)
        , Frame2(form.Frame2)
        , Frame3(form.Frame3)
        , Frame4(form.Frame4)
        , Frame5(form.Frame5)
        , Frame6(form.Frame6)
        , Label1(form.Label1)
        , Label2(form.Label2)
        , Label3(form.Label3)
        , Label5(form.Label5)
        , Label6(form.Label6)
        , Label7(form.Label7)
        , Label8(form.Label8)
        , Label9(form.Label9)
        , Label10(form.Label10)
        , HScroll1(form.HScroll1)
        , HScroll2(form.HScroll2)
        , Check1(form.Check1)
        , Check2(form.Check2)
        , Check3(form.Check3)
        , Check4(form.Check4)
        , Check5(form.Check5)
        , Check6(form.Check6)
        , Spin1(form.Spin1)
        , Combo2(form.Combo2)
        , Combo3(form.Combo3)
        , Check7(form.Check7)
        , Combo1(form.Combo1)
        , Picture1(form.Picture1)
        , Command3(form.Command3)
        , Command4(form.Command4)
        , Command1(form.Command1)
        , Command2(form.Command2)
        , Command5(form.Command5)
        , PendingFont(form.PendingFont) {}

    QTabBar *const TabStrip1;
    QGroupBox *const Frame1;
    QGroupBox *const Frame2;
    QGroupBox *const Frame3;
    QGroupBox *const Frame4;
    SourcesPane *const Frame5;
    RulesPane *const Frame6;
    QLabel *const Label1;
    QLabel *const Label2;
    QLabel *const Label3;
    QLabel *const Label5;
    QLabel *const Label6;
    QLabel *const Label7;
    QLabel *const Label8;
    QLabel *const Label9;
    QLabel *const Label10;
    QScrollBar *const HScroll1;
    QScrollBar *const HScroll2;
    QCheckBox *const Check1;
    QCheckBox *const Check2;
    QCheckBox *const Check3;
    QCheckBox *const Check4;
    QCheckBox *const Check5;
    QCheckBox *const Check6;
    QSpinBox *const Spin1;
    QComboBox *const Combo2;
    QComboBox *const Combo3;
    QCheckBox *const Check7;
    QComboBox *const Combo1;
    // The array is copied, but its two elements still point at the dialog's swatches: Picture1[1]
    // here is the same object as form.Picture1[1].
    const std::array<ColourSwatch *, 2> Picture1;
    const std::array<QPushButton *, 2> Command3;
    QPushButton *const Command4;
    QPushButton *const Command1;
    QPushButton *const Command2;
    QPushButton *const Command5;

    // A reference, unlike the copied pointers above: assigning to it changes the dialog's field at
    // once, and a later change by the dialog shows here.
    QString &PendingFont;
};
