#pragma once

#include <QFont>

// Maps the Windows font names that settings files carry ("ＭＳ ゴシック" and the like) to
// installed Japanese fonts where the named font is missing, so a bar set up on Windows still
// shows Japanese text in a fitting face.
namespace FontSubstitutes {

void install();

// The font as it is drawn: a missing family gives way to the family drawn in its place, so a
// font picker opens on the face the bar shows rather than on a default.
QFont inUse(const QFont &font);

} // namespace FontSubstitutes
