#include "feeddetection.h"

#include "feedcharset.h"
#include "feedmarkup.h"

#include <QXmlStreamReader>

namespace FeedDetection {

FeedFamily familyOf(const QByteArray &body, const QByteArray &contentType) {
    if (FeedCharset::isUnmarkedUtf16(body, contentType))
        return FeedFamily::None;
    // Only as much is decoded as comes before the root element, however long that is.
    FeedMarkup::Stream input(body, FeedCharset::charsetOf(body, contentType));
    QXmlStreamReader reader;
    reader.addData(input.next());
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            return FeedNamespaces::familyOfRoot(reader.namespaceUri(), reader.name());
        if (token != QXmlStreamReader::Invalid)
            continue;
        if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || input.atEnd())
            return FeedFamily::None;
        reader.addData(input.next());
    }
}

} // namespace FeedDetection
