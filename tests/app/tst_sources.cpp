#include "accounts/accountsfile.h"
#include "app/headlinetreeview.h"
#include "app/tickerlabel.h"
#include "dialogs/form2.h"
#include "dialogs/sourcespane.h"
#include "feeds/opmlsources.h"
#include "feeds/sourcefetch.h"
#include "feeds/sourceslist.h"
#include "headlines/headlinetree.h"
#include "headlines/treebuilder.h"
#include "platform/intervaltimer.h"
#include "platform/programversion.h"
#include "support/form1probe.h"
#include "support/form2probe.h"
#include "support/scriptedserver.h"
#include "support/sourcespaneprobe.h"
#include "support/temporaryprogramfolder.h"

#include <QFile>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

constexpr int WaitMs = 10'000;

QByteArray rss(const QByteArray &title) {
    return httpAnswer("200 OK", "<rss version=\"2.0\"><channel><title>Ch</title><item><title>" +
                                    title +
                                    "</title><link>http://a.example/1</link></item>"
                                    "</channel></rss>");
}

const QByteArray Page = httpAnswer("200 OK", "<html><body><A name=Portal>Portal</A>"
                                             "<a href=\"/fc/p/1\">P1</a></body></html>");

// A page of one category with as many headlines as the tree holds.
QByteArray fullPage() {
    QByteArray page = "<html><body><A name=Big>Big</A>";
    for (int i = 0; i < MaxHeadlines; ++i)
        page +=
            "<a href=\"/fc/b/" + QByteArray::number(i) + "\">b" + QByteArray::number(i) + "</a>";
    return httpAnswer("200 OK", page + "</body></html>");
}

} // namespace

// The bar with a sources file: its sources alone are fetched and fill the tree in list order;
// when all fail the bar fails the way a page load does; the settings dialog's list is written,
// removed when emptied, and fetched again when it changed.
class TestSources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    void init();
    void cleanup();
    void sourcesReplaceThePortal();
    void allFailedIsALoadError();
    void dialogWritesTheList();
    void unchangedRoundKeepsTheTree();
    void summariesAreTips();
    void sourcesFileFaults_data();
    void sourcesFileFaults();
    void aFileNotReadWholeIsKeptAside();
    void anAccountsFileNotReadWholeIsTold();
    void aLongListStartsOnItsFirstSources();
    void aLongListsLaterSourcesJoinTheEarlyTree();
    void aChangedRoundFreesTheClosedList_data();
    void aChangedRoundFreesTheClosedList();
    void aRefreshLetsTheBarScrollOn();
    void aLongRoundShowsHowFarItIs();
    void thePortalPageShowsNoProgress();

private:
    void writeSources(const QList<FeedSource> &sources);
    QStringList categories() const;

    std::unique_ptr<TemporaryProgramFolder> m_folder;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<Form1> m_form;
};

void TestSources::init() {
    m_folder = std::make_unique<TemporaryProgramFolder>();
    m_server = std::make_unique<ScriptedServer>();
    m_server->answer("/", Page);
    m_server->answer("/a", rss("A1"));
    m_server->answer("/b", rss("B1"));
    m_form = std::make_unique<Form1>(m_server->url(u""_s));
}

void TestSources::cleanup() {
    m_form.reset();
    m_server.reset();
    m_folder.reset();
}

void TestSources::writeSources(const QList<FeedSource> &sources) {
    QFile file(ProgramFolder::sourcesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(OpmlSources::write(sources));
}

QStringList TestSources::categories() const {
    QStringList names;
    const TreeNode *root = m_form->tree()->node(u"Root"_s);
    if (root) {
        for (const TreeNode *category : root->children)
            names << category->Text + u'/' + QString::number(category->children.size());
    }
    return names;
}

void TestSources::sourcesReplaceThePortal() {
    writeSources({{u"B"_s, m_server->url(u"/b"_s)},
                  {u"A"_s, m_server->url(u"/a"_s)},
                  {QString(), u"http://127.0.0.1:9/closed"_s}});
    QVERIFY(m_form->Load());
    Form1Probe p(*m_form);
    QTRY_COMPARE_WITH_TIMEOUT(p.NewsCount, qint16(2), WaitMs);
    QCOMPARE(categories(),
             (QStringList{u"B/1"_s, u"A/1"_s, u"127.0.0.1（取得できませんでした）/0"_s}));
    QCOMPARE(m_form->tree()->headline(1)->Text, u"B1"_s);
    // The failed source's row tells why as its tip; other rows show their text.
    const TreeNode *failed = m_form->tree()->node(u"127.0.0.1"_s);
    QVERIFY(failed);
    const QString tip = p.TreeView1->indexOf(failed).data(Qt::ToolTipRole).toString();
    QCOMPARE(tip, u"接続できません"_s); // short, and in the window's language
    QCOMPARE(p.TreeView1->indexOf(m_form->tree()->headline(1)).data(Qt::ToolTipRole).toString(),
             u"B1"_s);
    QVERIFY(p.Timer1->interval() > 0);
    QVERIFY(m_folder->messages.isEmpty());
    for (const QByteArray &request : m_server->requests())
        QVERIFY(!request.startsWith("GET / ")); // the portal is not among the sources
}

void TestSources::allFailedIsALoadError() {
    writeSources({{u"X"_s, u"http://127.0.0.1:9/x"_s}, {u"Y"_s, m_server->url(u"/missing"_s)}});
    QVERIFY(m_form->Load());
    Form1Probe p(*m_form);
    QTRY_COMPARE_WITH_TIMEOUT(p.Label1->text(), u"エラー"_s, WaitMs);
    QCOMPARE(m_folder->messages.size(), 1);
    QVERIFY(m_folder->messages[0].text.startsWith(u"データ取得できません"_s));
    QCOMPARE(p.Timer1->interval(), 0);
    QVERIFY(p.retry.isPending());
    // A refresh that fails again shows no second box.
    m_form->mnNewsGet_Click();
    QTRY_COMPARE_WITH_TIMEOUT(p.Label1->text(), u"エラー"_s, WaitMs);
    QTest::qWait(100);
    QCOMPARE(m_folder->messages.size(), 1);
}

void TestSources::dialogWritesTheList() {
    QVERIFY(m_form->Load());
    Form1Probe p(*m_form);
    QTRY_COMPARE_WITH_TIMEOUT(p.NewsCount, qint16(1), WaitMs); // the portal page
    QCOMPARE(categories(), QStringList{u"Portal/1"_s});
    const QString path = ProgramFolder::sourcesPath();
    m_form->mnConfig_Click();
    const Form2Probe dialog(*m_form->settingsDialog());
    const SourcesPaneProbe pane(*dialog.Frame5);
    QVERIFY(dialog.Frame5->entries().isEmpty());

    // Cancel changes nothing. (追加 looks at the address first, so the row comes a moment later.)
    pane.Text1->setText(m_server->url(u"/a"_s));
    pane.Add->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.Frame5->entries().size(), 1, WaitMs);
    dialog.Command2->click();
    QVERIFY(!QFile::exists(path));

    m_form->mnConfig_Click();
    pane.Text1->setText(m_server->url(u"/a"_s));
    pane.Text2->setText(u"エー"_s);
    pane.Add->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.Frame5->entries().size(), 1, WaitMs);
    dialog.Command5->click(); // Apply
    QVERIFY(QFile::exists(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(OpmlSources::read(file.readAll()).sources,
             (QList<FeedSource>{{u"エー"_s, m_server->url(u"/a"_s)}}));
    file.close();
    QTRY_COMPARE_WITH_TIMEOUT(categories(), QStringList{u"エー/1"_s}, WaitMs);

    // Confirming the same list again fetches nothing.
    const qsizetype requests = m_server->requests().size();
    dialog.Command5->click();
    QTest::qWait(200);
    QCOMPARE(m_server->requests().size(), requests);

    // Emptied: the file goes and the portal page comes back.
    pane.List1->setCurrentItem(pane.List1->topLevelItem(0));
    pane.Remove->click();
    dialog.Command1->click(); // OK
    QVERIFY(!QFile::exists(path));
    QTRY_COMPARE_WITH_TIMEOUT(categories(), QStringList{u"Portal/1"_s}, WaitMs);
    QVERIFY(m_folder->messages.isEmpty());
}

// A round that brings the same headlines keeps the tree's nodes and read marks and renews the
// stamp; it ends as a rebuild ends (no selection), and a changed source rebuilds the tree.
void TestSources::unchangedRoundKeepsTheTree() {
    writeSources({{u"A"_s, m_server->url(u"/a"_s)}, {u"B"_s, m_server->url(u"/b"_s)}});
    QDateTime now(QDate(2026, 12, 20), QTime(9, 0));
    Clock::setSource([&now] { return now; });
    QVERIFY(m_form->Load());
    Form1Probe p(*m_form);
    QTRY_COMPARE_WITH_TIMEOUT(p.NewsCount, qint16(2), WaitMs);
    TreeNode *first = m_form->tree()->headline(1);
    m_form->tree()->setSelectedItem(first);
    m_form->tree()->markRead(first); // as opening it does, without the browser
    const QString stamp = m_form->tree()->node(u"Root"_s)->Text;

    now = now.addSecs(3600);
    m_form->mnNewsGet_Click();
    QVERIFY(p.Timer1->isRunning()); // the bar scrolls on through the round
    QTRY_VERIFY_WITH_TIMEOUT(m_form->tree()->node(u"Root"_s)->Text != stamp, WaitMs);
    QCOMPARE(m_form->tree()->headline(1), first);
    QVERIFY(HeadlineTree::isRead(first));
    QCOMPARE(m_form->tree()->selectedItem(), nullptr);
    QVERIFY(m_form->tree()->node(u"Root"_s)->Text != stamp);
    QCOMPARE(p.LastFetch, now);
    QCOMPARE(p.NewsCount, qint16(2));

    m_server->answer("/a", rss("A2"));
    QSignalSpy fetched(&p.session, &NewsSession::fetched);
    m_form->mnNewsGet_Click();
    QVERIFY(fetched.wait(WaitMs));
    QCOMPARE(m_form->tree()->headline(1)->Text, u"A2"_s);
}

// A sources file that cannot be read whole says so once and keeps what it could read; refused
// addresses are failed categories; only an empty file or one without entries means the portal.
void TestSources::sourcesFileFaults_data() {
    QTest::addColumn<QByteArray>("file"); // "@A" stands for the address of /a
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<int>("messages");
    QTest::addColumn<bool>("portal");

    const QString failed = u"（取得できませんでした）/0"_s;
    QTest::newRow("malformed after one source")
        << QByteArray("<opml><body><outline text=\"A\" xmlUrl=\"@A\"/><outline text=")
        << QStringList{u"A/1"_s} << 1 << false;
    QTest::newRow("no list at all")
        << QByteArray("\x01\x02 not OPML") << QStringList() << 1 << false;
    QTest::newRow("refused addresses")
        << QByteArray("<opml><body><outline text=\"F\" xmlUrl=\"ftp://e.org/f\"/><outline "
                      "text=\"L\" xmlUrl=\"http://e.org/") +
               QByteArray(9000, 'x') +
               QByteArray("\"/><outline text=\"A\" xmlUrl=\"@A\"/></body></opml>")
        << QStringList{u"F"_s + failed, u"L"_s + failed, u"A/1"_s} << 0 << false;
    QTest::newRow("empty file") << QByteArray("\n") << QStringList{u"Portal/1"_s} << 0 << true;
    QTest::newRow("no entries") << QByteArray("<opml><body/></opml>") << QStringList{u"Portal/1"_s}
                                << 0 << true;
}

void TestSources::sourcesFileFaults() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, tree);
    QFETCH(int, messages);
    QFETCH(bool, portal);
    QFile out(ProgramFolder::sourcesPath());
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(file).replace("@A", m_server->url(u"/a"_s).toUtf8()));
    out.close();
    QVERIFY(m_form->Load());
    Form1Probe p(*m_form);
    if (!tree.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(categories(), tree, WaitMs);
    else
        QTRY_COMPARE_WITH_TIMEOUT(p.Label1->text(), u"エラー"_s, WaitMs);
    QCOMPARE(m_folder->messages.size(), messages);
    m_form->mnNewsGet_Click(); // said once, not at every refresh
    QTest::qWait(200);
    QCOMPARE(m_folder->messages.size(), messages);
    bool portalFetched = false;
    for (const QByteArray &request : m_server->requests())
        portalFetched = portalFetched || request.startsWith("GET / ");
    QCOMPARE(portalFetched, portal);
    const QByteArray written = QByteArray(file).replace("@A", m_server->url(u"/a"_s).toUtf8());
    QCOMPARE(QFile(ProgramFolder::sourcesPath()).size(), qint64(written.size())); // kept as it is
}

// Saving an edited list over a file that could not be read whole keeps that file's bytes.
void TestSources::aFileNotReadWholeIsKeptAside() {
    const QByteArray broken = "<opml><body><outline xmlUrl=\"http://e.org/1\"/><outline x";
    QFile out(ProgramFolder::sourcesPath());
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(broken);
    out.close();
    QString error;
    QVERIFY2(SourcesList::save({{u"N"_s, u"http://e.org/2"_s}}, &error), qPrintable(error));
    QFile aside(ProgramFolder::sourcesPath() + u".unread"_s);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), broken);
    QCOMPARE(SourcesList::configured(), (QList<FeedSource>{{u"N"_s, u"http://e.org/2"_s}}));
}

// An accounts file that cannot be read whole is said once, as a sources file is, and is no
// reason to show the portal in place of the accounts; the file stays as it is.
void TestSources::anAccountsFileNotReadWholeIsTold() {
    const QByteArray broken = "{\"accounts\": [{\"type\": \"tt-rss\", \"server\": \"http://e.org\"";
    QFile out(AccountsFile::path());
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(broken);
    out.close();
    QVERIFY(m_form->Load());
    Form1Probe p(*m_form);
    QTRY_COMPARE_WITH_TIMEOUT(p.Label1->text(), u"エラー"_s, WaitMs);
    QCOMPARE(m_folder->messages.size(), 1);
    QVERIFY(m_folder->messages.at(0).text.contains(AccountsFile::path()));
    m_form->mnNewsGet_Click(); // said once, not at every refresh
    QTest::qWait(200);
    QCOMPARE(m_folder->messages.size(), 1);
    for (const QByteArray &request : m_server->requests())
        QVERIFY2(!request.startsWith("GET / "), "the portal was fetched");
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), broken);
}

// A headline's date and summary are its tip in the list, and the bar's tip while it is shown.
void TestSources::summariesAreTips() {
    m_server->answer("/s", httpAnswer("200 OK", "<rss version=\"2.0\"><channel><item><title>S1"
                                                "</title><description>What &lt;b&gt;happened"
                                                "&lt;/b&gt;</description><pubDate>Sun, 20 Dec "
                                                "2026 01:30:00 GMT</pubDate></item></channel>"
                                                "</rss>"));
    writeSources({{u"S"_s, m_server->url(u"/s"_s)}});
    QVERIFY(m_form->Load());
    Form1Probe p(*m_form);
    QTRY_COMPARE_WITH_TIMEOUT(p.NewsCount, qint16(1), WaitMs);
    const QDateTime when(QDate(2026, 12, 20), QTime(1, 30), Qt::UTC);
    // In local time, written the Japanese way whatever the locale: 2026/12/20 01:30 in UTC.
    const QString tip = when.toLocalTime().toString(u"yyyy/MM/dd HH:mm"_s) + u"\nWhat happened"_s;
    QCOMPARE(p.TreeView1->indexOf(m_form->tree()->headline(1)).data(Qt::ToolTipRole).toString(),
             tip);
    m_form->Timer1_Timer();
    QCOMPARE(p.Label1->toolTip(), tip);
}

// The first load of a list whose first sources fill the tree starts the bar on them while the
// rest still load (here one that never answers).
void TestSources::aLongListStartsOnItsFirstSources() {
    m_server->answer("/big", fullPage());
    m_server->answer("/stall", {}, ScriptedServer::Then::Stall);
    writeSources({{QString(), m_server->url(u"/big"_s)}, {u"S"_s, m_server->url(u"/stall"_s)}});
    QVERIFY(m_form->Load());
    Form1Probe p(*m_form);
    QTRY_VERIFY_WITH_TIMEOUT(p.Timer1->isRunning(), WaitMs);
    QCOMPARE(p.NewsCount, qint16(MaxHeadlines));
    QCOMPARE(m_form->tree()->headline(int(MaxHeadlines))->Text, u"b32766"_s);
    QVERIFY(!m_form->tree()->node(u"S"_s));                                   // still to come
    QCOMPARE(HeadlineTree::tip(*m_form->tree()->node(u"Root"_s)), QString()); // nothing left out
}

// The rest of that first round joins the tree the bar started on, in place: the later sources'
// categories (empty, as the tree is full, or failed) follow, and the headlines stay the nodes
// they were.
void TestSources::aLongListsLaterSourcesJoinTheEarlyTree() {
    m_server->answer("/big", fullPage());
    m_server->answer("/late", {}, ScriptedServer::Then::Stall);
    writeSources({{QString(), m_server->url(u"/big"_s)},
                  {u"A"_s, m_server->url(u"/a"_s)},
                  {u"S"_s, m_server->url(u"/late"_s)}});
    QVERIFY(m_form->Load());
    Form1Probe p(*m_form);
    QVERIFY(p.sourceFetch());
    p.sourceFetch()->setRoundDeadline(1500);
    m_form->mnNewsGet_Click(); // the first round again, with that deadline
    QTRY_VERIFY_WITH_TIMEOUT(p.Timer1->isRunning(), WaitMs);
    TreeNode *first = m_form->tree()->headline(1);
    m_form->tree()->markRead(first);
    QTRY_VERIFY_WITH_TIMEOUT(m_form->tree()->node(u"S"_s), WaitMs);
    QCOMPARE(categories(),
             (QStringList{u"Big/32767"_s, u"A/0"_s, u"S（取得できませんでした）/0"_s}));
    QCOMPARE(m_form->tree()->headline(1), first);
    QVERIFY(HeadlineTree::isRead(first));
    QCOMPARE(p.NewsCount, qint16(MaxHeadlines));
    QVERIFY(p.Timer1->isRunning());
    // A's headline found no room: the root says that the tree left headlines out.
    QCOMPARE(HeadlineTree::tip(*m_form->tree()->node(u"Root"_s)), treeFullTip());
}

// A refresh that brings other headlines frees the old tree while the list is closed and the bar
// says that it fetches (it stands, as after a failed round); the old tree comes back as it was
// when the list is opened meanwhile, or when every source fails.
void TestSources::aChangedRoundFreesTheClosedList_data() {
    QTest::addColumn<QByteArray>("changedA"); // empty: /a is missing now
    QTest::addColumn<bool>("openMeanwhile");
    QTest::addColumn<QStringList>("after");
    const QString failedB = u"B（取得できませんでした）/0"_s;
    QTest::newRow("closed all along")
        << QByteArray("A2") << false << QStringList{u"A/1"_s, failedB};
    QTest::newRow("opened meanwhile") << QByteArray("A2") << true << QStringList{u"A/1"_s, failedB};
    QTest::newRow("all failed") << QByteArray() << false << QStringList{u"A/1"_s, u"B/1"_s};
}

void TestSources::aChangedRoundFreesTheClosedList() {
    QFETCH(QByteArray, changedA);
    QFETCH(bool, openMeanwhile);
    QFETCH(QStringList, after);
    writeSources({{u"A"_s, m_server->url(u"/a"_s)}, {u"B"_s, m_server->url(u"/b"_s)}});
    QVERIFY(m_form->Load());
    m_form->show();
    Form1Probe p(*m_form);
    QTRY_COMPARE_WITH_TIMEOUT(p.NewsCount, qint16(2), WaitMs);
    p.sourceFetch()->setRoundDeadline(1500);
    if (changedA.isEmpty())
        m_server->answer("/a", httpAnswer("404 Not Found", "gone"));
    else
        m_server->answer("/a", rss(changedA));
    m_server->answer("/b", {}, ScriptedServer::Then::Stall);
    p.Timer1->setInterval(0); // the bar stands
    m_form->mnNewsGet_Click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->tree()->node(u"Root"_s), WaitMs);
    if (openMeanwhile) {
        QTest::mousePress(p.Command1, Qt::LeftButton);
        QCOMPARE(p.Command1->text(), u"▲"_s);
        QCOMPARE(categories(), (QStringList{u"A/1"_s, u"B/1"_s}));
        QCOMPARE(m_form->tree()->headline(1)->Text, u"A1"_s);
        QVERIFY(!p.Timer1->isRunning()); // the round goes on
    }
    QTRY_VERIFY_WITH_TIMEOUT(p.Label1->text() == u"エラー"_s || p.Timer1->isRunning(), WaitMs);
    QCOMPARE(categories(), after);
    QCOMPARE(m_form->tree()->headline(1)->Text,
             changedA.isEmpty() ? u"A1"_s : QString::fromUtf8(changedA));
}

// A refresh of sources leaves the headlines scrolling while it runs: the new tree is taken over
// between two steps, the headline on the bar goes on where the new tree has it, and one the new
// tree lacks gives way to the headline of its number from the bar's right edge. A refresh where
// every source fails stands on "エラー", as one that stopped the bar did.
void TestSources::aRefreshLetsTheBarScrollOn() {
    writeSources({{u"A"_s, m_server->url(u"/a"_s)}, {u"B"_s, m_server->url(u"/b"_s)}});
    QVERIFY(m_form->Load());
    Form1Probe p(*m_form);
    QTRY_COMPARE_WITH_TIMEOUT(p.NewsCount, qint16(2), WaitMs);
    const auto refresh = [&](const QByteArray &a, const QByteArray &b) {
        m_server->answer("/a", a);
        m_server->answer("/b", b);
        QSignalSpy fetched(&p.session, &NewsSession::fetched);
        QSignalSpy failed(&p.session, &NewsSession::failed);
        p.NewsNo = 2;
        p.ScrollOffset = 600;
        m_form->Timer1_Timer();
        m_form->mnNewsGet_Click();
        QVERIFY(p.Timer1->isRunning());
        QVERIFY(p.Label1->text() != u"ニュース取得中"_s);
        QTRY_VERIFY_WITH_TIMEOUT(fetched.size() + failed.size() > 0, WaitMs);
    };
    refresh(rss("A2"), rss("B1")); // #2 is B1 before and after
    QCOMPARE(categories(), (QStringList{u"A/1"_s, u"B/1"_s}));
    QCOMPARE(p.NewsNo, qint16(2));
    QVERIFY(p.ScrollOffset >= 600);
    refresh(rss("A3"), rss("B2")); // B1 is gone: #2, now B2, starts its pass
    QCOMPARE(m_form->tree()->headline(2)->Text, u"B2"_s);
    QCOMPARE(p.NewsNo, qint16(2));
    QVERIFY(p.ScrollOffset < 600);
    const QByteArray gone = httpAnswer("404 Not Found", "gone");
    refresh(gone, gone);
    QCOMPARE(p.Label1->text(), u"エラー"_s);
    QCOMPARE(p.Timer1->interval(), 0);
}

// A round that runs past the delay says how far it is: on the tray's tip, on the tree's root and
// by a line one pixel high along the bar's lower edge, below the ticker's strip, in the ticker's
// text colour and as long as the part done. All three go when the round ends, the root with the
// new round's stamp.
void TestSources::aLongRoundShowsHowFarItIs() {
    writeSources({{u"A"_s, m_server->url(u"/a"_s)}, {u"B"_s, m_server->url(u"/b"_s)}});
    QVERIFY(m_form->Load());
    m_form->show();
    Form1Probe p(*m_form);
    QTRY_COMPARE_WITH_TIMEOUT(p.NewsCount, qint16(2), WaitMs);
    const QString caption = ProgramVersion::caption();
    QCOMPARE(m_form->tray()->tip(), caption);
    QVERIFY(p.progressLine->isHidden());
    p.session.setProgressDelay(200);
    p.sourceFetch()->setRoundDeadline(2500);
    m_server->answer("/a", rss("A2"));
    m_server->answer("/b", {}, ScriptedServer::Then::Stall);
    m_form->mnNewsGet_Click();
    QTRY_COMPARE_WITH_TIMEOUT(m_form->tray()->tip(), caption + u"\n取得中 1/2"_s, WaitMs);
    QCOMPARE(m_form->tree()->node(u"Root"_s)->Text, u"ニュース一覧 (取得中 1/2)"_s);
    QVERIFY(p.progressLine->isVisible());
    const QRect line = p.progressLine->geometry();
    QCOMPARE(line.height(), 1);
    QCOMPARE(line.left(), 0);
    QCOMPARE(line.width(), m_form->width() / 2);
    QCOMPARE(line.top(), p.Command1->height() - 1);
    QVERIFY(line.top() >= p.Label1->geometry().bottom() + 1); // clear of the ticker's strip
    QCOMPARE(m_form->grab().toImage().pixelColor(line.left(), line.top()), p.Label1->foreColor());

    QTRY_COMPARE_WITH_TIMEOUT(m_form->tray()->tip(), caption, WaitMs);
    QVERIFY(p.progressLine->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->tree()->node(u"Root"_s)->Text.contains(u"取得中"_s), WaitMs);
    QVERIFY(m_form->tree()->node(u"Root"_s)->Text.startsWith(u"ニュース一覧 ("_s));
    QCOMPARE(m_form->tree()->headline(1)->Text, u"A2"_s);
}

// The portal page alone is one page: nothing says how far it is, however long it takes.
void TestSources::thePortalPageShowsNoProgress() {
    m_server->answer("/", {}, ScriptedServer::Then::Stall);
    Form1Probe p(*m_form);
    p.session.setProgressDelay(100);
    QVERIFY(m_form->Load());
    QTest::qWait(600);
    QCOMPARE(m_form->tray()->tip(), ProgramVersion::caption());
    QVERIFY(p.progressLine->isHidden());
}

QTEST_MAIN(TestSources)
#include "tst_sources.moc"
