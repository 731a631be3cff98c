#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The per-category file of read titles: category + ".dat" in the program folder, text in the
// program's text-file encoding, every line ending in CR LF, the header line first.
namespace ReadList {

// Files above this size are not read: the program never writes one anywhere near it, and
// reading it would stall the window.
inline constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// True when the name can stand as one file-name component on every system the program runs
// on: not empty, no separators, no "..", no control characters, none of the characters or
// device names that Windows forbids, and short enough with ".dat".
bool isPlainFileName(const QString &name);
// The file of a category; nullopt when the name is not a plain file name, in which case the
// category has no file at all.
std::optional<QString> pathFor(const QString &category);

QString header(const QString &category); // "【既読 " + category + "】"
// The whole file: the header and each title, each line followed by CR LF, encoded.
QByteArray format(const QString &category, const QStringList &titles);

// The decoded text of a present file; nullopt when it is missing, not an ordinary file, too
// large or unreadable.
std::optional<QString> readText(const QString &path);

} // namespace ReadList
