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

// Which names a file system takes as one plain file name.
enum class FileNameRules {
    // Not empty, no separators, no "..", no control characters, none of the characters or
    // device names that Windows forbids, and short enough with ".dat".
    Windows,
    // Anything but "/" and NUL, except "." and "..", not empty, and at most 255 bytes with
    // ".dat" in the file system's encoding.
    Posix,
};

// The rules of the system the program runs on.
FileNameRules runningSystemRules();

// True when the name (with ".dat") can stand as one file-name component under the rules.
bool isPlainFileName(const QString &name, FileNameRules rules = runningSystemRules());
// The file of a category; nullopt when the name is not a plain file name, in which case the
// category has no file at all.
std::optional<QString> pathFor(const QString &category);

QString header(const QString &category); // "【既読 " + category + "】"
// The whole file: the header and each title, each line followed by CR LF, encoded.
QByteArray format(const QString &category, const QStringList &titles);

// The decoded text of a present file; nullopt when it is missing, not an ordinary file, too
// large or unreadable.
std::optional<QString> readText(const QString &path);

// Carries a category's read list over to its new name when its source is renamed: the titles of
// `from` are written under `to` (after those `to` already lists, each once), and only once that
// file is whole is `from` removed. No file of `from`: nothing to do. False, with the reason,
// when a name is no plain file name or a file cannot be written; `from` is then left as it was.
bool rename(const QString &from, const QString &to, QString *error = nullptr);

} // namespace ReadList
