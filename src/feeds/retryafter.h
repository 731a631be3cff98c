#pragma once

#include <QByteArray>
#include <QDateTime>
#include <optional>

// A server that answers 429 (too many requests) or 503 (unavailable) may say in Retry-After
// when to ask again: a number of seconds or an HTTP date.
namespace RetryAfter {

// The shortest and longest wait taken from a server: a few seconds would have the next refresh
// ask again at once, and a wait of days would silence a source the user still lists.
inline constexpr qint64 MinSeconds = 60;
inline constexpr qint64 MaxSeconds = 30 * 60;

// How long to wait before asking again, bounded to [MinSeconds, MaxSeconds]; nullopt for any
// other status, or without a header that reads.
std::optional<qint64> secondsToWait(int status, const QByteArray &header, const QDateTime &now);

} // namespace RetryAfter
