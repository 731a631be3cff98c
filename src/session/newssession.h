#pragma once

#include "accounts/accountsfile.h"
#include "feeds/sourceentry.h"
#include "feeds/sourcetree.h"
#include "headlines/readliststore.h"
#include "headlines/readmarkservice.h"
#include "headlines/splitsource.h"
#include "session/loadretry.h"
#include "session/sourcechoice.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class AccountSet;
class HeadlineTree;
class PageLoader;
class RuleSet;
class SessionAccounts;
class SourceFetch;
struct AccountEdit;
struct Settings;
struct TreeNode;

// The news of a run, without a window: which sources a round fetches (SourceChoice), the round
// itself (the portal page through the page loader, or SourceFetch with the accounts), the tree
// it gives (built a slice per turn, taken over whole; a first load started on its first
// sources; the old tree dropped while nobody sees it), the retries of failed loads, the road of
// a read mark (ReadMarkService, with the read lists and the accounts as its keepers), and what
// the last fetch gave. The bar window subscribes and draws; the listing runs the same rounds.
class NewsSession : public QObject {
    Q_OBJECT
public:
    NewsSession(PageLoader &loader, QString portalUrl, QObject *parent = nullptr);
    ~NewsSession() override;

    // The tree the window shows, built with its settings; without one the session only lists.
    void showIn(HeadlineTree &tree, const Settings &settings);
    // Whether nobody sees the tree now (the bar says it fetches, the list is closed): its nodes
    // may go while the next round runs.
    void setTreeUnseen(std::function<bool()> unseen) { m_treeUnseen = std::move(unseen); }
    // The accounts whose password this run does not know (their category is
    // AccountOutcomes::PasswordCategory), and the password the user gave for one of them: kept
    // for the run (and in the secret store where there is one); the caller fetches then.
    QList<AccountEntry> accountsWithoutPassword() const;
    void givePassword(const AccountEntry &entry, const QString &password);

    // A round for the window: the portal page alone, or every source and account.
    void fetch();
    // A round for the listing: the chosen sources, the portal page read as one of them, with
    // these rules hiding what they hide.
    void fetchForListing(const SourceChoice &choice, AccountSet *accounts,
                         std::shared_ptr<const RuleSet> rules = nullptr);
    // The tree came into sight during a refresh: the old one is built again meanwhile.
    void treeInSight();

    qint16 newsCount() const { return m_newsCount; }
    QDateTime lastFetch() const { return m_lastFetch; }
    // The last tree came from the portal page, with no sources file.
    bool fromPortal() const { return m_fromPortal; }
    // The last round asked for the portal page: there was no sources file and no account.
    bool askedPortal() const { return m_askedPortal; }
    ReadMarkService &readMarks() { return m_marks; }
    LoadRetry &retry() { return m_retry; }
    // The rules of the last round, read from the rules file as it began.
    const std::shared_ptr<const RuleSet> &rules() const { return m_rules; }
    // The feeds' own titles at the last fetch, by address.
    const QHash<QString, QString> &feedTitles() const { return m_feedTitles; }

    // The sources and accounts as the settings dialog edits them; a changed list is written
    // (the caller fetches then).
    QList<SourceEntry> appliedSources() const;
    bool applySources(const QList<SourceEntry> &edited, QString *error, bool *changed);
    QList<AccountEdit> appliedAccounts() const;
    bool applyAccounts(const QList<AccountEdit> &edited, QString *error, bool *changed);

    // How long a round of sources runs before it shows how far it is.
    static constexpr int ProgressDelayMs = 1000;
    // How long a turn may build the round's first tree, which nothing scrolls beside.
    static constexpr int EarlyBuildTurnMs = 16;
    void setProgressDelay(int milliseconds) { m_progressDelay.setInterval(milliseconds); }
    // "取得中 412/1000": the round's sources that answered, of all it has.
    static QString progressText(qsizetype done, qsizetype total);

    // The round in flight, for the tests: none before the first round of sources.
    SourceFetch *sourceFetch() const { return m_sourceFetch; }
    const std::unique_ptr<SourceTree::StagedBuild> &staged() const { return m_staged; }

Q_SIGNALS:
    // A round brought a tree (or the same one): the bar starts on it.
    void fetched(const SplitResult &result);
    // The page, or every source, failed; `tell` on the first failure of a row.
    void failed(bool tell);
    // No source can be fetched: the lists that name them could not be read.
    void nothingToFetch();
    // Every outcome of a round of sources, as it ended.
    void roundEnded(const QList<SourceOutcome> &outcomes);
    // A round of sources that runs longer than ProgressDelayMs: how far it is, once when the
    // delay is up and then at each answer; the tree's root says the same meanwhile.
    void progressed(qsizetype done, qsizetype total);
    // That round ended (or gave way to another): its progress is no longer shown.
    void progressEnded();

private:
    void pageLoaded();
    void pageFailed();
    void take(const SplitResult &result);
    void startSources(const QList<FeedSource> &sources, bool withAccounts);
    void sourcesFetched(const QList<SourceOutcome> &outcomes);
    bool extendEarlyTree(MergedSources &merged);
    void sourcesFilled(const QList<SourceOutcome> &first);
    void sourcesDiffer();
    bool treeIsUnseen() const { return m_treeUnseen && m_treeUnseen(); }
    void restoreDroppedTree();
    bool stepStaged();
    void buildNextSlice(quint64 generation);
    void noteReadMeanwhile(TreeNode *node);
    void cancelSources();
    void startProgress();
    void showProgress(qsizetype done, qsizetype total);
    void endProgress();
    void reportFiles(const SourceChoice &choice);
    void readRules();
    void reportSlowRules();
    bool siftPage(QList<CutCategory> &categories) const;
    SourceFetch &sourceFetchMade();
    SessionAccounts &accountsMade();

    PageLoader &m_loader;
    const QString m_portalUrl;
    HeadlineTree *m_tree = nullptr;
    const Settings *m_settings = nullptr;
    std::function<bool()> m_treeUnseen;
    ReadMarkService m_marks;
    ReadListStore m_readLists{[this] { return m_newsCount; }};
    LoadRetry m_retry;

    qint16 m_newsCount = 0;
    QDateTime m_lastFetch;
    bool m_fromPortal = false;
    bool m_askedPortal = false;
    SourceFetch *m_sourceFetch = nullptr;  // made by the first fetch of a sources list
    SessionAccounts *m_accounts = nullptr; // made by the first fetch with an account
    MergedSources m_lastSources;           // what the tree was last built from
    bool m_treeDropped = false;            // the tree of m_lastSources is freed while a round runs
    bool m_treeIsEarly = false; // the tree holds the round's first sources, the rest to come
    QHash<QString, QString> m_feedTitles;
    QString m_sourcesFileError; // why the sources file was last not read whole
    QString m_accountsFileError;
    QString m_rulesFileError;
    QString m_slowRulesError;
    std::shared_ptr<const RuleSet> m_rules;            // of the round in flight, or the last one
    std::unique_ptr<SourceTree::StagedBuild> m_staged; // the next tree, while it is built
    quint64 m_stagedGeneration = 0;
    QTimer m_progressDelay;
    bool m_progressShown = false;
    QString m_rootBeforeProgress; // the root's own text, given back when the round ends
    QString m_rootInProgress;     // what the progress last wrote there
};
