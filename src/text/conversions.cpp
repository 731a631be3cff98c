#include "conversions.h"

#include <cmath>
#include <limits>

namespace Convert {
namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// [blanks] [sign] digits [. digits] [(e|E) [sign] digits] [blanks], at least one mantissa digit.
bool hasNumberShape(QStringView s) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && isDigit(s[i]))
            ++i;
        return i - from;
    };
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && s[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    // "5." and ".5" each have a mantissa digit and pass; "", "+" and "." stop here.
    if (mantissa == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

template <typename Int> std::optional<Int> roundToInt(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default rounding mode: ties to even
    // The range is tested after rounding and before the cast, which is undefined for a value that
    // does not fit. For qint16, 32767.4 rounds to 32767 and passes, while 32767.5 rounds to 32768
    // and fails.
    if (rounded < double(std::numeric_limits<Int>::min()) ||
        rounded > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

} // namespace

std::optional<double> toDouble(const QString &text) {
    const QString trimmed = text.trimmed();
    if (!hasNumberShape(trimmed))
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok); // always the C locale
    // "1e999" has the right shape but is too large for a double, so it fails here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<float> toSingle(const QString &text) {
    const auto value = toDouble(text);
    // Compared while still a double, because narrowing an out-of-range value is undefined.
    if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<qint16> toInt16(double value) {
    return roundToInt<qint16>(value);
}
std::optional<qint32> toInt32(double value) {
    return roundToInt<qint32>(value);
}

std::optional<qint16> toInt16(const QString &text) {
    const auto value = toDouble(text);
    return value ? toInt16(*value) : std::nullopt;
}

std::optional<qint32> toInt32(const QString &text) {
    const auto value = toDouble(text);
    return value ? toInt32(*value) : std::nullopt;
}

std::optional<bool> toTruth(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    const auto value = toDouble(trimmed);
    return value ? std::optional<bool>(*value != 0.0) : std::nullopt;
}

bool isNumeric(const QString &text) {
    return toDouble(text).has_value();
}

QString formatSingle(float value) {
    // Negative zero equals 0.0f as well, so no "-0" is written; infinities and NaN also become
    // "0".
    if (value == 0.0f || !std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(double(value), 'g', 7);
    return text.replace(u'e', u'E');
}

QString formatTruth(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace Convert
