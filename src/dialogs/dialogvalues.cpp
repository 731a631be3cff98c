/*
 * Turns settings texts into control states, falling back to a default when a text does not
 * convert.
 */
#include "dialogvalues.h"

#include "settings/settings.h"
#include "settings/tickerfont.h"
#include "text/conversions.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace DialogValues {

bool isChecked(const QString &flag, bool defaultState) {
    const auto value = Convert::toInt16(flag);
    return value ? *value == 1 : defaultState;
}

int scrollValue(const QString &text, int defaultValue) {
    const auto value = Convert::toDouble(text);
    if (!value)
        return defaultValue;
    // Clamped while still a double, since a huge number would not fit an int: "5000" gives 1000,
    // "12.5" gives 12.
    const double held = std::clamp(*value, double(ScrollMinimum), double(ScrollMaximum));
    return int(std::nearbyint(held));
}

QFont fontPreset(const QString &font) {
    if (font.split(u',').size() == 4) {
        if (const auto parsed = TickerFont::parse(font))
            return *parsed;
    }
    // Dereferenced unchecked, so the default Font text must parse.
    return *TickerFont::parse(Settings().Font);
}

} // namespace DialogValues
