#include "feedtext.h"

#include "htmlentities.h"

#include <QStringList>

namespace FeedText {
namespace {

constexpr qsizetype MaxReferenceLength = 32;

bool isFoldable(QChar c) {
    const char16_t u = c.unicode();
    return u <= 0x20 || (u >= 0x7F && u <= 0xA0) || u == 0x2028 || u == 0x2029;
}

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
    if (digits.isEmpty() || digits.size() > 8 || !allDigits(digits, hex))
        return 0;
    const qulonglong value = digits.toULongLong(nullptr, hex ? 16 : 10);
    return value == 0 || value > 0x10FFFF ? 0xFFFD : char32_t(value);
}

// Where the tag opened at html[from] == '<' ends, or -1 when that "<" opens no tag.
qsizetype tagEnd(QStringView html, qsizetype from, qsizetype lastClose) {
    if (from + 1 >= html.size() || lastClose < from)
        return -1;
    const QChar next = html[from + 1];
    const bool opens =
        (next.isLetter() && next.unicode() < 0x80) || next == u'/' || next == u'!' || next == u'?';
    if (!opens)
        return -1;
    if (html.sliced(from).startsWith(u"<!--")) {
        const qsizetype end = html.indexOf(u"-->", from + 4);
        return end < 0 ? html.size() : end + 3;
    }
    return html.indexOf(u'>', from) + 1;
}

// The element name of the tag "<name ...>" or "</name>" at html[from], lower-cased.
QString tagName(QStringView html, qsizetype from, qsizetype end) {
    qsizetype start = from + 1;
    if (start < end && html[start] == u'/')
        ++start;
    qsizetype i = start;
    while (i < end && html[i].isLetterOrNumber())
        ++i;
    return html.sliced(start, i - start).toString().toLower();
}

// Tags that break a line in a browser; they must not glue the words around them together,
// while inline ones ("ex<em>am</em>ple") must not split a word.
bool breaksWords(const QString &name) {
    static const QStringList names{
        QStringLiteral("br"), QStringLiteral("p"),  QStringLiteral("div"),
        QStringLiteral("li"), QStringLiteral("td"), QStringLiteral("th"),
        QStringLiteral("tr"), QStringLiteral("h1"), QStringLiteral("h2"),
        QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"),
        QStringLiteral("h6"), QStringLiteral("hr"), QStringLiteral("img"),
        QStringLiteral("ul"), QStringLiteral("ol"), QStringLiteral("blockquote")};
    return names.contains(name);
}

// Where the raw text of a script or style element ends: after its end tag, or the end.
qsizetype rawTextEnd(QStringView html, qsizetype from, const QString &name) {
    const QString endTag = QStringLiteral("</") + name;
    const qsizetype at = html.indexOf(endTag, from, Qt::CaseInsensitive);
    if (at < 0)
        return html.size();
    const qsizetype close = html.indexOf(u'>', at);
    return close < 0 ? html.size() : close + 1;
}

} // namespace

QString folded(QStringView text) {
    QString out;
    out.reserve(qMin(text.size(), MaxTitleLength + 1));
    bool blank = false;
    for (const QChar c : text) {
        if (isFoldable(c)) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c;
        if (out.size() >= MaxTitleLength)
            break;
    }
    if (out.size() > MaxTitleLength)
        out.truncate(MaxTitleLength);
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    while (!out.isEmpty() && isFoldable(out.back()))
        out.chop(1);
    return out;
}

QString decodeEntities(QStringView html) {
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
        const char32_t code =
            semicolon < 2 ? 0 : referenceValue(html.sliced(amp + 1, semicolon - 1));
        if (code == 0) {
            out += u'&';
            pos = amp + 1;
            continue;
        }
        appendCodePoint(out, code);
        pos = amp + semicolon + 1;
    }
    out += html.sliced(pos);
    return out;
}

QString fromHtml(QStringView html) {
    const qsizetype lastClose = html.lastIndexOf(u'>');
    QString text;
    text.reserve(html.size());
    qsizetype pos = 0;
    while (pos < html.size()) {
        const qsizetype open = html.indexOf(u'<', pos);
        if (open < 0)
            break;
        const qsizetype end = tagEnd(html, open, lastClose);
        if (end <= open) {
            text += html.sliced(pos, open + 1 - pos);
            pos = open + 1;
            continue;
        }
        text += html.sliced(pos, open - pos);
        const QString name = tagName(html, open, end);
        if (breaksWords(name))
            text += u' ';
        const bool rawText = html[open + 1] != u'/' && (name == u"script" || name == u"style");
        pos = rawText ? rawTextEnd(html, end, name) : end;
    }
    text += html.sliced(pos);
    return decodeEntities(text);
}

} // namespace FeedText
