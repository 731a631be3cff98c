/*
 * Maps the names of Windows' Japanese fonts to similar fonts that are installed here. install()
 * registers the substitutes with Qt for the whole process, and inUse() reports which family a font
 * really resolves to. The font database needs a running QGuiApplication, and install() must come
 * before inUse() for its substitutes to count.
 */
#include "fontsubstitutes.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace FontSubstitutes {
namespace {

QStringList gothic() {
    return {QStringLiteral("IPAGothic"),        QStringLiteral("IPAexGothic"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans Mono CJK JP"),
            QStringLiteral("VL Gothic"),        QStringLiteral("TakaoGothic")};
}

QStringList proportionalGothic() {
    // Proportional faces lead and the fixed-width list is the fallback. IPAexGothic occurs twice,
    // which is harmless because Qt skips a substitute it already holds.
    return QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic")} + gothic();
}

QStringList mincho() {
    return {QStringLiteral("IPAMincho"), QStringLiteral("IPAexMincho"),
            QStringLiteral("Noto Serif CJK JP"), QStringLiteral("TakaoMincho")};
}

void substitute(const QString &family, const QStringList &candidates) {
    // An installed original is left alone.
    if (QFontDatabase::hasFamily(family))
        return;
    QStringList installed;
    for (const QString &candidate : candidates) {
        if (QFontDatabase::hasFamily(candidate))
            installed << candidate;
    }
    if (!installed.isEmpty())
        QFont::insertSubstitutions(family, installed);
}

} // namespace

void install() {
    // Qt looks substitutes up by the exact name apart from case, so the Japanese and Latin
    // spellings each need an entry.
    for (const auto *name :
         {u"ＭＳ ゴシック", u"MS Gothic", u"ＭＳ ＵＩ ゴシック", u"MS UI Gothic"})
        substitute(QString::fromUtf16(name), gothic());
    for (const auto *name : {u"ＭＳ Ｐゴシック", u"MS PGothic", u"メイリオ", u"Meiryo"})
        substitute(QString::fromUtf16(name), proportionalGothic());
    for (const auto *name : {u"ＭＳ 明朝", u"MS Mincho", u"ＭＳ Ｐ明朝", u"MS PMincho"})
        substitute(QString::fromUtf16(name), mincho());
}

QFont inUse(const QFont &font) {
    if (QFontDatabase::hasFamily(font.family()))
        return font;
    QFont drawn = font;
    // Only the family changes; size, weight and style stay as requested.
    drawn.setFamily(QFontInfo(font).family());
    return drawn;
}

} // namespace FontSubstitutes
