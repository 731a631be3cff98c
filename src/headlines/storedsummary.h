#pragma once

#include "headlines/summaryfile.h"

#include <QExplicitlySharedDataPointer>
#include <QString>

// A headline's summary, held out of memory until a tip shows it: its text is appended to a file
// of the program's cache folder when it is read from the feed, and read back when asked for. A
// thousand feeds keep tens of thousands of summaries, and a tip shows one at a time.
//
// The files are the program's own: one is written at a time, the next one begun once it holds
// SummaryFile::FileBytes, and each is removed when the last summary in it is gone. Where no file
// can be written (no cache folder, a full disk), the summaries are held in memory instead, so
// none is lost. Copies share their place; nothing else shares the files.
class StoredSummary {
public:
    StoredSummary() = default;
    // Stores the text (implicit, so that a headline can be given its summary as text).
    StoredSummary(const QString &text); // NOLINT(google-explicit-constructor)
    ~StoredSummary();
    StoredSummary(const StoredSummary &other);
    StoredSummary &operator=(const StoredSummary &other);

    // The text as it was stored; empty when it cannot be read back any more.
    QString text() const;
    bool isEmpty() const { return m_length == 0; }
    // Equal when both hold the same text, told by its length and a hash, without reading either
    // back: a change of a summary is seen as a change of its headline.
    bool operator==(const StoredSummary &other) const {
        return m_length == other.m_length && m_hash == other.m_hash;
    }

private:
    friend class SummaryReading;
    QExplicitlySharedDataPointer<SummaryFile> m_file;
    quint32 m_offset = 0; // in characters
    quint32 m_length = 0;
    quint32 m_hash = 0;
};

// Reads the summaries of many headlines in one pass, as the headline rules do: each file is
// read whole once (a quarter of a million characters at the most) and held while the reading
// lasts and the next summaries are in it, rather than opened once for every summary.
class SummaryReading {
public:
    QString text(const StoredSummary &summary);

private:
    const SummaryFile *m_file = nullptr;
    QString m_contents;
};
