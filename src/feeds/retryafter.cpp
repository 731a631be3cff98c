#include "retryafter.h"

#include <algorithm>

namespace RetryAfter {
namespace {

std::optional<qint64> askedFor(const QByteArray &header, const QDateTime &now) {
    const QByteArray value = header.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (std::all_of(value.cbegin(), value.cend(), [](char c) { return c >= '0' && c <= '9'; })) {
        // More digits than any wait worth reading: bounded below anyway.
        return value.size() > 9 ? MaxSeconds : value.toLongLong();
    }
    // An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") is RFC 2822 with "GMT" for the zone,
    // which Qt reads only as a number.
    QString text = QString::fromLatin1(value);
    if (text.endsWith(u" GMT"))
        text = text.chopped(3) + QStringLiteral("+0000");
    const QDateTime date = QDateTime::fromString(text, Qt::RFC2822Date);
    if (!date.isValid())
        return std::nullopt;
    return now.secsTo(date);
}

} // namespace

std::optional<qint64> secondsToWait(int status, const QByteArray &header, const QDateTime &now) {
    if (status != 429 && status != 503)
        return std::nullopt;
    const std::optional<qint64> seconds = askedFor(header, now);
    if (!seconds)
        return std::nullopt;
    return std::clamp(*seconds, MinSeconds, MaxSeconds);
}

} // namespace RetryAfter
