#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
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
// grows; the matches follow each slice. It holds at most one entry per headline, a summary's
// first MaxSummaryCharacters, and goes with the search: a closed search holds nothing.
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
    bool isComplete() const { return m_summarised == m_entries.size(); }
    // Builds the rest of the index now (for tests and benchmarks).
    void completeIndex();

Q_SIGNALS:
    // The matches changed: a new query, a slice of the index, a rebuilt tree.
    void matchesChanged();

private:
    struct Entry {
        TreeNode *node;
        QString title;   // folded; empty until the title slice reaches it
        QString summary; // folded; empty until the summary slice reaches it
    };
    void collect();
    void forget();
    void indexSlice();
    bool indexNext();
    void match();
    bool matches(const Entry &entry) const;

    QPointer<HeadlineTree> m_tree;
    std::vector<Entry> m_entries; // every headline, in the tree's order
    size_t m_titled = 0;          // entries with their title folded
    size_t m_summarised = 0;      // entries with their summary folded as well
    QString m_query;              // folded, as last matched
    QStringList m_words;
    std::vector<TreeNode *> m_matches;
    size_t m_matchedTitled = 0; // the index as it was when m_matches were found
    size_t m_matchedSummarised = 0;
    QTimer m_turn;
};
