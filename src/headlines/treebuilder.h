#pragma once

#include "headlines/headlinetree.h"
#include "headlines/pagecut.h"

#include <QString>
#include <functional>

class HeadlineTree;

// Whether a category's read list names a headline: its title, or its read key when it has one
// (CutHeadline::readListKey).
using ReadListLookup = std::function<bool(const QString &category, const QString &key)>;
// What the tree and the bar draw of a title or name when that differs from it (null: itself).
using ShownForm = std::function<QString(const QString &text)>;

// The most headlines one tree holds: NewsCount and the headline numbers are 16-bit.
inline constexpr qsizetype MaxHeadlines = 32767;
// The most categories taken from one page. No real page comes near; a page of a million empty
// anchors would otherwise stall the window for seconds.
inline constexpr qsizetype MaxCategories = 32767;

// The root's tip when the list held more headlines than the tree: the rest are left out,
// uncounted (a list is read only one headline past the tree, to tell that there were more).
QString treeFullTip();

// The key of a category's node: its name, unless the name could clash with the root's key
// "Root" or a headline's key "#" + n, or is empty; such a name is keyed ">" + name, which no
// page can produce as a name since a name ends at the first ">".
QString categoryKey(const QString &name);

// The node of a category under the root, made (bold, with its picture) when it is not there yet.
TreeNode *categoryNode(HeadlineTree &tree, TreeNode *root, const QString &name,
                       const ShownForm &shownForm);

// Rebuilds the tree from a cut page: the root, then each category with its headlines numbered
// from #1 in page order. A category named again later on the page gathers those headlines too,
// under its first node. Headlines that isListed names (when given) are marked read. Headlines
// past MaxHeadlines are left out, and the root's tip says so; their read marks, and those of a
// category's hidden headlines, are kept in the tree (HeadlineTree::unshownMarks) for the read
// lists. shownForm (when given) sets the
// nodes' Shown texts. Returns the number of headlines.
qint16 buildTree(HeadlineTree &tree, const QList<CutCategory> &categories, const QString &rootText,
                 const ReadListLookup &isListed, const ShownForm &shownForm = {},
                 const QString &rootImage = NodeImage::Yahoo);

// The same build a slice at a time, into a tree of its own, so that a tree of tens of thousands
// of headlines need not hold the event loop for all of it: step() until it returns true, then
// HeadlineTree::takeOver(tree()). The categories are shared, not copied.
class TreeBuild {
public:
    TreeBuild(const QList<CutCategory> &categories, const QString &rootText,
              ReadListLookup isListed, ShownForm shownForm = {},
              const QString &rootImage = NodeImage::Yahoo);
    TreeBuild(const TreeBuild &) = delete;
    TreeBuild &operator=(const TreeBuild &) = delete;

    // Adds up to this many more nodes; true once the tree is whole.
    bool step(qsizetype nodes);
    HeadlineTree &tree() { return m_tree; }
    // The headlines added so far.
    qint16 count() const { return qint16(m_n - 1); }

private:
    void keepUnshownMarks(const CutCategory &category);

    const QList<CutCategory> m_categories;
    const ReadListLookup m_isListed;
    const ShownForm m_shownForm;
    HeadlineTree m_tree;
    const HeadlineTree::Rebuild m_quiet{m_tree}; // nobody watches the tree while it grows
    TreeNode *m_root = nullptr;
    TreeNode *m_parent = nullptr; // of the category being added, once made
    qsizetype m_category = 0;
    qsizetype m_headline = 0;
    int m_n = 1; // the next headline's number, at most MaxHeadlines + 1
};
