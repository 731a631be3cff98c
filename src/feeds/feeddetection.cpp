#include "feeddetection.h"

#include "feeds/feedcharset.h"
#include "feeds/feedmarkup.h"
#include "feeds/jsonfeedreader.h"
#include "feeds/jsonshape.h"

#include <QXmlStreamReader>
#include <optional>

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

// A body that opens as a JSON object is told by its "version" member alone.
std::optional<Detected> jsonOf(const QByteArray &body) {
    const JsonShape::Shape shape = JsonShape::of(body);
    if (!shape.object)
        return std::nullopt;
    switch (JsonFeedReader::claimOf(shape.version)) {
    case JsonFeedReader::Claim::Known:
        return Detected{FeedFamily::Json, {}, {}};
    case JsonFeedReader::Claim::Unknown:
        return Detected{FeedFamily::None,
                        {},
                        QStringLiteral("a JSON Feed of version %1, which is not known")
                            .arg(shape.version.left(64))};
    case JsonFeedReader::Claim::None:
        break;
    }
    return Detected{FeedFamily::None, {}, QStringLiteral("a JSON document, not a JSON Feed")};
}

// What comes before a root element is short: prologues are read in pieces of this size, and
// a feed's root is found after its first piece, not after tens of thousands of characters.
constexpr qsizetype PrologueCharacters = 1024;

} // namespace

Detected detect(const QByteArray &body, const QByteArray &contentType) {
    if (body.trimmed().isEmpty())
        return {FeedFamily::None, {}, QStringLiteral("the body is empty")};
    if (FeedCharset::isUnmarkedUtf16(body, contentType))
        return {FeedFamily::None, {}, QStringLiteral("UTF-16 text without a byte-order mark")};
    if (const std::optional<Detected> json = jsonOf(body))
        return *json;
    // Only as much is read as comes before the root element, however long that is.
    const QByteArray charset = FeedCharset::charsetOf(body, contentType);
    FeedMarkup::Stream input(body, charset);
    QXmlStreamReader reader;
    reader.addData(input.next(PrologueCharacters));
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            return rootOf(reader);
        if (token != QXmlStreamReader::Invalid)
            continue;
        if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || input.atEnd()) {
            // Told by the body's first piece of text, as the reader would take it.
            const QString start = FeedMarkup::Stream(body, charset).next();
            return {FeedFamily::None,
                    {},
                    start.contains(u"<html", Qt::CaseInsensitive)
                        ? QStringLiteral("an HTML page")
                        : QStringLiteral("neither XML nor HTML")};
        }
        reader.addData(input.next(PrologueCharacters));
    }
}

} // namespace FeedDetection
