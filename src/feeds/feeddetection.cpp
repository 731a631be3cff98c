/*
 * Decides what a fetched body is by parsing it only as far as its first start element. Empty
 * bodies and unmarked UTF-16 are turned away first. The rest is decoded and cleaned piece by piece
 * through FeedMarkup::Stream and fed to the XML reader until a root element appears, the XML
 * proves broken or the input ends.
 */
#include "feeddetection.h"

#include "feeds/feedcharset.h"
#include "feeds/feedmarkup.h"

#include <QXmlStreamReader>

namespace FeedDetection {
namespace {

// Call this while the reader stands on the root's start element, since the names are read from the
// current token.
Detected rootOf(QXmlStreamReader &reader) {
    Detected detected;
    detected.family = FeedNamespaces::familyOfRoot(reader.namespaceUri(), reader.name());
    detected.root = reader.qualifiedName().left(64).toString();
    if (detected.family == FeedFamily::None)
        detected.what = reader.name().compare(u"html", Qt::CaseInsensitive) == 0
                            ? QStringLiteral("an HTML page")
                            : QStringLiteral("an XML document of root <%1>").arg(detected.root);
    return detected;
}

} // namespace

Detected detect(const QByteArray &body, const QByteArray &contentType) {
    if (body.trimmed().isEmpty())
        return {FeedFamily::None, {}, QStringLiteral("the body is empty")};
    if (FeedCharset::isUnmarkedUtf16(body, contentType))
        return {FeedFamily::None, {}, QStringLiteral("UTF-16 text without a byte-order mark")};
    // Only as much is decoded as comes before the root element, however long that is.
    FeedMarkup::Stream input(body, FeedCharset::charsetOf(body, contentType));
    QXmlStreamReader reader;
    // The first piece is kept because a page that is not well-formed XML is recognised by looking
    // for "<html" in it.
    const QString start = input.next();
    reader.addData(start);
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            return rootOf(reader);
        if (token != QXmlStreamReader::Invalid)
            continue;
        // A premature end only means that the reader has used up what it was given, so it resumes
        // after addData(). Any other error is final, as is a premature end with no input left.
        if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || input.atEnd())
            return {FeedFamily::None,
                    {},
                    start.contains(u"<html", Qt::CaseInsensitive)
                        ? QStringLiteral("an HTML page")
                        : QStringLiteral("neither XML nor HTML")};
        reader.addData(input.next());
    }
}

} // namespace FeedDetection
