#pragma once

#include <QDateTime>
#include <QStringView>

// The dates feeds give their items: RSS's RFC 822 form ("Sun, 20 Dec 2026 10:00:00 +0900") and
// the ISO 8601 / RFC 3339 form of Atom and Dublin Core ("2026-12-20T10:00:00+09:00").
namespace FeedDates {

// The moment the text names; invalid when it names none. RFC 822 dates are read leniently, as
// feeds write them: a wrong or missing weekday, two-digit years, no seconds, the zone names of
// RFC 822 and JST; an unknown zone name is read as UTC. The moment is given in UTC.
QDateTime parsed(QStringView text);

} // namespace FeedDates
