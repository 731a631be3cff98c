#include "settingvalues.h"

#include "conversions.h"

namespace SettingValues {
namespace {

const Settings &defaults() {
    static const Settings value;
    return value;
}

// The value as a number equal to 1; a text that is no number takes the default's answer.
bool isOne(const QString &text, const QString &fallback) {
    const auto value = Convert::toDouble(text);
    return value ? *value == 1.0 : *Convert::toDouble(fallback) == 1.0;
}

} // namespace

int scrollSpeed(const Settings &s) {
    const auto value = Convert::toInt32(s.ScrollSpeed);
    if (value && *value >= 1 && *value <= 65535)
        return *value;
    return *Convert::toInt32(defaults().ScrollSpeed);
}

qint16 scrollWidth(const Settings &s) {
    const auto value = Convert::toInt16(s.ScrollWidth);
    if (value && *value >= 1)
        return *value;
    return *Convert::toInt16(defaults().ScrollWidth);
}

bool timeFlag(const Settings &s) {
    return isOne(s.TimeFlag, defaults().TimeFlag);
}

qint16 time(const Settings &s) {
    const auto value = Convert::toInt16(s.Time);
    return value ? *value : *Convert::toInt16(defaults().Time);
}

bool nodesOpen(const Settings &s) {
    return isOne(s.NodesOpen, defaults().NodesOpen);
}

} // namespace SettingValues
