#include "headlinesearch.h"

#include "headlines/headlinetree.h"
#include "text/searchfold.h"

#include <algorithm>
#include <iterator>

namespace {

// Where the word next stands in the text from a place on. Its first character is looked for
// with Qt's vector search, and the rest compared where it stands: most words begin with a
// character that most places do not hold, which is quicker than a search for the whole word
// that reads every character.
qsizetype wordAt(QStringView text, QStringView word, qsizetype from) {
    const QChar first = word.front();
    const QStringView rest = word.sliced(1);
    for (qsizetype at = text.indexOf(first, from); at >= 0; at = text.indexOf(first, at + 1)) {
        if (text.sliced(at + 1).startsWith(rest))
            return at;
    }
    return -1;
}

} // namespace

HeadlineSearch::HeadlineSearch(HeadlineTree *tree, QObject *parent)
    : QObject(parent)
    , m_tree(tree) {
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &HeadlineSearch::indexSlice);
    m_follow.setSingleShot(true);
    m_follow.setInterval(0);
    connect(&m_follow, &QTimer::timeout, this, [this] {
        if (isActive())
            match();
    });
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
    // The first slice at once: the list of a few hundred headlines is searched from the first
    // keystroke on, and a large one's first titles are.
    if (m_turn.isActive()) {
        m_turn.stop();
        indexSlice();
    }
}

HeadlineSearch::~HeadlineSearch() = default;

void HeadlineSearch::Texts::append(const QString &text) {
    all += text;
    ends.push_back(all.size());
    all += u'\n';
}

QStringView HeadlineSearch::Texts::of(size_t entry) const {
    const qsizetype start = entry == 0 ? 0 : ends[entry - 1] + 1;
    return QStringView(all).sliced(start, ends[entry] - start);
}

void HeadlineSearch::Texts::clear() {
    all = QString();
    ends = {};
}

void HeadlineSearch::forget() {
    m_turn.stop();
    m_follow.stop();
    m_headlines = {};
    m_titles.clear();
    m_summaries.clear();
    m_matches.clear();
    m_recent.clear();
    m_matchedTitled = m_matchedSummarised = 0;
}

void HeadlineSearch::collect() {
    forget();
    if (!m_tree)
        return;
    for (int i = 1; i <= m_tree->count(); ++i) {
        TreeNode *node = m_tree->node(i);
        if (HeadlineTree::isHeadline(node))
            m_headlines.push_back(node);
    }
    if (!m_headlines.empty())
        m_turn.start();
}

void HeadlineSearch::setQuery(const QString &query) {
    const QString folded = SearchFold::fold(query);
    if (folded == m_query && indexStoodStill())
        return;
    m_query = folded;
    m_words = SearchFold::words(query);
    if (!indexStoodStill())
        m_recent.clear();
    if (!recall(folded))
        match();
}

// The headlines that hold the longest word (found in the index's texts at a stroke), then of
// those the ones that hold the others.
void HeadlineSearch::match() {
    m_follow.stop();
    m_matches.clear();
    if (!indexStoodStill())
        m_recent.clear();
    m_matchedTitled = m_titles.ends.size();
    m_matchedSummarised = m_summaries.ends.size();
    if (!m_words.isEmpty()) {
        const QString &longest = *std::max_element(
            m_words.cbegin(), m_words.cend(),
            [](const QString &a, const QString &b) { return a.size() < b.size(); });
        for (const size_t entry : holding(longest)) {
            if (m_words.size() == 1 || holdsAll(entry))
                m_matches.push_back(m_headlines[entry]);
        }
        remember();
    }
    Q_EMIT matchesChanged();
}

// The entries whose title or summary holds the word, in order.
std::vector<size_t> HeadlineSearch::holding(const QString &word) const {
    const auto find = [&](const Texts &texts) {
        std::vector<size_t> found;
        const QStringView all(texts.all);
        for (qsizetype at = wordAt(all, word, 0); at >= 0;) {
            const auto end = std::upper_bound(texts.ends.begin(), texts.ends.end(), at);
            found.push_back(size_t(end - texts.ends.begin()));
            at = wordAt(all, word, *end + 1); // on from the next entry
        }
        return found;
    };
    const std::vector<size_t> inTitles = find(m_titles);
    const std::vector<size_t> inSummaries = find(m_summaries);
    std::vector<size_t> either;
    either.reserve(inTitles.size() + inSummaries.size());
    std::set_union(inTitles.begin(), inTitles.end(), inSummaries.begin(), inSummaries.end(),
                   std::back_inserter(either));
    return either;
}

bool HeadlineSearch::holdsAll(size_t entry) const {
    const QStringView title = m_titles.of(entry);
    const QStringView summary =
        entry < m_summaries.ends.size() ? m_summaries.of(entry) : QStringView();
    for (const QString &word : m_words) {
        if (!title.contains(word) && !summary.contains(word))
            return false;
    }
    return true;
}

// Only a complete index's matches are kept: while it grows, each slice matches again anyway.
void HeadlineSearch::remember() {
    if (!isComplete())
        return;
    std::erase_if(m_recent, [this](const Found &found) { return found.query == m_query; });
    if (m_recent.size() == RecentQueries)
        m_recent.erase(m_recent.begin());
    m_recent.push_back({m_query, m_matches});
}

bool HeadlineSearch::recall(const QString &folded) {
    const auto found = std::find_if(m_recent.begin(), m_recent.end(),
                                    [&](const Found &f) { return f.query == folded; });
    if (found == m_recent.end())
        return false;
    m_matches = found->matches;
    Q_EMIT matchesChanged();
    return true;
}

// The matches follow the index when all titles are in and when all summaries are: a list of
// thousands of matches takes milliseconds to lay out, which each slice would add to its turn.
void HeadlineSearch::indexSlice() {
    QElapsedTimer slice;
    slice.start();
    const bool titled = m_titles.ends.size() == m_headlines.size();
    while (indexNext()) {
        if (slice.elapsed() >= SliceMilliseconds) {
            m_turn.start();
            break;
        }
    }
    const bool phaseEnded = (!titled && m_titles.ends.size() == m_headlines.size()) || isComplete();
    if (isActive() && phaseEnded)
        m_follow.start(); // a turn of its own, after the slice's
}

// Folds one more text: the next title, or once every title is in, the next summary.
bool HeadlineSearch::indexNext() {
    const size_t titled = m_titles.ends.size();
    if (titled < m_headlines.size()) {
        m_titles.append(SearchFold::fold(HeadlineTree::shownText(*m_headlines[titled])));
        return true;
    }
    const size_t summarised = m_summaries.ends.size();
    if (summarised < m_headlines.size()) {
        const StoredSummary &summary = m_headlines[summarised]->Summary;
        m_summaries.append(summary.isEmpty()
                               ? QString()
                               : SearchFold::fold(summary.text().left(MaxSummaryCharacters)));
        return true;
    }
    return false;
}

void HeadlineSearch::completeIndex() {
    m_turn.stop();
    m_follow.stop();
    while (indexNext()) {
    }
    if (isActive())
        match();
}
