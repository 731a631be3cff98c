#include "app/tickerlabel.h"
#include "net/pageloader.h"
#include "session/loadretry.h"
#include "support/form1probe.h"
#include "support/scriptedserver.h"
#include "support/temporaryprogramfolder.h"

#include <QTest>
#include <memory>

// A failed load is tried again by itself; the user hears of the first failure of a row only.
class TestLoadRetry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void delays_data();
    void delays();
    void rowOfFailures();
    void onlyTheFirstFailureOfARowIsBoxed();
    void noSecondBoxWhileOneIsOpen();
    void aDueRetryLoadsAgain();
    void retryAfterHoldsTheNextTry();

private:
    std::unique_ptr<TemporaryProgramFolder> m_folder;
    std::unique_ptr<Form1> m_form;
};

void TestLoadRetry::init() {
    m_folder = std::make_unique<TemporaryProgramFolder>();
    m_form = std::make_unique<Form1>(QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(m_form->Load());
    // The start-up load fails on its own later; only the failures a test sends count.
    QTRY_COMPARE_WITH_TIMEOUT(Form1Probe(*m_form).Label1->text(), QStringLiteral("エラー"), 5000);
    Q_EMIT Form1Probe(*m_form).WebBrowser1->DocumentComplete();
    m_folder->messages.clear();
}

void TestLoadRetry::cleanup() {
    m_form.reset();
    m_folder.reset();
}

void TestLoadRetry::delays_data() {
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("minutes");
    const int expected[][2] = {{1, 1},  {2, 2},  {3, 4},   {4, 8},      {5, 16},
                               {6, 30}, {7, 30}, {40, 30}, {100000, 30}};
    for (const auto &[failures, minutes] : expected)
        QTest::addRow("%d failures", failures) << failures << minutes;
}

void TestLoadRetry::delays() {
    QFETCH(int, failures);
    QTEST(LoadRetry::delayMinutes(failures), "minutes");
}

void TestLoadRetry::rowOfFailures() {
    LoadRetry retry;
    QVERIFY(!retry.isPending());
    QVERIFY(retry.failed());
    QCOMPARE(retry.pendingDelayMs(), 60'000);
    QVERIFY(!retry.failed());
    QCOMPARE(retry.pendingDelayMs(), 120'000);
    retry.succeeded();
    QVERIFY(!retry.isPending());
    QVERIFY(retry.failed()); // a new row
    QCOMPARE(retry.pendingDelayMs(), 60'000);
}

void TestLoadRetry::onlyTheFirstFailureOfARowIsBoxed() {
    Form1Probe p(*m_form);
    for (int i = 0; i < 3; ++i)
        Q_EMIT p.WebBrowser1->NavigateError();
    QCOMPARE(m_folder->messages.size(), 1);
    QCOMPARE(p.Label1->text(), QStringLiteral("エラー"));
    QVERIFY(p.retry.isPending());

    Q_EMIT p.WebBrowser1->DocumentComplete();
    QVERIFY(!p.retry.isPending());
    Q_EMIT p.WebBrowser1->NavigateError();
    QCOMPARE(m_folder->messages.size(), 2);
}

void TestLoadRetry::noSecondBoxWhileOneIsOpen() {
    Form1Probe p(*m_form);
    int shown = 0;
    // While the first box is open, a load succeeds and the next one fails: a new row, but the
    // box on screen is the only one.
    MessageBox::setHandler([&](const QString &, MessageBox::Icon) {
        if (++shown > 1)
            return;
        Q_EMIT p.WebBrowser1->DocumentComplete();
        Q_EMIT p.WebBrowser1->NavigateError();
    });
    Q_EMIT p.WebBrowser1->NavigateError();
    QCOMPARE(shown, 1);
}

void TestLoadRetry::aDueRetryLoadsAgain() {
    Form1Probe p(*m_form);
    Q_EMIT p.WebBrowser1->NavigateError();
    Q_EMIT p.retry.retryDue();
    QCOMPARE(p.Label1->text(), QStringLiteral("ニュース取得中"));
    QTRY_COMPARE_WITH_TIMEOUT(p.Label1->text(), QStringLiteral("エラー"), 5000);
    QCOMPARE(m_folder->messages.size(), 1); // the retry failed silently
}

// A portal that answers 503 with Retry-After is not tried again before the time it asked for
// (bounded to half an hour), and never sooner than the row of failures would wait anyway.
void TestLoadRetry::retryAfterHoldsTheNextTry() {
    LoadRetry retry;
    QVERIFY(retry.failed(600));
    QCOMPARE(retry.pendingDelayMs(), 600'000);
    QVERIFY(!retry.failed(30)); // less than the two minutes of the second failure
    QCOMPARE(retry.pendingDelayMs(), 120'000);

    ScriptedServer server;
    server.answerAll(httpAnswer("503 Service Unavailable", {}, "Retry-After: 900\r\n"),
                     ScriptedServer::Then::Close);
    Form1Probe p(*m_form);
    p.WebBrowser1->Navigate2(server.url());
    QTRY_VERIFY_WITH_TIMEOUT(p.retry.isPending(), 5000);
    QCOMPARE(p.retry.pendingDelayMs(), 900'000);
}

QTEST_MAIN(TestLoadRetry)
#include "tst_loadretry.moc"
