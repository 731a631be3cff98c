#pragma once

#include <QFont>
#include <QString>

// How the settings dialog places the applied settings texts in its controls. A text edited by
// hand in the settings file may hold anything; every text still gives a state the control can
// take, the nearest one to what the text says.
namespace DialogValues {

inline constexpr int ScrollMinimum = 10;
inline constexpr int ScrollMaximum = 1000;

// A check box from a flag text taken as a 16-bit integer: checked for 1, unchecked for any
// other integer; a text that is no such integer leaves the check box in its default state.
bool isChecked(const QString &flag, bool defaultState);

// A scroll bar's value from a text: the number rounded (ties to even) and held within
// ScrollMinimum..ScrollMaximum; a text that is no number gives defaultValue.
int scrollValue(const QString &text, int defaultValue);

// The font the font picker starts from: the applied font text when it has exactly four parts
// that read as a font, otherwise the default ticker font.
QFont fontPreset(const QString &font);

} // namespace DialogValues
