#include "feedtext.h"

#include "text/characterreferences.h"
#include "text/headlinetext.h"

#include <QStringList>

namespace FeedText {
namespace {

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

bool isAnnotation(const QString &name) {
    return name == u"rt" || name == u"rp";
}

// Where a ruby annotation (<rt> reading, <rp> parenthesis) whose start tag ends at `from` ends:
// after its own end tag, or, as HTML lets that be left out, before the next part of the ruby
// (another annotation, a base, the ruby's end), or at the end of the text.
qsizetype annotationEnd(QStringView html, qsizetype from, qsizetype lastClose) {
    for (qsizetype pos = html.indexOf(u'<', from); pos >= 0; pos = html.indexOf(u'<', pos + 1)) {
        const qsizetype end = tagEnd(html, pos, lastClose);
        if (end <= pos)
            continue;
        const QString name = tagName(html, pos, end);
        const bool closing = html[pos + 1] == u'/';
        if (closing && isAnnotation(name))
            return end;
        if (closing ? name == u"ruby" || name == u"rtc"
                    : isAnnotation(name) || name == u"rb" || name == u"rtc")
            return pos;
        pos = end - 1;
    }
    return html.size();
}

} // namespace

QString folded(QStringView text) {
    return HeadlineText::cleanTitle(text);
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
        const bool starts = html[open + 1] != u'/';
        if (starts && (name == u"script" || name == u"style"))
            pos = rawTextEnd(html, end, name);
        else if (starts && isAnnotation(name))
            pos = annotationEnd(html, end, lastClose);
        else
            pos = end;
    }
    text += html.sliced(pos);
    return CharacterReferences::decoded(text);
}

} // namespace FeedText
