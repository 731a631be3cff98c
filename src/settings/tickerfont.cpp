/*
 * Turns the ticker font's settings text into a QFont and back; a text with an unusable part is
 * refused as a whole.
 */
#include "tickerfont.h"

#include "text/conversions.h"

#include <QStringList>

namespace TickerFont {

std::optional<QFont> parse(const QString &text) {
    const QStringList parts = text.split(u',');
    if (parts.size() < 4)
        return std::nullopt;
    const auto size = Convert::toSingle(parts[1]);
    const auto bold = Convert::toTruth(parts[2]);
    const auto italic = Convert::toTruth(parts[3]);
    // 2160 points is the largest size the Windows font machinery accepts.
    if (!size || *size <= 0 || *size > 2160 || !bold || !italic)
        return std::nullopt;
    // Built only after the three conversions have succeeded, so a caller gets a font with every
    // part set or nullopt.
    QFont font(parts[0]);
    font.setPointSizeF(*size);
    font.setBold(*bold);
    font.setItalic(*italic);
    return font;
}

QString format(const QFont &font) {
    return font.family() + u',' + Convert::formatSingle(float(font.pointSizeF())) + u',' +
           Convert::formatTruth(font.bold()) + u',' + Convert::formatTruth(font.italic());
}

} // namespace TickerFont
