#include "singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

// The user's runtime folder is private to the user and emptied at log-out, so a lock there is
// neither seen by other users nor left over from an earlier session. It counts only when it is
// what it claims to be: an absolute path to a folder of this user that the program can write.
bool usableRuntimeFolder(const QString &path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.isDir() && info.isWritable() &&
           info.ownerId() == uint(geteuid());
}

QString keyHash(const QString &key) {
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(key).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QString::fromLatin1(hash.left(16));
}

} // namespace

SingleInstance::SingleInstance()
    : SingleInstance(QCoreApplication::applicationFilePath()) {}

SingleInstance::SingleInstance(const QString &key)
    : m_lock(std::make_unique<QLockFile>(lockPathFor(key))) {
    // Only a dead owner makes a lock stale, however old it is.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
    return m_lock->isLocked() || m_lock->tryLock(0);
}

QString SingleInstance::lockPathFor(const QString &key) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (usableRuntimeFolder(runtime))
        return QDir(runtime).filePath(QStringLiteral("moriwa-") + keyHash(key) +
                                      QStringLiteral(".lock"));
    // The shared temporary folder: the user id in the name keeps one user's copy, or the lock
    // it left behind, from refusing another user's start.
    return QDir::temp().filePath(QStringLiteral("moriwa-%1-").arg(geteuid()) + keyHash(key) +
                                 QStringLiteral(".lock"));
}
