// Feeds arbitrary bodies to the JSON Feed reader, its outline scan and the detection that sends
// a body to it.

#include "feeds/feeddetection.h"
#include "feeds/feedlinks.h"
#include "feeds/feedtext.h"
#include "feeds/jsonfeedreader.h"
#include "feeds/jsonshape.h"
#include "fuzzcheck.h"
#include "text/headlinetext.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

bool isFolded(const QString &text) {
    return text == FeedText::folded(text);
}

void checkItems(const FeedContent &content) {
    fuzzCheck(content.items.size() <= FeedReader::MaxItems, u"too many items"_s);
    fuzzCheck(isFolded(content.title), u"feed title not plain folded text"_s);
    fuzzCheck(FeedLinks::isOpenable(content.siteLink), u"site link not http or https"_s);
    for (const FeedItem &item : content.items) {
        fuzzCheck(!item.title.isEmpty(), u"empty title"_s);
        fuzzCheck(item.title.size() <= HeadlineText::MaxTitleLength, u"title too long"_s);
        fuzzCheck(isFolded(item.title), u"title not folded"_s);
        fuzzCheck(FeedLinks::isOpenable(item.link), u"link not http or https"_s);
        // A summary cut keeps at most MaxSummaryLength characters of the text and adds "…".
        fuzzCheck(item.summary.size() <= FeedReader::MaxSummaryLength + 1 &&
                      (item.summary.size() <= FeedReader::MaxSummaryLength ||
                       item.summary.endsWith(u'…')),
                  u"summary too long"_s);
        // The read list keys items by lines of text: a linked item by its link, which may be
        // longer than a title.
        fuzzCheck(!item.readKey.contains(u'\n') && !item.readKey.contains(u'\r') &&
                      item.readKey.trimmed() == item.readKey &&
                      item.readKey.size() <= HeadlineText::MaxLinkLength,
                  u"read key is no line"_s);
        fuzzCheck(item.readKey.isEmpty() || item.readKey == item.link || item.link.isEmpty(),
                  u"read key of a linked item is not its link"_s);
    }
}

// What Qt's reader reads as a JSON Feed of a known version, not too deep, the reader reads too.
void checkAgainstQt(const QByteArray &body, const FeedContent &content) {
    const JsonShape::Shape shape = JsonShape::of(body);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    fuzzCheck(shape.object && shape.closed, u"the scan saw no whole object where Qt read one"_s);
    const QString version = document.object().value(u"version"_s).toString();
    if (JsonFeedReader::claimOf(version) != JsonFeedReader::Claim::Known ||
        shape.version != version || shape.depth > JsonFeedReader::MaxDepth)
        return;
    fuzzCheck(content.error.isEmpty(), u"a JSON Feed Qt reads was refused"_s);
    fuzzCheck(FeedDetection::familyOf(body) == FeedFamily::Json, u"a JSON Feed not detected"_s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QUrl finalUrl(u"http://example.org/feeds/feed.json"_s);
    const FeedContent content = JsonFeedReader::read(body, {}, finalUrl);
    checkItems(content);
    // A document is read whole or not at all.
    if (!content.error.isEmpty())
        fuzzCheck(content.items.isEmpty() && content.withoutText == 0, u"items beside an error"_s);
    if (!content.items.isEmpty())
        fuzzCheck(FeedDetection::familyOf(body, "text/plain") == FeedFamily::Json,
                  u"items from what is no JSON Feed"_s);
    checkAgainstQt(body, content);
    return 0;
}
