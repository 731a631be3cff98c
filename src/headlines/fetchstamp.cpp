#include "fetchstamp.h"

#include <QLocale>

namespace {

bool beginsWithFourDigitYear(QStringView date) {
    if (date.size() < 4)
        return false;
    for (qsizetype i = 0; i < 4; ++i) {
        if (!date[i].isDigit())
            return false;
    }
    return date.size() == 4 || !date[4].isDigit();
}

} // namespace

QString fetchStamp(const QDateTime &when) {
    const QLocale locale;
    QString date = locale.toString(when.date(), QLocale::ShortFormat);
    // Cutting two characters off a date that does not start with the year (12/20/26) would
    // leave a wrong date, so only a leading four-digit year is shortened.
    if (beginsWithFourDigitYear(date))
        date.remove(0, 2);
    return date + u' ' + locale.toString(when.time(), u"H:mm:ss");
}

QString rootText(const QString &stamp) {
    return QStringLiteral("ニュース一覧 (") + stamp + u')';
}
