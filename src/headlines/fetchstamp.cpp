#include "fetchstamp.h"

// Fixed formats: QDateTime::toString with a format does not follow the locale, so the root
// reads the same under C.UTF-8, en_US or ja_JP.
QString fetchStamp(const QDateTime &when) {
    return when.toString(u"yy/MM/dd H:mm:ss");
}

QString rootText(const QString &stamp) {
    return QStringLiteral("ニュース一覧 (") + stamp + u')';
}

QString shownDate(const QDateTime &when) {
    return when.toLocalTime().toString(u"yyyy/MM/dd HH:mm");
}
