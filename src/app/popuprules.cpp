/*
 * Pure rules for the menu: which button opens it at each place, and which open items it shows from
 * before opening until after closing. The states are passed and returned by value, so the caller
 * must keep the result.
 */
#include "popuprules.h"

namespace PopupRules {

bool opensMenu(EntryPoint entry, Qt::MouseButton button) {
    switch (entry) {
    case EntryPoint::Bar:
    case EntryPoint::Tree:
    case EntryPoint::Tray:
        return button == Qt::RightButton;
    case EntryPoint::Label:
    case EntryPoint::DropDown:
        return button == Qt::RightButton || button == Qt::MiddleButton;
    }
    return false;
}

OpenItemStates during(EntryPoint entry, OpenItemStates s, bool headlineSelected) {
    switch (entry) {
    case EntryPoint::Bar:
    case EntryPoint::Label:
    case EntryPoint::DropDown:
        s.newsLook2Visible = false;
        break;
    case EntryPoint::Tree:
        s.newsLookVisible = false;
        // Not undone by after(): a tree popup with no headline selected leaves this false until
        // the next tree popup.
        s.newsLook2Enabled = headlineSelected;
        break;
    case EntryPoint::Tray:
        s.newsLookVisible = false;
        s.newsLook2Visible = false;
        break;
    }
    return s;
}

OpenItemStates after(EntryPoint, OpenItemStates s) {
    s.newsLookVisible = true;
    s.newsLook2Visible = true;
    return s;
}

} // namespace PopupRules
