#include "accounts/fakettrss.h"
#include "accounts/secretstore.h"
#include "dialogs/accountdialog.h"
#include "dialogs/sourcespane.h"
#include "platform/messagebox.h"
#include "support/accountdialogprobe.h"
#include "support/sourcespaneprobe.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// Adding an account in the settings dialog: the form, the login try, the line about a password
// in clear, and the account's own line among the sources.
class TestAccountDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void saysWhenThePasswordTravelsInClear_data();
    void saysWhenThePasswordTravelsInClear();
    void triesTheLogin_data();
    void triesTheLogin();
    void accountsHaveLinesOfTheirOwn();
    void theSameAccountTypedAnotherWayIsRefused();
    void theButtonsStayWhenTheNoteShows();
    void saysWhenNoStoreKeepsThePassword_data();
    void saysWhenNoStoreKeepsThePassword();
};

namespace {

// A secret store that answers every read with one outcome.
class AnsweringStore : public SecretStore {
public:
    explicit AnsweringStore(Outcome outcome)
        : m_outcome(outcome) {}
    void read(const QString &key) override {
        QMetaObject::invokeMethod(
            this, [this, key] { Q_EMIT readDone(key, m_outcome, {}, {}); }, Qt::QueuedConnection);
    }
    void write(const QString &, const QString &) override {}
    void remove(const QString &) override {}

private:
    Outcome m_outcome;
};

void storeAnswers(SecretStore::Outcome outcome) {
    AccountDialog::setStoreMaker([outcome] { return std::make_unique<AnsweringStore>(outcome); });
}

} // namespace

void TestAccountDialog::initTestCase() {
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    storeAnswers(SecretStore::Outcome::NotFound); // no test asks the desktop's store
}

void TestAccountDialog::saysWhenNoStoreKeepsThePassword_data() {
    QTest::addColumn<SecretStore::Outcome>("outcome");
    QTest::addColumn<bool>("said");
    QTest::newRow("a store") << SecretStore::Outcome::NotFound << false;
    QTest::newRow("no store") << SecretStore::Outcome::NoStore << true;
    QTest::newRow("a store that fails") << SecretStore::Outcome::Failed << true;
}

// Where no store answers, the dialog says that the password is asked for once a run; its line
// is kept from the start, so nothing moves when it shows.
void TestAccountDialog::saysWhenNoStoreKeepsThePassword() {
    QFETCH(SecretStore::Outcome, outcome);
    QFETCH(bool, said);
    storeAnswers(outcome);
    AccountDialog dialog;
    AccountDialogProbe probe(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect ok = probe.ok->geometry();
    const QSize size = dialog.size();
    QTest::qWait(50); // the store's answer
    QCOMPARE(probe.notKept->isVisible(), said);
    QVERIFY(probe.notKept->text().contains(u"起動のたびに一度パスワードを尋ねます"_s));
    QCoreApplication::processEvents();
    QCOMPARE(probe.ok->geometry(), ok);
    QCOMPARE(dialog.size(), size);
    storeAnswers(SecretStore::Outcome::NotFound);
}

void TestAccountDialog::saysWhenThePasswordTravelsInClear_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("inClear");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("stored"); // the address kept
    QTest::newRow("typed http") << u"http://rss.example.org"_s << true << true
                                << u"http://rss.example.org"_s;
    // The address is completed and tidied before it is kept: the scheme is put in front and the
    // slash at the end is dropped.
    QTest::newRow("no scheme: https")
        << u"rss.example.org/tt-rss/"_s << false << true << u"https://rss.example.org/tt-rss"_s;
    // The kept address is left empty because it is not compared when the form is incomplete.
    QTest::newRow("not an address") << u"ftp://rss.example.org"_s << false << false << QString();
}

void TestAccountDialog::saysWhenThePasswordTravelsInClear() {
    QFETCH(QString, server);
    QFETCH(bool, inClear);
    QFETCH(bool, complete);
    QFETCH(QString, stored);
    AccountDialog dialog;
    AccountDialogProbe probe(dialog);
    // The dialog has to be shown first: isVisible() of a label is false while its window is
    // hidden, and the warning could then not be told from a missing one.
    dialog.show();
    // An empty form cannot be confirmed.
    QVERIFY(!probe.ok->isEnabled());
    probe.server->setText(server);
    probe.user->setText(u"admin"_s);
    probe.password->setText(u"secret"_s);
    QCOMPARE(probe.inClear->isVisible(), inClear);
    QCOMPARE(probe.ok->isEnabled(), complete);
    // A login can be tried under the same condition as the account can be confirmed.
    QCOMPARE(probe.tryLogin->isEnabled(), complete);
    if (complete)
        QCOMPARE(dialog.account(), (AccountEdit{{u"ttrss"_s, stored, u"admin"_s}, u"secret"_s}));
}

// The note on a password sent in clear has its line before it shows: nothing under it moves, and
// the dialog keeps its size.
void TestAccountDialog::theButtonsStayWhenTheNoteShows() {
    AccountDialog dialog;
    AccountDialogProbe probe(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    probe.server->setText(u"rss.example.org"_s);
    QVERIFY(!probe.inClear->isVisible());
    const QRect ok = probe.ok->geometry();
    const QRect tryLogin = probe.tryLogin->geometry();
    const QSize size = dialog.size();
    probe.server->setText(u"http://rss.example.org"_s);
    QVERIFY(probe.inClear->isVisible());
    QCoreApplication::processEvents(); // the layout's turn
    QCOMPARE(probe.ok->geometry(), ok);
    QCOMPARE(probe.tryLogin->geometry(), tryLogin);
    QCOMPARE(dialog.size(), size);
}

void TestAccountDialog::triesTheLogin_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("said");
    QTest::newRow("works") << u"secret"_s << u"ログインできました（フィード 2 件）"_s;
    QTest::newRow("refused") << u"wrong"_s
                             << u"ログインできません: the server refused the login (user name or "
                                "password)"_s;
}

void TestAccountDialog::triesTheLogin() {
    QFETCH(QString, password);
    QFETCH(QString, said);
    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = {{1, u"A"_s, {}}, {2, u"B"_s, {}}};
    AccountDialog dialog;
    AccountDialogProbe probe(dialog);
    probe.server->setText(server.url().chopped(1));
    probe.user->setText(u"admin"_s);
    probe.password->setText(password);
    QTest::mouseClick(probe.tryLogin, Qt::LeftButton);
    // The whole answer, in the line's tip where the line is too short for it.
    QTRY_COMPARE_WITH_TIMEOUT(probe.status->toolTip(), said, 5000);
    QVERIFY(probe.tryLogin->isEnabled());
    // Anything typed afterwards makes the answer stale.
    probe.password->setText(password + u"x"_s);
    QVERIFY(probe.status->text().isEmpty());
}

void TestAccountDialog::accountsHaveLinesOfTheirOwn() {
    SourcesPane pane;
    SourcesPaneProbe probe(pane);
    pane.setEntries({{u"N"_s, u"https://news.example/feed"_s}});
    // This account carries no new password, and it must come back from the pane in just that
    // state.
    const AccountEdit kept{{u"ttrss"_s, u"https://rss.example.org"_s, u"admin"_s}, QString()};
    pane.setAccounts({kept});
    // One line for the feed and one for the account, which stands after it and is labelled with
    // user and host, without the scheme.
    QCOMPARE(probe.List1->topLevelItemCount(), 2);
    QCOMPARE(probe.List1->topLevelItem(1)->text(0), u"admin@rss.example.org"_s);
    // Each getter returns its own kind only; an account line read as a feed would be saved as a
    // source.
    QCOMPARE(pane.entries(), (QList<SourceEntry>{{u"N"_s, u"https://news.example/feed"_s}}));
    QCOMPARE(pane.accounts(), QList<AccountEdit>{kept});
    // Setting the sources again keeps no stale account line, and the account is removed like a
    // source.
    pane.setEntries({});
    pane.setAccounts({kept});
    probe.List1->setCurrentItem(probe.List1->topLevelItem(0));
    QTest::mouseClick(probe.Remove, Qt::LeftButton);
    // If a second account line had been left over from the first round, it would still be found
    // here.
    QVERIFY(pane.accounts().isEmpty());
    QVERIFY(probe.AddAccount->isEnabled());
}

// An account kept the way an earlier version wrote its address, typed again with the API's path
// and the host in capitals, is the same account: refused with a word, not listed twice.
void TestAccountDialog::theSameAccountTypedAnotherWayIsRefused() {
    QStringList said;
    MessageBox::setHandler([&said](const QString &text, MessageBox::Icon) { said << text; });
    SourcesPane pane;
    SourcesPaneProbe probe(pane);
    const AccountEdit kept{{u"ttrss"_s, u"http://rss.example.org/api"_s, u"admin"_s}, QString()};
    pane.setAccounts({kept});
    QTimer::singleShot(0, this, [] {
        auto *dialog = qobject_cast<AccountDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        AccountDialogProbe form(*dialog);
        form.server->setText(u"http://RSS.example.org:80/api/"_s);
        form.user->setText(u"admin"_s);
        form.password->setText(u"secret"_s);
        dialog->accept();
    });
    QTest::mouseClick(probe.AddAccount, Qt::LeftButton);
    QCOMPARE(said, QStringList{u"このアカウントは既に登録されています"_s});
    QCOMPARE(pane.accounts(), QList<AccountEdit>{kept});
    MessageBox::setHandler({});
}

QTEST_MAIN(TestAccountDialog)
#include "tst_accountdialog.moc"
