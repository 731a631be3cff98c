#pragma once

#include "feeds/opmlsources.h"
#include "feeds/sourceentry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

// The sources file beside the settings file, as the window reads and writes it.
namespace SourcesList {

// A larger file is no list of sources anyone wrote: it is read no further.
constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

struct Configured {
    QList<FeedSource> sources;
    // Why the file could not be read whole (unreadable, malformed, too large); the sources read
    // before the fault are kept. Empty for a file read whole, and when there is none.
    QString error;
    // The file's outlines that name no feed: unused here, written back by save().
    QList<FeedSource> withoutFeed = {};
};

// The sources of the file; none when there is no file, it is empty or it lists none, which
// means the portal page alone, unless `error` says the file could not be read.
Configured read();
QList<FeedSource> configured(); // read().sources

// Writes the list atomically, with the outlines without a feed the file holds; an empty list
// (and none of those) removes the file. False with the reason when the
// file cannot be written or removed. A file that could not be read whole is first copied to
// the same name + ".unread", so that nothing it held is lost.

bool save(const QList<FeedSource> &sources, QString *error);

QList<SourceEntry> entriesOf(const QList<FeedSource> &sources);
QList<FeedSource> sourcesOf(const QList<SourceEntry> &entries);

// The categories whose names change from `before` to `after`, as (old name, new name), for
// sources kept at the same address under another name; `feedTitles` (by address) names those
// the list leaves unnamed.
QList<std::pair<QString, QString>> renamedCategories(const QList<SourceEntry> &before,
                                                     const QList<SourceEntry> &after,
                                                     const QHash<QString, QString> &feedTitles);

// What the settings dialog uses to import and export OPML files.
SourcesFormat format();

} // namespace SourcesList
