#include "summaryfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <limits>
#include <optional>
#include <utility>

namespace {

std::optional<QString> &chosenFolder() {
    static std::optional<QString> folder;
    return folder;
}

QString folder() {
    if (chosenFolder())
        return *chosenFolder();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/moriwa");
}

// A new file of a name of its own in the folder, open for writing; null when none can be made.
std::unique_ptr<QFile> newFile() {
    const QString path = folder();
    if (path.isEmpty() || !QDir().mkpath(path))
        return nullptr;
    // The run's process id in the name tells a later bar whose file it is (removeLeftovers).
    QTemporaryFile named(
        path + QStringLiteral("/summaries-%1-XXXXXX").arg(QCoreApplication::applicationPid()));
    if (!named.open())
        return nullptr;
    named.setAutoRemove(false);
    auto file = std::make_unique<QFile>(named.fileName());
    named.close();
    if (file->open(QIODevice::ReadWrite))
        return file;
    QFile::remove(named.fileName());
    return nullptr;
}

// The process id a file's name gives ("summaries-<pid>-XXXXXX"); 0 for none.
qint64 ownerOf(const QString &name) {
    const QStringList parts = name.split(u'-');
    return parts.size() == 3 ? parts[1].toLongLong() : 0;
}

bool isRunning(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 only asks whether the process is there; EPERM: it is, another user's.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Removing a file whose pages are still being written back takes milliseconds, on a busy disk
// far longer, and a round frees dozens of them at once: one goes per turn of the event loop,
// so that no turn holds the ticker for all of them. What is left at the end goes then.
struct Removals {
    QStringList paths;
    bool scheduled = false;
    ~Removals() {
        for (const QString &path : std::as_const(paths))
            QFile::remove(path);
    }
};

Removals &removals() {
    static Removals pending;
    return pending;
}

void removeNext();

void scheduleRemoval() {
    removals().scheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), removeNext);
}

void removeNext() {
    Removals &pending = removals();
    pending.scheduled = false;
    if (pending.paths.isEmpty())
        return;
    QFile::remove(pending.paths.takeFirst());
    if (!pending.paths.isEmpty())
        scheduleRemoval();
}

void removeLater(const QString &path) {
    if (!QCoreApplication::instance()) {
        QFile::remove(path);
        return;
    }
    Removals &pending = removals();
    pending.paths.append(path);
    if (!pending.scheduled)
        scheduleRemoval();
}

QExplicitlySharedDataPointer<SummaryFile> &writing() {
    static QExplicitlySharedDataPointer<SummaryFile> file;
    return file;
}

} // namespace

SummaryFile::SummaryFile()
    : m_writer(newFile()) {
    if (m_writer)
        m_path = m_writer->fileName();
}

SummaryFile::~SummaryFile() {
    m_writer.reset();
    if (!m_path.isEmpty())
        removeLater(m_path);
}

void SummaryFile::finishWriting() {
    m_writer.reset();
}

void SummaryFile::setFolder(const QString &path) {
    chosenFolder() = path;
    writing().reset();
}

void SummaryFile::removeLeftovers() {
    const QString path = folder();
    if (path.isEmpty())
        return;
    const QDir dir(path);
    for (const QString &name : dir.entryList({QStringLiteral("summaries-*")}, QDir::Files)) {
        if (!isRunning(ownerOf(name)))
            QFile::remove(dir.filePath(name));
    }
}

SummaryFile::Place SummaryFile::append(QStringView text) {
    auto &file = writing();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!file || file->m_failed || file->m_size >= FileCharacters) {
            if (file)
                file->finishWriting(); // it is only read from now on
            file = QExplicitlySharedDataPointer<SummaryFile>(new SummaryFile);
        }
        const qint64 offset = file->m_size;
        if (file->write(text))
            return {file, offset};
        file->m_failed = true;
    }
    // Neither file took it (a disk full since the file was made): memory does.
    file->finishWriting();
    file = QExplicitlySharedDataPointer<SummaryFile>(new SummaryFile);
    file->m_writer.reset();
    QFile::remove(std::exchange(file->m_path, QString()));
    file->write(text);
    return {file, 0};
}

bool SummaryFile::write(QStringView text) {
    if (m_path.isEmpty()) {
        m_memory.append(text);
    } else {
        const auto bytes = qint64(text.size() * qsizetype(sizeof(QChar)));
        // Written in order: the file's position is its end.
        if (!m_writer ||
            m_writer->write(reinterpret_cast<const char *>(text.data()), bytes) != bytes)
            return false;
    }
    m_size += text.size();
    return true;
}

QString SummaryFile::readAll() {
    if (m_path.isEmpty())
        return m_memory;
    if (m_writer)
        m_writer->flush();
    QFile reading(m_path);
    if (!reading.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = reading.read(m_size * qint64(sizeof(QChar)));
    return QString(reinterpret_cast<const QChar *>(bytes.constData()),
                   bytes.size() / qsizetype(sizeof(QChar)));
}

QString SummaryFile::read(qint64 offset, qsizetype length) {
    if (m_path.isEmpty())
        return m_memory.mid(offset, length);
    QFile reading(m_path);
    if (m_writer)
        m_writer->flush();
    QString text(length, Qt::Uninitialized);
    const auto bytes = qint64(length * qsizetype(sizeof(QChar)));
    if (!reading.open(QIODevice::ReadOnly) || !reading.seek(offset * qint64(sizeof(QChar))) ||
        reading.read(reinterpret_cast<char *>(text.data()), bytes) != bytes)
        return {};
    return text;
}
