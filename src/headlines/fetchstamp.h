#pragma once

#include <QDateTime>
#include <QString>

// The time of a fetch as the root of the tree shows it: the short date of the default locale,
// its year cut to two digits when the date begins with a four-digit year (2004/08/11 becomes
// 04/08/11), one blank, and the time with seconds (12:34:56).
QString fetchStamp(const QDateTime &when);
// "ニュース一覧 (" + stamp + ")"
QString rootText(const QString &stamp);
