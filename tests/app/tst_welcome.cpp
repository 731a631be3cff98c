/*
 * These tests drive a whole Form1 against a scripted local server and judge it by what the server
 * was asked, what the bar and tree show and which windows are up. A test may change the server's
 * answers or put files in place, and then startAs() builds and loads the form, which may fetch as
 * soon as the event loop runs. Timer1 running serves as the sign that a fetch has ended well, and
 * the label's error text as the sign that it failed. The temporary folder, the server and the list
 * of opened URLs are made anew or emptied for each test, while a second startAs() within a test
 * keeps them.
 */
#include "app/form1.h"
#include "app/tickerlabel.h"
#include "desktop/filepickers.h"
#include "dialogs/form2.h"
#include "headlines/headlinetree.h"
#include "platform/intervaltimer.h"
#include "platform/programfolder.h"
#include "platform/urlopener.h"
#include "support/form1probe.h"
#include "support/form2probe.h"
#include "support/scriptedserver.h"
#include "support/sourcespaneprobe.h"
#include "support/temporaryprogramfolder.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One category with one headline, so that a load of this page gives a NewsCount of 1.
const QByteArray Page = "<html><body><A name=国内></A><A href=\"/fc/dom/1\">夏祭り</A>"
                        "</body></html>";
const QByteArray Feed = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>F</title>"
                        "<item><title>秋の便り</title><link>http://127.0.0.1/a</link></item>"
                        "</channel></rss>";

// The header names the charset because the literals' Japanese text goes out as UTF-8 bytes.
QByteArray html(const QByteArray &body) {
    return httpAnswer("200 OK", body, "Content-Type: text/html; charset=UTF-8\r\n");
}

// The space after the path makes the match exact: for "/" the prefix is "GET / ", which a request
// starting "GET /feed.xml " does not have, so portal and feed requests are counted apart.
int requestsFor(const ScriptedServer &server, const QByteArray &path) {
    int count = 0;
    for (const QByteArray &request : server.requests())
        count += request.startsWith("GET " + path + " ");
    return count;
}

} // namespace

// The first start of an installed program: the welcome before the first fetch and where each of
// its ways leads; and the bar of a portal that did not load, which says where feeds are added.
class TestWelcome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void firstStartWelcomesOnce();
    void portableStartHasNoWelcome();
    void addFeedFocusesTheAddress();
    void importTakesTheChosenFile();
    void portalFailureSaysWhereFeedsAreAdded();
    void failedRefreshKeepsTheTree();
    void sourcesFailureHasNoPortalNotice();

private:
    void startAs(bool perUser);
    Form1Probe probe() const { return Form1Probe(*m_form); }
    QPushButton *way(const QString &caption) const;
    // Must come before the first fetch of a test, since it expects an empty request log.
    void noRequestMeanwhile();
    void writeSources(const QString &url);

    std::unique_ptr<TemporaryProgramFolder> m_folder;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<Form1> m_form;
    // Only named by init(), not created there, so its existence later shows that the program made
    // it.
    QString m_userFolder;
    // What the program asked to have opened, in order; the opener set in init() fills it and no
    // browser starts.
    QStringList m_opened;
};

void TestWelcome::init() {
    m_folder = std::make_unique<TemporaryProgramFolder>();
    m_userFolder = m_folder->path() + u"/config/moriwa"_s;
    m_server = std::make_unique<ScriptedServer>();
    m_server->answerAll(html(Page), ScriptedServer::Then::Close);
    m_server->answer("/feed.xml",
                     httpAnswer("200 OK", Feed, "Content-Type: application/rss+xml\r\n"));
    // Qt Test runs all test functions on one object, so entries of the test before would still be
    // here.
    m_opened.clear();
    UrlOpener::setOpener([this](const QUrl &url) {
        m_opened << url.toString();
        return true;
    });
}

// The form goes first, while the server it fetches from and the folder its paths lie in still
// exist.
void TestWelcome::cleanup() {
    m_form.reset();
    m_server.reset();
    m_folder.reset();
}

void TestWelcome::startAs(bool perUser) {
    // Without this the assignment below would build the new form while the old one was still
    // alive.
    m_form.reset();
    if (perUser)
        ProgramFolder::setUserPath(m_userFolder);
    // The user path has to be set by now, so that the form finds it from its construction on.
    m_form = std::make_unique<Form1>(m_server->url(u""_s));
    QVERIFY(m_form->Load());
    m_form->show();
}

// Finds a button of the welcome by its exact caption. Null means no welcome or no such button,
// which lets callers poll it with QTRY_VERIFY until the window is up.
QPushButton *TestWelcome::way(const QString &caption) const {
    if (!m_form->welcomeWindow())
        return nullptr;
    for (QPushButton *button : m_form->welcomeWindow()->findChildren<QPushButton *>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

// Long enough for a request the bar would have made to reach the server.
void TestWelcome::noRequestMeanwhile() {
    QTest::qWait(300);
    // Requests for any path count here, so a feed fetched too early fails this as the portal
    // would.
    QCOMPARE(m_server->requests().size(), 0);
}

// Puts a list with a single feed where the program looks for its sources; the next fetch then goes
// to that feed. The URL goes into the XML unescaped, so it must hold no & or quote.
void TestWelcome::writeSources(const QString &url) {
    QFile file(ProgramFolder::sourcesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(u"<?xml version=\"1.0\"?><opml version=\"2.0\"><body>"
               "<outline text=\"S\" xmlUrl=\"%1\"/></body></opml>"_s.arg(url)
                   .toUtf8());
}

void TestWelcome::firstStartWelcomesOnce() {
    startAs(true);
    QTRY_VERIFY(m_form->welcomeWindow() && m_form->welcomeWindow()->isVisible());
    QVERIFY(way(u"フィードを追加"_s) && way(u"OPMLファイルを読み込む"_s) &&
            way(u"ポータルを表示する"_s));
    noRequestMeanwhile();
    // Remembered as it shows: the folder, and nothing in it yet.
    QVERIFY(QFileInfo(m_userFolder).isDir());
    // A file written this early, settings for example, would fail here.
    QCOMPARE(QDir(m_userFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), {});
    // Closing it is the portal's way.
    m_form->welcomeWindow()->close();
    QTRY_VERIFY(probe().Timer1->isRunning());
    QVERIFY(!m_form->welcomeWindow());
    // Closing the welcome leads to exactly one fetch, not one for the closing and another for the
    // start.
    QCOMPARE(requestsFor(*m_server, "/"), 1);
    QCOMPARE(probe().NewsCount, qint16(1));

    startAs(true); // the same user again: the portal at once
    // The server was kept from the first start, so its log holds that start's request and this
    // one: 2.
    QTRY_COMPARE(requestsFor(*m_server, "/"), 2);
    // Time for a welcome that came late to show itself.
    QTest::qWait(50);
    QVERIFY(!m_form->welcomeWindow());
}

// No user path is set here, so the portal is fetched at once and the user's folder is not created
// as a side effect.
void TestWelcome::portableStartHasNoWelcome() {
    startAs(false);
    QTRY_COMPARE(requestsFor(*m_server, "/"), 1);
    QTRY_VERIFY(probe().Timer1->isRunning());
    QVERIFY(!m_form->welcomeWindow());
    QVERIFY(!QFileInfo::exists(m_userFolder));
}

void TestWelcome::addFeedFocusesTheAddress() {
    startAs(true);
    QTRY_VERIFY(way(u"フィードを追加"_s));
    way(u"フィードを追加"_s)->click();
    QTRY_VERIFY(m_form->settingsDialog() && m_form->settingsDialog()->isVisible());
    QVERIFY(!m_form->welcomeWindow());
    Form2Probe dialog(*m_form->settingsDialog());
    QCOMPARE(dialog.TabStrip1->tabText(dialog.TabStrip1->currentIndex()), u"ソース"_s);
    // focusWidget() names the dialog's focus child even when the window system has not made the
    // dialog the active window, which hasFocus() would need.
    QCOMPARE(m_form->settingsDialog()->focusWidget(), SourcesPaneProbe(*dialog.Frame5).Text1);
    // Nothing is fetched meanwhile, and the bar says where feeds are added; a double-click on it
    // brings the tab back.
    QCOMPARE(probe().Label1->text(), FeedsHint);
    noRequestMeanwhile();
    // A double-click while the dialog is open keeps what is typed in it.
    SourcesPaneProbe(*dialog.Frame5).Text1->setText(u"http://example.invalid/feed"_s);
    m_form->Label1_DblClick();
    QCOMPARE(SourcesPaneProbe(*dialog.Frame5).Text1->text(), u"http://example.invalid/feed"_s);
    // Hidden without either button, the dialog has not been answered yet, so the double-click has
    // to bring it back into sight.
    m_form->settingsDialog()->hide();
    m_form->Label1_DblClick();
    QVERIFY(m_form->settingsDialog()->isVisible());
    // Neither double-click was taken as one on a headline.
    QVERIFY(m_opened.isEmpty());
    // Closed without a feed: the portal, as without the welcome.
    dialog.Command2->click();
    QTRY_COMPARE(requestsFor(*m_server, "/"), 1);
    QTRY_VERIFY(probe().Timer1->isRunning());
}

void TestWelcome::importTakesTheChosenFile() {
    const QString path = m_folder->path() + u"/exported.opml"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(u"<?xml version=\"1.0\"?><opml version=\"2.0\"><body><outline text=\"便り\" "
               "xmlUrl=\"%1\"/></body></opml>"_s.arg(m_server->url(u"/feed.xml"_s))
                   .toUtf8());
    // Closed now so that the text is on disk before the program reads the file.
    file.close();
    // Stands in for the file dialog. The path is captured by value because the answer is kept
    // beyond this statement.
    FilePickers::setOpenAnswer([path] { return path; });
    startAs(true);
    QTRY_VERIFY(way(u"OPMLファイルを読み込む"_s));
    way(u"OPMLファイルを読み込む"_s)->click();
    QTRY_VERIFY(m_form->settingsDialog() && m_form->settingsDialog()->isVisible());
    Form2Probe dialog(*m_form->settingsDialog());
    // The one outline of the file is an entry in the pane before OK is pressed.
    QTRY_COMPARE(dialog.Frame5->entries().size(), 1);
    QCOMPARE(dialog.TabStrip1->tabText(dialog.TabStrip1->currentIndex()), u"ソース"_s);
    QTRY_VERIFY(!m_folder->messages.isEmpty()); // the import's report
    noRequestMeanwhile();
    // OK brings the first fetch, of the feeds imported: the portal is never asked.
    dialog.Command1->click();
    QTRY_VERIFY(probe().Timer1->isRunning());
    QCOMPARE(requestsFor(*m_server, "/feed.xml"), 1);
    QCOMPARE(requestsFor(*m_server, "/"), 0);
    // OK also keeps the imported list in the user's folder.
    QVERIFY(QFileInfo::exists(m_userFolder + u"/moriwa.opml"_s));
}

void TestWelcome::portalFailureSaysWhereFeedsAreAdded() {
    // Set before the start, because the first fetch comes with it.
    m_server->answerAll(httpAnswer("404 Not Found", "gone"), ScriptedServer::Then::Close);
    startAs(false);
    QTRY_COMPARE(probe().Label1->text(), u"エラー"_s);
    // The box a failed load has always shown, unchanged.
    QCOMPARE(m_folder->messages.size(), 1);
    QCOMPARE(m_folder->messages[0].text,
             u"データ取得できません\r\nインターネットに繋がっているか確認してください"_s);
    // Two lines: the failure with its HTTP status, then the hint. The tree's root carries the same
    // tip, as checked below.
    QCOMPARE(probe().Label1->toolTip(), u"データ取得できません（HTTP 404）\n"_s + FeedsHint);
    const TreeNode *root = m_form->tree()->node(u"Root"_s);
    QVERIFY(root);
    // The notice is the root itself, with nothing under it.
    QCOMPARE(m_form->tree()->count(), 1);
    QCOMPARE(root->Text, u"データ取得できません（設定 → ソース でフィードを追加できます）"_s);
    QCOMPARE(HeadlineTree::tip(*root), probe().Label1->toolTip());
    const QString notice = root->Text;
    // While the notice stands, a double-click on the bar leads to the sources tab instead of
    // opening a URL.
    m_form->Label1_DblClick();
    QVERIFY(m_form->settingsDialog() && m_form->settingsDialog()->isVisible());
    Form2Probe dialog(*m_form->settingsDialog());
    QCOMPARE(dialog.TabStrip1->tabText(dialog.TabStrip1->currentIndex()), u"ソース"_s);
    m_form->settingsDialog()->hide();

    // The portal back: its tree in the notice's place, and the bar opens headlines again.
    m_server->answerAll(html(Page), ScriptedServer::Then::Close);
    m_form->mnNewsGet_Click();
    QTRY_VERIFY(probe().Timer1->isRunning());
    QVERIFY(m_form->tree()->node(u"Root"_s)->Text != notice);
    QCOMPARE(probe().NewsCount, qint16(1));
    // Called by hand so that the test need not wait for the timer's interval before the bar has a
    // headline to open.
    m_form->Timer1_Timer();
    m_form->Label1_DblClick();
    // The list covers the whole test, so the click on the notice added nothing to it.
    QCOMPARE(m_opened.size(), 1);
}

// A failure after a good load must not replace the headlines by the notice: node count and root
// text stay, and only the label and the root's tip tell of it.
void TestWelcome::failedRefreshKeepsTheTree() {
    startAs(false);
    QTRY_VERIFY(probe().Timer1->isRunning());
    const QString rootText = m_form->tree()->node(u"Root"_s)->Text;
    const int nodes = m_form->tree()->count();
    // Changed only after the first load has ended, so that there is a tree to keep.
    m_server->answerAll(httpAnswer("404 Not Found", "gone"), ScriptedServer::Then::Close);
    m_form->mnNewsGet_Click();
    QTRY_COMPARE(probe().Label1->text(), u"エラー"_s);
    QCOMPARE(m_form->tree()->count(), nodes);
    const TreeNode *root = m_form->tree()->node(u"Root"_s);
    QCOMPARE(root->Text, rootText);
    QCOMPARE(HeadlineTree::tip(*root), u"データ取得できません（HTTP 404）\n"_s + FeedsHint);
}

// With a sources file the notice is not the portal's: a list that fails says its own failure,
// and a notice that a portal's failure left goes.
void TestWelcome::sourcesFailureHasNoPortalNotice() {
    m_server->answerAll(httpAnswer("404 Not Found", "gone"), ScriptedServer::Then::Close);
    startAs(false);
    QTRY_COMPARE(probe().Label1->text(), u"エラー"_s);
    // The portal's notice has to be there first, or its removal below would prove nothing.
    QCOMPARE(m_form->tree()->count(), 1);
    // Written between the two fetches: the first went to the portal, the second goes to this list.
    writeSources(m_server->url(u"/missing.xml"_s));
    m_form->mnNewsGet_Click();
    QTRY_COMPARE(requestsFor(*m_server, "/missing.xml"), 1);
    QTRY_COMPARE(probe().Label1->text(), u"エラー"_s);
    // Even the root is gone, so the notice did not outlive the change of source.
    QCOMPARE(m_form->tree()->count(), 0);
    QVERIFY(!probe().Label1->toolTip().contains(FeedsHint));
    m_form->Label1_DblClick();
    // No dialog was made earlier in this test, so null means that the double-click did not open
    // one.
    QVERIFY(!m_form->settingsDialog());
}

// The form and its dialogs are widgets and need the QApplication that this macro sets up.
QTEST_MAIN(TestWelcome)
#include "tst_welcome.moc"
