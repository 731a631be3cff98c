#include "sourceslist.h"

#include "platform/atomicfile.h"
#include "platform/programfolder.h"

#include <QFile>

namespace SourcesList {

QList<FeedSource> configured() {
    const QString path = ProgramFolder::sourcesPath();
    if (!ProgramFolder::fileIsPresent(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return OpmlSources::read(file.read(MaxFileSize)).sources;
}

bool save(const QList<FeedSource> &sources, QString *error) {
    const QString path = ProgramFolder::sourcesPath();
    if (sources.isEmpty()) {
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        if (error)
            *error = QStringLiteral("%1: cannot be removed").arg(path);
        return false;
    }
    return ProgramFolder::prepareForWriting(error) &&
           AtomicFile::write(path, OpmlSources::write(sources), error);
}

QList<SourceEntry> entriesOf(const QList<FeedSource> &sources) {
    QList<SourceEntry> entries;
    entries.reserve(sources.size());
    for (const FeedSource &source : sources)
        entries.append({source.name, source.url});
    return entries;
}

QList<FeedSource> sourcesOf(const QList<SourceEntry> &entries) {
    QList<FeedSource> sources;
    sources.reserve(entries.size());
    for (const SourceEntry &entry : entries)
        sources.append({entry.name, entry.url});
    return sources;
}

SourcesFormat format() {
    SourcesFormat format;
    format.parse = [](const QByteArray &file, QString *error) -> std::optional<QList<SourceEntry>> {
        const OpmlList list = OpmlSources::read(file);
        if (list.sources.isEmpty()) {
            if (error)
                *error = list.error;
            return std::nullopt;
        }
        return entriesOf(list.sources);
    };
    format.write = [](const QList<SourceEntry> &entries) {
        return OpmlSources::write(sourcesOf(entries));
    };
    return format;
}

} // namespace SourcesList
