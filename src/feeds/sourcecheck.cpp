/*
 * Each check starts a fetch and files its callback under the fetch's id; take() picks its own
 * answers out of the loader's common signal, has them read and calls back with what was found.
 */
#include "sourcecheck.h"

#include "feeds/sourcereading.h"
#include "net/pageloader.h"

SourceCheck::SourceCheck(PageLoader &loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader) {
    connect(&m_loader, &PageLoader::Fetched, this, &SourceCheck::take);
}

void SourceCheck::check(const QString &url, Done done) {
    m_pending.insert(m_loader.fetch({url, {}, {}}), {url, std::move(done)});
}

void SourceCheck::take(const FetchResult &result) {
    const auto found = m_pending.find(result.id);
    if (found == m_pending.end())
        return; // another caller's fetch
    // Taken out and erased before the callback runs, so a callback that starts another check
    // cannot disturb the entry in use.
    const auto [url, done] = std::move(*found);
    m_pending.erase(found);
    CheckedSource checked;
    checked.answered = result.error.isEmpty();
    if (!checked.answered) {
        checked.failure = result.error;
    } else {
        const SourceOutcome outcome = SourceReading::read({QString(), url}, result);
        checked.failure = outcome.failure;
        if (outcome.isFeed) {
            checked.feeds = QStringList{url};
            checked.title = outcome.feedTitle;
        } else if (!outcome.declaredFeeds.isEmpty()) {
            checked.feeds = outcome.declaredFeeds;
            checked.title = outcome.pageTitle;
        } else if (!outcome.failed()) {
            // No title is set here, so the caller gets an empty one.
            checked.feeds = QStringList{url}; // a page in the portal's format is a source too
        }
    }
    done(checked);
}
