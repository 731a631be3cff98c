#pragma once

#include <QSharedData>
#include <QString>
#include <QStringView>
#include <memory>

class QFile;

// One file of stored summaries (StoredSummary), their texts in UTF-16 one after another in the
// program's cache folder; or, where no file can be written there, the same texts in memory.
// Removed when the last summary in it goes: from a later turn of the event loop, one file a turn.
class SummaryFile : public QSharedData {
public:
    // The size at which the next summaries go to a file of their own, so that a file is removed
    // soon after the headlines it holds, even while others of its round stay.
    static constexpr qint64 FileCharacters = 256 * 1024;

    SummaryFile();
    ~SummaryFile();
    SummaryFile(const SummaryFile &) = delete;
    SummaryFile &operator=(const SummaryFile &) = delete;

    // Appends the text to the file being written (a new one when it is full, or when a write
    // failed); gives the file and the text's place in it, in characters.
    struct Place {
        QExplicitlySharedDataPointer<SummaryFile> file;
        qint64 offset = 0;
    };
    static Place append(QStringView text);
    // The text at that place; empty when it cannot be read.
    QString read(qint64 offset, qsizetype length);
    // Every text of the file as one; empty when it cannot be read.
    QString readAll();
    bool inMemory() const { return m_path.isEmpty(); }

    // Where the files go: the program's folder in the user's cache folder by default; an empty
    // path keeps every summary in memory.
    static void setFolder(const QString &path);
    // Removes the files that runs which ended without their clean-up (killed, crashed) left in
    // the folder; the files of runs still going (another user's cache shared, a listing beside
    // the bar) stay.
    static void removeLeftovers();

private:
    bool write(QStringView text);
    void finishWriting();

    // The file, open while it is written (a file read is opened for each read, so that files
    // waiting for their last summaries to go hold no descriptors); empty: texts in m_memory.
    QString m_path;
    std::unique_ptr<QFile> m_writer;
    QString m_memory;
    qint64 m_size = 0; // in characters
    bool m_failed = false;
};
