#pragma once

#include "headlines/headlinekeys.h"
#include "headlines/headlinemark.h"
#include "headlines/storedsummary.h"
#include "headlines/stringhash.h"
#include "headlines/unsavedreadmarks.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

// The grey of a read headline, 0x00BBGGRR: RGB(100,100,100).
inline constexpr qint32 ReadColour = 0x646464;

// The keys of the pictures in ImageList1.
namespace NodeImage {
inline const QString Yahoo = QStringLiteral("Yahoo");
inline const QString ImageData = QStringLiteral("ImageData");
inline const QString Look = QStringLiteral("Look");
// The root of a tree built from the sources file: the program's own picture, not the portal's.
inline const QString Program = QStringLiteral("Program");
} // namespace NodeImage

// One node of the headline tree. The root, the categories and the headlines all use it; a
// headline is told apart only by its non-empty Tag (the article address).
struct TreeNode {
    QString Key;
    QString Text;
    QString Image;
    QString Tag;
    // What the bar and the tree draw when it differs from Text: a page's title holds character
    // references ("&amp;") that are shown decoded, while Text keeps the page's own form for the
    // read lists. Null: Text is drawn (an empty text that is not null is shown empty: a title
    // of controls alone).
    QString Shown;
    QString ToolTip; // a tip of its own (a failed category's reason); see HeadlineTree::tip
    // What a feed tells of a headline beside its title, shared with the fetched lists: the tip
    // is made from them when it is asked for, since most headlines' tips are never shown.
    StoredSummary Summary;
    QDateTime Published;
    // What the category's read list names the headline by when that is not its Text (a feed
    // item without a title, whose Text is cut from its post: its address). Empty: Text.
    QString ReadKey;
    std::optional<qint32> ForeColor; // unset: the tree's default text colour
    HeadlineMark Mark;               // a rule's highlight, drawn over the colours above
    bool Bold = false;
    bool Expanded = false;
    TreeNode *Parent = nullptr;

    std::vector<TreeNode *> children;
    int index = 0; // 1-based position in insertion order
    int row = 0;   // position among its parent's children
};

// The one store of the headlines of the last fetch. Views show it and follow its signals;
// every other part reads and changes the headlines through it.
//
// Structural changes (clear, add) are announced as a rebuild: aboutToRebuild() before the first
// change, rebuilt() after the last. A Rebuild guard groups many changes into one announcement.
class HeadlineTree : public QObject {
    Q_OBJECT
public:
    explicit HeadlineTree(QObject *parent = nullptr);
    ~HeadlineTree() override;

    // Remove every node.
    void clear();
    // Takes over the nodes of a tree built apart, announced as one rebuild, and hands it these
    // nodes in exchange (so that they can be freed later); the selection is cleared in both.
    void takeOver(HeadlineTree &built);
    // Room for this many headlines, so a large rebuild does not grow their index step by step.
    void reserve(qsizetype headlines) { m_headlines.reserve(size_t(headlines)); }
    // Add a node as the last top-level node (empty relativeKey) or as the last child of the node
    // with relativeKey. nullptr when the key is already in the tree or the relative is missing.
    // The new node's three texts come named (tree.add(parent, {.key = ..., .text = ...,
    // .image = ...})), so that two of them cannot change places unnoticed.
    struct NewNode {
        QString key;
        QString text;
        QString image;
    };
    TreeNode *add(const QString &relativeKey, const NewNode &node);
    TreeNode *add(TreeNode *relative, const NewNode &node);

    // The node with that key; nullptr when there is none.
    TreeNode *node(const QString &key) const;
    // The key of headline n, "#" + n in plain digits, and its node (nullptr when there is none).
    static QString headlineKey(int n) { return HeadlineKeys::key(n); }
    TreeNode *headline(int n) const;
    // The node at a 1-based index in insertion order; nullptr outside 1..count().
    TreeNode *node(int index) const;
    int count() const { return int(m_nodes.size()); }
    const std::vector<TreeNode *> &topLevel() const { return m_topLevel; }

    TreeNode *selectedItem() const { return m_selected; }
    void setSelectedItem(TreeNode *node);

    void setExpanded(TreeNode *node, bool expanded);
    // Expands every node, in index order, announced once by allExpanded().
    void expandAll();
    // The read mark: ReadColour, then the image "Look".
    void markRead(TreeNode *node);
    // A new text for a node, announced as a change of it.
    void setText(TreeNode *node, const QString &text);

    static bool isHeadline(const TreeNode *node) { return node && !node->Tag.isEmpty(); }
    static const QString &shownText(const TreeNode &node) {
        return node.Shown.isNull() ? node.Text : node.Shown;
    }
    // The node's tip: its own, else a headline's date and summary (the date in the system's
    // short format, then the summary), without direction controls; empty when it has none.
    static QString tip(const TreeNode &node);
    static bool isRead(const TreeNode *node) { return node && node->ForeColor == ReadColour; }
    // The line of the category's read list that names the headline.
    static const QString &readListKey(const TreeNode &node) {
        return node.ReadKey.isEmpty() ? node.Text : node.ReadKey;
    }

    // Marks whose read list could not be written; they outlive every rebuild.
    UnsavedReadMarks &unsavedMarks() { return m_unsaved; }
    const UnsavedReadMarks &unsavedMarks() const { return m_unsaved; }

    // Titles whose read state a server keeps (an account's), by category key (categoryKey()):
    // they stay out of the read lists. They go with the nodes: clear() forgets them.
    void setKeptElsewhere(QHash<QString, QSet<QString>> titles) { m_keptElsewhere = titles; }
    bool isKeptElsewhere(const QString &categoryKey, const QString &title) const;

    // Read marks of headlines the last fetch of a category had but the tree does not show (past
    // the tree's limit), by category name, as their read list names them: a rewrite of the list
    // keeps them. They go with the nodes: clear() forgets them.
    void keepUnshownMark(const QString &category, const QString &key) {
        m_unshownMarks[category].append(key);
    }
    QStringList unshownMarks(const QString &category) const {
        return m_unshownMarks.value(category);
    }

    // Groups structural changes into one rebuild announcement; may be nested.
    class Rebuild {
    public:
        explicit Rebuild(HeadlineTree &tree);
        ~Rebuild();
        Rebuild(const Rebuild &) = delete;
        Rebuild &operator=(const Rebuild &) = delete;

    private:
        HeadlineTree &m_tree;
    };

Q_SIGNALS:
    void aboutToRebuild();
    void rebuilt();
    // Text, picture, colour or boldness of a node changed.
    void nodeChanged(TreeNode *node);
    void expansionChanged(TreeNode *node);
    void allExpanded();
    void selectionChanged(TreeNode *node);

private:
    void beginRebuild();
    void endRebuild();
    bool rebuilding() const { return m_rebuildDepth > 0; }
    TreeNode *indexed(int n) const;            // in m_headlines; nullptr for 0 or beyond
    TreeNode *keyed(const QString &key) const; // in m_byKey

    std::deque<TreeNode> m_nodes; // stable addresses, insertion order
    std::vector<TreeNode *> m_topLevel;
    std::unordered_map<QString, TreeNode *, StringHash> m_byKey; // all but those in m_headlines
    // Headline n at n - 1, for the keys added in that order ("#1", "#2", ...), which is how a
    // rebuild adds them: they need no slot in m_byKey.
    std::vector<TreeNode *> m_headlines;
    TreeNode *m_selected = nullptr;
    int m_rebuildDepth = 0;
    UnsavedReadMarks m_unsaved;
    QHash<QString, QSet<QString>> m_keptElsewhere;
    QHash<QString, QStringList> m_unshownMarks;
};
