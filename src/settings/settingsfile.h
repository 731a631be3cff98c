#pragma once

#include "settings/settings.h"
#include "settings/settingstarget.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The settings file: sixteen key=value lines in the text-file encoding, CR LF line ends.
namespace SettingsFile {

// A real settings file is a few hundred bytes; a larger one is not read at all.
inline constexpr qint64 MaxFileSize = 1024 * 1024;
// Lines set aside that are listed one by one; any more are only counted.
inline constexpr qsizetype MaxListedLines = 20;

// A line, or a part of one, that the reading could not use.
struct SetAside {
    qsizetype lineNumber = 0; // from 1, as an editor counts them
    QString reason;
};

struct Applied {
    QList<SetAside> setAside; // the first MaxListedLines
    qsizetype setAsideCount = 0;
    QList<SetAside> unknown; // the first MaxListedLines lines of keys this version does not know
    qsizetype unknownCount = 0;
};

// Applies each line of the text in order; CR LF, a lone CR and a lone LF each end a line. A line
// that cannot be used (a known key without "=" or with a value that it, its user or the window
// refuses, a NUL) is set aside and the reading goes on, so that one bad line costs only its own
// key; empty lines are skipped. A line of a key this version does not know (a newer version's
// setting) goes whole into settings.UnknownLines, to be written back. The handles are placed at
// the end.
Applied apply(const QString &text, Settings &settings, SettingsTarget &target);

// Where the file as it was is kept when a reading set anything aside.
QString backupPath(const QString &path);

// The sixteen lines, each ending with CR LF, then a line for each option that is not at its
// default, then the lines of unknown keys as they were read. Option lines are read wherever they
// stand.
QString format(const Settings &settings, const WindowState &state);

// What the user is told when a save failed; error says why.
QString saveFailedMessage(const QString &error);
// Why no save can work while a folder stands at the settings file's path.
QString folderInPlaceReason(const QString &path);

} // namespace SettingsFile

struct SettingsReading {
    bool tooLarge = false; // over MaxFileSize: nothing was applied
    SettingsFile::Applied applied;
    QString backup;      // the copy of the file as it was, when one was made
    QString backupError; // why no copy could be made, when one was due
    bool setAnythingAside() const { return tooLarge || applied.setAsideCount > 0; }
    // One line per problem and per unknown key, for stderr; empty when the whole file was used.
    QString notes(const QString &path) const;
};

// Reads the settings file at path into settings and the window. When anything in it could not
// be used (or it is too large to read), the file as it was is first copied whole to
// backupPath(path), replacing an earlier copy atomically, so that the next save, which writes
// the file anew, loses nothing a person wrote; what was set aside goes to stderr.
SettingsReading FileRead(const QString &path, Settings &settings, SettingsTarget &target);
// Replaces the settings file atomically; on failure the previous file stays and error says why.
bool FileSave(const QString &path, const Settings &settings, const WindowState &state,
              QString *error = nullptr);
