// Fetching the news: the portal page alone, or every source of the sources file and every
// account.
#include "app/form1.h"
#include "app/tickerlabel.h"

#include "accounts/accountset.h"
#include "app/baraccounts.h"
#include "feeds/sourcefetch.h"
#include "feeds/sourceslist.h"
#include "feeds/sourcetree.h"
#include "headlines/headlinetree.h"
#include "headlines/readlist.h"
#include "net/pageloader.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "platform/processtuning.h"

#include <QTimer>
#include <utility>

void Form1::fetchNews() {
    // Read anew at each fetch, so that a list edited by hand counts from the next refresh.
    const SourcesList::Configured configured = SourcesList::read();
    QList<FeedSource> sources = configured.sources;
    reportSourcesFile(configured.error);
    const bool withAccounts = AccountSet::anyConfigured();
    if (sources.isEmpty() && !configured.error.isEmpty() && !withAccounts) {
        // A list that cannot be read is no reason to show the portal instead.
        if (m_sourceFetch)
            m_sourceFetch->cancel();
        setCaption(QStringLiteral("エラー"));
        CentreLabel();
        Label1->setVisible(true);
        return;
    }
    if (sources.isEmpty() && !withAccounts) {
        // A list emptied while its sources load must not fill the tree after the page.
        if (m_sourceFetch)
            m_sourceFetch->cancel();
        m_lastSources = {};
        WebBrowser1->Navigate2(m_baseUrl);
        return;
    }
    // Accounts without a sources file follow the portal page.
    if (sources.isEmpty() && configured.error.isEmpty())
        sources.append({QString(), m_baseUrl});
    if (!m_sourceFetch) {
        m_sourceFetch = new SourceFetch(*WebBrowser1, this);
        connect(m_sourceFetch, &SourceFetch::finished, this, &Form1::sourcesFetched);
    }
    if (withAccounts && !m_accounts)
        m_accounts = new BarAccounts(*WebBrowser1, this);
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
        WebBrowser1_NavigateError();
        return;
    }
    const bool unchanged = merged == m_lastSources && m_tree->node(QStringLiteral("Root"));
    const SplitResult result = unchanged
                                   ? SourceTree::restamp(m_ticker.NewsCount, m_settings, *m_tree)
                                   : SourceTree::build(merged, m_settings, *m_tree);
    takeFetch(result);
    // In a turn of its own: after a large tree, freeing the headlines it was built from and
    // giving the memory back take a while.
    QTimer::singleShot(0, this,
                       [previous = std::exchange(m_lastSources, std::move(merged))]() mutable {
                           previous = {};
                           ProcessTuning::releaseFreeMemory();
                       });
}

// A sources file that cannot be read whole says so once, not at every refresh.
void Form1::reportSourcesFile(const QString &error) {
    if (error.isEmpty() || error == m_sourcesFileError) {
        m_sourcesFileError = error;
        return;
    }
    m_sourcesFileError = error;
    MessageBox::show(QStringLiteral("ソースの一覧を読めませんでした。\r\n") + error,
                     MessageBox::Icon::Critical);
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
