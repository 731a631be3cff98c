#include "platform/intervaltimer.h"

#include <QObject>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int WaitMs = 5000;
} // namespace

class TestIntervalTimer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ticksUntilIntervalZero();
    void otherTimersOfTheObjectAreNotTicks();
};

// Interval 0 (or below) stops it, where a plain timer would fire on every turn of the loop.
void TestIntervalTimer::ticksUntilIntervalZero() {
    IntervalTimer timer;
    QVERIFY(!timer.isRunning());
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    timer.setInterval(5);
    QVERIFY(timer.isRunning());
    QVERIFY(ticks.wait(WaitMs));
    QVERIFY(ticks.wait(WaitMs)); // it goes on ticking
    timer.setInterval(-3);
    QVERIFY(!timer.isRunning());
    QCOMPARE(timer.interval(), 0);
    const auto stoppedAt = ticks.count();
    QTest::qWait(50);
    QCOMPARE(ticks.count(), stoppedAt);
}

// Other timers of the same object are not its ticks.
void TestIntervalTimer::otherTimersOfTheObjectAreNotTicks() {
    IntervalTimer timer;
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    const int other = timer.startTimer(1);
    QTest::qWait(40);
    timer.killTimer(other);
    QCOMPARE(ticks.count(), 0);
}

QTEST_GUILESS_MAIN(TestIntervalTimer)
#include "tst_intervaltimer.moc"
