#include "displaytext.h"

#include "text/characterreferences.h"

#include <algorithm>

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

namespace {

bool isControl(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x200B || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF;
}

bool hasControls(const QString &text) {
    return std::any_of(text.cbegin(), text.cend(), isControl);
}

} // namespace

QString withoutControls(const QString &text) {
    if (!hasControls(text))
        return text;
    QString plain;
    plain.reserve(text.size());
    for (QChar c : text) {
        if (!isControl(c))
            plain += c;
    }
    return plain;
}

// Most titles hold neither a reference nor a control: one scan each, and no copy.
QString shownForm(const QString &html) {
    const bool references = html.contains(u'&');
    if (!references && !hasControls(html))
        return {};
    const QString shown = withoutControls(references ? CharacterReferences::decoded(html) : html);
    if (shown == html)
        return {};
    // Shown empty, not as the text itself: a title of controls alone shows nothing.
    return shown.isEmpty() ? QStringLiteral("") : shown;
}

} // namespace DisplayText
