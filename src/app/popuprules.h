#pragma once

#include <Qt>

// Where the menu can be opened from, and what each place shows of the two open items. The
// ticker's headline ("ニュースを開く") is offered by the bar, the label and the drop-down
// button; the tree's selection ("選択ニュースを開く") only by the tree, greyed unless a headline
// is selected; the tray offers neither.
enum class EntryPoint { Bar, Label, DropDown, Tree, Tray };

struct OpenItemStates {
    bool newsLookVisible = true;
    bool newsLook2Visible = true;
    bool newsLook2Enabled = true;

    bool operator==(const OpenItemStates &) const = default;
};

namespace PopupRules {

// A mouse press of that button opens the menu there. (The tray reports only its right button.)
bool opensMenu(EntryPoint entry, Qt::MouseButton button);
// The items while the menu is open.
OpenItemStates during(EntryPoint entry, OpenItemStates current, bool headlineSelected);
// The items once it has closed: visibility comes back; the enabled state that a tree popup
// computed stays.
OpenItemStates after(EntryPoint entry, OpenItemStates during);

} // namespace PopupRules
