#include "accountoutcomes.h"

#include "headlines/openheadline.h"

#include <QUrl>

namespace AccountOutcomes {

namespace {

// An article without an address of its own opens the feed's site, as a feed's item does. The
// read state of an article the server can be told about is the server's: shown read when it is
// read there (or opened here and not delivered yet), and never kept in a read list.
SourceOutcome outcomeOf(const AccountResult &result, const AccountFeed &feed) {
    SourceOutcome outcome{{feed.title, result.entry.server}, {}, feed.failure, true, feed.title};
    if (feed.failed())
        return outcome;
    CutCategory category{feed.title, {}};
    category.headlines.reserve(feed.headlines.size());
    const QString siteTag = SiteTag::make(feed.siteUrl);
    for (const AccountHeadline &headline : feed.headlines) {
        category.headlines.append(
            {headline.title, headline.url.isEmpty() ? siteTag : headline.url});
        if (headline.read)
            outcome.readElsewhere.insert(headline.title);
        if (!headline.id.isEmpty())
            outcome.keptElsewhere.insert(headline.title);
    }
    outcome.categories.append(category);
    if (feed.moreHeadlines)
        outcome.shortfall = Reason{Reason::MoreItems, Account::MaxHeadlinesPerFeed};
    if (result.waitingMarks > 0)
        outcome.shortfall.add({Reason::MarksWaiting, result.waitingMarks});
    return outcome;
}

bool needsPassword(const AccountResult &result) {
    return result.content.failure.kind == Reason::NoPassword;
}

SourceOutcome failedAccount(const AccountResult &result) {
    Reason first = result.content.failure;
    if (needsPassword(result))
        first.detail = accountName(result.entry);
    Reasons failure = first;
    if (result.waitingMarks > 0)
        failure.add({Reason::MarksWaiting, result.waitingMarks});
    const QString name = needsPassword(result) ? PasswordCategory : accountName(result.entry);
    return {{name, result.entry.server}, {}, failure, false, {}};
}

} // namespace

QString accountName(const AccountEntry &entry) {
    const QUrl server(entry.server);
    const QString host =
        server.port() > 0 ? server.host() + u':' + QString::number(server.port()) : server.host();
    return entry.user + u'@' + host;
}

QStringList categoryNames(const AccountResult &result) {
    if (needsPassword(result))
        return {PasswordCategory};
    if (result.content.failed())
        return {accountName(result.entry)};
    QStringList names;
    for (const AccountFeed &feed : result.content.feeds)
        names << feed.title;
    return names;
}

QList<SourceOutcome> of(const QList<AccountResult> &results) {
    QList<SourceOutcome> outcomes;
    for (const AccountResult &result : results) {
        if (result.content.failed()) {
            outcomes.append(failedAccount(result));
            continue;
        }
        for (const AccountFeed &feed : result.content.feeds)
            outcomes.append(outcomeOf(result, feed));
    }
    return outcomes;
}

} // namespace AccountOutcomes
