#pragma once

#include "feeds/sourcemerger.h"
#include "feeds/sourcereading.h"
#include "net/pageloader.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>
#include <vector>

class AccountSet;

// Fetches every source of a list through the page loader, a few at a time, and reports once
// when each has answered or failed, with the outcomes in the list's order. An address listed
// twice is fetched once; a refused address is not fetched; a web page that declares feeds is
// followed to the first of them. Each source's ETag
// and Last-Modified are kept for the run and sent with its next fetch; a 304 gives that
// source's last outcome again. A round ends by its deadline whatever its sources do: what has
// not answered by then fails, saying so. A source whose server answered 429 or 503 with a
// Retry-After is not asked again before the time it named (bounded, see RetryAfter); until
// then it fails, saying when it will be asked.
//
// A tree holds MaxHeadlines headlines, the first ones in the list's order, so each outcome keeps
// only what the tree can show of it (SourceMerger, as the outcomes come in, in order), and so
// does what is kept for the 304 answers. A source whose kept list was cut is fetched again in
// full when a later round has room for more of it.
class SourceFetch : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxParallel = 4;
    // As long as one load may take (PageLoader::DefaultDeadlineMs): sources that never answer
    // or trickle cannot hold a refresh, or --list, any longer than one slow page could.
    static constexpr int RoundDeadlineMs = 120'000;

    explicit SourceFetch(PageLoader &loader, QObject *parent = nullptr);
    ~SourceFetch() override;

    // Starts a round over these sources. A round still running is dropped: its answers that
    // arrive later are not reported, and its fetches still count against MaxParallel.
    void start(const QList<FeedSource> &sources);
    bool isRunning() const { return m_merged < m_outcomes.size() || m_accountsRunning; }
    // Drops the running round, if any, as a new round would; nothing more is reported for it.
    void cancel();
    // Takes effect from the next round.
    void setRoundDeadline(int milliseconds) { m_roundDeadlineMs = milliseconds; }

    // From the next round on, these accounts' feeds follow the sources' outcomes (none: no
    // accounts).
    void setAccounts(AccountSet *accounts);
    // From the next round on, the headlines these rules hide take no room in the tree (none: no
    // rules). What is kept of each source, for the next round's merge and its 304 answers,
    // holds the hidden headlines too, so that a changed rule shows them again.
    void setRules(std::shared_ptr<const RuleSet> rules) { m_rules = std::move(rules); }

    // How far the round is: its sources that answered or failed, of all it has (an address
    // listed twice counts twice; the accounts' part is not counted).
    qsizetype answered() const { return m_answeredCount; }
    qsizetype roundSize() const { return m_outcomes.size(); }

Q_SIGNALS:
    void finished(const QList<SourceOutcome> &outcomes);
    // Once a round, when the sources answered so far, from the first on, fill the tree while
    // others are still to come: what the tree will show is known, only the rest's categories
    // (each empty, or failed) are not. Also when every source has answered, some with
    // headlines, and accounts are still to come, whose feeds will join the tree. The outcomes
    // are those first ones.
    void filled(const QList<SourceOutcome> &first);
    // Once a round, when the first source in the list's order shows other headlines than it
    // showed at the last whole round: the tree the round ends with will not be the one shown.
    void differs();
    // Each time answered() grows, in the round under way.
    void progressed(qsizetype done, qsizetype total);

private:
    struct Remembered {
        QByteArray etag;
        QByteArray lastModified;
        QList<CutCategory> categories;
        bool isFeed = false;
        QString feedTitle;
        Reasons shortfall; // what the reading left out (SourceOutcome::shortfall)
        bool cut = false;  // the source gave more than the categories hold
    };
    struct Pending {
        quint64 round = 0;
        qsizetype index = 0;
        bool declared = false; // the feed a page declared, fetched in its place
        bool plain = false;    // asked without validators, so a 304 answers nothing
    };
    struct Answer {
        bool answered = false;
        bool fromCut = false; // a 304 gave a list that was cut
        bool counted = false; // in m_answeredCount, also while it is asked again in full
    };

    void resetRound();
    void pump();
    void take(const FetchResult &result);
    void readNext();
    void endRound();
    void endAccounts(const Reason &reason);
    Reason waitAsked(const QString &url);
    Reason noteRetryAfter(const QString &url, const FetchResult &result);
    void reportLater();
    void findRepeats();
    bool startsFetch(qsizetype index);
    void fetchDeclared(qsizetype index);
    void settle(qsizetype index, bool fromCut = false);
    bool count(qsizetype index);
    void mergeAnswered();
    void keepShown(qsizetype index, const QList<CutCategory> &shown);
    void reportFilledLater();
    void noteShown(const QString &url, const QList<CutCategory> &shown);
    SourceOutcome outcomeOf(const FeedSource &source, const FetchResult &result, bool plain,
                            bool *fromCut);
    void remember(const QString &url, const FetchResult &result, const SourceOutcome &outcome);

    PageLoader &m_loader;
    QList<SourceOutcome> m_outcomes; // of the current round
    QList<qsizetype> m_firstOf;      // per entry, the first entry of the round with its address
    qsizetype m_next = 0;            // the next source of the round to start
    std::vector<Answer> m_answers;   // of the current round, by index
    qsizetype m_merged = 0;          // the outcomes before this one are merged
    qsizetype m_answeredCount = 0;   // the entries that answered, once each
    QList<qsizetype> m_again;        // sources to fetch again, without validators
    std::shared_ptr<const RuleSet> m_rules;
    SourceMerger m_merger;
    QSet<QString> m_keptThisRound; // addresses whose kept list this round has set
    // What each address showed at the last whole round, and so far in this one.
    QHash<QString, QList<CutCategory>> m_shownLast;
    QHash<QString, QList<CutCategory>> m_shownNow;
    bool m_differsReported = false;
    bool m_filledReported = false;
    quint64 m_round = 0;
    QHash<quint64, Pending> m_pending;       // by fetch id, of every round
    QHash<QString, Remembered> m_remembered; // by address
    struct Unread {
        FetchResult result;
        qsizetype index = 0;
        bool declared = false;
        bool plain = false;
    };
    QList<Unread> m_unread; // answers of the current round not read yet, in arrival order
    QTimer m_reader;
    QTimer m_deadline;
    int m_roundDeadlineMs = RoundDeadlineMs;
    QHash<QString, QDateTime> m_notBefore; // by address: when a server asked to be left alone
    // The accounts' part of the round.
    void accountsFetched(const QList<SourceOutcome> &outcomes);
    AccountSet *m_accounts = nullptr;
    bool m_accountsRunning = false;
    QList<SourceOutcome> m_accountOutcomes;
};
