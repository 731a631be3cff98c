#include "feedmarkup.h"

#include "text/htmlentities.h"

#include <array>

namespace FeedMarkup {
namespace {

// No reference name or number is longer; a longer run after "&" is text, which keeps the
// pass linear.
constexpr qsizetype MaxReferenceLength = 32;

bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isNameChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Where `end` ends after `from`; the end of the text when it never does.
qsizetype after(QStringView text, qsizetype from, QStringView end) {
    const qsizetype at = text.indexOf(end, from);
    return at < 0 ? text.size() : at + end.size();
}

// The end of a document type declaration starting at `from`: the ">" outside its internal
// subset and outside quotes.
qsizetype doctypeEnd(QStringView text, qsizetype from) {
    QChar quote;
    int brackets = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            ++brackets;
        } else if (c == u']') {
            brackets = qMax(0, brackets - 1);
        } else if (c == u'>' && brackets == 0) {
            return i + 1;
        }
    }
    return text.size();
}

// A numeric reference's replacement: itself when XML accepts the character, else U+FFFD.
QString numericReference(QStringView digits, int base) {
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    if (!ok || digits.size() > 8 || !isXmlChar(char32_t(value)))
        return QStringLiteral("&#xFFFD;");
    return QStringLiteral("&#x%1;").arg(value, 0, 16);
}

// The replacement of the reference at text[from] == '&' and its length in the text.
std::pair<QString, qsizetype> reference(QStringView text, qsizetype from) {
    const qsizetype limit = qMin(text.size(), from + MaxReferenceLength);
    const qsizetype semicolon = text.sliced(from, limit - from).indexOf(u';');
    const QString bare = QStringLiteral("&amp;");
    if (semicolon < 2)
        return {bare, 1};
    const QStringView body = text.sliced(from + 1, semicolon - 1);
    const qsizetype length = semicolon + 1;
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const QStringView digits = body.sliced(hex ? 2 : 1);
        for (QChar c : digits) {
            const bool decimal = c >= u'0' && c <= u'9';
            const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
            if (!decimal && !(hex && hexLetter))
                return {bare, 1};
        }
        if (digits.isEmpty())
            return {bare, 1};
        return {numericReference(digits, hex ? 16 : 10), length};
    }
    for (QChar c : body) {
        if (!isNameChar(c))
            return {bare, 1};
    }
    static const std::array<QStringView, 5> xmlNames{u"amp", u"lt", u"gt", u"quot", u"apos"};
    for (QStringView name : xmlNames) {
        if (body == name)
            return {text.sliced(from, length).toString(), length};
    }
    if (const char32_t code = HtmlEntities::codePoint(body))
        return {QStringLiteral("&#x%1;").arg(uint(code), 0, 16), length};
    return {bare, 1};
}

class Pass {
public:
    explicit Pass(QStringView text)
        : m_text(text) {
        m_out.xml.reserve(text.size() + text.size() / 16);
    }

    Prepared run() {
        skipDeclaration();
        while (m_pos < m_text.size())
            step();
        return std::move(m_out);
    }

private:
    void skipDeclaration() {
        qsizetype pos = 0;
        while (pos < m_text.size() && (m_text[pos] == QChar(0xFEFF) || m_text[pos].isSpace()))
            ++pos;
        const QStringView rest = m_text.sliced(pos);
        if (rest.startsWith(u"<?xml") && rest.size() > 5 && (rest[5].isSpace() || rest[5] == u'?'))
            pos = after(m_text, pos, u"?>");
        dropUpTo(pos);
    }

    // Drops the text up to `end` but keeps its line breaks, so that the reader's line numbers
    // still point into the feed as it was served.
    void dropUpTo(qsizetype end) {
        m_out.xml += QString(m_text.sliced(m_pos, end - m_pos).count(u'\n'), u'\n');
        m_pos = end;
    }

    void copyThrough(QStringView end) {
        const qsizetype stop = after(m_text, m_pos, end);
        m_out.xml += m_text.sliced(m_pos, stop - m_pos);
        m_pos = stop;
    }

    void step() {
        const QChar c = m_text[m_pos];
        if (c == u'<')
            markup();
        else if (c == u'&')
            entity();
        else if (isForbidden(c))
            blank();
        else
            copyPlainRun();
    }

    // Plain text is copied a run at a time: most of a feed is text, and a character at a time
    // made this pass the costliest part of reading one.
    void copyPlainRun() {
        qsizetype end = m_pos + 1;
        while (end < m_text.size() && m_text[end] != u'<' && m_text[end] != u'&' &&
               !isForbidden(m_text[end]))
            ++end;
        m_out.xml += m_text.sliced(m_pos, end - m_pos);
        m_pos = end;
    }

    void markup() {
        const QStringView rest = m_text.sliced(m_pos);
        if (rest.startsWith(u"<!--")) {
            copyThrough(u"-->");
        } else if (rest.startsWith(u"<![CDATA[")) {
            copyThrough(u"]]>");
        } else if (rest.startsWith(u"<?")) {
            copyThrough(u"?>");
        } else if (rest.startsWith(u"<!DOCTYPE")) {
            dropDoctype();
        } else {
            m_out.xml += u'<';
            ++m_pos;
        }
    }

    void entity() {
        const auto [replacement, length] = reference(m_text, m_pos);
        m_out.xml += replacement;
        m_pos += length;
    }

    void blank() {
        m_out.xml += u' ';
        ++m_pos;
    }

    static bool isForbidden(QChar c) {
        return (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') ||
               c.unicode() >= 0xFFFE;
    }

    void dropDoctype() {
        const qsizetype end = doctypeEnd(m_text, m_pos);
        if (m_text.sliced(m_pos, end - m_pos).contains(u"<!ENTITY"))
            m_out.refusal = QStringLiteral("the document declares entities, which are not read");
        dropUpTo(end);
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    Prepared m_out;
};

} // namespace

Prepared prepare(QStringView text) {
    return Pass(text).run();
}

} // namespace FeedMarkup
