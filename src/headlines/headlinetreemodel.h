#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <optional>

class HeadlineTree;
struct TreeNode;

// Shows a HeadlineTree to item views: one column with the node's text, its picture from
// ImageList1, its colour and its boldness. Follows the tree's rebuilds and changes, and shows
// nothing once the tree is gone.
class HeadlineTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit HeadlineTreeModel(HeadlineTree *tree, QObject *parent = nullptr);

    HeadlineTree *tree() const { return m_tree; }
    TreeNode *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(const TreeNode *node) const;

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
    void refresh(TreeNode *node);

    QPointer<HeadlineTree> m_tree;
    QHash<QString, QIcon> m_icons;
};
