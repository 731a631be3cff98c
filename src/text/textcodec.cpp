/*
 * Keeps one encoding for the whole process, chosen on first use, and builds a new converter from
 * it on each call, so a switch takes effect with the next encode or decode.
 */
#include "textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace TextCodec {
namespace {

Encoding systemEncoding() {
#ifdef Q_OS_WIN
    // An ANSI code page other than 932 gets UTF-8.
    return GetACP() == 932 ? Encoding::Cp932 : Encoding::Utf8;
#else
    return Encoding::Utf8;
#endif
}

Encoding &selected() {
    static Encoding value = systemEncoding();
    return value;
}

const char *nameOf(Encoding e) {
    return e == Encoding::Cp932 ? "windows-31j" : "UTF-8";
}

} // namespace

void setEncoding(Encoding e) {
    // System is resolved before it is stored, so encoding() can promise a concrete value.
    selected() = e == Encoding::System ? systemEncoding() : e;
}

Encoding encoding() {
    return selected();
}

QByteArray encode(const QString &text) {
    QStringEncoder encoder(nameOf(selected()), QStringConverter::Flag::Default);
    return encoder.encode(text);
}

QString decode(const QByteArray &bytes) {
    QStringDecoder decoder(nameOf(selected()), QStringConverter::Flag::Default);
    return decoder.decode(bytes);
}

} // namespace TextCodec
