#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>
#include <vector>

class HeadlineTree;
struct TreeNode;

// Finding headlines in the tree by what a person types: the headlines whose title or summary
// holds every word, under SearchFold (width and case do not count).
//
// Every keystroke matches against an index of the folded texts, never against the tree's own:
// summaries live in files of the cache folder (StoredSummary), and reading tens of thousands of
// them on each keystroke would stall the list. The index is built once per tree, a slice per
// turn of the event loop (titles first, then the summaries), so the list answers while it
// grows; the matches follow when the titles are in, and again when the summaries are. It holds at
// most one entry per headline, a summary's first MaxSummaryCharacters, and goes with the search: a
// closed search holds nothing.
//
// The search reads the tree and nothing else: no selection, mark, expansion or text changes.
class HeadlineSearch : public QObject {
    Q_OBJECT
public:
    // Of a summary, what is searched (a feed's summary is shorter; this bounds any other).
    static constexpr qsizetype MaxSummaryCharacters = 1000;
    // The time one slice of the index may take, so that a turn stays within a frame.
    static constexpr int SliceMilliseconds = 8;

    explicit HeadlineSearch(HeadlineTree *tree, QObject *parent = nullptr);
    ~HeadlineSearch() override;

    // The words as typed; the matches follow at once for what the index holds.
    void setQuery(const QString &query);
    // Whether a query has any word; without one nothing is searched.
    bool isActive() const { return !m_words.isEmpty(); }
    // The matching headlines in the tree's order.
    const std::vector<TreeNode *> &matches() const { return m_matches; }
    // Whether every title and summary is in the index; until then only those indexed count.
    bool isComplete() const { return m_summaries.ends.size() == m_headlines.size(); }
    // Builds the rest of the index now (for tests and benchmarks).
    void completeIndex();

Q_SIGNALS:
    // The matches changed: a new query, the titles or the summaries in, a rebuilt tree.
    void matchesChanged();

private:
    // The folded texts of the index, one after another, each ended by a line break (which no
    // word holds, so none is found across two), and where each one ends: one text to look a
    // word up in, instead of one per headline.
    struct Texts {
        QString all;
        std::vector<qsizetype> ends; // of entry i's text in all; its start is the last end + 1
        void append(const QString &text);
        QStringView of(size_t entry) const;
        void clear();
    };
    // The matches of recent queries, so that deleting what was typed gives them back at once.
    struct Found {
        QString query;
        std::vector<TreeNode *> matches;
    };
    static constexpr size_t RecentQueries = 8;

    void collect();
    void forget();
    void indexSlice();
    bool indexNext();
    void match();
    std::vector<size_t> holding(const QString &word) const;
    bool holdsAll(size_t entry) const;
    bool indexStoodStill() const {
        return m_matchedTitled == m_titles.ends.size() &&
               m_matchedSummarised == m_summaries.ends.size();
    }
    void remember();
    bool recall(const QString &folded);

    QPointer<HeadlineTree> m_tree;
    std::vector<TreeNode *> m_headlines; // every headline, in the tree's order
    Texts m_titles;                      // of the first headlines, as far as the index came
    Texts m_summaries;                   // begun once every title is in
    QString m_query;                     // folded, as last matched
    QStringList m_words;
    std::vector<TreeNode *> m_matches;
    size_t m_matchedTitled = 0; // the index as it was when m_matches were found
    size_t m_matchedSummarised = 0;
    std::vector<Found> m_recent; // for the index as it stands, the latest last
    QTimer m_turn;
    QTimer m_follow; // the matches of a grown index, on the turn after its slice
};
