/*
 * Draws a one-pixel line along the bottom of a rectangle, as long as the share done. setProgress
 * stores the counts and lineRect turns them into a geometry, an empty one hiding the line. A
 * resize of the parent repeats this through follow.
 */
#include "progressline.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

ProgressLine::ProgressLine(QWidget *parent, std::function<QRect()> edge,
                           std::function<QColor()> colour)
    : QWidget(parent)
    , m_edge(std::move(edge))
    , m_colour(std::move(colour)) {
    // Qt erases nothing beneath, so paintEvent has to fill the whole exposed rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents); // a press on it is the bar's
    hide();
    if (parent)
        parent->installEventFilter(this);
}

void ProgressLine::setProgress(qsizetype done, qsizetype total) {
    // A negative total counts as 0, which keeps clamp's bounds in order.
    m_done = std::clamp<qsizetype>(done, 0, std::max<qsizetype>(total, 0));
    m_total = std::max<qsizetype>(total, 0);
    const QRect line = lineRect();
    if (line.isEmpty()) {
        hide();
        return;
    }
    if (line != geometry())
        setGeometry(line);
    if (isHidden()) {
        raise(); // over the drop-down button's bottom row too
        show();
    }
}

void ProgressLine::follow() {
    // A resize never brings back a hidden line.
    if (isHidden())
        return;
    setProgress(m_done, m_total);
    update();
}

// The part done of the edge's width, at least a pixel once the round runs.
QRect ProgressLine::lineRect() const {
    const QRect edge = m_edge();
    if (m_total <= 0 || edge.width() <= 0)
        return {};
    // Multiplied before dividing: 1 of 4 on a width of 300 gives 75, 0 of 4 gives 1.
    const qsizetype width = std::max<qsizetype>(1, qsizetype(edge.width()) * m_done / m_total);
    return {edge.left(), edge.bottom(), int(width), 1};
}

void ProgressLine::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), m_colour());
}

bool ProgressLine::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}
