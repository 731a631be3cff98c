/*
 * Holds the full text in m_text and shows a cut of it, made anew on each setStatus() and each
 * resize, so that a widened line regains what was elided.
 */
#include "statusline.h"

StatusLine::StatusLine(Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent)
    , m_mode(mode) {
    // Left to itself, QLabel would render a text that looks like markup.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StatusLine::setStatus(const QString &text) {
    m_text = text;
    setToolTip(text);
    showElided();
}

QSize StatusLine::sizeHint() const {
    return minimumSizeHint();
}

QSize StatusLine::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

void StatusLine::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    showElided();
}

void StatusLine::showElided() {
    setText(fontMetrics().elidedText(m_text, m_mode, contentsRect().width()));
}
