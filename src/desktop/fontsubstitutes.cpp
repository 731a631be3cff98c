#include "fontsubstitutes.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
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

// Asking the font database whether it has a family costs a pass through fontconfig's rules, a
// quarter of a millisecond, and start-up asks for a dozen names and a dozen candidates. The
// candidates are families' own names, so one list of the installed families answers them all;
// the names asked for are often aliases that fontconfig's rules resolve, so each asks the
// database itself.
class InstalledFamilies {
public:
    InstalledFamilies() {
        const QStringList families = QFontDatabase::families();
        for (const QString &family : families)
            m_families.insert(family.toCaseFolded());
    }

    bool contains(const QString &family) const {
        return m_families.contains(family.toCaseFolded());
    }

private:
    QSet<QString> m_families;
};

void substitute(const InstalledFamilies &installed, const QString &family,
                const QStringList &candidates) {
    if (QFontDatabase::hasFamily(family))
        return;
    QStringList present;
    for (const QString &candidate : candidates) {
        if (installed.contains(candidate))
            present << candidate;
    }
    if (!present.isEmpty())
        QFont::insertSubstitutions(family, present);
}

} // namespace

void install() {
    const InstalledFamilies installed;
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
