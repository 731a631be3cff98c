#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <optional>
#include <vector>

class HeadlineTree;
struct TreeNode;

// Shows a HeadlineTree to item views: one column with the node's text, its picture from
// ImageList1, its colour and its boldness. Follows the tree's rebuilds and changes, and shows
// nothing once the tree is gone.
//
// It can show a part of the tree (a search's matches): the given headlines with the nodes
// above them, in the tree's order. The tree itself stays as it is.
class HeadlineTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit HeadlineTreeModel(HeadlineTree *tree, QObject *parent = nullptr);

    HeadlineTree *tree() const { return m_tree; }
    TreeNode *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(const TreeNode *node) const;

    // Shows only these headlines of the tree and the nodes above them; nullptr shows the whole
    // tree again. Announced as a reset, unless the part shown is that already (a search typed
    // on often finds the same). A rebuild of the tree keeps the part shown, empty, until the
    // next call.
    void showOnly(const std::vector<TreeNode *> *headlines);
    bool showsPart() const { return m_part.has_value(); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The colour a rule highlights the headline in, as the list and the bar draw it; none once
    // it is read, when it is grey like every read headline.
    static std::optional<QRgb> highlightOf(const TreeNode &node);

private:
    // The nodes a part shows, by parent, and each one's row there; both by the node's index.
    struct Part {
        std::vector<TreeNode *> topLevel;
        std::vector<std::vector<TreeNode *>> children; // the lists of the parents shown
        std::vector<int> listOf;                       // of a parent shown: its list; else -1
        std::vector<int> rowOf;                        // -1: not shown
        std::vector<TreeNode *> headlines;             // as given
    };
    void refresh(TreeNode *node);
    void fillPart(const std::vector<TreeNode *> &headlines);
    void addToPart(TreeNode *node);
    const std::vector<TreeNode *> *childrenOf(const TreeNode *node) const;
    int shownRow(const TreeNode *node) const;

    QPointer<HeadlineTree> m_tree;
    QHash<QString, QIcon> m_icons;
    std::optional<Part> m_part;
};
