#include "readmarks.h"

#include "headlines/readlist.h"
#include "text/textlines.h"

bool ReadMarks::isListed(const QString &category, QStringView title) {
    const auto &lines = fileOf(category).lines;
    return lines.find(title) != lines.end();
}

const ReadMarks::File &ReadMarks::fileOf(const QString &category) {
    const auto found = m_files.find(category);
    if (found != m_files.end())
        return found->second;
    File &file = m_files[category];
    const auto path = ReadList::pathFor(category);
    if (const auto text = path ? ReadList::readText(*path) : std::nullopt) {
        file.text = *text;
        const QList<QStringView> lines = TextLines::views(file.text);
        file.lines = decltype(file.lines)(lines.cbegin(), lines.cend(), size_t(lines.size()));
    }
    return file;
}
