#pragma once

#include <QtGlobal>

// What the first rule that finds a headline does with it, carried on the headline for the bar
// and the list to draw: hidden headlines never reach them unless every headline is listed.
struct HeadlineMark {
    enum class Action : quint8 { None, Hide, Highlight, Notify };
    Action action = Action::None;
    bool bold = false;
    quint32 colour = 0; // 0xRRGGBB, for Highlight and Notify
    // Which set of rules judged the headline (RuleSet::serial), so that a merge of what the same
    // set judged before need not match again; 0: none. Not part of what the mark is.
    quint32 judge = 0;

    bool isSet() const { return action != Action::None; }
    bool operator==(const HeadlineMark &other) const {
        return action == other.action && bold == other.bold && colour == other.colour;
    }
};
