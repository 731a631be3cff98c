#include "sourcefetch.h"

#include "net/pageloader.h"

SourceFetch::SourceFetch(PageLoader &loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader) {
    connect(&m_loader, &PageLoader::Fetched, this, &SourceFetch::take);
    m_reader.setSingleShot(true);
    m_reader.setInterval(0);
    connect(&m_reader, &QTimer::timeout, this, &SourceFetch::readNext);
}

SourceFetch::~SourceFetch() = default;

void SourceFetch::start(const QList<FeedSource> &sources) {
    cancel();
    m_outcomes.reserve(sources.size());
    for (const FeedSource &source : sources)
        m_outcomes.append({source, {}, {}, false, {}});
    m_answers.assign(size_t(sources.size()), {});
    if (sources.isEmpty()) {
        reportLater();
        return;
    }
    pump();
}

void SourceFetch::cancel() {
    ++m_round;
    m_outcomes.clear();
    m_answers.clear();
    m_next = 0;
    m_merged = 0;
    m_again.clear();
    m_merger = {};
    m_keptThisRound.clear();
    m_filledReported = false;
    m_unread.clear();
    m_reader.stop();
}

void SourceFetch::pump() {
    // An answer keeps its place among the MaxParallel until it is read, so that no more than
    // that many bodies are ever held.
    while (m_pending.size() + m_unread.size() < MaxParallel &&
           (!m_again.isEmpty() || m_next < m_outcomes.size())) {
        const bool full = !m_again.isEmpty();
        const qsizetype index = full ? m_again.takeFirst() : m_next++;
        const QString url = m_outcomes[index].source.url;
        FetchRequest request{url, {}, {}};
        const auto known = m_remembered.constFind(url);
        if (!full && known != m_remembered.cend()) {
            request.ifNoneMatch = known->etag;
            request.ifModifiedSince = known->lastModified;
        }
        m_pending.insert(
            m_loader.fetch(request),
            {m_round, index, request.ifNoneMatch.isEmpty() && request.ifModifiedSince.isEmpty()});
    }
}

void SourceFetch::take(const FetchResult &result) {
    const auto found = m_pending.constFind(result.id);
    if (found == m_pending.cend())
        return; // another caller's fetch
    const Pending pending = *found;
    m_pending.erase(found);
    if (pending.round != m_round) {
        pump();
        return;
    }
    // Read later, one answer per turn of the event loop: a feed of a few hundred items takes
    // milliseconds, and several answers often arrive at once.
    m_unread.append({result, pending.index, pending.plain});
    if (m_unread.size() == 1)
        m_reader.start();
}

void SourceFetch::readNext() {
    if (m_unread.isEmpty())
        return;
    const Unread next = m_unread.takeFirst();
    if (!m_unread.isEmpty())
        m_reader.start();
    const FeedSource source = m_outcomes[next.index].source;
    const FetchResult &result = next.result;
    if (!result.error.isEmpty()) {
        settle(next.index, {source, {}, result.error, false, {}}, false);
    } else if (result.notModified) {
        bool fromCut = false;
        const SourceOutcome outcome = again(source, next.plain, &fromCut);
        settle(next.index, outcome, fromCut);
    } else {
        const SourceOutcome outcome = SourceReading::read(source, result);
        remember(source.url, result, outcome);
        settle(next.index, outcome, false);
    }
    pump();
}

void SourceFetch::settle(qsizetype index, const SourceOutcome &outcome, bool fromCut) {
    m_outcomes[index] = outcome;
    m_answers[size_t(index)] = {true, fromCut};
    mergeAnswered();
}

// The outcomes merge in the list's order: what the tree can show of a source depends on every
// source before it.
void SourceFetch::mergeAnswered() {
    while (m_merged < m_outcomes.size() && m_answers[size_t(m_merged)].answered) {
        const qsizetype index = m_merged;
        if (m_answers[size_t(index)].fromCut && m_merger.room() > 0) {
            // What was kept of it is less than the tree now has room for.
            m_answers[size_t(index)] = {};
            m_again.append(index);
            return;
        }
        const QList<CutCategory> shown = m_merger.add(m_outcomes[index]);
        keepShown(index, shown);
        ++m_merged;
    }
    if (!m_outcomes.isEmpty() && m_merged == m_outcomes.size())
        reportLater();
    else if (m_merger.room() == 0 && !m_filledReported)
        reportFilledLater();
}

void SourceFetch::keepShown(qsizetype index, const QList<CutCategory> &shown) {
    SourceOutcome &outcome = m_outcomes[index];
    const auto count = [](const QList<CutCategory> &categories) {
        qsizetype n = 0;
        for (const CutCategory &category : categories)
            n += category.headlines.size();
        return n;
    };
    const bool cut = m_answers[size_t(index)].fromCut || count(shown) < count(outcome.categories);
    outcome.categories = shown;
    // A source listed twice keeps what its first place showed, the most of the two.
    if (m_keptThisRound.contains(outcome.source.url))
        return;
    m_keptThisRound.insert(outcome.source.url);
    const auto known = m_remembered.find(outcome.source.url);
    if (known == m_remembered.end())
        return;
    known->categories = shown;
    known->cut = cut;
}

// From a turn of its own: the last answer's merging and the rebuild that the report starts
// each take milliseconds, and together they would hold the event loop twice as long.
void SourceFetch::reportLater() {
    QMetaObject::invokeMethod(
        this,
        [this, round = m_round] {
            if (round == m_round)
                Q_EMIT finished(m_outcomes);
        },
        Qt::QueuedConnection);
}

void SourceFetch::reportFilledLater() {
    m_filledReported = true;
    QMetaObject::invokeMethod(
        this,
        [this, round = m_round, first = m_outcomes.first(m_merged)] {
            if (round == m_round)
                Q_EMIT filled(first);
        },
        Qt::QueuedConnection);
}

SourceOutcome SourceFetch::again(const FeedSource &source, bool plain, bool *fromCut) const {
    const auto known = m_remembered.constFind(source.url);
    if (plain || known == m_remembered.cend())
        return {
            source, {}, QStringLiteral("the server answered 304 to a plain request"), false, {}};
    *fromCut = known->cut;
    SourceOutcome again{source, known->categories, {}, known->isFeed, known->feedTitle};
    // The list may have renamed the source since.
    if (again.isFeed && !again.categories.isEmpty())
        again.categories.first().name = OpmlSources::categoryName(source, again.feedTitle);
    return again;
}

void SourceFetch::remember(const QString &url, const FetchResult &result,
                           const SourceOutcome &outcome) {
    if (outcome.failed() || (result.etag.isEmpty() && result.lastModified.isEmpty())) {
        m_remembered.remove(url);
        return;
    }
    m_remembered.insert(url, {result.etag, result.lastModified, outcome.categories, outcome.isFeed,
                              outcome.feedTitle, false});
}
