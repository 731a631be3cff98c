/*
 * Replaces the HTML character references in a text by the characters they stand for. decoded finds
 * each "&" and the ";" that ends it, referenceValue turns the body between them into a code point,
 * or 0 for none, and appendCodePoint writes the result.
 */
#include "characterreferences.h"

#include "text/htmlentities.h"

namespace CharacterReferences {
namespace {

// Longer than any reference HTML has; an "&" further from its ";" starts no reference.
constexpr qsizetype MaxReferenceLength = 32;

void appendCodePoint(QString &out, char32_t code) {
    const bool valid = code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    const char32_t c = valid ? code : 0xFFFD;
    out += QString::fromUcs4(&c, 1);
}

bool allDigits(QStringView digits, bool hex) {
    for (const QChar c : digits) {
        const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!(c >= u'0' && c <= u'9') && !(hex && hexLetter))
            return false;
    }
    return true;
}

// The code point of the reference body (between "&" and ";"); 0 when it is none.
char32_t referenceValue(QStringView body) {
    if (body == u"amp")
        return u'&';
    if (body == u"lt")
        return u'<';
    if (body == u"gt")
        return u'>';
    if (body == u"quot")
        return u'"';
    if (body == u"apos")
        return u'\'';
    if (!body.startsWith(u'#'))
        return HtmlEntities::codePoint(body);
    const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
    const QStringView digits = body.sliced(hex ? 2 : 1);
    // At most eight digits keep the value far inside the range of qulonglong, so the conversion
    // cannot overflow.
    if (digits.isEmpty() || digits.size() > 8 || !allDigits(digits, hex))
        return 0;
    const qulonglong value = digits.toULongLong(nullptr, hex ? 16 : 10);
    // A 0 would tell decoded that there is no reference, so "&#0;" gives U+FFFD instead.
    return value == 0 || value > 0x10FFFF ? 0xFFFD : char32_t(value);
}

} // namespace

QString decoded(QStringView html) {
    QString out;
    out.reserve(html.size());
    qsizetype pos = 0;
    while (pos < html.size()) {
        const qsizetype amp = html.indexOf(u'&', pos);
        if (amp < 0)
            break;
        out += html.sliced(pos, amp - pos);
        const qsizetype limit = qMin(html.size(), amp + MaxReferenceLength);
        const qsizetype semicolon = html.sliced(amp, limit - amp).indexOf(u';');
        // Below 2 covers both no ";" within reach (-1) and the empty body of "&;" (1).
        const char32_t code =
            semicolon < 2 ? 0 : referenceValue(html.sliced(amp + 1, semicolon - 1));
        if (code == 0) {
            // Only the "&" itself is passed on, so a reference that starts soon after it is still
            // found.
            out += u'&';
            pos = amp + 1;
            continue;
        }
        appendCodePoint(out, code);
        // Goes on after the ";", so the output is not decoded again: "&amp;lt;" becomes "&lt;".
        pos = amp + semicolon + 1;
    }
    out += html.sliced(pos);
    return out;
}

} // namespace CharacterReferences
