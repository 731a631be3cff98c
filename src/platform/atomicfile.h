#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file whole: the new content goes to a temporary file beside it that is renamed over
// the old one only once every byte is written and synced to the disk. Any failure on the way (a
// write error, a short write, a full disk, a failed sync or rename) leaves the previous content
// intact and returns false, with the reason in error.
namespace AtomicFile {

bool write(const QString &path, const QByteArray &content, QString *error = nullptr);
// Replaces target the same way with a copy of source, read in pieces so that a file of any size
// costs little memory.
bool copy(const QString &source, const QString &target, QString *error = nullptr);
// Whether write() could replace the file: its temporary file can be made beside it (and is
// removed again). The file itself is not touched.
bool canReplace(const QString &path, QString *error = nullptr);

} // namespace AtomicFile
