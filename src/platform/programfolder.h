#pragma once

#include "platform/filelocation.h"

#include <QString>

// The folder where the program keeps its files: beside the executable, or for an installed
// program the user's configuration folder (FileLocation has the rule). Tests point it at a
// temporary folder.
namespace ProgramFolder {

QString path();
void setPath(const QString &folder); // an empty text restores the folder the rule chooses
// As setPath, for a user's configuration folder: it may be missing, and is made on the first
// write as the real one is.
void setUserPath(const QString &folder);
// The folder in use, and whether it is the user's configuration folder.
FileLocation::Folder location();

QString filePath(const QString &fileName);
// The settings file: the executable's name with ".ini", in the program folder.
QString settingsPath();
// The list of sources, beside the settings file.
QString sourcesPath();
// The accounts on feed servers, beside the settings file.
inline const QString AccountsFileName = QStringLiteral("moriwa-accounts.json");
QString accountsPath();

// Makes the folder ready for writing a file into it: the user's configuration folder is made
// (readable by the user alone) when it is missing. False when it cannot be; error says why.
bool prepareForWriting(QString *error = nullptr);

// An ordinary, visible file exists at the path (folders, hidden files and dangling links do not
// count).
bool fileIsPresent(const QString &path);

} // namespace ProgramFolder
