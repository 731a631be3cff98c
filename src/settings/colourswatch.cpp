/*
 * Shows one stored colour as a sunken panel and reports a left click on it; the settings dialog
 * reads the colour back when its edits are applied.
 */
#include "colourswatch.h"

#include "colours.h"

#include <QMouseEvent>

ColourSwatch::ColourSwatch(QWidget *parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setColour(0);
}

void ColourSwatch::setColour(qint32 bgr) {
    m_colour = bgr;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colours::toQColor(bgr));
    setPalette(palette);
}

void ColourSwatch::mousePressEvent(QMouseEvent *event) {
    // Each press rewrites the flag, so pressing another button while the left one is held cancels
    // the click.
    m_pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

// Like a button: the click counts when the left button is released over the swatch.
void ColourSwatch::mouseReleaseEvent(QMouseEvent *event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    if (click)
        Q_EMIT Click();
}
