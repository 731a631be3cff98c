#pragma once

// Maps the Windows font names that settings files carry ("ＭＳ ゴシック" and the like) to
// installed Japanese fonts where the named font is missing, so a bar set up on Windows still
// shows Japanese text in a fitting face.
namespace FontSubstitutes {

void install();

} // namespace FontSubstitutes
