#include "headlinetreemodel.h"

#include "headlines/displaytext.h"
#include "headlines/headlinetree.h"
#include "headlines/imagelist.h"
#include "settings/colours.h"

#include <QBrush>
#include <QFont>
#include <QPixmap>

HeadlineTreeModel::HeadlineTreeModel(HeadlineTree *tree, QObject *parent)
    : QAbstractItemModel(parent)
    , m_tree(tree) {
    for (const QString &key : ImageList1::keys())
        m_icons.insert(key, QIcon(QPixmap::fromImage(ImageList1::picture(key))));
    connect(tree, &HeadlineTree::aboutToRebuild, this, &HeadlineTreeModel::beginResetModel);
    connect(tree, &HeadlineTree::rebuilt, this, &HeadlineTreeModel::endResetModel);
    connect(tree, &HeadlineTree::nodeChanged, this, &HeadlineTreeModel::refresh);
    // The window may destroy the tree before its view.
    connect(tree, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

TreeNode *HeadlineTreeModel::nodeOf(const QModelIndex &index) const {
    return index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : nullptr;
}

QModelIndex HeadlineTreeModel::indexOf(const TreeNode *node) const {
    return node ? createIndex(node->row, 0, const_cast<TreeNode *>(node)) : QModelIndex();
}

QModelIndex HeadlineTreeModel::index(int row, int column, const QModelIndex &parent) const {
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    const TreeNode *above = nodeOf(parent);
    return createIndex(row, 0,
                       above ? above->children[size_t(row)] : m_tree->topLevel()[size_t(row)]);
}

QModelIndex HeadlineTreeModel::parent(const QModelIndex &child) const {
    const TreeNode *node = nodeOf(child);
    return node ? indexOf(node->Parent) : QModelIndex();
}

int HeadlineTreeModel::rowCount(const QModelIndex &parent) const {
    if (parent.column() > 0)
        return 0;
    const TreeNode *node = nodeOf(parent);
    if (node)
        return int(node->children.size());
    return m_tree ? int(m_tree->topLevel().size()) : 0;
}

int HeadlineTreeModel::columnCount(const QModelIndex &) const {
    return 1;
}

QVariant HeadlineTreeModel::data(const QModelIndex &index, int role) const {
    const TreeNode *node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText::drawn(HeadlineTree::shownText(*node));
    case Qt::ToolTipRole: {
        const QString tip = HeadlineTree::tip(*node);
        return DisplayText::drawn(tip.isEmpty() ? HeadlineTree::shownText(*node) : tip);
    }
    case Qt::DecorationRole:
        return m_icons.value(node->Image);
    case Qt::ForegroundRole:
        if (node->ForeColor)
            return QBrush(Colours::toQColor(*node->ForeColor));
        if (const auto highlight = highlightOf(*node))
            return QBrush(QColor(*highlight));
        return {};
    case Qt::FontRole: {
        if (!node->Bold && !(highlightOf(*node) && node->Mark.bold))
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}

std::optional<QRgb> HeadlineTreeModel::highlightOf(const TreeNode &node) {
    const auto action = node.Mark.action;
    if ((action != HeadlineMark::Action::Highlight && action != HeadlineMark::Action::Notify) ||
        HeadlineTree::isRead(&node))
        return std::nullopt;
    return qRgb(int(node.Mark.colour >> 16) & 0xFF, int(node.Mark.colour >> 8) & 0xFF,
                int(node.Mark.colour) & 0xFF);
}

Qt::ItemFlags HeadlineTreeModel::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void HeadlineTreeModel::refresh(TreeNode *node) {
    const QModelIndex at = indexOf(node);
    Q_EMIT dataChanged(at, at);
}
