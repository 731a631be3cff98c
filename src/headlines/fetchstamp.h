#pragma once

#include <QDateTime>
#include <QString>

// Dates as a Japanese interface writes them, whatever the locale the program runs under.

// The time of a fetch as the root of the tree shows it: the Japanese short date (2004/08/11)
// without its first two characters, one blank, and the time with seconds: 04/08/11 12:34:56.
QString fetchStamp(const QDateTime &when);
// "ニュース一覧 (" + stamp + ")"
QString rootText(const QString &stamp);
// A date and time shown beside a headline or a source, in local time: 2027/01/02 12:05.
QString shownDate(const QDateTime &when);
