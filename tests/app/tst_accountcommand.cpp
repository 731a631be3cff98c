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

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QByteArray NewerAccount =
    R"({"accounts":[{"type":"greader","server":"https://g.example","user":"u"}]})";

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
    void refusedBeforeTheLogin_data();
    void refusedBeforeTheLogin();
    void removesAnAccountTypedAnotherWay();
    void httpsTriedForNoSchemeNamesHttp_data();
    void httpsTriedForNoSchemeNamesHttp();
};

void TestAccountCommand::addsAndRemoves() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = {{1, u"A"_s, {}}};
    MemorySecretStore store;
    // A newer version's account, which this one keeps as it is.
    writeFile(AccountsFile::path(), NewerAccount);
    const QString address = server.url().chopped(1);
    const AccountCommand::Done added = AccountCommand::add(address, u"admin"_s, u"secret"_s, store);
    QCOMPARE(added.status, 0);
    QVERIFY2(added.out.contains(u"1 feeds"_s), qPrintable(added.out));
    // Over http the password goes in clear: said in one line, and the account is added.
    QVERIFY2(added.err.contains(u"unencrypted"_s) && added.err.count(u'\n') == 1,
             qPrintable(added.err));
    const AccountEntry entry{u"ttrss"_s, address, u"admin"_s};
    QCOMPARE(AccountsFile::load().accounts, QList<AccountEntry>{entry});
    QVERIFY(fileBytes(AccountsFile::path()).contains("greader"));
    QFile file(AccountsFile::path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("secret"));
    QCOMPARE(stored(store, entry.key()), u"secret"_s);

    PendingMarks::save({{entry.key(), u"5"_s}}, nullptr);
    const AccountCommand::Done removed = AccountCommand::remove(address, u"admin"_s, store);
    QCOMPARE(removed.status, 0);
    QCOMPARE(AccountsFile::load().accounts, QList<AccountEntry>());
    QVERIFY(fileBytes(AccountsFile::path()).contains("greader"));
    QCOMPARE(stored(store, entry.key()), QString());
    // What the user read is not dropped with the account.
    QCOMPARE(PendingMarks::load().marks.size(), 1);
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

// What would stop the account from being kept is found before the password goes to the server:
// nothing is sent, nothing changed, and the reason names the file.
void TestAccountCommand::refusedBeforeTheLogin_data() {
    QTest::addColumn<QByteArray>("file"); // the accounts file as it is
    QTest::addColumn<QString>("typed");   // the address typed, after the server's
    QTest::addColumn<bool>("folderIsAFile");
    QTest::addColumn<QStringList>("reasons"); // <server> and <folder> stand for this run's
    QTest::newRow("file cut short")
        << QByteArray(R"({"accounts":[{"type":"ttrss","server":"https://a.org","user":"u"})")
        << QString() << false
        << QStringList{u"<folder>/moriwa-accounts.json: not readable JSON"_s,
                       u"kept as <folder>/moriwa-accounts.json.unread"_s};
    QTest::newRow("the same account typed another way")
        << QByteArray(R"({"accounts":[{"type":"ttrss","server":"<server>","user":"admin"}]})")
        << u"/api/"_s << false << QStringList{u"is an account already (admin@<server>)"_s};
    QTest::newRow("a folder that cannot be written")
        << QByteArray() << QString() << true
        << QStringList{u"<folder>/moriwa-accounts.json cannot be written"_s};
}

void TestAccountCommand::refusedBeforeTheLogin() {
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(bool, folderIsAFile);
    QFETCH(QStringList, reasons);
    QTemporaryDir dir;
    ScriptedServer scripted;
    FakeTtrss ttrss(scripted);
    const QString server = scripted.url().chopped(1);
    file.replace("<server>", server.toUtf8());
    // A folder below a plain file can be neither made nor written, whoever runs the test.
    writeFile(dir.filePath(u"plain"_s), "x");
    ProgramFolder::setPath(folderIsAFile ? dir.filePath(u"plain/moriwa"_s) : dir.path());
    if (!file.isEmpty())
        writeFile(AccountsFile::path(), file);
    MemorySecretStore store;
    const AccountCommand::Done done =
        AccountCommand::add(server + typed, u"admin"_s, u"secret"_s, store);
    QCOMPARE(done.status, 1);
    for (QString reason : reasons) {
        reason.replace(u"<server>"_s, server).replace(u"<folder>"_s, ProgramFolder::path());
        QVERIFY2(done.err.contains(reason), qPrintable(done.err));
    }
    QVERIFY2(ttrss.calls.isEmpty(), "the password went to the server");
    if (!file.isEmpty())
        QCOMPARE(fileBytes(AccountsFile::path()), file);
    QCOMPARE(stored(store, u"admin@"_s + server), QString());
    ProgramFolder::setPath({});
}

// An account stored the way an earlier version kept the address (the API's path in it) is the
// one removed, with its own password.
void TestAccountCommand::removesAnAccountTypedAnotherWay() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    const AccountEntry old{u"ttrss"_s, u"http://rss.example.org/api"_s, u"admin"_s};
    QVERIFY(AccountsFile::save({old}, nullptr));
    MemorySecretStore store;
    store.write(old.key(), u"secret"_s);
    const AccountCommand::Done done =
        AccountCommand::remove(u"http://RSS.example.org:80/"_s, u"admin"_s, store);
    QCOMPARE(done.status, 0);
    QVERIFY(AccountsFile::load().accounts.isEmpty());
    QCOMPARE(stored(store, old.key()), QString());
    ProgramFolder::setPath({});
}

// An address typed without a scheme is tried over https; a server that speaks only http then
// fails, and the user is told that http:// can be given. With the scheme typed, nothing is said.
void TestAccountCommand::httpsTriedForNoSchemeNamesHttp_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("hint");
    QTest::newRow("no scheme") << QString() << true;
    QTest::newRow("https typed") << u"https://"_s << false;
}

void TestAccountCommand::httpsTriedForNoSchemeNamesHttp() {
    QFETCH(QString, scheme);
    QFETCH(bool, hint);
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    ScriptedServer scripted;
    FakeTtrss ttrss(scripted);
    MemorySecretStore store;
    const QString hostPort = scripted.url().chopped(1).section(u"://"_s, 1);
    const AccountCommand::Done done =
        AccountCommand::add(scheme + hostPort, u"admin"_s, u"secret"_s, store);
    QCOMPARE(done.status, 1);
    const QString named = u"give http://"_s + hostPort + u" "_s;
    QVERIFY2(done.err.contains(named) == hint, qPrintable(done.err));
    QVERIFY(!QFile::exists(AccountsFile::path()));
    ProgramFolder::setPath({});
}

QTEST_GUILESS_MAIN(TestAccountCommand)
#include "tst_accountcommand.moc"
