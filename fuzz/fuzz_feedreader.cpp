// Feeds arbitrary bodies to the feed reader, the feed detection, the reading of a fetched
// source (feed or portal page) and the OPML reader.

#include "feeds/feedcharset.h"
#include "feeds/feeddetection.h"
#include "feeds/feedlinks.h"
#include "feeds/feedreader.h"
#include "feeds/feedtext.h"
#include "feeds/opmlsources.h"
#include "feeds/sourcereading.h"
#include "feeds/sourcetree.h"
#include "fuzzcheck.h"
#include "net/pageloader.h"
#include "text/headlinetext.h"

#include <QByteArray>
#include <QUrl>
#include <cstdint>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool isFolded(const QString &text) {
    return text == FeedText::folded(text);
}

// The body with a comment of `length` bytes before its root element (after its XML declaration),
// or nothing when it has no place for one: a feed is told by its root whatever precedes it.
std::optional<QByteArray> withComment(const QByteArray &body, qsizetype length) {
    if (FeedCharset::charsetOf(body, {}) != "UTF-8" || body.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    // Only a document that opens with markup has a prologue to lengthen: one that opens with
    // stray bytes (NULs the reader drops, say) would put the comment before them.
    if (!body.trimmed().startsWith('<'))
        return std::nullopt;
    qsizetype at = 0;
    if (body.trimmed().startsWith("<?xml")) {
        const qsizetype end = body.indexOf("?>");
        if (end < 0)
            return std::nullopt;
        at = end + 2;
    }
    return body.left(at) + "<!--" + QByteArray(length, 'c') + "-->" + body.mid(at);
}

void checkLongPrologue(const QByteArray &body, const FeedContent &content) {
    if (content.items.isEmpty())
        return;
    for (const qsizetype length : {16 * 1024 - 64, 16 * 1024 + 64}) {
        const std::optional<QByteArray> longer = withComment(body, length);
        if (!longer)
            return;
        static const QUrl finalUrl(u"http://example.org/feeds/news.xml"_s);
        fuzzCheck(FeedReader::read(*longer, {}, {}, finalUrl).items == content.items,
                  u"a comment before the root changed the items"_s);
        fuzzCheck(FeedDetection::isFeed(*longer), u"a comment before the root hid the feed"_s);
    }
}

void checkFeed(const QByteArray &body) {
    static const QUrl finalUrl(u"http://example.org/feeds/news.xml"_s);
    const FeedContent content = FeedReader::read(body, {}, {}, finalUrl);
    fuzzCheck(content.items.size() <= FeedReader::MaxItems, u"too many items"_s);
    fuzzCheck(isFolded(content.title), u"feed title not plain folded text"_s);
    for (const FeedItem &item : content.items) {
        // An item without a title of its own has one from its text or address; one with
        // neither is left out, so no headline is ever empty.
        fuzzCheck(!item.title.isEmpty(), u"empty title"_s);
        // Its read key is a line of its read list.
        fuzzCheck(!item.readKey.contains(u'\n') && !item.readKey.contains(u'\r') &&
                      item.readKey.trimmed() == item.readKey,
                  u"read key is no line"_s);
        fuzzCheck(item.readKey.isEmpty() || item.readKey == item.link || item.link.isEmpty(),
                  u"read key of a linked item is not its link"_s);
        fuzzCheck(item.title.size() <= HeadlineText::MaxTitleLength, u"title too long"_s);
        fuzzCheck(isFolded(item.title), u"title not folded"_s);
        fuzzCheck(FeedLinks::isOpenable(item.link), u"link not http or https"_s);
    }
    // A document read to its end or refused is a feed only if detection says so.
    if (!content.items.isEmpty())
        fuzzCheck(FeedDetection::isFeed(body), u"items from what is no feed"_s);
    checkLongPrologue(body, content);
}

// A fetched source gives headlines the tree can hold: each with a title and an address.
void checkSource(const QByteArray &body) {
    FetchResult fetched;
    fetched.bytes = body;
    fetched.finalUrl = QUrl(u"http://example.org:8080/feeds/news.xml"_s);
    const SourceOutcome outcome =
        SourceReading::read({QString(), fetched.finalUrl.toString()}, fetched);
    const MergedSources merged = SourceTree::merged({outcome, outcome});
    for (const CutCategory &category : merged.categories) {
        for (const CutHeadline &headline : category.headlines)
            fuzzCheck(!headline.url.isEmpty(), u"headline without address"_s);
    }
}

void checkOpml(const QByteArray &body) {
    const OpmlList list = OpmlSources::read(body);
    fuzzCheck(list.sources.size() <= OpmlSources::MaxSources, u"too many sources"_s);
    const OpmlList again = OpmlSources::read(OpmlSources::write(list.sources));
    fuzzCheck(again.error.isEmpty() && again.sources == list.sources,
              u"written list does not read back"_s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    checkFeed(body);
    checkSource(body);
    checkOpml(body);
    return 0;
}
