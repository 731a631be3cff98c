#pragma once

#include "dialogs/form3.h"

// The tests' view of the about box: its controls.
class Form3Probe {
public:
    explicit Form3Probe(Form3 &form)
        : Frame1(form.Frame1)
        , Picture1(form.Picture1)
        , Label2(form.Label2)
        , Label1(form.Label1)
        , Command1(form.Command1) {}

    QGroupBox *const Frame1;
    QLabel *const Picture1;
    QLabel *const Label2;
    QLabel *const Label1;
    QPushButton *const Command1;
};
