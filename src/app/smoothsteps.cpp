#include "smoothsteps.h"

SmoothSteps::SmoothSteps(QObject *parent)
    : QObject(parent) {
    // Coarse timers may fire 5 % late and bunch steps together; the eye sees that as judder.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SmoothSteps::next);
}

void SmoothSteps::start(int left, int distance, int intervalMs) {
    m_left = left;
    m_stepsLeft = distance - 1;
    if (m_stepsLeft < 1 || intervalMs < distance) {
        m_timer.stop(); // a step of one pixel a tick, or faster than a millisecond a pixel
        return;
    }
    m_timer.start(intervalMs / distance);
}

void SmoothSteps::stop() {
    m_timer.stop();
}

void SmoothSteps::next() {
    Q_EMIT step(--m_left);
    if (--m_stepsLeft <= 0)
        m_timer.stop();
}
