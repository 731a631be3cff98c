#include "pagedecoding.h"

#include "text/charsetnames.h"
#include "text/charsetorder.h"
#include "text/headerparameters.h"

#include <QByteArrayList>
#include <QHash>
#include <QStringDecoder>

namespace PageDecoding {
namespace {

// Japanese pages that say Shift_JIS are written with Windows' code page, which adds characters
// (circled numbers, NEC and IBM extensions) that plain Shift_JIS lacks.
constexpr char DefaultCharset[] = "windows-31j";
// A <meta> declaration counts only near the start, as in browsers, so that text deep in the
// page cannot change how the page is read.
constexpr qsizetype MetaScanLength = 4096;

using HeaderParameters::isSpace;
using HeaderParameters::skipSpaces;

// Only the three marks that HTML's encoding rules know (UTF-8, UTF-16LE, UTF-16BE): browsers
// never read a page as UTF-32, and without a mark a page's charset comes from the header or
// <meta>, never from zero bytes. A feed is XML and is sniffed further (FeedCharset).
QByteArray charsetFromBom(const QByteArray &body) {
    if (body.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    if (body.startsWith("\xFF\xFE"))
        return "UTF-16LE";
    if (body.startsWith("\xFE\xFF"))
        return "UTF-16BE";
    return {};
}

using Attributes = QHash<QByteArray, QByteArray>;

// Reads the attributes of a tag from just after its name up to its ">"; pos ends after the tag.
// `text` is lower-cased already.
Attributes readAttributes(const QByteArray &text, qsizetype &pos) {
    Attributes attributes;
    while (true) {
        while (pos < text.size() && (isSpace(text[pos]) || text[pos] == '/'))
            ++pos;
        if (pos >= text.size() || text[pos] == '>')
            break;
        const qsizetype nameStart = pos;
        while (pos < text.size() && !isSpace(text[pos]) && text[pos] != '=' && text[pos] != '>' &&
               text[pos] != '/')
            ++pos;
        const QByteArray name = text.sliced(nameStart, pos - nameStart);
        pos = skipSpaces(text, pos);
        QByteArray value;
        if (pos < text.size() && text[pos] == '=') {
            pos = skipSpaces(text, pos + 1);
            const char quote = pos < text.size() ? text[pos] : '\0';
            if (quote == '"' || quote == '\'') {
                const qsizetype end = text.indexOf(quote, pos + 1);
                const qsizetype valueEnd = end < 0 ? text.size() : end;
                value = text.sliced(pos + 1, valueEnd - pos - 1);
                pos = valueEnd + 1;
            } else {
                const qsizetype valueStart = pos;
                while (pos < text.size() && !isSpace(text[pos]) && text[pos] != '>')
                    ++pos;
                value = text.sliced(valueStart, pos - valueStart);
            }
        }
        if (!attributes.contains(name))
            attributes.insert(name, value);
    }
    return attributes;
}

QByteArray charsetOfMeta(const Attributes &meta) {
    if (meta.contains("charset"))
        return meta.value("charset");
    if (meta.value("http-equiv").trimmed() == "content-type")
        return HeaderParameters::value(meta.value("content").toLower(), "charset");
    return {};
}

// The first usable charset of a <meta> tag near the start; comments are skipped, so that a
// commented-out declaration does not count.
QByteArray charsetFromMeta(const QByteArray &body) {
    const QByteArray head = body.first(qMin(body.size(), MetaScanLength)).toLower();
    const QByteArrayView view(head);
    qsizetype pos = 0;
    while ((pos = head.indexOf('<', pos)) >= 0) {
        if (view.sliced(pos).startsWith("<!--")) {
            pos = head.indexOf("-->", pos + 4);
            if (pos < 0)
                break;
            continue;
        }
        pos += 1;
        if (!view.sliced(pos).startsWith("meta") || pos + 4 >= head.size() ||
            !(isSpace(head[pos + 4]) || head[pos + 4] == '/'))
            continue;
        pos += 4;
        const QByteArray charset =
            CharsetNames::decoderFor(charsetOfMeta(readAttributes(head, pos)));
        if (charset.startsWith("utf-16"))
            return "UTF-8"; // bytes that could be scanned as ASCII are not UTF-16
        if (!charset.isEmpty())
            return charset;
    }
    return {};
}

// Where the start tag beginning at `from` (just after "<body") ends; -1 when it never does.
// A ">" inside a quoted attribute value does not end it.
qsizetype endOfStartTag(const QString &html, qsizetype from) {
    QChar quote;
    bool afterEquals = false;
    for (qsizetype i = from; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'>') {
            return i + 1;
        } else if (afterEquals && (c == u'"' || c == u'\'')) {
            quote = c;
            afterEquals = false;
        } else if (c == u'=') {
            afterEquals = true;
        } else if (!c.isSpace()) {
            afterEquals = false;
        }
    }
    return -1;
}

// Where the content of the first <body> start tag begins; -1 when there is none.
qsizetype bodyContentStart(const QString &html) {
    constexpr QStringView tag = u"<body";
    for (qsizetype pos = html.indexOf(tag, 0, Qt::CaseInsensitive); pos >= 0;
         pos = html.indexOf(tag, pos + 1, Qt::CaseInsensitive)) {
        const qsizetype after = pos + tag.size();
        if (after == html.size())
            return -1;
        const QChar next = html[after];
        if (next.isSpace() || next == u'>' || next == u'/')
            return endOfStartTag(html, after);
    }
    return -1;
}

// Whether the bytes are well-formed UTF-8 with at least one character beyond ASCII. Shift_JIS
// text of any length practically never is: its lead bytes 0x81-0x9F are UTF-8 continuations.
bool isUtf8BeyondAscii(const QByteArray &body) {
    bool beyondAscii = false;
    const auto *p = reinterpret_cast<const unsigned char *>(body.constData());
    const auto *end = p + body.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
            high = c == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += more + 1;
        beyondAscii = true;
    }
    return beyondAscii;
}

// Undeclared: many pages today are UTF-8 without saying so.
QByteArray undeclaredCharset(const QByteArray &body) {
    return isUtf8BeyondAscii(body) ? QByteArray("UTF-8") : QByteArray(DefaultCharset);
}

} // namespace

QByteArray charsetOf(const QByteArray &body, const QByteArray &contentTypeHeader) {
    return CharsetOrder::charsetOf(
        body, contentTypeHeader,
        {CharsetNames::decoderFor, charsetFromBom, charsetFromMeta, undeclaredCharset});
}

QString decode(const QByteArray &body, const QByteArray &contentTypeHeader) {
    QStringDecoder decoder(charsetOf(body, contentTypeHeader).constData());
    return decoder.decode(body);
}

Reason incompleteness(const QString &html) {
    if (html.trimmed().isEmpty())
        return {Reason::PageEmpty};
    if (!html.contains(u"</html", Qt::CaseInsensitive))
        return {Reason::PageCut};
    return {};
}

QString bodyOf(const QString &html) {
    const qsizetype start = bodyContentStart(html);
    if (start < 0)
        return html;
    qsizetype end = html.lastIndexOf(u"</body", -1, Qt::CaseInsensitive);
    if (end < start)
        end = html.size();
    return html.sliced(start, end - start);
}

} // namespace PageDecoding
