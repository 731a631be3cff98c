/*
 * Shortens and decodes page text for drawing, leaving the caller's string untouched.
 */
#include "displaytext.h"

#include "text/characterreferences.h"

namespace DisplayText {

QString drawn(const QString &text) {
    if (text.size() <= MaxDrawnLength)
        return text;
    qsizetype cut = MaxDrawnLength;
    if (text.at(cut - 1).isHighSurrogate()) // never half a character
        --cut;
    // The ellipsis comes on top of the limit: a cut text has up to 1001 units.
    return text.left(cut) + u'…';
}

QString decodedForm(const QString &html) {
    if (!html.contains(u'&'))
        return {};
    QString shown = CharacterReferences::decoded(html);
    return shown == html ? QString() : shown;
}

} // namespace DisplayText
