#include "htmlmarkup.h"

#include "text/characterreferences.h"

#include <QString>
#include <algorithm>
#include <array>

namespace HtmlMarkup {
namespace {

// The elements of HTML, the obsolete ones that browsers still render among them, sorted.
constexpr std::array<QStringView, 130> Elements{
    u"a",        u"abbr",     u"acronym",    u"address",  u"applet",   u"area",     u"article",
    u"aside",    u"audio",    u"b",          u"base",     u"basefont", u"bdi",      u"bdo",
    u"big",      u"blink",    u"blockquote", u"body",     u"br",       u"button",   u"canvas",
    u"caption",  u"center",   u"cite",       u"code",     u"col",      u"colgroup", u"data",
    u"datalist", u"dd",       u"del",        u"details",  u"dfn",      u"dialog",   u"dir",
    u"div",      u"dl",       u"dt",         u"em",       u"embed",    u"fieldset", u"figcaption",
    u"figure",   u"font",     u"footer",     u"form",     u"frame",    u"frameset", u"h1",
    u"h2",       u"h3",       u"h4",         u"h5",       u"h6",       u"head",     u"header",
    u"hgroup",   u"hr",       u"html",       u"i",        u"iframe",   u"img",      u"input",
    u"ins",      u"kbd",      u"label",      u"legend",   u"li",       u"link",     u"main",
    u"map",      u"mark",     u"marquee",    u"menu",     u"meta",     u"meter",    u"nav",
    u"nobr",     u"noframes", u"noscript",   u"object",   u"ol",       u"optgroup", u"option",
    u"output",   u"p",        u"param",      u"picture",  u"pre",      u"progress", u"q",
    u"rb",       u"rp",       u"rt",         u"rtc",      u"ruby",     u"s",        u"samp",
    u"script",   u"search",   u"section",    u"select",   u"slot",     u"small",    u"source",
    u"span",     u"strike",   u"strong",     u"style",    u"sub",      u"summary",  u"sup",
    u"table",    u"tbody",    u"td",         u"template", u"textarea", u"tfoot",    u"th",
    u"thead",    u"time",     u"title",      u"tr",       u"track",    u"tt",       u"u",
    u"ul",       u"var",      u"video",      u"wbr"};

bool isElement(const QString &name) {
    return std::binary_search(Elements.cbegin(), Elements.cend(), QStringView(name));
}

// Elements that mean something with nothing in them: breaks, and what is never text.
bool standsAlone(const QString &name) {
    return name == u"br" || name == u"hr" || name == u"wbr" || name == u"script" ||
           name == u"style";
}

bool isAsciiLetterOrDigit(QChar c) {
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

// Whether the "<" at text[from] opens a tag a browser would render. The tag must end before the
// next "<", and a comment before the last "-->" (lastCommentEnd), which keeps the look at a title
// of a thousand "<" linear.
bool isRenderedTag(QStringView text, qsizetype from, qsizetype lastCommentEnd) {
    const QStringView rest = text.sliced(from);
    if (rest.startsWith(u"<!--"))
        return from + 4 <= lastCommentEnd;
    const qsizetype start = rest.startsWith(u"</") ? 2 : 1;
    qsizetype i = start;
    while (i < rest.size() && isAsciiLetterOrDigit(rest[i]))
        ++i;
    const QString name = rest.sliced(start, i - start).toString().toLower();
    if (!isElement(name))
        return false;
    const qsizetype next = rest.indexOf(u'<', i);
    const QStringView inside = next < 0 ? rest.sliced(i) : rest.sliced(i, next - i);
    const qsizetype close = inside.indexOf(u'>');
    if (close < 0 || (close > 0 && !inside[0].isSpace() && inside[0] != u'/'))
        return false; // "<b.c>" is no tag of <b>
    const QStringView attributes = inside.left(close).trimmed();
    return start == 2 || (!attributes.isEmpty() && attributes != u"/") || standsAlone(name);
}

// Whether the "&" at text[from] starts a reference that decodes to something else.
bool isReference(QStringView text, qsizetype from) {
    constexpr qsizetype MaxReferenceLength = 32;
    const qsizetype semicolon = text.sliced(from).left(MaxReferenceLength).indexOf(u';');
    if (semicolon < 2)
        return false;
    const QStringView reference = text.sliced(from, semicolon + 1);
    return CharacterReferences::decoded(reference) != reference;
}

} // namespace

bool holdsMarkup(QStringView text) {
    const qsizetype lastCommentEnd = text.lastIndexOf(u"-->");
    for (qsizetype i = 0; i < text.size(); ++i) {
        if ((text[i] == u'<' && isRenderedTag(text, i, lastCommentEnd)) ||
            (text[i] == u'&' && isReference(text, i)))
            return true;
    }
    return false;
}

} // namespace HtmlMarkup
