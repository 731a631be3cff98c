/*
 * Turns account results into one flat list of outcomes, in the order given. A failed account adds
 * a single outcome with no categories, under its account name. Any other account adds one outcome
 * per feed, so one that succeeded without feeds adds nothing.
 */
#include "accountoutcomes.h"

#include "feeds/sourcefailures.h"

#include <QUrl>

namespace AccountOutcomes {

namespace {

SourceOutcome outcomeOf(const AccountEntry &entry, const AccountFeed &feed) {
    SourceOutcome outcome{{feed.title, entry.server}, {}, feed.failure, true, feed.title};
    // A failed feed leaves before a category is built, so its outcome carries the failure and no
    // headlines.
    if (feed.failed())
        return outcome;
    CutCategory category{feed.title, {}};
    category.headlines.reserve(feed.headlines.size());
    for (const AccountHeadline &headline : feed.headlines) {
        category.headlines.append({headline.title, headline.url});
        // Read state is recorded by title alone, so equal titles within a feed share it.
        if (headline.read)
            outcome.readElsewhere.insert(headline.title);
    }
    outcome.categories.append(category);
    if (feed.moreHeadlines)
        outcome.shortfall = SourceFailures::moreItems(Account::MaxHeadlinesPerFeed);
    return outcome;
}

} // namespace

QString accountName(const AccountEntry &entry) {
    const QUrl server(entry.server);
    const QString host =
        server.port() > 0 ? server.host() + u':' + QString::number(server.port()) : server.host();
    return entry.user + u'@' + host;
}

QList<SourceOutcome> of(const QList<AccountResult> &results) {
    QList<SourceOutcome> outcomes;
    for (const AccountResult &result : results) {
        if (result.content.failed()) {
            outcomes.append({{accountName(result.entry), result.entry.server},
                             {},
                             result.content.failure,
                             false,
                             {}});
            continue;
        }
        for (const AccountFeed &feed : result.content.feeds)
            outcomes.append(outcomeOf(result.entry, feed));
    }
    return outcomes;
}

} // namespace AccountOutcomes
