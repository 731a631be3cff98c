#pragma once

#include <QByteArray>
#include <QString>

// What the two files of the accounts (the accounts and the marks still to be sent) share: a
// bounded read, and keeping aside a file that could not be used whole, before the program
// writes it again, so that nothing it held is lost.
namespace AccountFiles {

struct Read {
    bool present = false; // a missing file is no error: there is nothing in it yet
    QByteArray bytes;
    QString error; // why the file cannot be read: unreadable, or larger than allowed
};
Read read(const QString &path, qint64 maxSize);

// Copies the file to path + ".unread"; the note to add to the reason the file was not used.
QString keepAside(const QString &path);

} // namespace AccountFiles
