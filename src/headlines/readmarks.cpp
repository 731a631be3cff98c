/*
 * Answers whether a headline was read, from its category's file, loaded on first lookup, and from
 * the unsaved marks.
 */
#include "readmarks.h"

#include "headlines/readlist.h"
#include "text/textlines.h"

bool ReadMarks::isListed(const QString &category, QStringView title) {
    const auto &lines = fileOf(category).lines;
    return lines.find(title) != lines.end() || (m_unsaved && m_unsaved->isListed(category, title));
}

const ReadMarks::File &ReadMarks::fileOf(const QString &category) {
    const auto found = m_files.find(category);
    if (found != m_files.end())
        return found->second;
    // The entry is made before reading, so a missing or foreign file is remembered as having no
    // lines and is not tried again.
    File &file = m_files[category];
    if (const auto text = ReadList::readFor(category)) {
        file.text = *text;
        const QList<QStringView> lines = TextLines::views(file.text);
        if (lines.isEmpty() || !ReadList::belongsTo(category, lines.first()))
            return file;
        file.lines = decltype(file.lines)(lines.cbegin(), lines.cend(), size_t(lines.size()));
    }
    return file;
}
