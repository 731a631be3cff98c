/*
 * Holds Clock::now() against Qt's own clock and checks that an installed source replaces it until
 * an empty one is set.
 */
#include "platform/clock.h"

#include <QTest>

// The program's clock is the system's local time, whatever shortcut it takes to read it.
class TestClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void agreesWithTheSystemClock() {
        for (int i = 0; i < 3; ++i) {
            const QDateTime system = QDateTime::currentDateTime();
            const QDateTime ours = Clock::now();
            // The two clocks are read one after the other, so they may differ a little.
            QVERIFY(qAbs(system.msecsTo(ours)) < 2000);
            QCOMPARE(ours.offsetFromUtc(), system.offsetFromUtc());
            QCOMPARE(ours.date(), system.date());
            QVERIFY(qAbs(ours.time().secsTo(system.time())) < 2);
        }
    }
    void aSourceReplacesIt() {
        const QDateTime fixed(QDate(2004, 8, 11), QTime(12, 34, 56));
        Clock::setSource([fixed] { return fixed; });
        QCOMPARE(Clock::now(), fixed);
        // The source outlives this test unless it is cleared.
        Clock::setSource({});
        QVERIFY(Clock::now() != fixed);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
