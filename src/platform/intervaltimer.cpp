/*
 * Drives timeout() from a QBasicTimer, whose events arrive in timerEvent.
 */
#include "intervaltimer.h"

#include <QTimerEvent>

IntervalTimer::IntervalTimer(QObject *parent)
    : QObject(parent) {}

void IntervalTimer::setInterval(int milliseconds) {
    // A negative interval is stored as 0, so -5 stops the timer and interval() then reports 0.
    m_interval = milliseconds > 0 ? milliseconds : 0;
    if (m_interval == 0)
        m_timer.stop();
    else
        m_timer.start(m_interval, Qt::PreciseTimer, this);
}

void IntervalTimer::timerEvent(QTimerEvent *event) {
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    Q_EMIT timeout();
}
