#pragma once

#include <QtGlobal>

// What the first rule that finds a headline does with it, carried on the headline for the bar
// and the list to draw: hidden headlines never reach them unless every headline is listed.
struct HeadlineMark {
    enum class Action : quint8 { None, Hide, Highlight, Notify };
    Action action = Action::None;
    bool bold = false;
    quint32 colour = 0; // 0xRRGGBB, for Highlight and Notify

    bool isSet() const { return action != Action::None; }
    bool operator==(const HeadlineMark &) const = default;
};
