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

// A file's content as `parse` reads it (empty when the file is absent). Content has an `error`:
// when the file cannot be used whole, the file is kept aside first, since the next save
// rewrites it from what could be used.
template <typename Content>
Content load(const QString &path, qint64 maxSize, Content (*parse)(const QByteArray &)) {
    const Read file = read(path, maxSize);
    if (!file.present)
        return {};
    Content content = file.error.isEmpty() ? parse(file.bytes) : Content{{}, file.error};
    if (!content.error.isEmpty())
        content.error += keepAside(path);
    return content;
}

// Replaces the file atomically with content; an empty content removes it.
bool save(const QString &path, const QByteArray &content, QString *error);

} // namespace AccountFiles
