#pragma once

#include <QString>

// The folder beside the executable where the program keeps its files. Tests point it at a
// temporary folder.
namespace ProgramFolder {

QString path();
void setPath(const QString &folder); // an empty text restores the executable's folder

QString filePath(const QString &fileName);
// The settings file: the executable's name with ".ini", in the program folder.
QString settingsPath();

// An ordinary, visible file exists at the path (folders, hidden files and dangling links do not
// count).
bool fileIsPresent(const QString &path);

} // namespace ProgramFolder
