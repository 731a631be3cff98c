#pragma once

#include "feeds/sourceentry.h"
#include "feeds/opmlsources.h"

#include <QList>
#include <QString>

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

// What the settings dialog uses to import and export OPML files.
SourcesFormat format();

} // namespace SourcesList
