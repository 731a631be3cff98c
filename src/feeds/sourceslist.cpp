#include "sourceslist.h"

#include "platform/programfolder.h"
#include "platform/sidefile.h"

#include <QFile>

namespace SourcesList {

Configured read() {
    const QString path = ProgramFolder::sourcesPath();
    if (!ProgramFolder::fileIsPresent(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString())};
    // As much as the file holds, up to the limit: asked for the limit, Qt sets a buffer of that
    // size aside on every fetch, whatever the file's length.
    const qint64 size = file.size();
    const QByteArray bytes = file.read(size > 0 ? qMin(size, MaxFileSize) : MaxFileSize);
    // An empty file lists nothing, as a list without entries does: the portal page.
    if (bytes.trimmed().isEmpty())
        return {};
    OpmlList list = OpmlSources::read(bytes);
    if (file.size() > MaxFileSize && list.error.isEmpty())
        list.error = QStringLiteral("larger than %1 bytes; read no further").arg(MaxFileSize);
    return {list.sources,
            list.error.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(path, list.error),
            list.withoutFeed};
}

QList<FeedSource> configured() {
    return read().sources;
}

bool save(const QList<FeedSource> &sources, QString *error) {
    const QString path = ProgramFolder::sourcesPath();
    // A file the program could not read whole is kept aside before the edited list replaces it:
    // what it held beyond what was read is the user's.
    const Configured current = read();
    if (!current.error.isEmpty() && !SideFile::keepAside(path, nullptr)) {
        if (error)
            *error = QStringLiteral("%1: cannot be kept aside as %2")
                         .arg(path, SideFile::asidePath(path));
        return false;
    }
    const bool empty = sources.isEmpty() && current.withoutFeed.isEmpty();
    return SideFile::save(
        path, empty ? QByteArray() : OpmlSources::write(sources, current.withoutFeed), error);
}

QList<SourceEntry> entriesOf(const QList<FeedSource> &sources) {
    QList<SourceEntry> entries;
    entries.reserve(sources.size());
    for (const FeedSource &source : sources)
        entries.append({source.name, source.url, source.outline});
    return entries;
}

QList<FeedSource> sourcesOf(const QList<SourceEntry> &entries) {
    QList<FeedSource> sources;
    sources.reserve(entries.size());
    for (const SourceEntry &entry : entries)
        sources.append({entry.name, entry.url, entry.outline});
    return sources;
}

SourcesFormat format() {
    SourcesFormat format;
    format.parse = [](const QByteArray &file, QString *error) -> std::optional<QList<SourceEntry>> {
        const OpmlList list = OpmlSources::read(file);
        if (error)
            *error = list.error;
        if (list.sources.isEmpty() && list.withoutFeed.isEmpty())
            return std::nullopt;
        // The outlines without a feed follow, to be looked up by their site or reported.
        return entriesOf(list.sources + list.withoutFeed);
    };
    format.write = [](const QList<SourceEntry> &entries) {
        return OpmlSources::write(sourcesOf(entries));
    };
    return format;
}

QList<std::pair<QString, QString>> renamedCategories(const QList<SourceEntry> &before,
                                                     const QList<SourceEntry> &after,
                                                     const QHash<QString, QString> &feedTitles) {
    QHash<QString, QString> oldNames; // by address
    for (const SourceEntry &entry : before)
        oldNames.insert(entry.url, entry.name);
    QList<std::pair<QString, QString>> renamed;
    for (const SourceEntry &entry : after) {
        const auto old = oldNames.constFind(entry.url);
        if (old == oldNames.cend() || *old == entry.name)
            continue;
        const QString title = feedTitles.value(entry.url);
        const QString from = OpmlSources::categoryName({*old, entry.url, entry.outline}, title);
        const QString to = OpmlSources::categoryName({entry.name, entry.url, entry.outline}, title);
        if (from != to)
            renamed.append({from, to});
    }
    return renamed;
}

} // namespace SourcesList
