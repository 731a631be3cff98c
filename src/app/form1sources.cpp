// Fetching the news: the portal page alone, or every source of the sources file.
#include "app/form1.h"

#include "app/barlayout.h"

#include "feeds/sourcefetch.h"
#include "feeds/sourceslist.h"
#include "feeds/sourcetree.h"
#include "headlines/headlinetree.h"
#include "net/pageloader.h"
#include "platform/intervaltimer.h"

#include <QPushButton>
#include <QTimer>
#include <memory>
#include <utility>

void Form1::fetchNews() {
    // A tree still being built from the previous round is not wanted any more.
    m_staged.reset();
    // Read anew at each fetch, so that a list edited by hand counts from the next refresh.
    const QList<FeedSource> sources = SourcesList::configured();
    if (sources.isEmpty()) {
        // A list emptied while its sources load must not fill the tree after the page.
        if (m_sourceFetch)
            m_sourceFetch->cancel();
        m_lastSources = {};
        WebBrowser1->Navigate2(m_baseUrl);
        return;
    }
    if (!m_sourceFetch) {
        m_sourceFetch = new SourceFetch(*WebBrowser1, this);
        connect(m_sourceFetch, &SourceFetch::finished, this, &Form1::sourcesFetched);
        connect(m_sourceFetch, &SourceFetch::filled, this, &Form1::sourcesFilled);
        connect(m_tree, &HeadlineTree::nodeChanged, this, &Form1::noteReadMeanwhile);
    }
    m_sourceFetch->start(sources);
}

// All sources failed: the bar says so exactly as for a page that did not load, and retries.
void Form1::sourcesFetched(const QList<SourceOutcome> &outcomes) {
    MergedSources merged = SourceTree::merged(outcomes);
    if (merged.allFailed) {
        WebBrowser1_NavigateError();
        return;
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
    m_staged = std::make_unique<SourceTree::StagedBuild>(std::move(merged));
    if (!Timer1->isRunning() && Command1->text() == BarLayout::closedCaption())
        m_tree->clear();
    buildNextSlice(++m_stagedGeneration);
}

// The first load of a long list need not wait for its last sources: once the first ones fill
// the tree, the bar starts on them, and the whole round's tree, with the same headlines, follows.
void Form1::sourcesFilled(const QList<SourceOutcome> &first) {
    if (m_tree->node(QStringLiteral("Root")) || m_staged)
        return;
    m_staged = std::make_unique<SourceTree::StagedBuild>(SourceTree::merged(first));
    buildNextSlice(++m_stagedGeneration);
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
        m_staged->markedMeanwhile(node->Parent->Text, node->Text);
}

QList<SourceEntry> Form1::appliedSources() const {
    return SourcesList::entriesOf(SourcesList::configured());
}

// A changed list is written (or removed when empty) and fetched at once; an unchanged one is
// left alone, so confirming other settings costs no fetch.
bool Form1::applySources(const QList<SourceEntry> &edited, QString *error) {
    if (edited == appliedSources())
        return true;
    const bool saved = SourcesList::save(SourcesList::sourcesOf(edited), error);
    mnNewsGet_Click();
    return saved;
}
