#include "feeddates.h"

#include <QStringList>
#include <array>

namespace FeedDates {
namespace {

// Nothing that names a date is longer; a longer text is not looked at.
constexpr qsizetype MaxDateLength = 80;

int monthOf(QStringView name) {
    static constexpr std::array<QStringView, 12> months{u"jan", u"feb", u"mar", u"apr",
                                                        u"may", u"jun", u"jul", u"aug",
                                                        u"sep", u"oct", u"nov", u"dec"};
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (name.left(3).compare(months[i], Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}

// The zone's offset from UTC in seconds: "+0900", "-05:00", or a name.
int zoneOffset(QStringView zone) {
    if (zone.size() >= 5 && (zone[0] == u'+' || zone[0] == u'-')) {
        // Without the colon both spellings are four digits: "-05:00" becomes "0500".
        QString digits = zone.sliced(1).toString().remove(u':');
        bool ok = false;
        const int value = digits.left(4).toInt(&ok);
        if (!ok)
            return 0;
        // The digits are hours and minutes, not one number: "+0930" gives 930, so 9 * 3600 + 30 *
        // 60 = 34200 seconds.
        const int seconds = (value / 100) * 3600 + (value % 100) * 60;
        return zone[0] == u'-' ? -seconds : seconds;
    }
    struct Named {
        QStringView name;
        int hours;
    };
    static constexpr std::array<Named, 9> names{{{u"EST", -5},
                                                 {u"EDT", -4},
                                                 {u"CST", -6},
                                                 {u"CDT", -5},
                                                 {u"MST", -7},
                                                 {u"MDT", -6},
                                                 {u"PST", -8},
                                                 {u"PDT", -7},
                                                 {u"JST", 9}}};
    for (const Named &named : names) {
        if (zone.compare(named.name, Qt::CaseInsensitive) == 0)
            return named.hours * 3600;
    }
    return 0;
}

// The number the digits text[from, to) write, or -1 when one of them is no digit.
int digits(QStringView text, qsizetype from, qsizetype to) {
    int value = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return value;
}

// The time of day as "H:mm" or, with seconds, "H:mm:ss" reads it. The shapes every feed writes
// ("9:05", "09:05:07") are read here: Qt's general parser costs microseconds a date,
// and a thousand feeds carry hundreds of thousands of dates. Anything else goes to that parser.
QTime timeOfDay(QStringView text, bool seconds) {
    const QString format = seconds ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm");
    const qsizetype hourDigits = text.size() - (seconds ? 6 : 3);
    const bool shaped = (hourDigits == 1 || hourDigits == 2) && text[hourDigits] == u':' &&
                        (!seconds || text[hourDigits + 3] == u':');
    if (!shaped)
        return QTime::fromString(text.toString(), format);
    const int hour = digits(text, 0, hourDigits);
    const int minute = digits(text, hourDigits + 1, hourDigits + 3);
    const int second = seconds ? digits(text, hourDigits + 4, hourDigits + 6) : 0;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return QTime::fromString(text.toString(), format);
    return QTime(hour, minute, second);
}

QDateTime rfc822(QStringView text) {
    QString cleaned = text.toString();
    if (const qsizetype comma = cleaned.indexOf(u','); comma >= 0 && comma < 12)
        cleaned.remove(0, comma + 1);
    const QStringList parts = cleaned.simplified().split(u' ');
    if (parts.size() < 4)
        return {};
    bool dayOk = false;
    bool yearOk = false;
    const int day = parts[0].toInt(&dayOk);
    const int month = monthOf(parts[1]);
    int year = parts[2].toInt(&yearOk);
    if (!dayOk || !yearOk || month == 0)
        return {};
    if (parts[2].size() == 2)
        year += year < 50 ? 2000 : 1900;
    const QTime time = timeOfDay(parts[3], parts[3].size() > 5);
    const QDate date(year, month, day);
    if (!date.isValid() || !time.isValid())
        return {};
    const int offset = parts.size() > 4 ? zoneOffset(parts[4]) : 0;
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

QDateTime named(QStringView text) {
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > MaxDateLength)
        return {};
    if (trimmed.size() >= 10 && trimmed[4] == u'-') {
        QDateTime iso = QDateTime::fromString(trimmed.toString(), Qt::ISODateWithMs);
        // A date without a zone is taken as UTC, so that it reads the same on every machine.
        if (iso.isValid() && iso.timeSpec() == Qt::LocalTime)
            iso = QDateTime(iso.date(), iso.time(), Qt::UTC);
        return iso;
    }
    return rfc822(trimmed);
}

} // namespace

QDateTime parsed(QStringView text) {
    // In UTC a date is held in the value itself; one with an offset from UTC takes a block of
    // the heap, and a thousand feeds keep tens of thousands of dates. The moment is the same.
    const QDateTime moment = named(text);
    return moment.isValid() ? moment.toUTC() : moment;
}

} // namespace FeedDates
