#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One source of headlines: a feed address and the category it fills.
struct FeedSource {
    QString name; // the category's name; empty: named by categoryName()
    QString url;
    bool operator==(const FeedSource &) const = default;
};

struct OpmlList {
    QList<FeedSource> sources;
    // Why the reading stopped early; empty when the whole document was read. The sources read
    // before the fault are kept.
    QString error;
};

// The sources list as OPML (2.0 written; 1.0 and 2.0 read).
namespace OpmlSources {

// A list is read up to this many sources; the rest are left out with an error.
constexpr qsizetype MaxSources = 1000;

// Every <outline> with an xmlUrl attribute, in document order, folders flattened; its name is
// the outline's text attribute, else its title.
OpmlList read(const QByteArray &opml);
// An OPML 2.0 document (UTF-8) with one flat outline per source.
QByteArray write(const QList<FeedSource> &sources);
// `current` followed by the sources of `imported` whose address is not in the list yet.
QList<FeedSource> merged(const QList<FeedSource> &current, const QList<FeedSource> &imported);
// The name of a source's category: its own name, else the feed's title, else the host of its
// address.
QString categoryName(const FeedSource &source, const QString &feedTitle);

} // namespace OpmlSources
