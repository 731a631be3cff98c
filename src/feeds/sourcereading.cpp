#include "sourcereading.h"

#include "feeds/feeddetection.h"
#include "feeds/feedreader.h"
#include "headlines/treebuilder.h"
#include "net/pagedecoding.h"
#include "net/pageloader.h"

#include <QUrl>

namespace SourceReading {
namespace {

// The root element is told from the start of the body: what comes before it (the XML
// declaration, a style sheet, comments) is short in every feed, and reading a whole portal page
// or feed twice would double the cost of each fetch.
constexpr qsizetype DetectionPrefix = 16 * 1024;

// The tree tells a headline by its address, so an item the program cannot open has no place
// there.
CutCategory feedCategory(const FeedSource &source, const FeedContent &content) {
    CutCategory category{OpmlSources::categoryName(source, content.title), {}};
    category.headlines.reserve(content.items.size());
    for (const FeedItem &item : content.items) {
        if (!item.link.isEmpty())
            category.headlines.append({item.title, item.link});
    }
    return category;
}

QList<CutCategory> portalCategories(const FeedSource &source, const FetchResult &result) {
    const QString body =
        PageDecoding::bodyOf(PageDecoding::decode(result.bytes, result.contentType));
    return cutPage(body, portalBase(source.url), MaxHeadlines, MaxCategories);
}

} // namespace

QString portalBase(const QString &sourceUrl) {
    const QUrl url(sourceUrl);
    QString base = url.scheme() + QStringLiteral("://") + url.host(QUrl::FullyEncoded);
    if (url.port() != -1)
        base += u':' + QString::number(url.port());
    return base;
}

SourceOutcome read(const FeedSource &source, const FetchResult &result) {
    SourceOutcome outcome{source, {}, {}, false, {}};
    if (!FeedDetection::isFeed(result.bytes.left(DetectionPrefix), result.contentType)) {
        outcome.categories = portalCategories(source, result);
        return outcome;
    }
    const FeedContent content =
        FeedReader::read(result.bytes, result.contentType, result.contentLocation, result.finalUrl);
    if (content.items.isEmpty() && !content.error.isEmpty()) {
        outcome.failure = content.error;
        return outcome;
    }
    outcome.isFeed = true;
    outcome.feedTitle = content.title;
    outcome.categories = {feedCategory(source, content)};
    return outcome;
}

} // namespace SourceReading
