#include "headlinetreeview.h"

#include "headlines/headlinetree.h"
#include "headlines/headlinetreemodel.h"
#include "headlines/imagelist.h"

#include <QKeyEvent>
#include <QMouseEvent>

HeadlineTreeView::HeadlineTreeView(HeadlineTree *tree, QWidget *parent)
    : QTreeView(parent)
    , m_tree(tree)
    , m_model(new HeadlineTreeModel(tree, this)) {
    setHeaderHidden(true);
    setUniformRowHeights(true); // keeps the layout of ten thousand rows quick
    setIconSize(QSize(ImageList1::PictureSize, ImageList1::PictureSize));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setModel(m_model);
    connectTree();
    followRebuild(); // a view made after the tree was filled shows it as it stands
}

QModelIndex HeadlineTreeView::indexOf(const TreeNode *node) const {
    return m_model->indexOf(node);
}

void HeadlineTreeView::connectTree() {
    connect(m_model, &QAbstractItemModel::modelReset, this, &HeadlineTreeView::followRebuild);
    connect(m_tree, &HeadlineTree::expansionChanged, this, &HeadlineTreeView::followExpansion);
    connect(m_tree, &HeadlineTree::allExpanded, this, &HeadlineTreeView::expandEverything);
    connect(m_tree, &HeadlineTree::selectionChanged, this, &HeadlineTreeView::followSelection);
    // Nodes opened or closed among a search's matches are the view's alone.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (m_tree && !showsMatches())
            m_tree->setExpanded(m_model->nodeOf(index), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (m_tree && !showsMatches())
            m_tree->setExpanded(m_model->nodeOf(index), false);
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (m_tree)
                    m_tree->setSelectedItem(m_model->nodeOf(current));
            });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (TreeNode *node = m_model->nodeOf(index))
            Q_EMIT NodeClick(node);
    });
}

// A rebuild starts collapsed and unselected; take over whatever the tree says. A closed list
// takes it over when it opens: the rows of ten thousand open headlines cost megabytes and
// milliseconds to lay out, and nobody sees them while the list is closed.
void HeadlineTreeView::followRebuild() {
    if (!m_tree)
        return;
    m_followWhenShown = !isVisible();
    if (m_followWhenShown)
        return;
    if (showsMatches())
        return followMatches();
    int expanded = 0;
    for (int i = 1; i <= m_tree->count(); ++i)
        expanded += m_tree->node(i)->Expanded ? 1 : 0;
    if (expanded > 0 && expanded == m_tree->count()) {
        expandEverything();
    } else {
        for (int i = 1; expanded > 0 && i <= m_tree->count(); ++i) {
            if (m_tree->node(i)->Expanded)
                setExpanded(indexOf(m_tree->node(i)), true);
        }
    }
    followSelection(m_tree->selectedItem());
}

void HeadlineTreeView::followExpansion(TreeNode *node) {
    if (m_followWhenShown || showsMatches())
        return;
    setExpanded(indexOf(node), node->Expanded);
}

// Laying out ten thousand open rows takes milliseconds. With a layout pending, expand() only
// notes the node, so the layout runs once, on a turn of its own after the rebuild that asked.
void HeadlineTreeView::expandEverything() {
    if (!isVisible()) {
        m_followWhenShown = true;
        return;
    }
    if (showsMatches())
        return; // the tree's flags are set; the view takes them over when the search ends
    scheduleDelayedItemsLayout();
    for (int i = 1; i <= m_tree->count(); ++i) {
        const TreeNode *node = m_tree->node(i);
        if (!node->children.empty())
            expand(indexOf(node));
    }
}

void HeadlineTreeView::followSelection(TreeNode *node) {
    const QModelIndex index = indexOf(node);
    if (index == currentIndex())
        return;
    if (index.isValid())
        setCurrentIndex(index);
    else
        selectionModel()->clear();
}

bool HeadlineTreeView::showsMatches() const {
    return m_model->showsPart();
}

void HeadlineTreeView::showMatches(const std::vector<TreeNode *> *matches) {
    const bool ending = !matches && showsMatches();
    m_model->showOnly(matches); // announced as a reset, which followRebuild takes up
    if (ending && m_tree)
        bringIntoSight(m_tree->selectedItem());
}

// Every match in sight under its open category; the selection stays where the user put it when
// that is still shown, else goes to the first match, and to none when nothing matches (so that
// Enter and the menu never open a headline the list does not show).
void HeadlineTreeView::followMatches() {
    // One layout for the rows of every match, run when the selection asks for it: with a layout
    // pending, expand() only notes the node (see expandEverything).
    scheduleDelayedItemsLayout();
    expandShownParents(QModelIndex());
    QModelIndex pick = indexOf(m_tree->selectedItem());
    if (!HeadlineTree::isHeadline(m_model->nodeOf(pick))) {
        pick = m_model->index(0, 0);
        while (pick.isValid() && !HeadlineTree::isHeadline(m_model->nodeOf(pick)))
            pick = m_model->index(0, 0, pick);
    }
    if (pick.isValid()) {
        setCurrentIndex(pick);
        scrollTo(pick);
    } else {
        m_tree->setSelectedItem(nullptr);
    }
}

// The nodes above the matches: the headlines, which have no children, are not visited.
void HeadlineTreeView::expandShownParents(const QModelIndex &parent) {
    const int rows = m_model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        if (m_model->nodeOf(index)->children.empty())
            continue;
        expand(index);
        expandShownParents(index);
    }
}

// The headline found stays in sight when the whole tree comes back: its category is opened as
// a click on it would.
void HeadlineTreeView::bringIntoSight(const TreeNode *node) {
    if (!node)
        return;
    for (const TreeNode *above = node->Parent; above; above = above->Parent) {
        if (!above->Expanded)
            expand(indexOf(above));
    }
    scrollTo(indexOf(node));
}

void HeadlineTreeView::showEvent(QShowEvent *event) {
    QTreeView::showEvent(event);
    if (m_followWhenShown)
        followRebuild();
}

void HeadlineTreeView::mousePressEvent(QMouseEvent *event) {
    // Only the left button selects: the tree's menu acts on the selection, never on the node
    // under a right-click.
    if (event->button() == Qt::LeftButton)
        QTreeView::mousePressEvent(event);
    else
        event->accept();
    Q_EMIT MouseDown(event->button());
}

void HeadlineTreeView::mouseDoubleClickEvent(QMouseEvent *event) {
    // The second press of a double-click with another button is one more press.
    if (event->button() != Qt::LeftButton)
        return mousePressEvent(event);
    QTreeView::mouseDoubleClickEvent(event);
    Q_EMIT DblClick();
}

// Typing looks for a headline, with the keys the list has uses for left to it: the arrows and
// the other moves, Enter, the menu keys, space, and "+", "-" and "*", which open and close
// nodes.
bool HeadlineTreeView::handleSearchKey(QKeyEvent *event) {
    if (event->matches(QKeySequence::Find)) {
        Q_EMIT SearchTyped(QString());
        return true;
    }
    if (event->key() == Qt::Key_Escape && m_searchOpen) {
        Q_EMIT SearchCancelled();
        return true;
    }
    const QString text = event->text();
    const bool command =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (command || text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace() ||
        text == u"+" || text == u"-" || text == u"*")
        return false;
    Q_EMIT SearchTyped(text);
    return true;
}

void HeadlineTreeView::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if (handleSearchKey(event)) {
        event->accept();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        Q_EMIT EnterPressed();
    } else if (key == Qt::Key_Menu ||
               (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        event->accept();
        const QRect row = visualRect(currentIndex());
        const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
        Q_EMIT MenuRequested(viewport()->mapToGlobal(at));
    } else {
        QTreeView::keyPressEvent(event);
    }
}
