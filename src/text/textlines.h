#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The lines of the program's text files (the settings file, the read lists): CR LF or a lone CR
// ends a line, a lone LF does not; the line ends are dropped; text after the last line end is a
// last line.
namespace TextLines {

QList<QStringView> views(QStringView text); // views into text
QStringList split(QStringView text);

} // namespace TextLines
