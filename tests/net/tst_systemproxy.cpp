/*
 * Checks which proxy Qt picks for an address once SystemProxy::follow() has run. Each row sets the
 * proxy variables in the process environment, asks QNetworkProxyFactory about the address and
 * compares the first proxy offered with the expected host and port, or with "direct". follow()
 * runs once before the rows and the variables change after it, so the choice has to follow the
 * environment as it is at the time of the query.
 */
#include "net/systemproxy.h"

#include <QNetworkProxyFactory>
#include <QTest>

using namespace Qt::StringLiterals;

// The proxy the program takes for a page: the one the environment names, none for hosts that
// no_proxy lists, none for the loopback address.
class TestSystemProxy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { SystemProxy::follow(); }
    void cleanup();
    void proxyFor_data();
    void proxyFor();
};

// Runs after each row, a failed one included, so that no_proxy from one row cannot decide the
// next.
void TestSystemProxy::cleanup() {
    for (const char *name : {"http_proxy", "https_proxy", "no_proxy"})
        qunsetenv(name);
}

void TestSystemProxy::proxyFor_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("noProxy");
    QTest::addColumn<QString>("expected"); // host:port, or "direct"

    const QByteArray none;
    QTest::newRow("http") << u"http://news.example.org/"_s << none << u"127.0.0.1:3128"_s;
    QTest::newRow("https") << u"https://news.example.org/"_s << none << u"127.0.0.1:3129"_s;
    QTest::newRow("no_proxy lists the domain")
        << u"http://news.example.org/"_s << QByteArray("localhost,example.org") << u"direct"_s;
    QTest::newRow("no_proxy lists the host")
        << u"http://news.example.org/"_s << QByteArray("news.example.org") << u"direct"_s;
    QTest::newRow("no_proxy lists others")
        << u"http://news.example.org/"_s << QByteArray("localhost,example.com")
        << u"127.0.0.1:3128"_s;
    // The blanks and the leading dot have to be ignored: the entry works like example.org.
    QTest::newRow("no_proxy with a leading dot")
        << u"http://news.example.org/"_s << QByteArray(" .example.org ") << u"direct"_s;
    QTest::newRow("no_proxy names a longer domain")
        << u"http://example.org/"_s << QByteArray("news.example.org") << u"127.0.0.1:3128"_s;
    // A match has to begin at a dot or cover the whole host; comparing only the ends of the
    // strings would take badexample.org for a host of example.org.
    QTest::newRow("no_proxy that only ends like the host")
        << u"http://badexample.org/"_s << QByteArray("example.org") << u"127.0.0.1:3128"_s;
    QTest::newRow("no_proxy everything")
        << u"https://news.example.org/"_s << QByteArray("*") << u"direct"_s;
    QTest::newRow("loopback") << u"http://127.0.0.1:18931/"_s << none << u"direct"_s;
    QTest::newRow("localhost") << u"http://localhost:18931/"_s << none << u"direct"_s;
}

void TestSystemProxy::proxyFor() {
    QFETCH(QString, url);
    QFETCH(QByteArray, noProxy);
    QFETCH(QString, expected);
    // Different ports show which of the two variables the choice came from.
    qputenv("http_proxy", "http://127.0.0.1:3128");
    qputenv("https_proxy", "http://127.0.0.1:3129");
    if (!noProxy.isEmpty())
        qputenv("no_proxy", noProxy);
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(url)));
    QVERIFY(!proxies.isEmpty());
    const QNetworkProxy &first = proxies.constFirst();
    const QString found = first.type() == QNetworkProxy::NoProxy
                              ? u"direct"_s
                              : u"%1:%2"_s.arg(first.hostName()).arg(first.port());
    QCOMPARE(found, expected);
    if (expected != u"direct")
        QCOMPARE(first.type(), QNetworkProxy::HttpProxy);
}

QTEST_GUILESS_MAIN(TestSystemProxy)
#include "tst_systemproxy.moc"
