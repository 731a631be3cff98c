#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The lines of the program's text files (the settings file, the read lists): CR LF or a lone CR
// ends a line; the line ends are dropped; text after the last line end is a last line. A lone LF
// is part of a line in a read list (a title may hold one), but ends a line in a file that people
// edit by hand, where every Linux editor writes LF alone.
namespace TextLines {

enum class LoneLineFeed { InLine, EndsLine };

QList<QStringView> views(QStringView text, LoneLineFeed lf = LoneLineFeed::InLine); // into text
QStringList split(QStringView text, LoneLineFeed lf = LoneLineFeed::InLine);

} // namespace TextLines
