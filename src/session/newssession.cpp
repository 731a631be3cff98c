#include "newssession.h"

#include "accounts/accountedit.h"
#include "accounts/accountsfile.h"
#include "feeds/retryafter.h"
#include "feeds/sourcefetch.h"
#include "feeds/sourceslist.h"
#include "headlines/fetchstamp.h"
#include "headlines/headlinetree.h"
#include "headlines/readlist.h"
#include "net/pageloader.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/processtuning.h"
#include "rules/ruleset.h"
#include "rules/rulesfile.h"
#include "session/sessionaccounts.h"

#include <QElapsedTimer>
#include <QTimer>
#include <utility>

NewsSession::NewsSession(PageLoader &loader, QString portalUrl, QObject *parent)
    : QObject(parent)
    , m_loader(loader)
    , m_portalUrl(std::move(portalUrl)) {
    m_marks.join(m_readLists);
    m_progressDelay.setSingleShot(true);
    m_progressDelay.setInterval(ProgressDelayMs);
    connect(&m_progressDelay, &QTimer::timeout, this, [this] {
        if (!m_sourceFetch || !m_sourceFetch->isRunning() || m_sourceFetch->roundSize() == 0)
            return;
        m_progressShown = true;
        showProgress(m_sourceFetch->answered(), m_sourceFetch->roundSize());
    });
}

NewsSession::~NewsSession() = default;

void NewsSession::showIn(HeadlineTree &tree, const Settings &settings) {
    m_tree = &tree;
    m_settings = &settings;
    connect(&m_loader, &PageLoader::DocumentComplete, this, &NewsSession::pageLoaded);
    connect(&m_loader, &PageLoader::NavigateError, this, &NewsSession::pageFailed);
    connect(m_tree, &HeadlineTree::nodeChanged, this, &NewsSession::noteReadMeanwhile);
}

QList<AccountEntry> NewsSession::accountsWithoutPassword() const {
    return m_accounts ? m_accounts->set().withoutPassword() : QList<AccountEntry>();
}

void NewsSession::givePassword(const AccountEntry &entry, const QString &password) {
    accountsMade().remember(entry, password);
}

void NewsSession::fetch() {
    endProgress(); // of a round this one replaces
    // A tree still being built from the previous round is not wanted any more.
    m_staged.reset();
    m_treeIsEarly = false;
    const SourceChoice choice = SourceChoice::read();
    reportFiles(choice);
    m_askedPortal = choice.kind == SourceChoice::Kind::Portal;
    readRules();
    switch (choice.kind) {
    case SourceChoice::Kind::Unreadable:
        cancelSources();
        restoreDroppedTree();
        Q_EMIT nothingToFetch();
        return;
    case SourceChoice::Kind::Portal:
        // A list emptied while its sources load must not fill the tree after the page.
        cancelSources();
        restoreDroppedTree();
        m_lastSources = {};
        m_loader.Navigate2(m_portalUrl);
        return;
    case SourceChoice::Kind::Sources:
        startSources(choice.sources, choice.withAccounts);
        return;
    }
}

void NewsSession::fetchForListing(const SourceChoice &choice, AccountSet *accounts,
                                  std::shared_ptr<const RuleSet> rules) {
    QList<FeedSource> sources = choice.sources;
    if (choice.kind == SourceChoice::Kind::Portal)
        sources.append({QString(), m_portalUrl});
    m_rules = std::move(rules);
    sourceFetchMade().setAccounts(choice.withAccounts ? accounts : nullptr);
    m_sourceFetch->setRules(m_rules);
    m_sourceFetch->start(sources);
}

void NewsSession::startSources(const QList<FeedSource> &sources, bool withAccounts) {
    SourceFetch &fetch = sourceFetchMade();
    fetch.setAccounts(withAccounts ? &accountsMade().set() : nullptr);
    fetch.setRules(m_rules);
    fetch.start(sources);
    startProgress();
}

SourceFetch &NewsSession::sourceFetchMade() {
    if (!m_sourceFetch) {
        m_sourceFetch = new SourceFetch(m_loader, this);
        connect(m_sourceFetch, &SourceFetch::finished, this, &NewsSession::sourcesFetched);
        connect(m_sourceFetch, &SourceFetch::filled, this, &NewsSession::sourcesFilled);
        connect(m_sourceFetch, &SourceFetch::differs, this, &NewsSession::sourcesDiffer);
        connect(m_sourceFetch, &SourceFetch::progressed, this,
                [this](qsizetype done, qsizetype total) {
                    if (m_progressShown)
                        showProgress(done, total);
                });
    }
    return *m_sourceFetch;
}

SessionAccounts &NewsSession::accountsMade() {
    if (!m_accounts) {
        m_accounts = new SessionAccounts(m_loader, m_tree, this);
        m_marks.join(*m_accounts);
    }
    return *m_accounts;
}

void NewsSession::cancelSources() {
    if (m_sourceFetch)
        m_sourceFetch->cancel();
}

QString NewsSession::progressText(qsizetype done, qsizetype total) {
    return QStringLiteral("取得中 %1/%2").arg(done).arg(total);
}

// A round that ends within the delay, as most refreshes of a few sources do, shows nothing.
void NewsSession::startProgress() {
    if (m_tree)
        m_progressDelay.start();
}

// The root says how far the round is, over the time of the tree it heads; a tree taken over
// meanwhile brings a root of its own, whose text is the one given back at the end.
void NewsSession::showProgress(qsizetype done, qsizetype total) {
    if (TreeNode *root = m_tree ? m_tree->node(QStringLiteral("Root")) : nullptr) {
        if (root->Text != m_rootInProgress)
            m_rootBeforeProgress = root->Text;
        m_rootInProgress = rootText(progressText(done, total));
        m_tree->setText(root, m_rootInProgress);
    }
    Q_EMIT progressed(done, total);
}

void NewsSession::endProgress() {
    m_progressDelay.stop();
    if (!std::exchange(m_progressShown, false))
        return;
    TreeNode *root = m_tree->node(QStringLiteral("Root"));
    if (root && root->Text == m_rootInProgress)
        m_tree->setText(root, m_rootBeforeProgress);
    m_rootInProgress.clear();
    Q_EMIT progressEnded();
}

void NewsSession::pageLoaded() {
    m_fromPortal = true;
    QHash<QString, qsizetype> hidden;
    const SplitResult result =
        SplitSource(m_loader.bodyHtml(), m_portalUrl, *m_settings, *m_tree,
                    [this, &hidden](QList<CutCategory> &categories) {
                        const bool full = siftPage(categories);
                        for (const CutCategory &category : std::as_const(categories)) {
                            if (!category.hidden.isEmpty())
                                hidden.insert(category.name, category.hidden.size());
                        }
                        return full;
                    });
    // A category's tip says how many of its headlines the rules hide, as a feed's does.
    for (auto it = hidden.cbegin(); it != hidden.cend(); ++it) {
        if (TreeNode *node = m_tree->node(categoryKey(it.key())))
            node->ToolTip = SourceTree::hiddenTip(it.value());
    }
    take(result);
    ProcessTuning::releaseFreeMemory(); // the page's text and its pieces are gone now
}

// A server that asked for time (429 or 503 with Retry-After) is not asked again before it.
void NewsSession::pageFailed() {
    const auto asked =
        RetryAfter::secondsToWait(m_loader.lastStatus(), m_loader.lastRetryAfter(), Clock::now());
    Q_EMIT failed(m_retry.failed(asked.value_or(0)));
}

// What a fetch that brought a tree leaves: the counts and the time, the end of a row of failed
// loads.
void NewsSession::take(const SplitResult &result) {
    m_newsCount = result.NewsCount;
    m_lastFetch = result.LastFetch;
    m_retry.succeeded();
    Q_EMIT fetched(result);
}

// All sources failed: the bar says so exactly as for a page that did not load, and retries.
void NewsSession::sourcesFetched(const QList<SourceOutcome> &outcomes) {
    endProgress();
    Q_EMIT roundEnded(outcomes);
    if (!m_tree)
        return;
    m_feedTitles.clear();
    for (const SourceOutcome &outcome : outcomes) {
        if (outcome.isFeed && !outcome.feedTitle.isEmpty())
            m_feedTitles.insert(outcome.source.url, outcome.feedTitle);
    }
    m_fromPortal = false;
    MergedSources merged = SourceTree::merged(outcomes, m_rules);
    reportSlowRules();
    if (merged.allFailed) {
        restoreDroppedTree(); // a failed load leaves the tree as it was
        pageFailed();
        return;
    }
    // With the old tree gone, what it was built from is no use either: it goes while the new
    // tree is built, rather than beside it.
    if (std::exchange(m_treeDropped, false))
        SourceTree::releaseInTurns(std::exchange(m_lastSources, {}), this);
    if (extendEarlyTree(merged))
        return;
    if (merged == m_lastSources && m_tree->node(QStringLiteral("Root"))) {
        take(SourceTree::restamp(m_newsCount, *m_settings, *m_tree));
        SourceTree::releaseInTurns(std::move(merged), this);
        return;
    }
    // A slice a turn: the window stays responsive while a large tree is built. While nobody
    // sees the old tree, its nodes go now rather than stay beside the new ones. A bar that runs
    // on the first sources of the round keeps them until the whole tree takes their place.
    m_staged = std::make_unique<SourceTree::StagedBuild>(std::move(merged), *m_tree);
    if (treeIsUnseen())
        m_tree->clear();
    buildNextSlice(++m_stagedGeneration);
}

// The tree the bar started on early is the round's tree, but for the later sources' empty
// categories: they join it, and the window never holds two such trees.
bool NewsSession::extendEarlyTree(MergedSources &merged) {
    if (!std::exchange(m_treeIsEarly, false) || m_staged)
        return false;
    auto extended = SourceTree::extend(m_lastSources, merged, m_newsCount, *m_settings, *m_tree);
    if (!extended)
        return false;
    take(*extended);
    SourceTree::releaseInTurns(std::exchange(m_lastSources, std::move(merged)), this);
    return true;
}

// The first load of a long list need not wait for its last sources: once the first ones fill
// the tree, the bar starts on them, and the whole round's tree, with the same headlines, follows.
void NewsSession::sourcesFilled(const QList<SourceOutcome> &first) {
    if (!m_tree || m_tree->node(QStringLiteral("Root")) || m_staged || m_treeDropped)
        return;
    m_staged =
        std::make_unique<SourceTree::StagedBuild>(SourceTree::merged(first, m_rules), *m_tree);
    m_treeIsEarly = true;
    buildNextSlice(++m_stagedGeneration);
}

// The round brings other headlines than the tree shows. While nobody sees the old tree, its
// nodes go now rather than stay beside the round's new headlines until its end. The tree coming
// into sight meanwhile brings them back.
void NewsSession::sourcesDiffer() {
    if (!m_tree || !treeIsUnseen() || m_staged || !m_tree->node(QStringLiteral("Root")))
        return;
    m_tree->clear();
    m_treeDropped = true;
}

void NewsSession::treeInSight() {
    restoreDroppedTree();
}

// Once a list, during a refresh of a long list of sources: the old tree as it was.
void NewsSession::restoreDroppedTree() {
    if (!m_treeDropped || m_staged)
        return;
    m_treeDropped = false;
    SourceTree::build(m_lastSources, *m_settings, *m_tree);
}

// One turn's part of the staged build; true once the tree is whole. The first tree of a round
// is built while the bar has nothing to scroll but says that it fetches: it takes as many slices
// as fit in EarlyBuildTurnMs, rather than one a turn between the answers read meanwhile, each of
// which holds a turn as long as a slice, so the first headline comes that much sooner.
bool NewsSession::stepStaged() {
    if (!m_treeIsEarly)
        return m_staged->step();
    QElapsedTimer turn;
    turn.start();
    while (!m_staged->step()) {
        if (turn.elapsed() >= EarlyBuildTurnMs)
            return false;
    }
    return true;
}

void NewsSession::buildNextSlice(quint64 generation) {
    if (!m_staged || generation != m_stagedGeneration)
        return;
    if (!stepStaged()) {
        QTimer::singleShot(0, this, [this, generation] { buildNextSlice(generation); });
        return;
    }
    std::shared_ptr<SourceTree::StagedBuild> built = std::move(m_staged);
    take(built->finish(*m_settings, *m_tree));
    // After the turn of the rebuild: freeing the headlines the previous tree was built from and
    // its nodes, and giving the memory back, take a while.
    SourceTree::releaseInTurns(std::exchange(m_lastSources, built->takeSources()), this);
    QTimer::singleShot(0, this, [built] {});
}

// A headline opened while the next tree is built keeps its read mark there too.
void NewsSession::noteReadMeanwhile(TreeNode *node) {
    if (m_staged && HeadlineTree::isHeadline(node) && HeadlineTree::isRead(node) && node->Parent)
        m_staged->markedMeanwhile(node->Parent->Text, HeadlineTree::readListKey(*node));
}

namespace {

// A file that cannot be read whole says so once, not at every refresh: `last` is what was said.
void reportOnce(QString &last, const QString &error, const QString &lead) {
    const bool said = error == last;
    last = error;
    if (!error.isEmpty() && !said)
        MessageBox::show(lead + QStringLiteral("\r\n") + error, MessageBox::Icon::Critical);
}

} // namespace

// The accounts file is told as the sources file is: the portal in place of the accounts would
// say nothing of why.
void NewsSession::reportFiles(const SourceChoice &choice) {
    reportOnce(m_sourcesFileError, choice.sourcesError,
               QStringLiteral("ソースの一覧を読めませんでした。"));
    reportOnce(m_accountsFileError, choice.accountsWhole ? QString() : choice.accountsError,
               QStringLiteral("アカウントの一覧を読めませんでした。"));
}

// The rules file is read at every round, so that a change made by hand or by `moriwa --add-rule`
// shows at the next refresh. A file not read whole is told once, as the accounts file is; a rule
// of it that cannot be used stays in the file, named by `moriwa --rules` and `--list`.
void NewsSession::readRules() {
    const RulesFile::Content content = RulesFile::read();
    reportOnce(m_rulesFileError, content.whole ? QString() : content.error,
               QStringLiteral("ルールの一覧を読めませんでした。"));
    m_rules = content.rules.isEmpty() ? nullptr : std::make_shared<const RuleSet>(content.rules);
}

// A rule left out of the round for its pattern's cost is told once, until it is mended.
void NewsSession::reportSlowRules() {
    QStringList slow;
    if (m_rules) {
        for (const qsizetype index : m_rules->overBudget())
            slow << QStringLiteral("rule %1: %2").arg(index + 1).arg(RuleSet::overBudgetReason());
    }
    reportOnce(m_slowRulesError, slow.join(QStringLiteral("\r\n")),
               QStringLiteral("時間がかかりすぎるルールを、今回の取得では使いませんでした。"));
}

// The portal page is one source, merged as the sources of a list are: the headlines its rules
// hide take no room and are kept aside for their read marks.
bool NewsSession::siftPage(QList<CutCategory> &categories) const {
    if (!m_rules)
        return false;
    const SourceOutcome page{{QString(), m_portalUrl}, categories, {}, false, {}};
    MergedSources merged = SourceTree::merged({page}, m_rules);
    categories = std::move(merged.categories);
    return merged.treeFull;
}

QList<SourceEntry> NewsSession::appliedSources() const {
    return SourcesList::entriesOf(SourcesList::configured());
}

// A changed list is written (or removed when empty); an unchanged one is left alone, so
// confirming other settings costs no fetch.
bool NewsSession::applySources(const QList<SourceEntry> &edited, QString *error, bool *changed) {
    const QList<SourceEntry> applied = appliedSources();
    *changed = edited != applied;
    if (!*changed)
        return true;
    bool saved = SourcesList::save(SourcesList::sourcesOf(edited), error);
    // A renamed source keeps what was read: its read list goes with it to the new name.
    if (saved) {
        for (const auto &[from, to] : SourcesList::renamedCategories(applied, edited, m_feedTitles))
            saved = ReadList::rename(from, to, error) && saved;
    }
    return saved;
}

QList<AccountEdit> NewsSession::appliedAccounts() const {
    QList<AccountEdit> accounts;
    for (const AccountEntry &entry : AccountsFile::load().accounts)
        accounts.append({entry, {}});
    return accounts;
}

// A new account's password goes to this run's memory and the secret store, a removed account's
// leaves the store.
bool NewsSession::applyAccounts(const QList<AccountEdit> &edited, QString *error, bool *changed) {
    *changed = edited != appliedAccounts();
    if (!*changed)
        return true;
    const QList<AccountEntry> before = AccountsFile::load().accounts;
    QList<AccountEntry> entries;
    for (const AccountEdit &account : edited)
        entries.append(account.entry);
    if (!AccountsFile::save(entries, error)) {
        *changed = false;
        return false;
    }
    SessionAccounts &accounts = accountsMade();
    for (const AccountEdit &account : edited)
        if (!account.password.isEmpty())
            accounts.remember(account.entry, account.password);
    for (const AccountEntry &entry : before)
        if (!entries.contains(entry))
            accounts.forget(entry);
    return true;
}
