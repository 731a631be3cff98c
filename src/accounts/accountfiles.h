#pragma once

#include "platform/sidefile.h"

#include <QByteArray>
#include <QString>

// What the two files of the accounts (the accounts and the marks still to be sent) share beyond
// what every side file does (SideFile): a reason that says where a file not used whole is kept.
namespace AccountFiles {

// Keeps the file aside (SideFile::keepAside); the note to add to the reason it was not used.
QString keepAside(const QString &path);

// A file's content as `parse` reads it (empty when the file is absent). Content has an `error`:
// when the file cannot be used whole, the file is kept aside first, since the next save
// rewrites it from what could be used.
template <typename Content>
Content load(const QString &path, qint64 maxSize, Content (*parse)(const QByteArray &)) {
    const SideFile::Read file = SideFile::read(path, maxSize);
    if (!file.present)
        return {};
    Content content = file.error.isEmpty() ? parse(file.bytes) : Content{{}, file.error};
    if (!content.error.isEmpty())
        content.error += keepAside(path);
    return content;
}

inline bool save(const QString &path, const QByteArray &content, QString *error) {
    return SideFile::save(path, content, error);
}

} // namespace AccountFiles
