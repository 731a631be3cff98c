#include "treeviewpane.h"

#include "app/headlinetreeview.h"

#include <QEvent>

TreeViewPane::TreeViewPane(HeadlineTree *tree, QWidget *parent)
    : QWidget(parent)
    , m_tree(tree) {
    if (parent)
        parent->installEventFilter(this);
}

HeadlineTreeView *TreeViewPane::view() {
    if (!m_view) {
        m_view = new HeadlineTreeView(m_tree, this);
        m_view->setGeometry(rect());
        setFocusProxy(m_view);
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        m_view->show();
        Q_EMIT viewMade(m_view);
    }
    return m_view;
}

bool TreeViewPane::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        makeViewWhenInSight();
    return QWidget::eventFilter(watched, event);
}

void TreeViewPane::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    makeViewWhenInSight();
}

void TreeViewPane::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
    makeViewWhenInSight();
}

void TreeViewPane::makeViewWhenInSight() {
    if (!m_view && parentWidget() && parentWidget()->rect().intersects(geometry()))
        view();
}
