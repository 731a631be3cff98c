/*
 * Keeps a summary as an offset and length in a file, read back singly or, through SummaryReading,
 * from a held copy of the whole file.
 */
#include "storedsummary.h"

#include "headlines/summaryfile.h"

#include <QHash>

StoredSummary::StoredSummary(const QString &text) {
    if (text.isEmpty())
        return;
    SummaryFile::Place place = SummaryFile::append(text);
    m_file = std::move(place.file);
    m_offset = quint32(place.offset);
    m_length = quint32(text.size());
    m_hash = quint32(qHash(text));
}

StoredSummary::~StoredSummary() = default;
StoredSummary::StoredSummary(const StoredSummary &other) = default;
StoredSummary &StoredSummary::operator=(const StoredSummary &other) = default;

QString StoredSummary::text() const {
    return m_file ? m_file->read(m_offset, m_length) : QString();
}

QString SummaryReading::text(const StoredSummary &summary) {
    if (!summary.m_file || summary.m_file->inMemory())
        return summary.text();
    // One file is held at a time, so summaries alternating between two files reload at each
    // switch.
    if (summary.m_file.data() != m_file) {
        m_file = summary.m_file.data();
        m_contents = summary.m_file->readAll();
    }
    // With 1000 characters held, offset 900 and length 200 reach 1100, so the file itself is
    // asked.
    if (qsizetype(summary.m_offset) + qsizetype(summary.m_length) > m_contents.size())
        return summary.text(); // written since the file was read
    return m_contents.mid(summary.m_offset, summary.m_length);
}
