#include "headlinesearch.h"

#include "headlines/headlinetree.h"
#include "text/searchfold.h"

HeadlineSearch::HeadlineSearch(HeadlineTree *tree, QObject *parent)
    : QObject(parent)
    , m_tree(tree) {
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &HeadlineSearch::indexSlice);
    // The nodes go with a rebuild: nothing of them is kept past its start.
    connect(tree, &HeadlineTree::aboutToRebuild, this, &HeadlineSearch::forget);
    connect(tree, &HeadlineTree::rebuilt, this, [this] {
        collect();
        match();
    });
    connect(tree, &QObject::destroyed, this, [this] {
        forget();
        Q_EMIT matchesChanged();
    });
    collect();
}

HeadlineSearch::~HeadlineSearch() = default;

void HeadlineSearch::forget() {
    m_turn.stop();
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_matches.clear();
    m_titled = m_summarised = 0;
    m_matchedTitled = m_matchedSummarised = 0;
}

void HeadlineSearch::collect() {
    forget();
    if (!m_tree)
        return;
    for (int i = 1; i <= m_tree->count(); ++i) {
        TreeNode *node = m_tree->node(i);
        if (HeadlineTree::isHeadline(node))
            m_entries.push_back({node, {}, {}});
    }
    if (!m_entries.empty())
        m_turn.start();
}

void HeadlineSearch::setQuery(const QString &query) {
    const QString folded = SearchFold::fold(query);
    if (folded == m_query && m_matchedTitled == m_titled && m_matchedSummarised == m_summarised)
        return;
    // A query that only grows finds a part of what it found: the search narrows the last
    // matches instead of going through every headline, as long as the index stood still.
    const bool narrows = !m_words.isEmpty() && folded.startsWith(m_query) &&
                         m_matchedTitled == m_titled && m_matchedSummarised == m_summarised;
    m_query = folded;
    m_words = SearchFold::words(query);
    if (narrows && !m_words.isEmpty()) {
        std::erase_if(m_matches, [this](const TreeNode *node) {
            const auto at = std::lower_bound(
                m_entries.begin(), m_entries.end(), node->index,
                [](const Entry &entry, int index) { return entry.node->index < index; });
            return !matches(*at);
        });
        Q_EMIT matchesChanged();
        return;
    }
    match();
}

void HeadlineSearch::match() {
    m_matches.clear();
    m_matchedTitled = m_titled;
    m_matchedSummarised = m_summarised;
    if (!m_words.isEmpty()) {
        for (size_t i = 0; i < m_titled; ++i) {
            if (matches(m_entries[i]))
                m_matches.push_back(m_entries[i].node);
        }
    }
    Q_EMIT matchesChanged();
}

bool HeadlineSearch::matches(const Entry &entry) const {
    for (const QString &word : m_words) {
        if (!entry.title.contains(word) && !entry.summary.contains(word))
            return false;
    }
    return true;
}

void HeadlineSearch::indexSlice() {
    QElapsedTimer slice;
    slice.start();
    while (indexNext()) {
        if (slice.elapsed() >= SliceMilliseconds) {
            m_turn.start();
            break;
        }
    }
    if (isActive())
        match();
}

// Folds one more text: the next title, or once every title is in, the next summary.
bool HeadlineSearch::indexNext() {
    if (m_titled < m_entries.size()) {
        Entry &entry = m_entries[m_titled++];
        entry.title = SearchFold::fold(HeadlineTree::shownText(*entry.node));
        return true;
    }
    if (m_summarised < m_entries.size()) {
        Entry &entry = m_entries[m_summarised++];
        if (!entry.node->Summary.isEmpty())
            entry.summary = SearchFold::fold(entry.node->Summary.text().left(MaxSummaryCharacters));
        return true;
    }
    return false;
}

void HeadlineSearch::completeIndex() {
    m_turn.stop();
    while (indexNext()) {
    }
    if (isActive())
        match();
}
