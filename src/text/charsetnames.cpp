/*
 * Maps a declared charset name to one that QStringDecoder accepts, settling the Shift_JIS aliases
 * from a fixed list before asking Qt about the rest.
 */
#include "charsetnames.h"

#include <QByteArrayList>
#include <QStringDecoder>

namespace CharsetNames {

QByteArray decoderFor(const QByteArray &declared) {
    static const QByteArrayList shiftJisNames{"shift_jis", "shift-jis",  "sjis",        "x-sjis",
                                              "ms_kanji",  "csshiftjis", "windows-31j", "cp932"};
    const QByteArray name = declared.trimmed().toLower();
    if (shiftJisNames.contains(name))
        return "windows-31j";
    // " UTF-8 " comes out as "utf-8"; a blank name fails before Qt is asked.
    if (name.isEmpty() || !QStringDecoder(name.constData()).isValid())
        return {};
    return name;
}

} // namespace CharsetNames
