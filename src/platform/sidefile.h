#pragma once

#include <QByteArray>
#include <QString>

// What the program's small files of its own share (the sources list, the accounts and the marks
// still to be sent): a bounded read, a file that holds nothing removed rather than left empty,
// and a file that could not be used whole kept aside before the program writes it again, so
// that nothing it held is lost.
namespace SideFile {

struct Read {
    bool present = false; // a missing file is no error: there is nothing in it yet
    QByteArray bytes;
    QString error; // why the file cannot be read: unreadable, or larger than allowed
};
Read read(const QString &path, qint64 maxSize);

// Where a file that could not be used whole is kept: path + ".unread".
QString asidePath(const QString &path);
// Copies the file there, replacing what an earlier copy left.
bool keepAside(const QString &path, QString *error);

// Replaces the file atomically with content (making the program's folder when it is missing);
// an empty content removes the file.
bool save(const QString &path, const QByteArray &content, QString *error);
// As save, for a file the program reads back at most maxSize bytes of: a larger content is
// refused and nothing is written. An error names the file.
bool saveBounded(const QString &path, const QByteArray &content, qint64 maxSize, QString *error);

} // namespace SideFile
