/*
 * Exposes the controls of one SourcesPane through pointers copied at construction, without owning
 * them, so the pane must outlive their use.
 */
#pragma once

#include "dialogs/sourcespane.h"

// The tests' view of the settings dialog's sources tab: its controls.
class SourcesPaneProbe {
public:
    explicit SourcesPaneProbe(SourcesPane &pane)
        : List1(pane.List1)
        , Text1(pane.Text1)
        , Text2(pane.Text2)
        , Add(pane.Add)
        , Remove(pane.Remove)
        , Rename(pane.Rename)
        , Up(pane.Up)
        , Down(pane.Down)
        , Import(pane.Import)
        , Export(pane.Export)
        , AddAccount(pane.AddAccount) {}

    // Const fixes the pointer, not the widget: a test may still change the list or its selection
    // through it.
    QTreeWidget *const List1;
    QLineEdit *const Text1;
    QLineEdit *const Text2;
    QPushButton *const Add;
    QPushButton *const Remove;
    QPushButton *const Rename;
    QPushButton *const Up;
    QPushButton *const Down;
    QPushButton *const Import;
    QPushButton *const Export;
    QPushButton *const AddAccount;
};
