#include "programfolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ProgramFolder {
namespace {

QString &overridePath() {
    static QString value;
    return value;
}

} // namespace

QString path() {
    return overridePath().isEmpty() ? QCoreApplication::applicationDirPath() : overridePath();
}

void setPath(const QString &folder) {
    overridePath() = folder;
}

QString filePath(const QString &fileName) {
    return path() + u'/' + fileName;
}

QString settingsPath() {
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return filePath((exe.isEmpty() ? QStringLiteral("moriwa") : exe) + QStringLiteral(".ini"));
}

bool fileIsPresent(const QString &path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden() && info.fileName().size() > 1;
}

} // namespace ProgramFolder
