/*
 * Calls the add and remove commands as functions and checks each trace they leave: the status, the
 * texts for the user, the accounts file and the secret store. The login goes to a scripted server
 * on which FakeTtrss answers. Each test points the program folder at a temporary directory before
 * the first command and resets it at the end, and it keeps its passwords in a store in memory, so
 * the user's own accounts stay out of it.
 */
#include "accounts/accountsfile.h"
#include "accounts/fakettrss.h"
#include "accounts/pendingmarks.h"
#include "accounts/secretstore.h"
#include "app/accountcommand.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the store holds under the key, read the way the program reads it.
QString stored(SecretStore &store, const QString &key) {
    // wait() notices only signals that come while it runs, so this relies on a store that answers
    // from the event loop and not inside read(). The fallback text differs from an empty one, so a
    // secret that is absent can be told from a store that stays silent.
    QSignalSpy read(&store, &SecretStore::readDone);
    store.read(key);
    return read.wait(2000) ? read.first().at(2).toString() : u"<no answer>"_s;
}

} // namespace

// --add-account and --remove-account: the login tried first, the password in the store and
// never in the accounts file, nothing changed when the login fails.
class TestAccountCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    void addsAndRemoves();
    void refusedLoginAddsNothing_data();
    void refusedLoginAddsNothing();
};

void TestAccountCommand::addsAndRemoves() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = {{1, u"A"_s, {}}};
    MemorySecretStore store;
    // The stored entry is compared with this text exactly, so the address is given without its
    // last character, in the form the accounts file holds.
    const QString address = server.url().chopped(1);
    const AccountCommand::Done added = AccountCommand::add(address, u"admin"_s, u"secret"_s, store);
    QCOMPARE(added.status, 0);
    QVERIFY2(added.out.contains(u"1 feeds"_s), qPrintable(added.out));
    const AccountEntry entry{u"ttrss"_s, address, u"admin"_s};
    QCOMPARE(AccountsFile::load().accounts, QList<AccountEntry>{entry});
    QFile file(AccountsFile::path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("secret"));
    QCOMPARE(stored(store, entry.key()), u"secret"_s);

    // Saved under the account's key before the removal, so that the check further down has
    // something that could be lost.
    PendingMarks::save({{entry.key(), u"5"_s}}, nullptr);
    const AccountCommand::Done removed = AccountCommand::remove(address, u"admin"_s, store);
    QCOMPARE(removed.status, 0);
    // This was the only account, and saving an empty list removes the file.
    QVERIFY(!QFile::exists(AccountsFile::path()));
    QCOMPARE(stored(store, entry.key()), QString());
    // What the user read is not dropped with the account.
    QCOMPARE(PendingMarks::load().marks.size(), 1);
    // The account is already gone, so a second removal reports status 1.
    QCOMPARE(AccountCommand::remove(address, u"admin"_s, store).status, 1);
    ProgramFolder::setPath({});
}

void TestAccountCommand::refusedLoginAddsNothing_data() {
    // Empty stands for the scripted server, whose address is known only once it runs.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong password") << QString() << u"wrong"_s << u"refused the login"_s;
    QTest::newRow("no password") << QString() << QString() << u"no password"_s;
    QTest::newRow("password in the address")
        << u"https://admin:pw@rss.example.org"_s << u"secret"_s << u"must not hold"_s;
}

void TestAccountCommand::refusedLoginAddsNothing() {
    QFETCH(QString, server);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    ScriptedServer scripted;
    FakeTtrss ttrss(scripted);
    MemorySecretStore store;
    const AccountCommand::Done done = AccountCommand::add(
        server.isEmpty() ? scripted.url().chopped(1) : server, u"admin"_s, password, store);
    QCOMPARE(done.status, 1);
    QVERIFY2(done.err.contains(reason), qPrintable(done.err));
    // The row without a password is left out, because every text contains the empty one.
    QVERIFY(password.isEmpty() || !done.err.contains(password));
    QVERIFY(!QFile::exists(AccountsFile::path()));
    ProgramFolder::setPath({});
}

QTEST_GUILESS_MAIN(TestAccountCommand)
#include "tst_accountcommand.moc"
