#pragma once

#include "app/contextmenu.h"

#include <QMenu>
#include <functional>

// The tests' view of the menu: its items, and the menu as it would open (the hook runs in
// place of the blocking exec, so a test can look at the items while the menu is "open").
class ContextMenuProbe {
public:
    explicit ContextMenuProbe(ContextMenu &menu)
        : mnNewsGet(menu.mnNewsGet)
        , mnNewsLook(menu.mnNewsLook)
        , mnNewsLook2(menu.mnNewsLook2)
        , mnPassword(menu.mnPassword)
        , mnNormal(menu.mnNormal)
        , mnTop(menu.mnTop)
        , mnTaskTray(menu.mnTaskTray)
        , mnDoNotDisturb(menu.mnDoNotDisturb)
        , mnConfig(menu.mnConfig)
        , mnVersion(menu.mnVersion)
        , mnEnd(menu.mnEnd)
        , m_menu(menu) {}

    void setExecHook(std::function<void(QMenu *)> hook) { m_menu.m_execHook = std::move(hook); }
    OpenItemStates openItemStates() const { return m_menu.openItemStates(); }

    QAction *const mnNewsGet;
    QAction *const mnNewsLook;
    QAction *const mnNewsLook2;
    QAction *const mnPassword;
    QAction *const mnNormal;
    QAction *const mnTop;
    QAction *const mnTaskTray;
    QAction *const mnDoNotDisturb;
    QAction *const mnConfig;
    QAction *const mnVersion;
    QAction *const mnEnd;

private:
    ContextMenu &m_menu;
};
