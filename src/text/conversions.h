#pragma once

#include <QString>
#include <optional>

// The number rules the settings file, the dialog and the ticker share. Texts are read with "."
// as the decimal point whatever the locale; blanks around the number are allowed; a sign,
// a fraction and an exponent are accepted. Every conversion fails (nullopt) on a text that is
// not a number or on a value outside the target's range.
namespace Convert {

std::optional<double> toDouble(const QString &text);
std::optional<float> toSingle(const QString &text);
// Rounded to the nearest integer, ties to even; fails outside the type's range after rounding.
std::optional<qint16> toInt16(const QString &text);
std::optional<qint32> toInt32(const QString &text);
std::optional<qint16> toInt16(double value);
std::optional<qint32> toInt32(double value);
// A number (0 is false, anything else true) or the words "True" and "False" in any case.
std::optional<bool> toTruth(const QString &text);
bool isNumeric(const QString &text);

// A single-precision value as decimal text: up to seven significant digits, "." as the decimal
// point, no decimal point for integral values, no leading blank (1200, -45, 11.25, 1.234568E+07).
QString formatSingle(float value);
QString formatTruth(bool value); // "True" or "False"

} // namespace Convert
