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

// The sources of the file; empty when there is no file or it lists none, which means the
// portal page alone.
QList<FeedSource> configured();

// Writes the list atomically; an empty list removes the file. False with the reason when the
// file cannot be written or removed.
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
