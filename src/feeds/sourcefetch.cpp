#include "sourcefetch.h"

#include "pageloader.h"

SourceFetch::SourceFetch(PageLoader &loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader) {
    connect(&m_loader, &PageLoader::Fetched, this, &SourceFetch::take);
}

SourceFetch::~SourceFetch() = default;

void SourceFetch::start(const QList<FeedSource> &sources) {
    ++m_round;
    m_outcomes.clear();
    m_outcomes.reserve(sources.size());
    for (const FeedSource &source : sources)
        m_outcomes.append({source, {}, {}, false, {}});
    m_next = 0;
    m_answered = 0;
    if (sources.isEmpty()) {
        // Reported from the event loop, like every other outcome.
        QMetaObject::invokeMethod(
            this,
            [this, round = m_round] {
                if (round == m_round)
                    Q_EMIT finished({});
            },
            Qt::QueuedConnection);
        return;
    }
    pump();
}

void SourceFetch::pump() {
    while (m_pending.size() < MaxParallel && m_next < m_outcomes.size()) {
        const qsizetype index = m_next++;
        const QString url = m_outcomes[index].source.url;
        FetchRequest request{url, {}, {}};
        if (const auto known = m_remembered.constFind(url); known != m_remembered.cend()) {
            request.ifNoneMatch = known->etag;
            request.ifModifiedSince = known->lastModified;
        }
        m_pending.insert(m_loader.fetch(request), {m_round, index});
    }
}

void SourceFetch::take(const FetchResult &result) {
    const auto found = m_pending.constFind(result.id);
    if (found == m_pending.cend())
        return; // another caller's fetch
    const Pending pending = *found;
    m_pending.erase(found);
    if (pending.round == m_round) {
        SourceOutcome &outcome = m_outcomes[pending.index];
        outcome = outcomeOf(outcome.source, result);
        ++m_answered;
    }
    pump();
    if (pending.round == m_round && m_answered == m_outcomes.size())
        Q_EMIT finished(m_outcomes);
}

SourceOutcome SourceFetch::outcomeOf(const FeedSource &source, const FetchResult &result) {
    if (!result.error.isEmpty())
        return {source, {}, result.error, false, {}};
    if (result.notModified) {
        const auto known = m_remembered.constFind(source.url);
        if (known == m_remembered.cend())
            return {source,
                    {},
                    QStringLiteral("the server answered 304 to a plain request"),
                    false,
                    {}};
        SourceOutcome again{source, known->categories, {}, known->isFeed, known->feedTitle};
        // The list may have renamed the source since.
        if (again.isFeed && !again.categories.isEmpty())
            again.categories.first().name = OpmlSources::categoryName(source, again.feedTitle);
        return again;
    }
    SourceOutcome outcome = SourceReading::read(source, result);
    remember(source.url, result, outcome);
    return outcome;
}

void SourceFetch::remember(const QString &url, const FetchResult &result,
                           const SourceOutcome &outcome) {
    if (outcome.failed() || (result.etag.isEmpty() && result.lastModified.isEmpty())) {
        m_remembered.remove(url);
        return;
    }
    m_remembered.insert(url, {result.etag, result.lastModified, outcome.categories, outcome.isFeed,
                              outcome.feedTitle});
}
