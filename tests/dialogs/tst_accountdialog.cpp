#include "accounts/fakettrss.h"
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
};

void TestAccountDialog::initTestCase() {
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TestAccountDialog::saysWhenThePasswordTravelsInClear_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("inClear");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("stored"); // the address kept
    QTest::newRow("typed http") << u"http://rss.example.org"_s << true << true
                                << u"http://rss.example.org"_s;
    QTest::newRow("no scheme: https")
        << u"rss.example.org/tt-rss/"_s << false << true << u"https://rss.example.org/tt-rss"_s;
    QTest::newRow("not an address") << u"ftp://rss.example.org"_s << false << false << QString();
}

void TestAccountDialog::saysWhenThePasswordTravelsInClear() {
    QFETCH(QString, server);
    QFETCH(bool, inClear);
    QFETCH(bool, complete);
    QFETCH(QString, stored);
    AccountDialog dialog;
    AccountDialogProbe probe(dialog);
    dialog.show();
    QVERIFY(!probe.ok->isEnabled());
    probe.server->setText(server);
    probe.user->setText(u"admin"_s);
    probe.password->setText(u"secret"_s);
    QCOMPARE(probe.inClear->isVisible(), inClear);
    QCOMPARE(probe.ok->isEnabled(), complete);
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
    const AccountEdit kept{{u"ttrss"_s, u"https://rss.example.org"_s, u"admin"_s}, QString()};
    pane.setAccounts({kept});
    QCOMPARE(probe.List1->topLevelItemCount(), 2);
    QCOMPARE(probe.List1->topLevelItem(1)->text(0), u"admin@rss.example.org"_s);
    QCOMPARE(pane.entries(), (QList<SourceEntry>{{u"N"_s, u"https://news.example/feed"_s}}));
    QCOMPARE(pane.accounts(), QList<AccountEdit>{kept});
    // Setting the sources again keeps no stale account line, and the account is removed like a
    // source.
    pane.setEntries({});
    pane.setAccounts({kept});
    probe.List1->setCurrentItem(probe.List1->topLevelItem(0));
    QTest::mouseClick(probe.Remove, Qt::LeftButton);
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
