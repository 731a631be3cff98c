#include "atomicfile.h"

#include <QFile>
#include <QSaveFile>

#include <functional>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {
namespace {

// Unbuffered, so that every failure of the file system comes back from write() itself. With a
// buffer the bytes reach the file only inside commit(), whose flush error QSaveFile overlooks: a
// full disk would rename an empty temporary file over the old one.
bool writeAll(QSaveFile &file, const QByteArray &content) {
    qint64 done = 0;
    while (done < content.size()) {
        const qint64 written = file.write(content.constData() + done, content.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return file.flush();
}

// The bytes must be on the disk, and all of them in the temporary file, before it may replace
// the old file: a delayed write error (a full disk, a network file system) shows here.
QString syncAndVerify(QSaveFile &file, qint64 expectedSize) {
    const int fd = file.handle();
    if (fd < 0)
        return QStringLiteral("the temporary file has no descriptor");
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (status.st_size != expectedSize)
        return QStringLiteral("the temporary file holds %1 of %2 bytes")
            .arg(qint64(status.st_size))
            .arg(expectedSize);
    return {};
}

QString reasonOf(const QSaveFile &file) {
    return file.error() != QFileDevice::NoError ? file.errorString()
                                                : QStringLiteral("the file could not be written");
}

// Writes the content that fill hands over (false: it could not be had, with the reason set),
// then syncs and renames.
bool replace(const QString &path, const std::function<bool(QSaveFile &, qint64 &, QString &)> &fill,
             QString *error) {
    QSaveFile file(path);
    // A direct write would give up atomicity in folders where a temporary file cannot be made.
    file.setDirectWriteFallback(false);
    QString problem;
    qint64 size = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        problem = reasonOf(file);
    else if (!fill(file, size, problem) && problem.isEmpty())
        problem = reasonOf(file);
    if (problem.isEmpty())
        problem = syncAndVerify(file, size);
    if (problem.isEmpty() && !file.commit())
        problem = reasonOf(file);
    if (problem.isEmpty())
        return true;
    file.cancelWriting();
    if (error)
        *error = problem;
    return false;
}

} // namespace

bool write(const QString &path, const QByteArray &content, QString *error) {
    return replace(
        path,
        [&content](QSaveFile &file, qint64 &size, QString &) {
            size = content.size();
            return writeAll(file, content);
        },
        error);
}

bool copy(const QString &source, const QString &target, QString *error) {
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly)) {
        if (error)
            *error = from.errorString();
        return false;
    }
    return replace(
        target,
        [&from](QSaveFile &file, qint64 &size, QString &problem) {
            constexpr qint64 Piece = 256 * 1024;
            for (;;) {
                const QByteArray piece = from.read(Piece);
                if (from.error() != QFileDevice::NoError) {
                    problem = from.errorString();
                    return false;
                }
                if (piece.isEmpty())
                    return true;
                if (!writeAll(file, piece))
                    return false;
                size += piece.size();
            }
        },
        error);
}

bool canReplace(const QString &path, QString *error) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    const bool opened = file.open(QIODevice::WriteOnly);
    if (!opened && error)
        *error = reasonOf(file);
    file.cancelWriting();
    return opened;
}

} // namespace AtomicFile
