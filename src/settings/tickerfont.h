#pragma once

#include <QFont>
#include <QString>
#include <optional>

// The ticker font as the settings carry it: name, size in points, bold, italic, joined by ","
// ("ＭＳ ゴシック,11,0,0"). Parts after the fourth are ignored.
namespace TickerFont {

// nullopt when the text has fewer than four parts or a part does not read as its type.
std::optional<QFont> parse(const QString &text);
// The form the font picker writes: bold and italic as "True" or "False".
QString format(const QFont &font);

} // namespace TickerFont
