#include "feedcharset.h"

#include "text/charsetnames.h"
#include "text/charsetorder.h"
#include "text/headerparameters.h"

#include <QByteArrayList>
#include <QStringDecoder>

namespace FeedCharset {
namespace {

// The XML declaration must open the document, so its encoding is looked for only there.
constexpr qsizetype DeclarationScanLength = 512;

// A decoder name for a declared charset name; empty when no decoder knows the name.
// Shift_JIS is read as its Windows superset (CP932), which Japanese publishers actually write.
// ISO-8859-1 and ASCII are read as windows-1252, as browsers do: feeds that declare Latin-1
// commonly hold Windows' quotes and dashes in 0x80-0x9F, which Latin-1 would turn into controls.
QByteArray knownCharset(const QByteArray &declared) {
    static const QByteArrayList latin1Names{"iso-8859-1", "iso8859-1", "latin1",    "l1",
                                            "us-ascii",   "ascii",     "iso_8859-1"};
    if (latin1Names.contains(declared.trimmed().toLower()) &&
        QStringDecoder("windows-1252").isValid())
        return "windows-1252";
    return CharsetNames::decoderFor(declared);
}

// XML's own detection (its appendix F): besides the marks, UTF-32, and UTF-16 told by the zero
// bytes of "<?" when there is no mark, since an XML document must open with its declaration
// there. HTML knows only the marks (PageDecoding), since a page need not start with markup.
QByteArray charsetFromBom(const QByteArray &body) {
    if (body.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    if (body.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)))
        return "UTF-32LE";
    if (body.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        return "UTF-32BE";
    if (body.startsWith("\xFF\xFE"))
        return "UTF-16LE";
    if (body.startsWith("\xFE\xFF"))
        return "UTF-16BE";
    // "<?" without a mark: UTF-16 is still recognisable by its zero bytes.
    if (body.startsWith(QByteArrayView("<\0?\0", 4)))
        return "UTF-16LE";
    if (body.startsWith(QByteArrayView("\0<\0?", 4)))
        return "UTF-16BE";
    return {};
}

QByteArray charsetFromDeclaration(const QByteArray &body) {
    const QByteArray head = body.first(qMin(body.size(), DeclarationScanLength)).toLower();
    if (!head.startsWith("<?xml"))
        return {};
    const qsizetype end = head.indexOf("?>");
    const QByteArray declaration = end < 0 ? head : head.first(end);
    const QByteArray charset = knownCharset(HeaderParameters::value(declaration, "encoding"));
    // Bytes that could be read as ASCII to find this name are not UTF-16 or UTF-32.
    if (charset.startsWith("utf-16") || charset.startsWith("utf-32"))
        return "UTF-8";
    return charset;
}

// XML's default.
QByteArray xmlDefault(const QByteArray &) {
    return "UTF-8";
}

} // namespace

QByteArray charsetOf(const QByteArray &body, const QByteArray &contentTypeHeader) {
    return CharsetOrder::charsetOf(
        body, contentTypeHeader,
        {knownCharset, charsetFromBom, charsetFromDeclaration, xmlDefault});
}

bool isUnmarkedUtf16(const QByteArray &body, const QByteArray &contentTypeHeader) {
    if (body.size() < 2 || (body[0] == 0) == (body[1] == 0))
        return false;
    const QByteArray charset = charsetOf(body, contentTypeHeader).toLower();
    return !charset.startsWith("utf-16") && !charset.startsWith("utf-32");
}

QString decode(const QByteArray &body, const QByteArray &contentTypeHeader) {
    QStringDecoder decoder(charsetOf(body, contentTypeHeader).constData());
    QString text = decoder.decode(body);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace FeedCharset
