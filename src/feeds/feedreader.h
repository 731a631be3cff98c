#pragma once

#include "net/reason.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

struct FeedItem {
    // Plain text, folded, never empty. An item without a title of its own gets one from its
    // text (UntitledHeadline): its summary, content or media text, else its address.
    QString title;
    // The item's own article: an absolute http or https address, or empty when it has none the
    // program can open. Such an item is kept: its headline is still news worth scrolling, and
    // the read marks work by title (or readKey).
    QString link;
    QString summary;     // plain text, folded, at most FeedReader::MaxSummaryLength; may be empty
    QDateTime published; // invalid when the feed gives no date it can be read by
    // The text the read list keys the item by when it has no title of its own (its link, else
    // its guid/id); empty when its title is the key.
    QString readKey;
    bool operator==(const FeedItem &) const = default;
};

struct FeedContent {
    QString title;    // the feed's own title, plain text; may be empty
    QString siteLink; // the site the feed is of (RSS channel link, Atom alternate); may be empty
    QList<FeedItem> items;
    // Why the reading stopped early (malformed, broken off, refused, not a feed); empty when the
    // whole document was read. The items read before the fault are kept.
    Reason error;
    bool moreItems = false; // items after the first MaxItems were left unread
    // Items left out because they have no text of any kind and no link: nothing to show.
    qsizetype withoutText = 0;
};

// Reads an RSS (0.90, 0.91-2.0, 1.0) or Atom (0.3, 1.0) feed in one streaming pass.
namespace FeedReader {

// Only the first items are held: a ticker shows the newest, and a feed may be endless. Reading
// stops where the next item would begin, so what follows costs nothing, and says that there
// was more.
constexpr qsizetype MaxItems = 200;
// A summary is a tooltip's worth of text: what a tip shows of it, and all that is held of it.
constexpr qsizetype MaxSummaryLength = 200;
// The start of a plain text, at most MaxSummaryLength characters and "…" where it is cut,
// between two characters as a reader sees them (never inside a pair, nor before a combining
// mark): a summary of any feed, XML or JSON. It holds no more memory than its characters take,
// since a thousand feeds keep tens of thousands of them.
QString summarised(const QString &plain);

// `contentType` and `contentLocation` are the response's header values (may be empty);
// `finalUrl` is the address the body came from after redirects, the last base of links.
FeedContent read(const QByteArray &body, const QByteArray &contentType,
                 const QByteArray &contentLocation, const QUrl &finalUrl);

} // namespace FeedReader
