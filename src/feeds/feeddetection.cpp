#include "feeddetection.h"

#include "feeds/feedcharset.h"
#include "feeds/feedmarkup.h"

#include <QXmlStreamReader>

namespace FeedDetection {

FeedFamily familyOf(const QByteArray &body, const QByteArray &contentType) {
    const FeedMarkup::Prepared prepared =
        FeedMarkup::prepare(FeedCharset::decode(body, contentType));
    QXmlStreamReader reader(prepared.xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return FeedNamespaces::familyOfRoot(reader.namespaceUri(), reader.name());
    }
    return FeedFamily::None;
}

} // namespace FeedDetection
