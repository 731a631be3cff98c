#include "sourcefetch.h"

#include "accounts/accountset.h"
#include "feeds/accountoutcomes.h"
#include "feeds/retryafter.h"
#include "feeds/sharedtexts.h"
#include "net/pageloader.h"
#include "platform/clock.h"

#include <utility>

SourceFetch::SourceFetch(PageLoader &loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader) {
    connect(&m_loader, &PageLoader::Fetched, this, &SourceFetch::take);
    m_reader.setSingleShot(true);
    m_reader.setInterval(0);
    connect(&m_reader, &QTimer::timeout, this, &SourceFetch::readNext);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &SourceFetch::endRound);
}

SourceFetch::~SourceFetch() = default;

// Forgets the round under way: its answers that arrive later belong to no round.
void SourceFetch::resetRound() {
    ++m_round;
    if (m_accounts)
        m_accounts->cancel();
    m_accountsRunning = false;
    m_accountOutcomes.clear();
    m_outcomes.clear();
    m_answers.clear();
    m_merged = 0;
    m_answeredCount = 0;
    m_again.clear();
    m_merger = SourceMerger(m_rules);
    m_keptThisRound.clear();
    m_shownNow.clear();
    m_differsReported = false;
    m_filledReported = false;
    m_next = 0;
    m_unread.clear();
    m_reader.stop();
    m_deadline.stop();
}

void SourceFetch::start(const QList<FeedSource> &sources) {
    resetRound();
    m_outcomes.reserve(sources.size());
    for (const FeedSource &source : sources)
        m_outcomes.append({source, {}, {}, false, {}});
    m_answers.assign(size_t(sources.size()), {});
    findRepeats();
    m_accountsRunning = m_accounts != nullptr;
    if (m_accounts)
        m_accounts->fetchAll();
    if (sources.isEmpty()) {
        // The accounts' part of the round keeps the round's deadline too.
        if (m_accountsRunning)
            m_deadline.start(m_roundDeadlineMs);
        else
            m_deadline.stop();
        reportLater();
        return;
    }
    m_deadline.start(m_roundDeadlineMs);
    pump();
}

void SourceFetch::setAccounts(AccountSet *accounts) {
    if (m_accounts)
        disconnect(m_accounts, nullptr, this, nullptr);
    m_accounts = accounts;
    if (m_accounts)
        connect(m_accounts, &AccountSet::fetched, this,
                [this](const QList<AccountResult> &results) {
                    accountsFetched(AccountOutcomes::of(results));
                });
}

void SourceFetch::accountsFetched(const QList<SourceOutcome> &outcomes) {
    if (!m_accountsRunning)
        return;
    m_accountsRunning = false;
    m_accountOutcomes = outcomes;
    if (m_merged == m_outcomes.size()) {
        m_deadline.stop();
        reportLater();
    }
}

void SourceFetch::cancel() {
    resetRound();
}

void SourceFetch::pump() {
    while (m_pending.size() + m_unread.size() < MaxParallel &&
           (!m_again.isEmpty() || m_next < m_outcomes.size())) {
        if (!m_again.isEmpty()) {
            const qsizetype index = m_again.takeFirst();
            const FetchRequest request{m_outcomes[index].source.url, {}, {}};
            m_pending.insert(m_loader.fetch(request), {m_round, index, false, true});
            continue;
        }
        const qsizetype index = m_next++;
        if (!startsFetch(index))
            continue;
        const QString url = m_outcomes[index].source.url;
        if (const Reason wait = waitAsked(url); !wait.isEmpty()) {
            m_outcomes[index].failure = wait;
            settle(index);
            continue;
        }
        FetchRequest request{url, {}, {}};
        if (const auto known = m_remembered.constFind(url); known != m_remembered.cend()) {
            request.ifNoneMatch = known->etag;
            request.ifModifiedSince = known->lastModified;
        }
        const bool plain = request.ifNoneMatch.isEmpty() && request.ifModifiedSince.isEmpty();
        m_pending.insert(m_loader.fetch(request), {m_round, index, false, plain});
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
    // milliseconds, and several answers often arrive at once. The answer keeps its place among
    // the MaxParallel until it is read, so that no more than that many bodies are ever held.
    m_unread.append({result, pending.index, pending.declared, pending.plain});
    if (m_unread.size() == 1)
        m_reader.start();
}

void SourceFetch::readNext() {
    if (m_unread.isEmpty())
        return;
    const Unread next = m_unread.takeFirst();
    SourceOutcome &outcome = m_outcomes[next.index];
    bool fromCut = false;
    outcome = next.declared ? SourceReading::readDeclared(outcome, next.result)
                            : outcomeOf(outcome.source, next.result, next.plain, &fromCut);
    if (outcome.awaitsDeclared())
        fetchDeclared(next.index);
    else
        settle(next.index, fromCut);
    if (!m_unread.isEmpty())
        m_reader.start();
    pump();
}

// The round's time is up: the fetches still under way end, the sources not asked yet are not
// asked, and both fail saying why. Answers already in are read as usual.
void SourceFetch::endRound() {
    const Reason late{Reason::RoundLate, m_roundDeadlineMs};
    const Reason notAsked{Reason::RoundNotAsked, m_roundDeadlineMs};
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->round != m_round) {
            ++it;
            continue;
        }
        m_loader.cancel(it.key());
        const qsizetype index = it->index;
        m_outcomes[index].failure = late;
        it = m_pending.erase(it);
        settle(index);
    }
    while (m_next < m_outcomes.size()) {
        const qsizetype index = m_next++;
        if (m_firstOf[index] != index)
            continue; // settled with its first entry
        m_outcomes[index].failure = notAsked;
        settle(index);
    }
    // Cut sources waiting to be asked again in full.
    while (!m_again.isEmpty()) {
        const qsizetype index = m_again.takeFirst();
        m_outcomes[index].failure = notAsked;
        settle(index);
    }
    if (m_accountsRunning)
        endAccounts(late);
}

// Accounts still fetching when the round ends fail as late sources do; those that answered keep
// what they gave.
void SourceFetch::endAccounts(const Reason &reason) {
    accountsFetched(AccountOutcomes::of(m_accounts->cut(reason)));
}

// Why the source is not asked now, or no reason when it may be.
Reason SourceFetch::waitAsked(const QString &url) {
    const auto found = m_notBefore.constFind(url);
    if (found == m_notBefore.cend())
        return {};
    if (Clock::now() >= *found) {
        m_notBefore.erase(found);
        return {};
    }
    return {Reason::LeftAlone, 0, 0, found->toString(QStringLiteral("HH:mm:ss"))};
}

// Keeps the wait that a failed answer asks for; returns what to add to its failure.
Reason SourceFetch::noteRetryAfter(const QString &url, const FetchResult &result) {
    const QDateTime now = Clock::now();
    const auto seconds = RetryAfter::secondsToWait(result.status, result.retryAfter, now);
    if (!seconds)
        return {};
    const QDateTime until = now.addSecs(*seconds);
    m_notBefore.insert(url, until);
    return {Reason::AskedAgainAt, 0, 0, until.toString(QStringLiteral("HH:mm:ss"))};
}

// A source is fetched once per round however often the list names its address, and not at all
// when the address is refused.
void SourceFetch::findRepeats() {
    m_firstOf.clear();
    m_firstOf.reserve(m_outcomes.size());
    QHash<QString, qsizetype> first;
    for (qsizetype i = 0; i < m_outcomes.size(); ++i) {
        const QString key = m_outcomes[i].source.url.trimmed();
        m_firstOf.append(first.contains(key) ? first.value(key) : first.insert(key, i).value());
    }
}

bool SourceFetch::startsFetch(qsizetype index) {
    if (m_firstOf[index] != index)
        return false; // answered with its first entry
    const Reason refusal = SourceReading::refusalOf(m_outcomes[index].source);
    if (refusal.isEmpty())
        return true;
    m_outcomes[index].failure = refusal;
    settle(index);
    return false;
}

// A page that declares feeds is read through the first of them, within the same place among
// the MaxParallel.
void SourceFetch::fetchDeclared(qsizetype index) {
    const FetchRequest request{m_outcomes[index].declaredFeeds.first(), {}, {}};
    m_pending.insert(m_loader.fetch(request), {m_round, index, true});
}

// The outcome at `index` is final: the later entries of its address get it too. The round
// ends once the last of them is merged.
void SourceFetch::settle(qsizetype index, bool fromCut) {
    bool grew = count(index);
    m_answers[size_t(index)] = {true, fromCut, true};
    for (qsizetype i = index + 1; i < m_outcomes.size(); ++i) {
        if (m_firstOf[i] == index) {
            m_outcomes[i] = SourceReading::sameAnswer(m_outcomes[index], m_outcomes[i].source);
            grew = count(i) || grew;
            m_answers[size_t(i)] = {true, fromCut, true};
        }
    }
    if (grew)
        Q_EMIT progressed(m_answeredCount, m_outcomes.size());
    mergeAnswered();
}

// A source asked again in full has answered once already: it counts once.
bool SourceFetch::count(qsizetype index) {
    if (m_answers[size_t(index)].counted)
        return false;
    ++m_answeredCount;
    return true;
}

// The outcomes merge in the list's order: what the tree can show of a source depends on every
// source before it.
void SourceFetch::mergeAnswered() {
    while (m_merged < m_outcomes.size() && m_answers[size_t(m_merged)].answered) {
        const qsizetype index = m_merged;
        if (m_answers[size_t(index)].fromCut &&
            m_merger.room() > headlineCount(m_outcomes[index].categories)) {
            // What was kept of it is less than the tree now has room for.
            m_answers[size_t(index)] = {false, false, true};
            m_again.append(index);
            return;
        }
        const QList<CutCategory> shown = m_merger.add(m_outcomes[index]);
        noteShown(m_outcomes[index].source.url, shown);
        keepShown(index, shown);
        ++m_merged;
    }
    if (m_outcomes.isEmpty())
        return;
    if (m_merged == m_outcomes.size()) {
        m_shownLast = std::exchange(m_shownNow, {});
        if (!m_accountsRunning)
            m_deadline.stop();
        // Accounts still to come (a slow server, a secret store that has not answered) do not
        // hold back the sources' headlines.
        else if (!m_filledReported && m_merger.room() < MaxHeadlines)
            reportFilledLater();
        reportLater();
    } else if (m_merger.room() == 0 && !m_filledReported) {
        reportFilledLater();
    }
}

void SourceFetch::keepShown(qsizetype index, const QList<CutCategory> &shown) {
    SourceOutcome &outcome = m_outcomes[index];
    const bool cut = m_answers[size_t(index)].fromCut ||
                     headlineCount(shown) < headlineCount(outcome.categories);
    outcome.categories = shown;
    // The tree that is built from the outcomes again sees only what is kept; the cut is noted.
    if (cut)
        outcome.shortfall.add({Reason::TreeFull, MaxHeadlines});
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

void SourceFetch::noteShown(const QString &url, const QList<CutCategory> &shown) {
    if (m_shownNow.contains(url))
        return; // a source listed twice shows what its first place showed
    m_shownNow.insert(url, shown);
    if (m_differsReported || shown == m_shownLast.value(url))
        return;
    m_differsReported = true;
    QMetaObject::invokeMethod(
        this,
        [this, round = m_round] {
            if (round == m_round)
                Q_EMIT differs();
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

// From a turn of its own: the last answer's reading and the rebuild that the report starts each
// take milliseconds, and together they would hold the event loop twice as long.
void SourceFetch::reportLater() {
    QMetaObject::invokeMethod(
        this,
        [this, round = m_round] {
            if (round == m_round && !m_accountsRunning)
                Q_EMIT finished(m_outcomes + m_accountOutcomes);
        },
        Qt::QueuedConnection);
}

SourceOutcome SourceFetch::outcomeOf(const FeedSource &source, const FetchResult &result,
                                     bool plain, bool *fromCut) {
    if (!result.error.isEmpty()) {
        Reasons failure = result.error;
        failure.add(noteRetryAfter(source.url, result));
        return {source, {}, failure, false, {}};
    }
    if (result.notModified) {
        const auto known = m_remembered.constFind(source.url);
        if (plain || known == m_remembered.cend())
            return {source, {}, Reason{Reason::NotModifiedToPlain}, false, {}};
        *fromCut = known->cut;
        SourceOutcome again{source, known->categories, {}, known->isFeed, known->feedTitle};
        again.shortfall = known->shortfall;
        // The list may have renamed the source since.
        if (again.isFeed && !again.categories.isEmpty())
            again.categories.first().name = OpmlSources::categoryName(source, again.feedTitle);
        return again;
    }
    SourceOutcome outcome = SourceReading::read(source, result);
    SharedTexts::reuse(outcome.categories, m_shownLast.value(source.url));
    remember(source.url, result, outcome);
    return outcome;
}

void SourceFetch::remember(const QString &url, const FetchResult &result,
                           const SourceOutcome &outcome) {
    // A page read through the feed it declares is asked for in full each time: its own answer
    // holds no headlines to give again.
    if (outcome.failed() || !outcome.declaredFeeds.isEmpty() ||
        (result.etag.isEmpty() && result.lastModified.isEmpty())) {
        m_remembered.remove(url);
        return;
    }
    m_remembered.insert(url, {result.etag, result.lastModified, outcome.categories, outcome.isFeed,
                              outcome.feedTitle, outcome.shortfall, false});
}
