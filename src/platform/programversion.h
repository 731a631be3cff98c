#pragma once

#include <QString>

// The program's version, as the build gives it (the project's version in CMakeLists.txt).
namespace ProgramVersion {

QString number();  // "1.2"
QString caption(); // "Moriwa ver1.2": the tray's tip and the about box
QString line();    // "Moriwa 1.2": what --version prints

} // namespace ProgramVersion
