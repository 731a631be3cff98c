#pragma once

#include <QByteArray>
#include <QString>

// The one encoding of the program's text files (settings file, read lists): the system's ANSI
// code page on Windows (CP932 on Japanese systems), UTF-8 elsewhere. Tests switch it to CP932 so
// that the Japanese path runs on every machine.
namespace TextCodec {

enum class Encoding { System, Cp932, Utf8 };

void setEncoding(Encoding encoding); // Encoding::System restores the platform's choice
Encoding encoding();                 // the effective one, never Encoding::System

QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

} // namespace TextCodec
