/*
 * Fills a framed box with one colour and turns a left click, Space, Return or Enter into the Click
 * signal. setColour keeps the colour in two forms: the number that colour() hands back and the
 * palette's Window entry that paints the box. A mouse press is remembered in m_pressed until the
 * next release uses it up.
 */
#include "colourswatch.h"

#include "settings/colours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

ColourSwatch::ColourSwatch(QWidget *parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    // A tab stop like the button beside it: Space or Enter asks for a colour.
    setFocusPolicy(Qt::StrongFocus);
    setColour(0);
}

void ColourSwatch::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // An accepted Enter stops here; passed on to a parent dialog it would press the default
        // button.
        event->accept();
        Q_EMIT Click();
        return;
    }
    QFrame::keyPressEvent(event);
}

void ColourSwatch::paintEvent(QPaintEvent *event) {
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = contentsRect().adjusted(2, 2, -2, -2);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

void ColourSwatch::setColour(qint32 bgr) {
    m_colour = bgr;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colours::toQColor(bgr));
    setPalette(palette);
}

void ColourSwatch::mousePressEvent(QMouseEvent *event) {
    m_pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

// Like a button: the click counts when the left button is released over the swatch.
void ColourSwatch::mouseReleaseEvent(QMouseEvent *event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    // Emitted last, so a slot that stays busy finds the press already cleared.
    if (click)
        Q_EMIT Click();
}
