/*
 * Turns the outcome of keeping a file aside into a note for error texts.
 */
#include "accountfiles.h"

namespace AccountFiles {

QString keepAside(const QString &path) {
    QString error;
    // A failure here only changes the note; load() still returns what it parsed.
    if (!SideFile::keepAside(path, &error))
        return QStringLiteral("; it could not be kept aside (%1)").arg(error);
    return QStringLiteral("; the file as it was is kept as %1").arg(SideFile::asidePath(path));
}

} // namespace AccountFiles
