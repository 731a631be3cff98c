/*
 * Each picker asks its installed answer first and opens Qt's modal dialog only when there is none.
 * The answers live in function-local statics and stay until replaced.
 */
#include "pickers.h"

#include "desktop/fontsubstitutes.h"

#include <QColorDialog>
#include <QFontDialog>

namespace Pickers {
namespace {

ColorAnswer &colorAnswer() {
    static ColorAnswer value;
    return value;
}

FontAnswer &fontAnswer() {
    static FontAnswer value;
    return value;
}

} // namespace

void setColorAnswer(ColorAnswer answer) {
    colorAnswer() = std::move(answer);
}
void setFontAnswer(FontAnswer answer) {
    fontAnswer() = std::move(answer);
}

std::optional<QColor> pickColor() {
    if (colorAnswer())
        return colorAnswer()();
    const QColor chosen = QColorDialog::getColor();
    // A cancelled colour dialog returns an invalid colour.
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

std::optional<QFont> pickFont(const QFont &preset) {
    if (fontAnswer())
        return fontAnswer()(preset);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FontSubstitutes::inUse(preset));
    // On cancel getFont() returns the font it was given, so only ok tells a choice from a cancel.
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

} // namespace Pickers
