#include "fontsubstitutes.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QStringList>

namespace FontSubstitutes {
namespace {

QStringList gothic() {
    return {QStringLiteral("IPAGothic"),        QStringLiteral("IPAexGothic"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans Mono CJK JP"),
            QStringLiteral("VL Gothic"),        QStringLiteral("TakaoGothic")};
}

QStringList proportionalGothic() {
    return QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic")} + gothic();
}

QStringList mincho() {
    return {QStringLiteral("IPAMincho"), QStringLiteral("IPAexMincho"),
            QStringLiteral("Noto Serif CJK JP"), QStringLiteral("TakaoMincho")};
}

// Asking the font database costs a pass through fontconfig's rules each time, and the same
// candidates are asked for a dozen names at start-up: each is asked once.
class Installed {
public:
    bool has(const QString &family) {
        auto found = m_known.constFind(family);
        if (found == m_known.cend())
            found = m_known.insert(family, QFontDatabase::hasFamily(family));
        return *found;
    }

private:
    QHash<QString, bool> m_known;
};

void substitute(Installed &installed, const QString &family, const QStringList &candidates) {
    if (installed.has(family))
        return;
    QStringList present;
    for (const QString &candidate : candidates) {
        if (installed.has(candidate))
            present << candidate;
    }
    if (!present.isEmpty())
        QFont::insertSubstitutions(family, present);
}

} // namespace

void install() {
    Installed installed;
    for (const auto *name :
         {u"ＭＳ ゴシック", u"MS Gothic", u"ＭＳ ＵＩ ゴシック", u"MS UI Gothic"})
        substitute(installed, QString::fromUtf16(name), gothic());
    for (const auto *name : {u"ＭＳ Ｐゴシック", u"MS PGothic", u"メイリオ", u"Meiryo"})
        substitute(installed, QString::fromUtf16(name), proportionalGothic());
    for (const auto *name : {u"ＭＳ 明朝", u"MS Mincho", u"ＭＳ Ｐ明朝", u"MS PMincho"})
        substitute(installed, QString::fromUtf16(name), mincho());
}

QFont inUse(const QFont &font) {
    if (QFontDatabase::hasFamily(font.family()))
        return font;
    QFont drawn = font;
    drawn.setFamily(QFontInfo(font).family());
    return drawn;
}

} // namespace FontSubstitutes
