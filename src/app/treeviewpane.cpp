/*
 * Holds the headline tree's view and, above it, a search line, both made only when first needed.
 * Moves and resizes of the pane, and the parent's resizing or showing, lead to followSight(),
 * which shows or hides the view as the pane enters or leaves the parent's area. While a search is
 * open, typed text goes from the line to the search, and its matches come back to the view and the
 * count. The search object exists only from openSearch() to closeSearch(); the line is kept and
 * used again.
 */
#include "treeviewpane.h"

#include "app/headlinetreeview.h"
#include "app/searchline.h"
#include "headlines/headlinesearch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

TreeViewPane::TreeViewPane(HeadlineTree *tree, QWidget *parent)
    : QWidget(parent)
    , m_tree(tree) {
    if (parent)
        parent->installEventFilter(this);
}

TreeViewPane::~TreeViewPane() = default;

HeadlineTreeView *TreeViewPane::view() {
    if (!m_view) {
        m_view = new HeadlineTreeView(m_tree, this);
        // Needs m_view set, as layOut() does nothing without it. viewMade comes last, when the
        // view is placed and connected.
        layOut();
        setFocusProxy(m_view);
        m_view->setVisible(inSight());
        connect(m_view, &HeadlineTreeView::SearchTyped, this, &TreeViewPane::openSearch);
        connect(m_view, &HeadlineTreeView::SearchCancelled, this, &TreeViewPane::closeSearch);
        Q_EMIT viewMade(m_view);
    }
    return m_view;
}

void TreeViewPane::openSearch(const QString &typed) {
    view();
    if (!m_line) {
        m_line = new SearchLine(this);
        connect(m_line, &SearchLine::textChanged, this, &TreeViewPane::searchFor);
        connect(m_line, &SearchLine::cancelled, this, &TreeViewPane::closeSearch);
        connect(m_line, &SearchLine::entered, m_view, &HeadlineTreeView::openSelected);
        // Sent, not posted: the event belongs to the delivery under way and would be gone by the
        // next turn of the event loop.
        connect(m_line, &SearchLine::moveKey, m_view,
                [this](QKeyEvent *event) { QCoreApplication::sendEvent(m_view, event); });
    }
    if (!m_search) {
        m_search = std::make_unique<HeadlineSearch>(m_tree);
        connect(m_search.get(), &HeadlineSearch::matchesChanged, this, &TreeViewPane::showMatches);
        m_line->clearQuietly();
        m_line->hideCount();
        m_line->show();
        m_view->setSearchOpen(true);
        // Comes after m_search is set, since layOut() gives the line room only while a search
        // exists.
        layOut();
    }
    m_line->focusLine();
    // Typed last, because searchFor() drops text that arrives without a search.
    if (!typed.isEmpty())
        m_line->type(typed);
}

void TreeViewPane::closeSearch() {
    if (!m_search)
        return;
    // Read before the line is hidden, which takes the focus away from it.
    const bool hadFocus = m_line->hasFocus() || m_line->isAncestorOf(focusWidget());
    m_search.reset();
    m_line->clearQuietly();
    m_line->hide();
    m_view->setSearchOpen(false);
    layOut();
    m_view->showMatches(nullptr);
    if (hadFocus)
        m_view->setFocus(Qt::OtherFocusReason);
}

void TreeViewPane::searchFor(const QString &text) {
    if (m_search)
        m_search->setQuery(text);
}

void TreeViewPane::showMatches() {
    // An open search without an active query puts the full list back.
    if (!m_search->isActive()) {
        m_line->hideCount();
        if (m_view->showsMatches())
            m_view->showMatches(nullptr);
        return;
    }
    m_line->showCount(qsizetype(m_search->matches().size()), !m_search->isComplete());
    m_view->showMatches(&m_search->matches());
}

void TreeViewPane::layOut() {
    if (!m_view)
        return;
    const bool line = m_line && m_search;
    const int lineHeight = line ? m_line->sizeHint().height() : 0;
    if (line)
        m_line->setGeometry(0, 0, width(), lineHeight);
    // In a pane 20 pixels high under a line of 30 the view gets height 0, not -10.
    m_view->setGeometry(0, lineHeight, width(), qMax(0, height() - lineHeight));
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
    layOut();
    followSight();
}

bool TreeViewPane::inSight() const {
    // Both rectangles are in the parent's coordinates. In a parent 100 pixels high, a pane whose
    // top is at 99 is in sight, and one at 100 is not.
    return parentWidget() && parentWidget()->rect().intersects(geometry());
}

// A closed list hides its view as well, so that a rebuild does not lay out rows nobody sees; a
// search ends with it.
void TreeViewPane::followSight() {
    const bool shown = inSight();
    if (!m_view) {
        if (shown) {
            // view() sets the new view's visibility itself, so only the signal is left to send.
            view();
            Q_EMIT cameIntoSight();
        }
        return;
    }
    // Compares with the view's own state relative to the pane, so repeated moves and resizes send
    // no second cameIntoSight.
    if (m_view->isVisibleTo(this) == shown)
        return;
    if (!shown)
        closeSearch();
    m_view->setVisible(shown);
    if (shown)
        Q_EMIT cameIntoSight();
}
