#include "textfold.h"

namespace TextFold {
namespace {

// Most titles hold no character that NFKC changes (plain kana, kanji, ASCII): those skip the
// normalisation, which costs far more than the look at each character.
bool needsNormalising(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() < 0xA0)
            continue;
        if (c.isSurrogate() || c.isMark())
            return true;
        const QChar::Decomposition tag = c.decompositionTag();
        if (tag != QChar::NoDecomposition && tag != QChar::Canonical)
            return true;
    }
    return false;
}

} // namespace

QString folded(QStringView text) {
    if (needsNormalising(text))
        return text.toString().normalized(QString::NormalizationForm_KC).toCaseFolded();
    return text.toString().toCaseFolded();
}

} // namespace TextFold
