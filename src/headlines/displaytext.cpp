#include "displaytext.h"

namespace DisplayText {

QString drawn(const QString &text) {
    if (text.size() <= MaxDrawnLength)
        return text;
    qsizetype cut = MaxDrawnLength;
    if (text.at(cut - 1).isHighSurrogate()) // never half a character
        --cut;
    return text.left(cut) + u'…';
}

} // namespace DisplayText
