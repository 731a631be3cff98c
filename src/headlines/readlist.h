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
// True when the category's file bears its own name: a plain file name without "%" that does not
// end like a cut name ("~" and 16 hex digits). Every other name's file is derived, and a derived
// name holds a "%" or ends like a cut one, so a category's own name never equals another's
// derived one.
bool keepsItsName(const QString &category, FileNameRules rules = runningSystemRules());
// The name of a category's file. A name that keeps its name gives name + ".dat". Any other name
// (a "%", a separator, "..", a character or device name the system forbids, too long) is turned
// into a plain one that stays the same from run to run, so that its read marks survive: the
// offending characters and "%" are written as %XX (UTF-8 bytes), a device name's first letter
// and the "~" of an end like a cut one too, and a name still too long is cut and ended with "~"
// and 16 hex digits of its SHA-1.
QString fileNameFor(const QString &category, FileNameRules rules = runningSystemRules());
// The file of a category, in the program folder.
QString pathFor(const QString &category);
// Whether a file's first line shows that it belongs to the category. A derived name could in
// theory be another category's plain name, so a file of a derived name counts only with it.
bool belongsTo(const QString &category, QStringView firstLine);

QString header(const QString &category); // "【既読 " + category + "】"
// The whole file: the header and each title, each line followed by CR LF, encoded.
QByteArray format(const QString &category, const QStringList &titles);

// The decoded text of a present file; nullopt when it is missing, not an ordinary file, too
// large or unreadable.
std::optional<QString> readText(const QString &path);
// The decoded text of a category's file. A plain file name that does not keep its name (a "%",
// an end like a cut one) had it as its file's name before: a file there that belongs to the
// category is read and carried over to today's name (copied whole, then removed), so that its
// marks survive the change.
std::optional<QString> readFor(const QString &category);

// Carries a category's read list over to its new name when its source is renamed: the titles of
// `from` are written under `to` (after those `to` already lists, each once), and only once that
// file is whole is `from` removed. No file of `from`: nothing to do. False, with the reason,
// when a name is no plain file name or a file cannot be written; `from` is then left as it was.
bool rename(const QString &from, const QString &to, QString *error = nullptr);

} // namespace ReadList
