#pragma once

#include "feeds/sourceoutline.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One source of headlines: a feed address and the category it fills.
struct FeedSource {
    QString name; // the category's name; empty: named by categoryName()
    QString url;
    SourceOutline outline = {};
    bool operator==(const FeedSource &) const = default;
};

struct OpmlList {
    QList<FeedSource> sources;
    // Why the reading stopped early; empty when the whole document was read. The sources read
    // before the fault are kept.
    QString error;
    // The outlines that name no feed (no xmlUrl, or an empty one) and hold no other outline, in
    // document order: some give a site's address (htmlUrl), some nothing at all.
    QList<FeedSource> withoutFeed = {};
};

// The sources list as OPML (2.0 written; 1.0 and 2.0 read).
namespace OpmlSources {

// A list is read up to this many sources; the rest are left out with an error.
constexpr qsizetype MaxSources = 1000;
// Folders are kept this many levels deep; an outline deeper stands in the deepest kept.
constexpr qsizetype MaxFolderDepth = 16;
// Outlines nested deeper than this are no list anyone wrote: the reading stops there.
constexpr qsizetype MaxDepth = 256;

// Every <outline> with an xmlUrl attribute, in document order, with the folders (outlines
// without xmlUrl holding others) it stands in; its name is the outline's text attribute, else
// its title. An outline inside a feed's outline stands in that feed's folder.
OpmlList read(const QByteArray &opml);
// An OPML 2.0 document (UTF-8) with one outline per source, inside outlines for its folders:
// a reader that knows no folders still finds every source's outline. The outlines without a
// feed that a list read held follow, as they were.
QByteArray write(const QList<FeedSource> &sources, const QList<FeedSource> &withoutFeed = {});
// `current` followed by the sources of `imported` whose address is not in the list yet.
QList<FeedSource> merged(const QList<FeedSource> &current, const QList<FeedSource> &imported);
// The name of a source's category: its own name, else its innermost folder's, else the feed's
// title, else the host of its address.
QString categoryName(const FeedSource &source, const QString &feedTitle);

} // namespace OpmlSources
