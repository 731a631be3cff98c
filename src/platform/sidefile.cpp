/*
 * Reads and writes small files whole and reports failures as texts. read() keeps a missing file
 * apart from an unreadable one through the present flag. saveBounded() checks the size, then
 * leaves the work to save(), which removes the file or writes it through AtomicFile. Neither keeps
 * the old bytes, so keepAside() has to come before them.
 */
#include "sidefile.h"

#include "platform/atomicfile.h"
#include "platform/programfolder.h"

#include <QFile>

namespace SideFile {

Read read(const QString &path, qint64 maxSize) {
    if (!ProgramFolder::fileIsPresent(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {true, {}, QStringLiteral("%1: %2").arg(path, file.errorString())};
    // Checked before readAll(), so that an oversized file is not loaded; exactly maxSize bytes
    // still pass.
    if (file.size() > maxSize)
        return {true, {}, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxSize)};
    return {true, file.readAll(), {}};
}

QString asidePath(const QString &path) {
    return path + QStringLiteral(".unread");
}

bool keepAside(const QString &path, QString *error) {
    return AtomicFile::copy(path, asidePath(path), error);
}

bool save(const QString &path, const QByteArray &content, QString *error) {
    if (content.isEmpty()) {
        // A file already gone counts as removed.
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        if (error)
            *error = QStringLiteral("%1: cannot be removed").arg(path);
        return false;
    }
    return ProgramFolder::prepareForWriting(error) && AtomicFile::write(path, content, error);
}

bool saveBounded(const QString &path, const QByteArray &content, qint64 maxSize, QString *error) {
    if (content.size() > maxSize) {
        if (error)
            *error = QStringLiteral("%1 would be larger than %2 bytes").arg(path).arg(maxSize);
        return false;
    }
    QString problem;
    if (save(path, content, &problem))
        return true;
    // The path is put in front only when the message does not already start with it.
    if (error)
        *error = problem.startsWith(path) ? problem : QStringLiteral("%1: %2").arg(path, problem);
    return false;
}

} // namespace SideFile
