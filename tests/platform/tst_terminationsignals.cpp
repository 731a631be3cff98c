#include "platform/terminationsignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

constexpr int WaitMs = 5000;

} // namespace

class TestTerminationSignals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arrivesInTheEventLoop_data();
    void arrivesInTheEventLoop();
    void previousHandlingComesBack();
};

void TestTerminationSignals::arrivesInTheEventLoop_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// The process lives on, and the request comes as a Qt signal from the event loop, never from
// inside the handler.
void TestTerminationSignals::arrivesInTheEventLoop() {
    QFETCH(int, signal);
    TerminationSignals termination;
    QVERIFY(termination.isActive());
    QSignalSpy requests(&termination, &TerminationSignals::terminationRequested);

    QCOMPARE(::raise(signal), 0);
    QCOMPARE(requests.count(), 0);
    QVERIFY(requests.wait(WaitMs));
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).toInt(), signal);

    // A second signal is heard as well.
    QCOMPARE(::raise(signal), 0);
    QVERIFY(requests.wait(WaitMs));
    QCOMPARE(requests.count(), 2);
}

void TestTerminationSignals::previousHandlingComesBack() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction saved {};
    QCOMPARE(::sigaction(SIGHUP, &ignore, &saved), 0);
    {
        TerminationSignals termination;
        QVERIFY(termination.isActive());
        TerminationSignals second; // the first one keeps the handlers
        QVERIFY(!second.isActive());
    }
    struct sigaction now {};
    QCOMPARE(::sigaction(SIGHUP, &saved, &now), 0);
    QVERIFY(now.sa_handler == SIG_IGN);

    TerminationSignals again; // installs afresh once the first is gone
    QVERIFY(again.isActive());
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
