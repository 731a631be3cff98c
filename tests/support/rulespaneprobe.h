/*
 * Copies the pane's control pointers at construction into constant public members, through which
 * tests reach the widgets. It owns none of them, so it must not be used after they are gone.
 */
#pragma once

#include "dialogs/rulespane.h"

// The tests' view of the settings dialog's rules tab: its controls.
class RulesPaneProbe {
public:
    explicit RulesPaneProbe(RulesPane &pane)
        : List1(pane.List1)
        , Add(pane.Add)
        , Edit(pane.Edit)
        , Remove(pane.Remove)
        , Up(pane.Up)
        , Down(pane.Down)
        , fileStatus(pane.m_fileStatus)
        , noNotifications(pane.m_noNotifications) {}

    QTreeWidget *const List1;
    QPushButton *const Add;
    QPushButton *const Edit;
    QPushButton *const Remove;
    QPushButton *const Up;
    QPushButton *const Down;
    StatusLine *const fileStatus;
    QLabel *const noNotifications;
};
