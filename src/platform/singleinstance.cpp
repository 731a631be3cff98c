#include "singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>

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
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(key).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir::temp().filePath(QStringLiteral("moriwa-") + QString::fromLatin1(hash.left(16)) +
                                 QStringLiteral(".lock"));
}
