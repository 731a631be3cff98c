#pragma once

#include <QBasicTimer>
#include <QObject>

// Smooth scrolling: between two ticks the caption goes on in steps of one pixel, so the text
// glides at the tick's average speed instead of jumping a whole step at each tick. The tick
// itself still places the caption where its arithmetic says; the steps only fill the time until
// the next tick.
class SmoothSteps : public QObject {
    Q_OBJECT
public:
    explicit SmoothSteps(QObject *parent = nullptr);

    // A tick has put the caption at `left` (pixels); until the next tick, `intervalMs` later, it
    // moves on towards `left - distance`, one pixel a step, stopping a pixel short: the next
    // tick takes the last step itself.
    void start(int left, int distance, int intervalMs);
    // Called on every tick: a timer not running costs one test.
    void stop() {
        if (m_timer.isActive())
            m_timer.stop();
    }
    bool isActive() const { return m_timer.isActive(); }

Q_SIGNALS:
    void step(int left);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
    int m_left = 0;
    int m_stepsLeft = 0;
};
