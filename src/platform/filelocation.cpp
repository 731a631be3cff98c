/*
 * Chooses the folder for the program's files and creates folders on demand. current() collects the
 * facts about this process and choose() applies the rule to them without touching the disk. Only
 * makePrivateFolder() changes anything, so a chosen folder may not exist until it is called.
 */
#include "filelocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace FileLocation {

QString configHome() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.config"));
}

bool isSystemFolder(const QString &path) {
    const QString clean = QDir::cleanPath(path);
    for (const QString &root :
         {QStringLiteral("/usr"), QStringLiteral("/bin"), QStringLiteral("/sbin"),
          QStringLiteral("/opt"), QStringLiteral("/snap")}) {
        // The added slash keeps a sibling such as /usrdata from counting as /usr.
        if (clean == root || clean.startsWith(root + u'/'))
            return true;
    }
    return false;
}

Folder choose(const QString &programFolder, bool programFolderWritable, const QString &configHome) {
    // A writable /usr/bin, as root sees it, still leads to the configuration folder.
    if (programFolderWritable && !isSystemFolder(programFolder))
        return {programFolder, false};
    return {configHome + QStringLiteral("/moriwa"), true};
}

Folder current() {
    const QString folder = QCoreApplication::applicationDirPath();
    const QFileInfo info(folder);
    return choose(folder, info.isDir() && info.isWritable(), configHome());
}

bool makePrivateFolder(const QString &path, QString *error) {
    // The folders to make, from the deepest up to the first one that exists.
    QStringList missing;
    QString folder = QDir::cleanPath(path);
    while (!QFileInfo::exists(folder)) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        // The root is its own parent, so the climb has to stop there.
        if (parent == folder)
            break;
        folder = parent;
    }
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &name : missing) {
        // A failed mkdir is accepted if the folder is there by now, for instance because another
        // process made it first. Folders that existed before keep their permissions.
        if (!QDir().mkdir(name, ownerOnly) && !QFileInfo(name).isDir()) {
            if (error)
                *error = QStringLiteral("Cannot create the folder %1").arg(name);
            return false;
        }
    }
    // When the path already exists as a plain file, nothing was missing above, and this test
    // catches it.
    if (!QFileInfo(path).isDir()) {
        if (error)
            *error = QStringLiteral("%1 is not a folder").arg(path);
        return false;
    }
    return true;
}

} // namespace FileLocation
