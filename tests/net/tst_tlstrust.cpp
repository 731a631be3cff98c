// Which of the authorities the environment names are the system's own store, read by Qt itself.
#include "net/tlstrust.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestTlsTrust : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void systemStore_data();
    void systemStore();
};

void TestTlsTrust::systemStore_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("expected");
    // "@" stands for a temporary folder with its own ca.pem and a link to the system's folder.
    QTest::newRow("system folder") << "/etc/ssl/certs" << true << true;
    QTest::newRow("system folder, trailing slash") << "/etc/ssl/certs/" << true << true;
    QTest::newRow("system folder through a link") << "@/link" << true << true;
    QTest::newRow("system bundle") << "/etc/ssl/certs/ca-certificates.crt" << false << true;
    QTest::newRow("system bundle through a link") << "@/link/ca-certificates.crt" << false << true;
    // The folder and the file in it exist, so existing is not enough to be taken for the system's
    // store.
    QTest::newRow("a folder of one's own") << "@" << true << false;
    QTest::newRow("a bundle of one's own") << "@/ca.pem" << false << false;
    // The path is right but the kind is not: a folder cannot serve as a bundle.
    QTest::newRow("the system folder named as a bundle") << "/etc/ssl/certs" << false << false;
    QTest::newRow("missing") << "/nonexistent/certs" << true << false;
}

void TestTlsTrust::systemStore() {
    QFETCH(QString, path);
    QFETCH(bool, folder);
    QFETCH(bool, expected);
    // The rows compare with a real store, so there is nothing to test on a machine that keeps its
    // own elsewhere.
    if (!QFileInfo::exists(QStringLiteral("/etc/ssl/certs/ca-certificates.crt")))
        QSKIP("no system store at /etc/ssl/certs on this machine");
    QTemporaryDir own;
    QVERIFY(own.isValid());
    // Opening for writing creates the file, empty, so that isSystemStore() is asked about a path
    // that exists.
    QFile pem(own.filePath(QStringLiteral("ca.pem")));
    QVERIFY(pem.open(QIODevice::WriteOnly));
    // With this link, @/link/ca-certificates.crt leads to the system's bundle under a different
    // path, so a comparison of the path text alone would miss it.
    QVERIFY(QFile::link(QStringLiteral("/etc/ssl/certs"), own.filePath(QStringLiteral("link"))));
    path.replace(u'@', own.path());
    const auto kind = folder ? TlsTrust::StoreKind::Folder : TlsTrust::StoreKind::Bundle;
    QCOMPARE(TlsTrust::isSystemStore(path, kind), expected);
}

QTEST_GUILESS_MAIN(TestTlsTrust)
#include "tst_tlstrust.moc"
