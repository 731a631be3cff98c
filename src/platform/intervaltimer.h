#pragma once

#include <QObject>
#include <QTimer>

// A timer whose interval 0 means stopped (a QTimer with interval 0 would fire continuously).
// Setting a non-zero interval (re)starts it.
class IntervalTimer : public QObject {
    Q_OBJECT
public:
    explicit IntervalTimer(QObject *parent = nullptr);

    void setInterval(int milliseconds);
    int interval() const { return m_interval; }
    bool isRunning() const { return m_timer.isActive(); }

Q_SIGNALS:
    void timeout();

private:
    QTimer m_timer;
    int m_interval = 0;
};
