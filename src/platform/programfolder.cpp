/*
 * Settles which folder the program's files live in and derives their paths from it. A folder set
 * through setPath() or setUserPath() wins over the one FileLocation picks. The path functions go
 * through location() on each call, so they follow a later change at once.
 */
#include "programfolder.h"

#include "platform/filelocation.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ProgramFolder {
namespace {

FileLocation::Folder &overrideFolder() {
    static FileLocation::Folder value;
    return value;
}

// Chosen once, so that every file of a run lives in the same folder.
const FileLocation::Folder &chosen() {
    static const FileLocation::Folder value = FileLocation::current();
    return value;
}

} // namespace

FileLocation::Folder location() {
    // An empty override path means no override, and its userConfig flag is then ignored.
    return overrideFolder().path.isEmpty() ? chosen() : overrideFolder();
}

QString path() {
    return location().path;
}

void setPath(const QString &folder) {
    overrideFolder() = {folder, false};
}

void setUserPath(const QString &folder) {
    overrideFolder() = {folder, true};
}

QString filePath(const QString &fileName) {
    return path() + u'/' + fileName;
}

QString settingsPath() {
    // Only the last suffix is dropped: an executable "reader-1.2" gets "reader-1.ini".
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return filePath((exe.isEmpty() ? QStringLiteral("moriwa") : exe) + QStringLiteral(".ini"));
}

QString sourcesPath() {
    return filePath(QStringLiteral("moriwa.opml"));
}

QString accountsPath() {
    return filePath(AccountsFileName);
}

bool prepareForWriting(QString *error) {
    const FileLocation::Folder folder = location();
    // Any other folder is taken as it stands, without checking that it exists.
    if (!folder.userConfig)
        return true;
    return FileLocation::makePrivateFolder(folder.path, error);
}

bool fileIsPresent(const QString &path) {
    const QFileInfo info(path);
    // A name of a single character does not count either.
    return info.isFile() && !info.isHidden() && info.fileName().size() > 1;
}

} // namespace ProgramFolder
