#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Starting the program when the user logs in, the XDG way: a desktop entry in the autostart
// folder of the user's configuration folder. The entry's presence is the setting.
namespace Autostart {

// $XDG_CONFIG_HOME/autostart/moriwa.desktop (~/.config when unset).
QString entryPath();

bool isOn();

// Writes the entry for this executable, or removes it. False when that failed; error says why.
bool setOn(bool on, QString *error = nullptr);

// The desktop entry that starts the program at path; nullopt when the path cannot stand in an
// Exec line (a control character in it). Its TryExec names the same path, so that a desktop
// skips the entry once the program is gone rather than fail to start it at every login.
std::optional<QByteArray> entry(const QString &program);

// The program's path as one argument of an Exec line: quoted when it holds a reserved
// character, with the escapes the desktop entry format asks for.
std::optional<QString> execArgument(const QString &program);

// Text as a string value of the desktop entry format: backslashes doubled, a leading space as
// \s (the format drops leading spaces otherwise).
QString stringValue(const QString &text);

} // namespace Autostart
