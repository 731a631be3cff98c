/*
 * Each check is a fetch whose id keys a pending entry; take() picks up the answer by that id and
 * either reports through checkedOf() or fetches a JSON link the page declares, filing the same
 * entry under the new id. An entry therefore lives through one or more fetches, and its callback
 * runs when the last is read.
 */
#include "sourcecheck.h"

#include "net/pageloader.h"

SourceCheck::SourceCheck(PageLoader &loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader) {
    connect(&m_loader, &PageLoader::Fetched, this, &SourceCheck::take);
}

void SourceCheck::check(const QString &url, Done done) {
    // take() knows an answer only by this id, so the answer must not be delivered before fetch()
    // returns.
    m_pending.insert(m_loader.fetch({url, {}, {}}), {url, std::move(done)});
}

void SourceCheck::take(const FetchResult &result) {
    const auto found = m_pending.find(result.id);
    if (found == m_pending.end())
        return; // another caller's fetch
    // Taken out of the hash before the callback runs, as that may start another check and change
    // the hash under the iterator.
    Pending pending = std::move(*found);
    m_pending.erase(found);
    const bool jsonLink = pending.page.declaredJson;
    // A failed fetch ends the check, except for a JSON link: its failure goes to readDeclared()
    // with the page that named it.
    if (!jsonLink && !result.error.isEmpty()) {
        CheckedSource checked = checkedOf(pending.url, result.error, {});
        checked.status = result.status;
        return pending.done(checked);
    }
    SourceOutcome outcome = jsonLink ? SourceReading::readDeclared(pending.page, result)
                                     : SourceReading::read({QString(), pending.url}, result);
    if (outcome.declaredJson && outcome.awaitsDeclared()) {
        pending.page = std::move(outcome);
        return followJsonLink(std::move(pending));
    }
    pending.done(checkedOf(pending.url, {}, outcome));
}

// A JSON link is a feed only once its answer is one.
void SourceCheck::followJsonLink(Pending pending) {
    const QString link = pending.page.declaredFeeds.first();
    m_pending.insert(m_loader.fetch({link, {}, {}}), std::move(pending));
}

CheckedSource SourceCheck::checkedOf(const QString &url, const Reason &error,
                                     const SourceOutcome &outcome) {
    CheckedSource checked;
    checked.answered = error.isEmpty();
    checked.failure = checked.answered ? outcome.failure : error;
    if (!checked.failure.isEmpty())
        return checked;
    // The order matters: a JSON link that proved to be a feed comes before the page's whole list
    // of declared ones.
    if (!outcome.usedFeed.isEmpty()) {
        checked.feeds = QStringList{outcome.usedFeed}; // the page's JSON link that is a feed
        checked.title = outcome.pageTitle;
    } else if (outcome.isFeed) {
        checked.feeds = QStringList{url};
        checked.title = outcome.feedTitle;
    } else if (!outcome.declaredFeeds.isEmpty()) {
        checked.feeds = outcome.declaredFeeds;
        checked.title = outcome.pageTitle;
    } else {
        checked.feeds = QStringList{url}; // a page in the portal's format is a source too
    }
    return checked;
}
