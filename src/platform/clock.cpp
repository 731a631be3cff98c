#include "clock.h"

#include <limits>

namespace Clock {
namespace {

std::function<QDateTime()> &source() {
    static std::function<QDateTime()> value;
    return value;
}

constexpr qint64 MinuteMs = 60'000;

// Asking the system for local time looks up the time zone file on every call; the ticker asks
// many times a second. The offset from UTC is read again at every whole minute (time zone and
// daylight-saving changes fall on those) and whenever the clock has been set back.
int localOffsetAt(qint64 msecs) {
    static qint64 validFrom = std::numeric_limits<qint64>::max();
    static qint64 validUntil = std::numeric_limits<qint64>::min();
    static int offset = 0;
    if (msecs < validFrom || msecs >= validUntil) {
        offset = QDateTime::fromMSecsSinceEpoch(msecs).offsetFromUtc();
        validFrom = msecs - msecs % MinuteMs;
        validUntil = validFrom + MinuteMs;
    }
    return offset;
}

} // namespace

QDateTime now() {
    if (source())
        return source()();
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, localOffsetAt(msecs));
}

void setSource(std::function<QDateTime()> s) {
    source() = std::move(s);
}

} // namespace Clock
