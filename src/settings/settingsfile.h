#pragma once

#include "settings/settings.h"
#include "settings/settingstarget.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The settings file: sixteen key=value lines in the text-file encoding, CR LF line ends.
namespace SettingsFile {

// Applies each line of the text in order; stops at the first bad line. Returns true when every
// line was applied (the handles were then placed).
bool apply(const QString &text, Settings &settings, SettingsTarget &target);

// The sixteen lines, each ending with CR LF, then a line for each option that is not at its
// default. Option lines are read wherever they stand; unknown keys are passed over.
QString format(const Settings &settings, const WindowState &state);

// What the user is told when a save failed; error says why.
QString saveFailedMessage(const QString &error);

} // namespace SettingsFile

// Reads the settings file at path into settings and the window; reports nothing.
void FileRead(const QString &path, Settings &settings, SettingsTarget &target);
// Replaces the settings file atomically; on failure the previous file stays and error says why.
bool FileSave(const QString &path, const Settings &settings, const WindowState &state,
              QString *error = nullptr);
