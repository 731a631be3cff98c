#include "app/form1.h"
#include "headlines/headlinetree.h"
#include "headlines/openheadline.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "platform/urlopener.h"
#include "support/form1probe.h"
#include "support/scriptedserver.h"
#include "support/stderrcapture.h"
#include "support/temporaryprogramfolder.h"
#include "text/textcodec.h"

#include <QDir>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Headlines #1 to #5: 国内 has 夏祭り, 台風, 夏祭り; 海外 has 選挙; "a/b" has 号外.
const char page[] =
    "<html><body>"
    "<A name=国内></A><A href=\"/fc/dom/1\">夏祭り</A><A href=\"/fc/dom/2\">台風</A>"
    "<A href=\"/fc/dom/3\">夏祭り</A>"
    "<A name=海外></A><A href=\"/fc/int/4\">選挙</A>"
    "<A name=a/b></A><A href=\"/fc/x/5\">号外</A>"
    "</body></html>";

// A file that is missing or cannot be opened gives a marker text, so a comparison fails visibly
// instead of passing for an empty file.
QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Ends every line, the last one too, with CR LF and encodes the whole with the encoding set in
// init(). {"【既読 国内】", "台風"} becomes the header line and one title line.
QByteArray readList(std::initializer_list<const char *> lines) {
    QByteArray text;
    for (const char *line : lines)
        text += QByteArray(line) + "\r\n";
    return TextCodec::encode(QString::fromUtf8(text));
}

} // namespace

class TestOpening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tickerHeadlineOpens();
    void earlierTitlesAreDropped();
    void oneTitleTwice();
    void treeOpensOnlyHeadlines();
    void categoryWithUnsafeName();
    void browserThatCannotStart();
    void failedSaveKeepsTheMark();
    void exitTellsTheUnsavedMarks();
    void nothingToOpen();
    void headlineWithoutArticle_data();
    void headlineWithoutArticle();
    void fetchLeavesTheTickerWhereItWas();

private:
    Form1Probe probe() const { return Form1Probe(*m_form); }
    void startWithPage();
    // Uses the category name as it stands, so it fits only names that are valid file names; the
    // test of "a/b" spells its path out.
    QString datPath(const char *category) const {
        return ProgramFolder::filePath(QString::fromUtf8(category) + QStringLiteral(".dat"));
    }
    // Uses the same numbers as NewsNo, counting from 1 across the categories. The node is looked
    // up on every call, so no pointer is kept across a fetch.
    TreeNode *headline(int n) const { return m_form->tree()->node(QStringLiteral("#%1").arg(n)); }

    std::unique_ptr<TemporaryProgramFolder> m_folder;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<Form1> m_form;
    QStringList m_opened;
    // The opener reads this through the fixture at each call, so a test can change it after
    // init().
    bool m_browserWorks = true;
};

void TestOpening::init() {
    // readList() encodes with this global setting, so it is fixed before each test.
    TextCodec::setEncoding(TextCodec::Encoding::Cp932);
    m_folder = std::make_unique<TemporaryProgramFolder>();
    m_opened.clear();
    m_browserWorks = true;
    UrlOpener::setOpener([this](const QUrl &url) {
        // Recorded before the result is returned, so an attempt counts even when the browser is
        // said to fail.
        m_opened << url.toString();
        return m_browserWorks;
    });
    m_server = std::make_unique<ScriptedServer>();
    // Every request gets the same page, so a second fetch brings the same five headlines with the
    // same numbers.
    m_server->answerAll(
        httpAnswer("200 OK", QByteArray(page), "Content-Type: text/html; charset=UTF-8\r\n"),
        ScriptedServer::Then::Close);
}

void TestOpening::cleanup() {
    m_form.reset();
    m_folder.reset(); // and every stand-in with it
}

// A failing check in here returns only from this helper; the calling test goes on with its next
// line.
void TestOpening::startWithPage() {
    m_form = std::make_unique<Form1>(m_server->url(QString()));
    QVERIFY(m_form->Load());
    // The running timer is the sign that the fetch has ended; Load() returns before that.
    QTRY_VERIFY_WITH_TIMEOUT(probe().Timer1->isRunning(), 5000);
    QCOMPARE(probe().NewsCount, qint16(5));
}

void TestOpening::tickerHeadlineOpens() {
    startWithPage();
    probe().NewsNo = 2;
    m_form->Label1_DblClick();
    QCOMPARE(m_opened, QStringList{m_server->url(QStringLiteral("/fc/dom/2"))});
    QVERIFY(HeadlineTree::isRead(headline(2)));
    QCOMPARE(headline(2)->Image, NodeImage::Look);
    QCOMPARE(fileBytes(datPath("国内")), readList({"【既読 国内】", "台風"}));
    QVERIFY(!HeadlineTree::isRead(headline(1)));
}

void TestOpening::earlierTitlesAreDropped() {
    QFile old(datPath("国内"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Must be on disk before the form starts, because the fetch takes the marks from it. Of the
    // three titles only 台風 is on the page.
    old.write(readList({"【既読 国内】", "昨日の話", "台風", "過去の記事"}));
    old.close();
    startWithPage();
    QVERIFY(HeadlineTree::isRead(headline(2)));
    probe().NewsNo = 1;
    m_form->Label1_DblClick();
    // Headline order, not the order of opening; titles no longer on the page are gone.
    QCOMPARE(fileBytes(datPath("国内")), readList({"【既読 国内】", "夏祭り", "台風"}));
}

// The mark belongs to a node, but the file knows only titles. Headlines 1 and 3 are both 夏祭り, so
// opening 3 leaves 1 unread until a fetch matches the saved line against both.
void TestOpening::oneTitleTwice() {
    startWithPage();
    probe().NewsNo = 3;
    m_form->Label1_DblClick();
    QCOMPARE(fileBytes(datPath("国内")), readList({"【既読 国内】", "夏祭り"}));
    QVERIFY(!HeadlineTree::isRead(headline(1)));

    m_form->mnNewsGet_Click(); // the next fetch marks both from the one line
    QTRY_VERIFY_WITH_TIMEOUT(probe().Timer1->isRunning(), 5000);
    QVERIFY(HeadlineTree::isRead(headline(1)) && HeadlineTree::isRead(headline(3)));
    probe().NewsNo = 2;
    m_form->Label1_DblClick();
    // Both nodes are read by now, so the title is written once for each, on either side of 台風.
    QCOMPARE(fileBytes(datPath("国内")), readList({"【既読 国内】", "夏祭り", "台風", "夏祭り"}));
}

void TestOpening::treeOpensOnlyHeadlines() {
    startWithPage();
    HeadlineTree *tree = m_form->tree();
    // The root and a category can be selected like a headline, but have nothing to open and must
    // not create a read list.
    for (const char *key : {"Root", "海外"}) {
        tree->setSelectedItem(tree->node(QString::fromUtf8(key)));
        m_form->TreeView1_DblClick();
    }
    QVERIFY(m_opened.isEmpty());
    QVERIFY(!QFile::exists(datPath("海外")));

    tree->setSelectedItem(headline(4));
    m_form->TreeView1_DblClick();
    QCOMPARE(m_opened, QStringList{m_server->url(QStringLiteral("/fc/int/4"))});
    QCOMPARE(fileBytes(datPath("海外")), readList({"【既読 海外】", "選挙"}));
}

// A category whose name is no file name keeps its marks in a file of a name made from it, in
// the program folder and nowhere else, and they come back at the next fetch.
void TestOpening::categoryWithUnsafeName() {
    startWithPage();
    probe().NewsNo = 5;
    m_form->Label1_DblClick();
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(HeadlineTree::isRead(headline(5)));
    QVERIFY(m_folder->messages.isEmpty());
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("a%2Fb.dat")});
    // Only the file name is changed, with the slash as %2F; the header inside keeps the real name.
    QCOMPARE(fileBytes(m_folder->filePath(QStringLiteral("a%2Fb.dat"))),
             readList({"【既読 a/b】", "号外"}));
    // The listing above covers files only, so a folder made from the part before the slash would
    // not show there.
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("a"))));

    m_form->mnNewsGet_Click();
    QTRY_VERIFY_WITH_TIMEOUT(probe().Timer1->isRunning(), 5000);
    QVERIFY(HeadlineTree::isRead(headline(5)));
}

// A read list that cannot be written (here a folder stands in its place): the user is told once
// for the run of failures, the marks outlive the next fetch, and the first save that works writes
// them all; a failure after it is told again.
void TestOpening::failedSaveKeepsTheMark() {
    startWithPage();
    // Made after the load, so only the saving meets the folder, not the first reading of marks.
    QVERIFY(QDir().mkpath(datPath("国内")));
    probe().NewsNo = 2;
    m_form->Label1_DblClick();
    probe().NewsNo = 1;
    m_form->Label1_DblClick();
    // Both headlines open although neither mark can be saved.
    QCOMPARE(m_opened.size(), 2);
    QCOMPARE(m_folder->messages.size(), 1);
    QVERIFY2(m_folder->messages[0].text.startsWith(u"既読を保存できませんでした。"),
             qPrintable(m_folder->messages[0].text));
    QCOMPARE(m_folder->messages[0].icon, MessageBox::Icon::Critical);

    m_form->mnNewsGet_Click();
    QTRY_VERIFY_WITH_TIMEOUT(probe().Timer1->isRunning(), 5000);
    // Headline 3 was not opened; it is read because it shares its title with headline 1.
    for (int n : {1, 2, 3})
        QVERIFY2(HeadlineTree::isRead(headline(n)), qPrintable(QString::number(n)));
    QVERIFY(!HeadlineTree::isRead(headline(4)));

    QVERIFY(QDir().rmdir(datPath("国内")));
    // A headline of another category is enough: its save also writes the marks still waiting for
    // 国内.
    probe().NewsNo = 4;
    m_form->Label1_DblClick();
    QCOMPARE(m_folder->messages.size(), 1);
    QCOMPARE(fileBytes(datPath("海外")), readList({"【既読 海外】", "選挙"}));
    QCOMPARE(fileBytes(datPath("国内")), readList({"【既読 国内】", "夏祭り", "台風", "夏祭り"}));
    QVERIFY(m_form->tree()->unsavedMarks().isEmpty());

    QVERIFY(QFile::remove(datPath("海外")) && QDir().mkpath(datPath("海外")));
    // NewsNo is still 4. Opening a headline that is already read saves again, and since a save has
    // worked in between, this failure starts a new run and is told.
    m_form->Label1_DblClick();
    QCOMPARE(m_folder->messages.size(), 2);
}

// Marks that no save could write are counted on stderr at exit: nothing else would tell that they
// are gone.
void TestOpening::exitTellsTheUnsavedMarks() {
    startWithPage();
    QVERIFY(QDir().mkpath(datPath("国内")));
    probe().NewsNo = 2;
    m_form->Label1_DblClick();
    probe().NewsNo = 1;
    m_form->Label1_DblClick();
    const QString told = StderrCapture::during([this] { m_form->mnEnd_Click(); });
    QCOMPARE(told, u"moriwa: the read marks of 2 headlines could not be saved; they end with "
                   "this run\n"_s);
}

// The message names the URL so that the user can still reach it; without a successful opening
// there is neither a mark nor a file.
void TestOpening::browserThatCannotStart() {
    startWithPage();
    m_browserWorks = false;
    probe().NewsNo = 4;
    m_form->Label1_DblClick();
    QCOMPARE(m_folder->messages.size(), 1);
    QVERIFY(m_folder->messages[0].text.contains(m_server->url(QStringLiteral("/fc/int/4"))));
    QVERIFY(!HeadlineTree::isRead(headline(4)));
    QVERIFY(!QFile::exists(datPath("海外")));
}

void TestOpening::nothingToOpen() {
    // Built by hand, because startWithPage() would wait for the page.
    m_form = std::make_unique<Form1>(m_server->url(QString()));
    QVERIFY(m_form->Load());
    m_form->Label1_DblClick(); // before the first fetch
    m_form->TreeView1_DblClick();
    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_folder->messages.isEmpty());
}

// A feed item without an article of its own opens its feed's site, or nothing; either way it is
// read, and its read list says so.
void TestOpening::headlineWithoutArticle_data() {
    QTest::addColumn<QString>("site");
    QTest::addColumn<QStringList>("opened");

    QTest::newRow("the feed's site")
        << u"https://site.example/"_s << QStringList{u"https://site.example/"_s};
    QTest::newRow("no site: only the read mark") << QString() << QStringList();
}

void TestOpening::headlineWithoutArticle() {
    QFETCH(QString, site);
    startWithPage();
    // Only the tag is exchanged; the node keeps its title and category, so the read list is the
    // same as for an ordinary headline.
    headline(2)->Tag = SiteTag::make(site);
    probe().NewsNo = 2;
    m_form->Label1_DblClick();
    QTEST(m_opened, "opened");
    QVERIFY(m_folder->messages.isEmpty());
    QVERIFY(HeadlineTree::isRead(headline(2)));
    QCOMPARE(fileBytes(datPath("国内")), readList({"【既読 国内】", "台風"}));
}

void TestOpening::fetchLeavesTheTickerWhereItWas() {
    startWithPage();
    probe().NewsNo = 40; // more than the page has
    probe().ScrollOffset = 300;
    m_form->mnNewsGet_Click();
    // The click stops the timer before it returns. Without that the wait below could pass on the
    // old run, before the new page is in.
    QVERIFY(!probe().Timer1->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(probe().Timer1->isRunning(), 5000);
    QCOMPARE(probe().NewsNo, qint16(40));
    QCOMPARE(probe().ScrollOffset, 300);
    QCOMPARE(probe().NewsCount, qint16(5));
}

QTEST_MAIN(TestOpening)
#include "tst_opening.moc"
