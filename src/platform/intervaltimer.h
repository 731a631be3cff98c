#pragma once

#include <QBasicTimer>
#include <QObject>

// A timer whose interval 0 means stopped (a QTimer with interval 0 would fire continuously).
// Setting a non-zero interval (re)starts it.
//
// The ticker's timer fires up to a hundred times a second: it takes the timer event itself and
// emits timeout() once, where a QTimer inside would emit its own signal to be relayed.
class IntervalTimer : public QObject {
    Q_OBJECT
public:
    explicit IntervalTimer(QObject *parent = nullptr);

    void setInterval(int milliseconds);
    int interval() const { return m_interval; }
    bool isRunning() const { return m_timer.isActive(); }

Q_SIGNALS:
    void timeout();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
    int m_interval = 0;
};
