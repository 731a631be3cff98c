/*
 * Makes the tree view the first time the pane's rectangle overlaps its parent's, then shows or
 * hides it as that overlap comes and goes. The pane's own moves and resizes and the parent's
 * resize and show events lead to followSight(), which acts only on a change.
 */
#include "treeviewpane.h"

#include "app/headlinetreeview.h"

#include <QEvent>

TreeViewPane::TreeViewPane(HeadlineTree *tree, QWidget *parent)
    : QWidget(parent)
    , m_tree(tree) {
    // Resizing the parent can uncover the pane while its own geometry stays the same, so it would
    // get no event itself.
    if (parent)
        parent->installEventFilter(this);
}

HeadlineTreeView *TreeViewPane::view() {
    if (!m_view) {
        m_view = new HeadlineTreeView(m_tree, this);
        m_view->setGeometry(rect());
        setFocusProxy(m_view);
        m_view->setVisible(inSight());
        Q_EMIT viewMade(m_view);
    }
    return m_view;
}

bool TreeViewPane::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        followSight();
    return QWidget::eventFilter(watched, event);
}

void TreeViewPane::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    followSight();
}

void TreeViewPane::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
    followSight();
}

bool TreeViewPane::inSight() const {
    return parentWidget() && parentWidget()->rect().intersects(geometry());
}

// A closed list hides its view as well, so that a rebuild does not lay out rows nobody sees.
void TreeViewPane::followSight() {
    const bool shown = inSight();
    if (!m_view) {
        if (shown) {
            view();
            Q_EMIT cameIntoSight();
        }
        return;
    }
    // isVisibleTo(this) leaves out whether the window is shown, so a hidden window does not make
    // an open list look closed.
    if (m_view->isVisibleTo(this) == shown)
        return;
    m_view->setVisible(shown);
    if (shown)
        Q_EMIT cameIntoSight();
}
