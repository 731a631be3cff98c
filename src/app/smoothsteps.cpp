#include "smoothsteps.h"

#include <QTimerEvent>

SmoothSteps::SmoothSteps(QObject *parent)
    : QObject(parent) {}

void SmoothSteps::start(int left, int distance, int intervalMs) {
    m_left = left;
    m_stepsLeft = distance - 1;
    if (m_stepsLeft < 1 || intervalMs < distance) {
        m_timer.stop(); // a step of one pixel a tick, or faster than a millisecond a pixel
        return;
    }
    // Coarse timers may fire 5 % late and bunch steps together; the eye sees that as judder.
    m_timer.start(intervalMs / distance, Qt::PreciseTimer, this);
}

void SmoothSteps::timerEvent(QTimerEvent *event) {
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    Q_EMIT step(--m_left);
    if (--m_stepsLeft <= 0)
        m_timer.stop();
}
