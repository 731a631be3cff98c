#include "tickerlabel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TickerLabel::TickerLabel(QWidget *parent)
    : QWidget(parent) {
    // Every pixel is painted by the label, which lets the window blit it when it moves.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitToText();
}

void TickerLabel::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    fitToText();
}

QColor TickerLabel::foreColor() const {
    return palette().color(QPalette::WindowText);
}
QColor TickerLabel::backColor() const {
    return palette().color(QPalette::Window);
}
void TickerLabel::setForeColor(const QColor &colour) {
    setColour(QPalette::WindowText, colour);
}
void TickerLabel::setBackColor(const QColor &colour) {
    setColour(QPalette::Window, colour);
}

void TickerLabel::setColour(QPalette::ColorRole role, const QColor &colour) {
    QPalette p = palette();
    p.setColor(role, colour);
    setPalette(p);
}

void TickerLabel::fitToText() {
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(m_text), metrics.height());
    m_rendered = QPixmap();
    update();
}

void TickerLabel::paintEvent(QPaintEvent *) {
    const qreal ratio = devicePixelRatioF();
    if (m_rendered.isNull() || m_rendered.size() != size() * ratio) {
        m_rendered = QPixmap(size() * ratio);
        m_rendered.setDevicePixelRatio(ratio);
        m_rendered.fill(backColor());
        QPainter text(&m_rendered);
        text.setFont(font());
        text.setPen(foreColor());
        text.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    }
    QPainter(this).drawPixmap(0, 0, m_rendered);
}

void TickerLabel::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        fitToText();
    else if (event->type() == QEvent::PaletteChange)
        m_rendered = QPixmap();
    QWidget::changeEvent(event);
}

void TickerLabel::mousePressEvent(QMouseEvent *event) {
    // Handled here: the press must not reach the window behind the label as well.
    event->accept();
    Q_EMIT MouseDown(event->button());
}

void TickerLabel::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}
