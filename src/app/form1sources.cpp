// Fetching the news: the portal page alone, or every source of the sources file and every
// account.
#include "app/form1.h"
#include "app/tickerlabel.h"

#include "accounts/accountset.h"
#include "accounts/accountsfile.h"
#include "app/baraccounts.h"
#include "app/barlayout.h"
#include "feeds/sourcefetch.h"
#include "feeds/sourceslist.h"
#include "feeds/sourcetree.h"
#include "headlines/headlinetree.h"
#include "headlines/readlist.h"
#include "net/pageloader.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "platform/processtuning.h"

#include <QPushButton>
#include <QTimer>
#include <memory>
#include <utility>

void Form1::fetchNews() {
    // A tree still being built from the previous round is not wanted any more.
    m_staged.reset();
    m_treeIsEarly = false;
    // Read anew at each fetch, so that a list edited by hand counts from the next refresh.
    const SourcesList::Configured configured = SourcesList::read();
    QList<FeedSource> sources = configured.sources;
    reportSourcesFile(configured.error);
    // Read only: the round's own reading keeps a file that cannot be used aside.
    const AccountsFile::Content accountsFile = AccountsFile::read();
    reportAccountsFile(accountsFile.whole ? QString() : accountsFile.error);
    const bool withAccounts = !accountsFile.accounts.isEmpty();
    const bool unreadable = !configured.error.isEmpty() || !accountsFile.whole;
    if (sources.isEmpty() && unreadable && !withAccounts) {
        // A list that cannot be read is no reason to show the portal instead.
        if (m_sourceFetch)
            m_sourceFetch->cancel();
        restoreDroppedTree();
        setCaption(QStringLiteral("エラー"));
        CentreLabel();
        Label1->setVisible(true);
        return;
    }
    if (sources.isEmpty() && !withAccounts) {
        // A list emptied while its sources load must not fill the tree after the page.
        if (m_sourceFetch)
            m_sourceFetch->cancel();
        restoreDroppedTree();
        m_lastSources = {};
        WebBrowser1->Navigate2(m_baseUrl);
        return;
    }
    // An account is a source: with accounts and no sources file, the accounts alone are fetched.
    if (!m_sourceFetch) {
        m_sourceFetch = new SourceFetch(*WebBrowser1, this);
        connect(m_sourceFetch, &SourceFetch::finished, this, &Form1::sourcesFetched);
        connect(m_sourceFetch, &SourceFetch::filled, this, &Form1::sourcesFilled);
        connect(m_sourceFetch, &SourceFetch::differs, this, &Form1::sourcesDiffer);
        connect(m_tree, &HeadlineTree::nodeChanged, this, &Form1::noteReadMeanwhile);
    }
    if (withAccounts && !m_accounts)
        m_accounts = new BarAccounts(*WebBrowser1, *m_tree, this);
    m_sourceFetch->setAccounts(withAccounts ? &m_accounts->set() : nullptr);
    m_sourceFetch->start(sources);
}

// All sources failed: the bar says so exactly as for a page that did not load, and retries.
void Form1::sourcesFetched(const QList<SourceOutcome> &outcomes) {
    m_feedTitles.clear();
    for (const SourceOutcome &outcome : outcomes) {
        if (outcome.isFeed && !outcome.feedTitle.isEmpty())
            m_feedTitles.insert(outcome.source.url, outcome.feedTitle);
    }
    m_fromPortal = false;
    MergedSources merged = SourceTree::merged(outcomes);
    if (merged.allFailed) {
        restoreDroppedTree(); // a failed load leaves the tree as it was
        WebBrowser1_NavigateError();
        return;
    }
    // With the old tree gone, what it was built from is no use either: it goes while the new
    // tree is built, rather than beside it.
    if (std::exchange(m_treeDropped, false))
        SourceTree::releaseInTurns(std::exchange(m_lastSources, {}), this);
    // The tree the bar started on early is the round's tree, but for the later sources' empty
    // categories: they join it, and the window never holds two such trees.
    if (std::exchange(m_treeIsEarly, false) && !m_staged) {
        if (auto extended = SourceTree::extend(m_lastSources, merged, m_ticker.NewsCount,
                                               m_settings, *m_tree)) {
            takeFetch(*extended);
            SourceTree::releaseInTurns(std::exchange(m_lastSources, std::move(merged)), this);
            return;
        }
    }
    if (merged == m_lastSources && m_tree->node(QStringLiteral("Root"))) {
        takeFetch(SourceTree::restamp(m_ticker.NewsCount, m_settings, *m_tree));
        SourceTree::releaseInTurns(std::move(merged), this);
        return;
    }
    // A slice a turn: the window stays responsive while a large tree is built. While the bar
    // says that it fetches and the list is closed, nobody sees the old tree: its nodes go now
    // rather than stay beside the new ones. A bar that runs on the first sources of the round
    // keeps them until the whole tree takes their place.
    m_staged = std::make_unique<SourceTree::StagedBuild>(std::move(merged), *m_tree);
    if (treeIsUnseen())
        m_tree->clear();
    buildNextSlice(++m_stagedGeneration);
}

// The first load of a long list need not wait for its last sources: once the first ones fill
// the tree, the bar starts on them, and the whole round's tree, with the same headlines, follows.
void Form1::sourcesFilled(const QList<SourceOutcome> &first) {
    if (m_tree->node(QStringLiteral("Root")) || m_staged || m_treeDropped)
        return;
    m_staged = std::make_unique<SourceTree::StagedBuild>(SourceTree::merged(first), *m_tree);
    m_treeIsEarly = true;
    buildNextSlice(++m_stagedGeneration);
}

// The bar says that it fetches (its ticker stopped) and the list is closed: nobody sees the tree.
bool Form1::treeIsUnseen() const {
    return !Timer1->isRunning() && Command1->text() == BarLayout::closedCaption();
}

// The round brings other headlines than the tree shows. While the bar says that it fetches and
// the list is closed, nobody sees the old tree: its nodes go now rather than stay beside the
// round's new headlines until its end. Opening the list meanwhile brings them back.
void Form1::sourcesDiffer() {
    if (!treeIsUnseen() || m_staged || !m_tree->node(QStringLiteral("Root")))
        return;
    m_tree->clear();
    m_treeDropped = true;
}

// Once a list, during a refresh of a long list of sources: the old tree as it was.
void Form1::restoreDroppedTree() {
    if (!m_treeDropped || m_staged)
        return;
    m_treeDropped = false;
    SourceTree::build(m_lastSources, m_settings, *m_tree);
}

void Form1::buildNextSlice(quint64 generation) {
    if (!m_staged || generation != m_stagedGeneration)
        return;
    if (!m_staged->step()) {
        QTimer::singleShot(0, this, [this, generation] { buildNextSlice(generation); });
        return;
    }
    std::shared_ptr<SourceTree::StagedBuild> built = std::move(m_staged);
    takeFetch(built->finish(m_settings, *m_tree));
    // After the turn of the rebuild: freeing the headlines the previous tree was built from and
    // its nodes, and giving the memory back, take a while.
    SourceTree::releaseInTurns(std::exchange(m_lastSources, built->takeSources()), this);
    QTimer::singleShot(0, this, [built] {});
}

// A headline opened while the next tree is built keeps its read mark there too.
void Form1::noteReadMeanwhile(TreeNode *node) {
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

void Form1::reportSourcesFile(const QString &error) {
    reportOnce(m_sourcesFileError, error, QStringLiteral("ソースの一覧を読めませんでした。"));
}

// The accounts file is told as the sources file is: the portal in place of the accounts would
// say nothing of why.
void Form1::reportAccountsFile(const QString &error) {
    reportOnce(m_accountsFileError, error, QStringLiteral("アカウントの一覧を読めませんでした。"));
}

QList<SourceEntry> Form1::appliedSources() const {
    return SourcesList::entriesOf(SourcesList::configured());
}

// A changed list is written (or removed when empty) and fetched at once; an unchanged one is
// left alone, so confirming other settings costs no fetch.
bool Form1::applySources(const QList<SourceEntry> &edited, QString *error) {
    const QList<SourceEntry> applied = appliedSources();
    if (edited == applied)
        return true;
    bool saved = SourcesList::save(SourcesList::sourcesOf(edited), error);
    // A renamed source keeps what was read: its read list goes with it to the new name.
    if (saved) {
        for (const auto &[from, to] : SourcesList::renamedCategories(applied, edited, m_feedTitles))
            saved = ReadList::rename(from, to, error) && saved;
    }
    mnNewsGet_Click();
    return saved;
}
