/*
 * Gives item views the tree's nodes as model indexes, each carrying its TreeNode pointer.
 * childrenOf() and shownRow() choose between the whole tree and the part set by showOnly(), and
 * index(), parent() and rowCount() rest on these two, so they agree in either state. The part's
 * tables are looked up by a node's index, which holds for one build of the tree only, so a rebuild
 * empties them. The reset opened by aboutToRebuild() is closed by rebuilt().
 */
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
    // The part is emptied, not dropped, so showsPart() stays true and the views do not jump to the
    // whole tree. Its tables have no entries then, and shownRow() answers -1 for every node.
    connect(tree, &HeadlineTree::aboutToRebuild, this, [this] {
        beginResetModel();
        if (m_part)
            m_part.emplace(); // its nodes go with the rebuild
    });
    connect(tree, &HeadlineTree::rebuilt, this, &HeadlineTreeModel::endResetModel);
    connect(tree, &HeadlineTree::nodeChanged, this, &HeadlineTreeModel::refresh);
    // The window may destroy the tree before its view.
    connect(tree, &QObject::destroyed, this, [this] {
        beginResetModel();
        if (m_part)
            m_part.emplace();
        endResetModel();
    });
}

TreeNode *HeadlineTreeModel::nodeOf(const QModelIndex &index) const {
    return index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : nullptr;
}

QModelIndex HeadlineTreeModel::indexOf(const TreeNode *node) const {
    const int row = shownRow(node);
    return row >= 0 ? createIndex(row, 0, const_cast<TreeNode *>(node)) : QModelIndex();
}

int HeadlineTreeModel::shownRow(const TreeNode *node) const {
    if (!node)
        return -1;
    if (!m_part)
        return node->row;
    const auto at = size_t(node->index);
    if (at >= m_part->rowOf.size() || m_part->rowOf[at] < 0)
        return -1;
    // A node of another tree may have the same index: only the one shown there is this one.
    const int row = m_part->rowOf[at];
    const std::vector<TreeNode *> *siblings = childrenOf(node->Parent);
    return siblings && (*siblings)[size_t(row)] == node ? row : -1;
}

const std::vector<TreeNode *> *HeadlineTreeModel::childrenOf(const TreeNode *node) const {
    if (!m_part)
        return node ? &node->children : (m_tree ? &m_tree->topLevel() : nullptr);
    if (!node)
        return &m_part->topLevel;
    const auto at = size_t(node->index);
    if (at >= m_part->listOf.size() || m_part->listOf[at] < 0)
        return nullptr;
    return &m_part->children[size_t(m_part->listOf[at])];
}

QModelIndex HeadlineTreeModel::index(int row, int column, const QModelIndex &parent) const {
    // rowCount() is 0 where childrenOf() has no list, so the dereference below is reached only
    // with a list and a row inside it.
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    return createIndex(row, 0, (*childrenOf(nodeOf(parent)))[size_t(row)]);
}

void HeadlineTreeModel::showOnly(const std::vector<TreeNode *> *headlines) {
    // Compared by pointer, in order. A rebuild has emptied the stored list, so new nodes at old
    // addresses are not taken for the part already shown.
    if (headlines && m_part && m_part->headlines == *headlines)
        return;
    beginResetModel();
    if (headlines) {
        m_part.emplace();
        fillPart(*headlines);
    } else {
        m_part.reset();
    }
    endResetModel();
}

// The headlines and every node above them, each among its siblings in the tree's order. The
// headlines come in the tree's order, and a node's parents come before it in that order, so
// that adding each headline after the parents not yet shown keeps the order in every list.
void HeadlineTreeModel::fillPart(const std::vector<TreeNode *> &headlines) {
    if (!m_tree)
        return;
    m_part->headlines = headlines;
    // One slot more than there are nodes, because indexes start at 1; slot 0 stays -1.
    m_part->rowOf.assign(size_t(m_tree->count()) + 1, -1);
    m_part->listOf.assign(size_t(m_tree->count()) + 1, -1);
    for (TreeNode *node : headlines) {
        if (size_t(node->index) < m_part->rowOf.size())
            addToPart(node);
    }
}

// Places the parents first, by recursion, and stops at a node already placed. With a root of index
// 1, a category 2 below it and the category's matches 5 and 9, adding 5 gives 1, 2 and 5 row 0,
// each in its own list; adding 9 then finds 2 in place and gives 9 row 1.
void HeadlineTreeModel::addToPart(TreeNode *node) {
    Part &part = *m_part;
    if (part.rowOf[size_t(node->index)] >= 0)
        return;
    std::vector<TreeNode *> *siblings = &part.topLevel;
    if (TreeNode *parent = node->Parent) {
        addToPart(parent);
        int &list = part.listOf[size_t(parent->index)];
        if (list < 0) {
            list = int(part.children.size());
            part.children.emplace_back();
        }
        // Taken only after the recursion and the emplace_back(), since either can move the lists
        // held in part.children.
        siblings = &part.children[size_t(list)];
    }
    part.rowOf[size_t(node->index)] = int(siblings->size());
    siblings->push_back(node);
}

QModelIndex HeadlineTreeModel::parent(const QModelIndex &child) const {
    const TreeNode *node = nodeOf(child);
    return node ? indexOf(node->Parent) : QModelIndex();
}

int HeadlineTreeModel::rowCount(const QModelIndex &parent) const {
    if (parent.column() > 0)
        return 0;
    const std::vector<TreeNode *> *children = childrenOf(nodeOf(parent));
    return children ? int(children->size()) : 0;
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
        // A rule's boldness counts only while its highlight does, so it ends when the headline is
        // read; the node's own Bold stays.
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
    // The mark's colour has red in the high byte, unlike ReadColour: 0xFF8000 gives red 255, green
    // 128 and blue 0.
    return qRgb(int(node.Mark.colour >> 16) & 0xFF, int(node.Mark.colour >> 8) & 0xFF,
                int(node.Mark.colour) & 0xFF);
}

// A headline is a leaf, and says so: a view then skips asking for its children and whether it
// is open, which for tens of thousands of rows is most of the time their layout takes.
Qt::ItemFlags HeadlineTreeModel::flags(const QModelIndex &index) const {
    const TreeNode *node = nodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return HeadlineTree::isHeadline(node) ? flags | Qt::ItemNeverHasChildren : flags;
}

void HeadlineTreeModel::refresh(TreeNode *node) {
    // A node outside the part shown has no valid index, so its change is not announced.
    const QModelIndex at = indexOf(node);
    if (at.isValid())
        Q_EMIT dataChanged(at, at);
}
