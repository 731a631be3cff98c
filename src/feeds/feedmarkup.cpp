#include "feedmarkup.h"

#include "text/htmlentities.h"

#include <array>
#include <functional>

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

} // namespace

// The pass itself. Its text is a window of the document: what is consumed is dropped, and more
// is decoded when a construct runs past the window's end, so every construct is handled whole.
class Pass {
public:
    using Refill = std::function<bool(QString &)>; // appends text; false when none is left

    explicit Pass(Refill refill)
        : m_refill(std::move(refill)) {}

    QString take(qsizetype wanted) {
        m_text.remove(0, m_pos);
        m_pos = 0;
        m_out.clear();
        m_out.reserve(wanted + wanted / 16);
        if (!m_started) {
            m_started = true;
            skipDeclaration();
        }
        while (m_out.size() < wanted && available(m_pos))
            step();
        return std::move(m_out);
    }

    bool atEnd() { return !available(m_pos); }
    const Reason &refusal() const { return m_refusal; }

private:
    // Whether the character at `index` is there, decoding more of the document if need be.
    bool available(qsizetype index) {
        while (index >= m_text.size()) {
            if (m_finished || !m_refill(m_text)) {
                m_finished = true;
                return false;
            }
        }
        return true;
    }

    // Where `end` starts at or after `from`; -1 when the document never has it.
    qsizetype find(QStringView end, qsizetype from) {
        qsizetype searched = from;
        for (;;) {
            const qsizetype at = QStringView(m_text).indexOf(end, searched);
            if (at >= 0)
                return at;
            searched = qMax(from, m_text.size() - end.size() + 1);
            if (!available(m_text.size()))
                return -1;
        }
    }

    // Where `end` ends after `from`; the end of the document when it never does.
    qsizetype after(qsizetype from, QStringView end) {
        const qsizetype at = find(end, from);
        return at < 0 ? m_text.size() : at + end.size();
    }

    bool startsWithAt(qsizetype pos, QStringView prefix) {
        available(pos + prefix.size() - 1);
        return QStringView(m_text).sliced(qMin(pos, m_text.size())).startsWith(prefix);
    }
    bool startsWith(QStringView prefix) { return startsWithAt(m_pos, prefix); }

    bool isDeclarationAt(qsizetype pos) {
        return startsWithAt(pos, u"<?xml") && available(pos + 5) &&
               (m_text[pos + 5].isSpace() || m_text[pos + 5] == u'?');
    }

    void skipDeclaration() {
        qsizetype pos = m_pos;
        while (available(pos) && (m_text[pos] == QChar(0xFEFF) || m_text[pos].isSpace()))
            ++pos;
        if (isDeclarationAt(pos))
            pos = after(pos, u"?>");
        dropUpTo(pos);
    }

    // The characters the pass removes must not count where they stand between "<" and what
    // follows: "<\x01?xml" reads as "<?xml" once they are gone, so it is told as that here
    // too. The "<" moves onto the last of them, in place, so a long run costs its length.
    void skipForbiddenAfterOpen() {
        qsizetype last = m_pos;
        while (available(last + 1) && isForbidden(m_text[last + 1]))
            ++last;
        if (last == m_pos)
            return;
        m_text[last] = u'<';
        m_pos = last;
    }

    // Drops the text up to `end` but keeps its line breaks, so that the reader's line numbers
    // still point into the feed as it was served.
    void dropUpTo(qsizetype end) {
        m_out += QString(QStringView(m_text).sliced(m_pos, end - m_pos).count(u'\n'), u'\n');
        m_pos = end;
    }

    void copyThrough(QStringView end) {
        const qsizetype stop = after(m_pos, end);
        m_out += QStringView(m_text).sliced(m_pos, stop - m_pos);
        m_pos = stop;
    }

    void step() {
        const QChar c = m_text.at(m_pos);
        if (c == u'<')
            markup();
        else if (c == u'&')
            entity();
        else if (isForbidden(c))
            ++m_pos;
        else
            copyPlainRun();
    }

    // Plain text is copied a run at a time: most of a feed is text, and a character at a time
    // made this pass the costliest part of reading one. The run is scanned through a view: the
    // string's own operator[] checks for sharing at every character.
    void copyPlainRun() {
        const QStringView text(m_text);
        qsizetype end = m_pos + 1;
        while (end < text.size() && text[end] != u'<' && text[end] != u'&' &&
               !isForbidden(text[end]))
            ++end;
        m_out += text.sliced(m_pos, end - m_pos);
        m_pos = end;
    }

    void markup() {
        skipForbiddenAfterOpen();
        if (startsWith(u"<!--")) {
            copyThrough(u"-->");
        } else if (startsWith(u"<![CDATA[")) {
            copyThrough(u"]]>");
        } else if (isDeclarationAt(m_pos)) {
            // Out of place (after a comment, say): the reader would refuse the document for
            // it, though the same declaration at the start is dropped and read.
            dropUpTo(after(m_pos, u"?>"));
        } else if (startsWith(u"<?")) {
            copyThrough(u"?>");
        } else if (startsWith(u"<!DOCTYPE")) {
            dropDoctype();
        } else {
            // A "<" that can start no tag stands for itself, as a stray "&" does: kept as "<",
            // it would join what follows a construct dropped after it ("<<?xml …?>?xml") into
            // markup that was never there.
            const bool tag = opensTag(m_pos);
            m_rootSeen = m_rootSeen || (tag && opensElement(m_pos));
            m_out += tag ? QStringLiteral("<") : QStringLiteral("&lt;");
            ++m_pos;
        }
    }

    // Whether the "<" at `pos` (which opens a tag) opens an element's start tag.
    bool opensElement(qsizetype pos) const {
        const QChar next = m_text[pos + 1];
        return next != u'/' && next != u'!';
    }

    // Whether the "<" at `pos` can start an element's tag or other markup: a name, "/" or "!".
    bool opensTag(qsizetype pos) {
        if (!available(pos + 1))
            return false;
        const QChar next = m_text[pos + 1];
        return next.isLetter() || next == u'_' || next == u':' || next == u'/' || next == u'!' ||
               next.unicode() >= 0x80;
    }

    void entity() {
        available(m_pos + MaxReferenceLength);
        const auto [replacement, length] = reference(m_text, m_pos);
        m_out += replacement;
        m_pos += length;
    }

    // What the pass removes: the control characters XML forbids, and before the root element a
    // byte-order mark, which the reader takes only as the document's first character (one after
    // the dropped declaration, say) and which would otherwise count on one side of a comment
    // and not on the other.
    bool isForbidden(QChar c) const {
        return (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') ||
               c.unicode() >= 0xFFFE || (c == QChar(0xFEFF) && !m_rootSeen);
    }

    // The end of a document type declaration starting at m_pos: the ">" outside its internal
    // subset and outside quotes.
    qsizetype doctypeEnd() {
        QChar quote;
        int brackets = 0;
        for (qsizetype i = m_pos; available(i); ++i) {
            const QChar c = m_text[i];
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
        return m_text.size();
    }

    void dropDoctype() {
        const qsizetype end = doctypeEnd();
        if (QStringView(m_text).sliced(m_pos, end - m_pos).contains(u"<!ENTITY"))
            m_refusal = {Reason::DeclaresEntities};
        dropUpTo(end);
    }

    Refill m_refill;
    QString m_text;
    qsizetype m_pos = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_rootSeen = false; // the root element's start tag has been passed
    QString m_out;
    Reason m_refusal;
};

namespace {

// Bytes decoded at a time, and the size of a piece handed out.
constexpr qsizetype ChunkBytes = 32 * 1024;
constexpr qsizetype PieceSize = 32 * 1024;

} // namespace

Prepared prepare(QStringView text) {
    bool given = false;
    Pass pass([&given, text](QString &into) {
        if (given || text.isEmpty())
            return false;
        given = true;
        into += text;
        return true;
    });
    Prepared prepared;
    prepared.xml = pass.take(text.size() + 1);
    prepared.refusal = pass.refusal();
    return prepared;
}

Stream::Stream(const QByteArray &body, const QByteArray &charset) {
    auto decoder = std::make_shared<QStringDecoder>(charset.constData());
    qsizetype offset = 0;
    m_pass = std::make_unique<Pass>([decoder, &body, offset](QString &into) mutable {
        if (offset >= body.size())
            return false;
        const qsizetype size = qMin(ChunkBytes, body.size() - offset);
        into += decoder->decode(QByteArrayView(body).sliced(offset, size));
        offset += size;
        return true;
    });
}

Stream::~Stream() = default;

QString Stream::next() {
    return next(PieceSize);
}

QString Stream::next(qsizetype characters) {
    return m_pass->take(characters);
}

bool Stream::atEnd() const {
    return m_pass->atEnd();
}

Reason Stream::refusal() const {
    return m_pass->refusal();
}

} // namespace FeedMarkup
