#include "sourcereading.h"

#include "feeds/feeddetection.h"
#include "feeds/feeddiscovery.h"
#include "feeds/feedlinks.h"
#include "feeds/feedreader.h"
#include "feeds/jsonfeedreader.h"
#include "headlines/openheadline.h"
#include "headlines/treebuilder.h"
#include "net/pagedecoding.h"
#include "net/pageloader.h"
#include "text/headlinetext.h"

#include <QUrl>

namespace SourceReading {
namespace {

// Every item is a headline. One without an article of its own is tagged with the feed's site,
// which is what opening it opens (or nothing but the read mark, when the feed names no site).
CutCategory feedCategory(const FeedSource &source, const FeedContent &content) {
    CutCategory category{OpmlSources::categoryName(source, content.title), {}};
    category.headlines.reserve(content.items.size());
    const QString siteTag = SiteTag::make(content.siteLink);
    for (const FeedItem &item : content.items)
        category.headlines.append({item.title, item.link.isEmpty() ? siteTag : item.link,
                                   item.summary, item.published, item.readKey});
    return category;
}

// The page's categories, as far as a tree holds them. One headline more than that is asked for,
// so that a page longer than the tree is told from one that fills it: the extra one is dropped
// again, and `cut` says so.
QList<CutCategory> portalCategories(const FeedSource &source, const QString &page, bool *cut) {
    QList<CutCategory> categories = cutPage(PageDecoding::bodyOf(page), portalBase(source.url),
                                            MaxHeadlines + 1, MaxCategories);
    *cut = headlineCount(categories) > MaxHeadlines;
    if (*cut) {
        for (auto it = categories.rbegin(); it != categories.rend(); ++it) {
            if (!it->headlines.isEmpty()) {
                it->headlines.removeLast();
                break;
            }
        }
    }
    return categories;
}

bool hasHeadlines(const QList<CutCategory> &categories) {
    for (const CutCategory &category : categories) {
        if (!category.headlines.isEmpty())
            return true;
    }
    return false;
}

// What of a feed is not shown, and why: the items read before a fault are shown, and so is the
// fault; a feed that shows nothing says so rather than leave its category silently empty.
Reasons shortfallOf(const FeedContent &content) {
    Reasons reasons = !content.error.isEmpty() ? content.error
                      : content.moreItems      ? Reason{Reason::MoreItems, FeedReader::MaxItems}
                                               : Reason();
    if (content.withoutText > 0)
        reasons.add({Reason::WithoutText, content.withoutText});
    if (reasons.isEmpty() && content.items.isEmpty())
        reasons = Reason{Reason::NoItems};
    return reasons;
}

FeedContent contentOf(FeedFamily family, const FetchResult &result) {
    if (family == FeedFamily::Json)
        return JsonFeedReader::read(result.bytes, result.contentLocation, result.finalUrl);
    return FeedReader::read(result.bytes, result.contentType, result.contentLocation,
                            result.finalUrl);
}

SourceOutcome feedOutcome(const FeedSource &source, const FetchResult &result, FeedFamily family) {
    SourceOutcome outcome{source, {}, {}, false, {}};
    const FeedContent content = contentOf(family, result);
    if (content.items.isEmpty() && !content.error.isEmpty()) {
        outcome.failure = content.error;
        return outcome;
    }
    outcome.isFeed = true;
    outcome.feedTitle = content.title;
    outcome.categories = {feedCategory(source, content)};
    outcome.shortfall = shortfallOf(content);
    return outcome;
}

// A page's JSON link that is no JSON Feed is passed over: the page waits for its next one, or,
// when it was the last, is what it would be without them.
SourceOutcome nextJsonLink(const SourceOutcome &page) {
    SourceOutcome outcome = page;
    outcome.declaredFeeds.removeFirst();
    if (outcome.declaredFeeds.isEmpty())
        outcome.failure = Reason{Reason::NotAFeed, 0, 0,
                                 QStringLiteral("an HTML page whose JSON links give no JSON Feed")};
    return outcome;
}

} // namespace

QString portalBase(const QString &sourceUrl) {
    const QUrl url(sourceUrl);
    QString base = url.scheme() + QStringLiteral("://") + url.host(QUrl::FullyEncoded);
    if (url.port() != -1)
        base += u':' + QString::number(url.port());
    return base;
}

Reason refusalOf(const FeedSource &source) {
    if (source.url.size() > HeadlineText::MaxLinkLength)
        return {Reason::AddressTooLong, HeadlineText::MaxLinkLength};
    const QUrl url(source.url.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") ||
        url.host().isEmpty())
        return {Reason::NotWebAddress, 0, 0, source.url.left(200)};
    return {};
}

SourceOutcome read(const FeedSource &source, const FetchResult &result) {
    const FeedDetection::Detected detected =
        FeedDetection::detect(result.bytes, result.contentType);
    if (detected.family != FeedFamily::None)
        return feedOutcome(source, result, detected.family);
    SourceOutcome outcome{source, {}, {}, false, {}};
    const QString page = PageDecoding::decode(result.bytes, result.contentType);
    bool cut = false;
    outcome.categories = portalCategories(source, page, &cut);
    if (hasHeadlines(outcome.categories)) {
        // A page cut short fails, as a broken transfer does, rather than replace a longer list.
        outcome.failure = PageDecoding::incompleteness(page);
        if (outcome.failed())
            outcome.categories.clear();
        else if (cut)
            outcome.shortfall = Reason{Reason::TreeFull, MaxHeadlines};
        return outcome;
    }
    const FeedDiscovery::Declared declared = FeedDiscovery::declared(page, result.finalUrl);
    if (!declared.feeds.isEmpty() || !declared.jsonLinks.isEmpty()) {
        outcome.categories.clear();
        outcome.declaredJson = declared.feeds.isEmpty();
        outcome.declaredFeeds = outcome.declaredJson ? declared.jsonLinks : declared.feeds;
        outcome.pageTitle = declared.title;
    } else if (outcome.categories.isEmpty()) {
        outcome.failure = Reason{Reason::NotAFeed, 0, 0, detected.what};
    }
    return outcome;
}

SourceOutcome readDeclared(const SourceOutcome &page, const FetchResult &result) {
    const QString feed = page.declaredFeeds.value(0);
    const FeedFamily family = result.error.isEmpty() && !result.notModified
                                  ? FeedDetection::familyOf(result.bytes, result.contentType)
                                  : FeedFamily::None;
    if (page.declaredJson && family != FeedFamily::Json)
        return nextJsonLink(page);
    SourceOutcome outcome{page.source, {}, result.error, false, {}};
    if (outcome.failure.isEmpty() && !result.notModified) {
        if (family != FeedFamily::None)
            outcome = feedOutcome(page.source, result, family);
        else
            outcome.failure = Reason{Reason::DeclaredFeedIsNone, 0, 0, feed};
    }
    outcome.declaredFeeds = page.declaredFeeds;
    outcome.pageTitle = page.pageTitle;
    outcome.usedFeed = feed;
    return outcome;
}

SourceOutcome sameAnswer(const SourceOutcome &first, const FeedSource &again) {
    SourceOutcome outcome = first;
    outcome.source = again;
    if (outcome.failed() || outcome.categories.isEmpty())
        return outcome;
    // A page names its own categories: the same page again would only repeat them.
    if (!outcome.isFeed) {
        outcome.categories.clear();
        return outcome;
    }
    const QString name = OpmlSources::categoryName(again, first.feedTitle);
    if (name == first.categories.first().name)
        outcome.categories.clear();
    else
        outcome.categories.first().name = name;
    return outcome;
}

} // namespace SourceReading
