/*
 * Feeds small hand-made pages to SplitSource and checks the headline tree it leaves behind, along
 * with the count, fetch time and ticker interval it returns. Pages are put together from category
 * and link fragments, split into one shared tree, then compared as text, one string per node. Read
 * marks come from list files that a test writes into a temporary program folder before it splits.
 * The clock, text encoding and folder are set up before each test function or data row and reset
 * afterwards, so only the tree carries over.
 */
#include "headlines/headlinetree.h"
#include "headlines/readlist.h"
#include "headlines/splitsource.h"
#include "headlines/treebuilder.h"
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "referencesplitsource.h"
#include "settings/settings.h"
#include "support/seams.h"
#include "support/treeinvariants.h"
#include "text/textcodec.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Goes in front of each link's path, so "/fc/w/1" on the page becomes this address plus "/fc/w/1"
// in the headline's Tag.
const QString Base = u"http://news.example"_s;

// The title goes in unescaped, so a test can pass references or control characters exactly as a
// page would carry them.
QString link(const QString &path, const QString &title) {
    return u"<LI><A href=\"/fc/"_s + path + u"\">"_s + title + u"</A>"_s;
}

// The name appears twice, as the unquoted attribute value and as the visible text. The "name="
// part is what opens a category, and the first ">" after it ends the name.
QString category(const QString &name) {
    return u"<A name="_s + name + u">"_s + name + u"</A>"_s;
}

// The tree, one node a line in index order: two blanks per level, key, "=" and text, then
// " grey" for a read headline.
QStringList dump(const HeadlineTree &tree) {
    QStringList out;
    // Node indexes start at 1, and the root has index 1. Nodes come in index order, not parent by
    // parent, and the indent shows depth only, so a test that cares about the exact parent has to
    // compare Parent itself.
    for (int i = 1; i <= tree.count(); ++i) {
        const TreeNode *node = tree.node(i);
        int depth = 0;
        for (const TreeNode *up = node->Parent; up; up = up->Parent)
            ++depth;
        // The root's real text carries the fetch stamp, so a fixed word stands in for it;
        // otherwise every expected tree would depend on the clock.
        out << QString(2 * depth, u' ') + node->Key + u'=' + (i == 1 ? u"root"_s : node->Text) +
                   (HeadlineTree::isRead(node) ? u" grey"_s : QString());
    }
    return out;
}

// Returns false when the file can't be opened or the write falls short, so callers wrap it in
// QVERIFY. Set the program folder and the encoding first, and call it before the split that should
// find the marks.
bool writeReadList(const QString &name, const QStringList &titles) {
    // Leaving the function destroys f, which closes the file and flushes its buffer, so the list
    // is on disk before the caller splits a page.
    QFile f(ReadList::pathFor(name));
    const QByteArray bytes = ReadList::format(name, titles);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs every function on one object, so m_tree still holds the previous test's nodes when
// the next begins. The tests therefore count on each split replacing the whole content.
class TestSplitSource : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void buildsTheTree();
    void pageWithoutCategories();
    void restoresReadMarks();
    void matchesTheRescanningReference();
    void hostileCategoryReadsNothing();
    void pagesTheRulesDoNotExpect_data();
    void pagesTheRulesDoNotExpect();
    void keepsAtMost32767Headlines();
    void keepsAtMost32767Categories();
    void rootTellsOfHeadlinesLeftOut_data();
    void rootTellsOfHeadlinesLeftOut();
    void nodesOpen_data();
    void nodesOpen();
    void timerInterval_data();
    void timerInterval();
    void fetchStamp_data();
    void fetchStamp();
    void numbersNameTheNewPagesHeadlines();
    void referencesAreShownDecoded_data(); // and direction controls removed
    void referencesAreShownDecoded();

private:
    // Tests split through here so that the structure of the tree is checked each time as well.
    // QVERIFY can't be used in a function that returns a value, since it expands to a plain
    // return; a broken tree is reported as a warning instead, which init() has turned into a
    // failure.
    SplitResult split(const QString &body, const Settings &settings = {}) {
        const SplitResult result = SplitSource(body, Base, settings, m_tree);
        const QString broken = treeInvariantViolation(m_tree, result.NewsCount);
        if (!broken.isEmpty())
            qWarning("broken tree: %s", qPrintable(broken));
        return result;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    HeadlineTree m_tree;
    // The time the clock seam returns. The lambda set in init() reads it at each call, so
    // assigning to it moves the clock in the middle of a test.
    QDateTime m_now;
};

// Runs before each test function and again before each data row.
void TestSplitSource::init() {
    TextCodec::setEncoding(TextCodec::Encoding::Cp932);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The program folder is a subfolder, which leaves room in the temporary directory for a file
    // that lies outside it.
    QVERIFY(QDir().mkpath(m_dir->filePath(u"program"_s)));
    ProgramFolder::setPath(m_dir->filePath(u"program"_s));
    m_now = QDateTime(QDate(2004, 8, 11), QTime(12, 34, 56));
    Clock::setSource([this] { return m_now; });
    // Must match the text that split() warns with, or broken trees would pass unnoticed. Qt Test
    // drops these patterns after each test function, so the call belongs here and not in
    // initTestCase().
    QTest::failOnWarning(QRegularExpression(u"broken tree"_s));
}

void TestSplitSource::cleanup() {
    resetSeams();
    // Undoes the default locale that fetchStamp() sets. Cleanup also runs after a failed check,
    // where code at the end of the test itself would be skipped.
    QLocale::setDefault(QLocale::system());
    m_dir.reset();
}

// Headline numbers run on across categories: the first one holds #1 to #3, so the second starts at
// #4.
void TestSplitSource::buildsTheTree() {
    const SplitResult result =
        split(category(u"国内"_s) + link(u"d/1"_s, u"一"_s) + link(u"d/2"_s, u"二"_s) +
              link(u"d/3"_s, u"三"_s) + category(u"海外"_s) + link(u"w/1"_s, u"四"_s) +
              link(u"w/2"_s, u"五"_s));
    QCOMPARE(result.NewsCount, 5);
    QCOMPARE(dump(m_tree),
             (QStringList{u"Root=root"_s, u"  国内=国内"_s, u"    #1=一"_s, u"    #2=二"_s,
                          u"    #3=三"_s, u"  海外=海外"_s, u"    #4=四"_s, u"    #5=五"_s}));
    const TreeNode *root = m_tree.node(u"Root"_s);
    QCOMPARE(root->Image, NodeImage::Yahoo);
    QVERIFY(root->Bold && root->Tag.isEmpty() && !root->ForeColor);
    const TreeNode *abroad = m_tree.node(u"海外"_s);
    QCOMPARE(abroad->Image, NodeImage::ImageData);
    QVERIFY(abroad->Bold && abroad->Tag.isEmpty() && !HeadlineTree::isHeadline(abroad));
    const TreeNode *fourth = m_tree.node(u"#4"_s);
    QCOMPARE(fourth->Tag, Base + u"/fc/w/1"_s);
    QCOMPARE(fourth->Image, NodeImage::ImageData);
    QVERIFY(!fourth->Bold && !fourth->ForeColor && HeadlineTree::isHeadline(fourth));
    QCOMPARE(fourth->Parent, abroad);
}

// The first split fills the tree, so the second shows that old nodes go even when the new page
// offers none. A link before any category is not counted, yet the fetch time and interval are
// still returned.
void TestSplitSource::pageWithoutCategories() {
    split(category(u"国内"_s) + link(u"d/1"_s, u"一"_s));
    // Moves the clock so that LastFetch can only match if the second split read it anew.
    m_now = m_now.addSecs(60);
    const SplitResult result = split(u"<P>"_s + link(u"d/1"_s, u"一"_s));
    QCOMPARE(result.NewsCount, 0);
    QCOMPARE(result.LastFetch, m_now);
    QCOMPARE(result.timerInterval, 200);
    QCOMPARE(dump(m_tree), QStringList{u"Root=root"_s});
}

// Only the first category has a list. Both headlines with the listed title turn grey, while "Case"
// against "case" and "blank" against "blank " do not, so matching is exact. Titles #6 and #7 are
// in that list too but stay unread, because a list counts only for its own category.
void TestSplitSource::restoresReadMarks() {
    QVERIFY(writeReadList(u"国内"_s, {u"同じ"_s, u"海外だけ"_s, u"case"_s, u"blank "_s}));
    split(category(u"国内"_s) + link(u"1"_s, u"同じ"_s) + link(u"2"_s, u"別"_s) +
          link(u"3"_s, u"同じ"_s) + link(u"4"_s, u"Case"_s) + link(u"5"_s, u"blank"_s) +
          category(u"海外"_s) + link(u"6"_s, u"海外だけ"_s) + link(u"7"_s, u"同じ"_s));
    QCOMPARE(dump(m_tree),
             (QStringList{u"Root=root"_s, u"  国内=国内"_s, u"    #1=同じ grey"_s, u"    #2=別"_s,
                          u"    #3=同じ grey"_s, u"    #4=Case"_s, u"    #5=blank"_s,
                          u"  海外=海外"_s, u"    #6=海外だけ"_s, u"    #7=同じ"_s}));
    QCOMPARE(m_tree.node(u"#1"_s)->Image, NodeImage::Look);
    QCOMPARE(m_tree.node(u"#2"_s)->Image, NodeImage::ImageData);
}

// Titles repeat within and across categories; the files list some of them, once or twice, in
// an order unlike the page's, with near misses beside them.
void TestSplitSource::matchesTheRescanningReference() {
    const QStringList names = {u"国内"_s, u"海外"_s, u"経済"_s};
    QString page;
    for (int c = 0; c < names.size(); ++c) {
        page += category(names[c]);
        // Titles end in 0 to 6 for the first and third category and 1 to 7 for the second, so each
        // repeats five or six times within its 40 headlines.
        for (int i = 0; i < 40; ++i)
            page +=
                link(QString::number(c * 100 + i), u"見出し"_s + QString::number(i % 7 + c % 2));
        QStringList listed;
        // The step grows with the category: the first lists 8 down to 0, the second 8, 6, 4, 2, 0
        // and the third 8, 5, 2. That greys 40, 17 and 11 headlines, 68 in all. The copies with a
        // trailing blank are the near misses.
        for (int i = 8; i >= 0; i -= 1 + c)
            listed << u"見出し"_s + QString::number(i) << u"見出し"_s + QString::number(i) + u' ';
        QVERIFY(writeReadList(names[c], listed + listed.mid(0, 3)));
    }
    const SplitResult fast = split(page);
    // Has to be taken before the reference runs, which fills the same tree again.
    const QStringList fastTree = dump(m_tree);
    const SplitResult reference = Reference::splitSource(page, Base, Settings(), m_tree);
    QCOMPARE(fast.NewsCount, reference.NewsCount);
    QCOMPARE(fastTree, dump(m_tree));
    // Keeps the comparison meaningful: two trees with no marks, or with nothing but marks, would
    // also be equal.
    QVERIFY(fastTree.filter(u" grey"_s).size() > 20);
    QVERIFY(fastTree.size() - fastTree.filter(u" grey"_s).size() > 20);
}

// The planted list sits one level above the program folder and names title T. The category "../x"
// must still appear under its own name, with its headline unread.
void TestSplitSource::hostileCategoryReadsNothing() {
    QFile planted(m_dir->filePath(u"x.dat"_s));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.write(ReadList::format(u"../x"_s, {u"T"_s}));
    planted.close();
    split(category(u"../x"_s) + link(u"1"_s, u"T"_s));
    QCOMPARE(dump(m_tree), (QStringList{u"Root=root"_s, u"  ../x=../x"_s, u"    #1=T"_s}));
}

void TestSplitSource::pagesTheRulesDoNotExpect_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("tree");

    // The name never reaches a ">", so no node is made for b.
    QTest::newRow("chunk without >: no category")
        << category(u"a"_s) + link(u"1"_s, u"A"_s) + u"<A name=b"_s
        << QStringList{u"Root=root"_s, u"  a=a"_s, u"    #1=A"_s};
    QTest::newRow("empty name: a category of its own, keyed apart")
        << u"<A name=>"_s + link(u"1"_s, u"A"_s)
        << QStringList{u"Root=root"_s, u"  >="_s, u"    #1=A"_s};
    // No second node appears for a. The dump shows #3 after b's headline because it goes by index.
    QTest::newRow("name twice: headlines gather under the first node")
        << category(u"a"_s) + link(u"1"_s, u"A"_s) + category(u"b"_s) + link(u"2"_s, u"B"_s) +
               category(u"a"_s) + link(u"3"_s, u"C"_s)
        << QStringList{u"Root=root"_s, u"  a=a"_s,    u"    #1=A"_s,
                       u"  b=b"_s,     u"    #2=B"_s, u"    #3=C"_s};
    // The root already owns the key "Root", so the category's key gets a ">" in front while its
    // text stays as the page gave it.
    QTest::newRow("name Root: keyed apart")
        << category(u"Root"_s) + link(u"1"_s, u"A"_s)
        << QStringList{u"Root=root"_s, u"  >Root=Root"_s, u"    #1=A"_s};
    QTest::newRow("name of a headline key: keyed apart")
        << category(u"#2"_s) + link(u"1"_s, u"A"_s) + link(u"2"_s, u"B"_s)
        << QStringList{u"Root=root"_s, u"  >#2=#2"_s, u"    #1=A"_s, u"    #2=B"_s};
    // A ">" ends a name on the page, so no category name can contain one and collide with an
    // escaped key.
    QTest::newRow("escaped key taken by no name")
        << category(u"Root"_s) + category(u"#1"_s) + link(u"1"_s, u"A"_s)
        << QStringList{u"Root=root"_s, u"  >Root=Root"_s, u"  >#1=#1"_s, u"    #1=A"_s};
}

void TestSplitSource::pagesTheRulesDoNotExpect() {
    QFETCH(QString, body);
    QFETCH(QStringList, tree);
    split(body);
    QCOMPARE(dump(m_tree), tree);
}

// The count is a qint16, whose largest value is 32767. Keys start at 1 and titles at 0, so the
// last one kept, #32767, reads T32766. A category after the limit still gets its node, but no
// headlines.
void TestSplitSource::keepsAtMost32767Headlines() {
    QString page = category(u"a"_s);
    for (int i = 0; i < 32800; ++i)
        page += link(QString::number(i), u"T"_s + QString::number(i));
    page += category(u"b"_s) + link(u"x"_s, u"U"_s);
    const SplitResult result = split(page);
    QCOMPARE(result.NewsCount, 32767);
    QCOMPARE(m_tree.node(u"#32767"_s)->Text, u"T32766"_s);
    QVERIFY(!m_tree.node(u"#32768"_s));
    QVERIFY(m_tree.node(u"b"_s)->children.empty());
}

// Categories have a limit of their own: c0 to c32766 stay, and the root makes 32768 nodes. The
// last link follows a category that was not kept, so it is dropped and not added to the last one
// that was.
void TestSplitSource::keepsAtMost32767Categories() {
    QString page;
    for (int i = 0; i < 32800; ++i)
        page += u"<A name=c"_s + QString::number(i) + u'>';
    page += link(u"x"_s, u"late"_s);
    QCOMPARE(split(page).NewsCount, 0);
    QCOMPARE(m_tree.count(), 1 + 32767);
    QVERIFY(m_tree.node(u"c32766"_s) && !m_tree.node(u"c32767"_s));
}

void TestSplitSource::rootTellsOfHeadlinesLeftOut_data() {
    QTest::addColumn<int>("first"); // headlines of the first category
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("told");
    QTest::newRow("a page that fills the tree") << 32767 << 0 << false;
    QTest::newRow("one headline more") << 32768 << 0 << true;
    QTest::newRow("one more in a later category") << 32767 << 1 << true;
    QTest::newRow("a small page") << 3 << 2 << false;
}

// The root's tip says that headlines were left out, without counting them.
void TestSplitSource::rootTellsOfHeadlinesLeftOut() {
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, told);
    QString page = category(u"a"_s);
    for (int i = 0; i < first; ++i)
        page += link(QString::number(i), u"T"_s + QString::number(i));
    page += category(u"b"_s);
    for (int i = 0; i < second; ++i)
        page += link(u"u"_s + QString::number(i), u"U"_s + QString::number(i));
    // The minimum is taken before the cast, since 32768 would not fit a qint16. The cast also
    // gives both sides the same type, as QCOMPARE needs.
    QCOMPARE(split(page).NewsCount, qint16(qMin(first + second, 32767)));
    QCOMPARE(HeadlineTree::tip(*m_tree.node(u"Root"_s)), told ? treeFullTip() : QString());
    if (told)
        QCOMPARE(treeFullTip(), u"一覧に入る 32767 件を超えた見出しは表示していません"_s);
}

void TestSplitSource::nodesOpen_data() {
    QTest::addColumn<QString>("nodesOpen");
    QTest::addColumn<bool>("expanded");

    QTest::newRow("1") << u"1"_s << true;
    QTest::newRow("0") << u"0"_s << false;
    QTest::newRow("1.0 is the number 1") << u"1.0"_s << true;
    // Only the number 1 expands the tree; other numbers do not, while text that is no number falls
    // back to 1.
    QTest::newRow("2") << u"2"_s << false;
    QTest::newRow("no number: the default 1") << u"open"_s << true;
}

void TestSplitSource::nodesOpen() {
    QFETCH(QString, nodesOpen);
    QFETCH(bool, expanded);
    Settings settings;
    settings.NodesOpen = nodesOpen;
    // A spy records only what is emitted after it is made, so it has to exist before the split.
    QSignalSpy expandedAll(&m_tree, &HeadlineTree::allExpanded);
    split(category(u"a"_s) + link(u"1"_s, u"A"_s) + category(u"b"_s), settings);
    for (int i = 1; i <= m_tree.count(); ++i)
        QCOMPARE(m_tree.node(i)->Expanded, expanded);
    // One signal stands for the whole tree, not one per node.
    QCOMPARE(expandedAll.count(), expanded ? 1 : 0);
}

void TestSplitSource::timerInterval_data() {
    QTest::addColumn<QString>("scrollSpeed");
    QTest::addColumn<int>("interval");

    QTest::newRow("default") << u"200"_s << 200;
    QTest::newRow("fastest the dialog offers") << u"10"_s << 10;
    QTest::newRow("largest the timer takes") << u"65535"_s << 65535;
    // 10.5 lies midway between 10 and 11 and goes to the even 10, where qRound would give 11.
    QTest::newRow("rounded half to even") << u"10.5"_s << 10;
    QTest::newRow("0 would leave the ticker stopped") << u"0"_s << 200;
    QTest::newRow("beyond the timer") << u"65536"_s << 200;
    QTest::newRow("negative") << u"-5"_s << 200;
    QTest::newRow("no number") << u"fast"_s << 200;
}

void TestSplitSource::timerInterval() {
    QFETCH(QString, scrollSpeed);
    QFETCH(int, interval);
    Settings settings;
    settings.ScrollSpeed = scrollSpeed;
    // An empty body is enough, as the interval does not depend on the page having categories.
    QCOMPARE(split(QString(), settings).timerInterval, interval);
}

void TestSplitSource::fetchStamp_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("rootText");

    // The Japanese form whatever the locale: the year cut to two digits, the time with seconds.
    const QString japanese = u"ニュース一覧 (04/08/11 9:05:07)"_s;
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << japanese;
    QTest::newRow("C") << QLocale::c() << japanese;
    QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates) << japanese;
    QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany) << japanese;
}

// The stamp reads the clock after LastFetch, on its own.
void TestSplitSource::fetchStamp() {
    QFETCH(QLocale, locale);
    QFETCH(QString, rootText);
    QLocale::setDefault(locale);
    const QDateTime first(QDate(2004, 8, 11), QTime(9, 5, 6));
    int reads = 0;
    // Each read returns one second more than the last: LastFetch gets 9:05:06 and the stamp
    // 9:05:07. One shared read, or an extra one before either, would break the expected values.
    // The lambda refers to locals, so it must not be called once this function has returned.
    Clock::setSource([&] { return first.addSecs(reads++); });
    const SplitResult result = split(category(u"a"_s));
    QCOMPARE(result.LastFetch, first);
    QCOMPARE(m_tree.node(u"Root"_s)->Text, rootText);
}

// The ticker's number is the main window's and survives a fetch; afterwards it names whatever
// headline carries it in the new tree, or none.
void TestSplitSource::numbersNameTheNewPagesHeadlines() {
    const qint16 NewsNo = 2;
    split(category(u"a"_s) + link(u"1"_s, u"old 1"_s) + link(u"2"_s, u"old 2"_s));
    split(category(u"b"_s) + link(u"1"_s, u"new 1"_s) + link(u"2"_s, u"new 2"_s));
    QCOMPARE(m_tree.node(u'#' + QString::number(NewsNo))->Text, u"new 2"_s);
    // This page has a single headline, so number 2 now names nothing.
    split(category(u"b"_s) + link(u"1"_s, u"new 1"_s));
    QVERIFY(!m_tree.node(u'#' + QString::number(NewsNo)));
}

void TestSplitSource::referencesAreShownDecoded_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ampersand") << u"A&amp;B"_s << u"A&B"_s;
    // Decimal and hexadecimal forms both count, with the x in either case: 12354 is U+3042.
    QTest::newRow("numeric") << u"&#12354;&#x3044;&#X3046;"_s << u"あいう"_s;
    QTest::newRow("quote and named") << u"&quot;x&quot;&nbsp;&eacute;"_s << u"\"x\"\u00a0é"_s;
    QTest::newRow("no reference") << u"台風"_s << u"台風"_s;
    QTest::newRow("a lone ampersand stays") << u"R&D"_s << u"R&D"_s;
    QTest::newRow("an override and its end") << u"abc\u202Edef\u202C"_s << u"abcdef"_s;
    QTest::newRow("embeddings, isolates, marks")
        << u"\u202Aa\u202B\u202D\u2066b\u2067\u2068c\u2069\u200E\u200F"_s << u"abc"_s;
    QTest::newRow("zero width space and BOM") << u"台\u200B風\uFEFF"_s << u"台風"_s;
    // Passes only if references are decoded before controls are removed, as the control does not
    // exist until then.
    QTest::newRow("an override given as a reference") << u"x&#x202E;y"_s << u"xy"_s;
    QTest::newRow("controls alone") << u"\u202E\u200B"_s << u""_s;
    // Joiners hold emoji sequences together, so removing them would change what is shown.
    QTest::newRow("joiners stay") << u"👨\u200D👩\u200Cx"_s << u"👨\u200D👩\u200Cx"_s;
}

// Shown decoded and without direction controls in the tree and the bar; the page's own form
// stays the title, which the read lists hold and match.
void TestSplitSource::referencesAreShownDecoded() {
    QFETCH(QString, title);
    QFETCH(QString, shown);
    // The read lists of this system are UTF-8, which holds every control; CP932 holds none.
    TextCodec::setEncoding(TextCodec::Encoding::Utf8);
    // The list is written under the page's raw category name and with the raw title. The read mark
    // checked at the end therefore shows that matching uses those forms and not the decoded ones.
    QVERIFY(writeReadList(u"A&amp;B"_s, {title}));
    split(category(u"A&amp;B"_s) + link(u"/fc/1"_s, title));
    const TreeNode *headline = m_tree.headline(1);
    QVERIFY(headline);
    QCOMPARE(headline->Text, title);
    QCOMPARE(HeadlineTree::shownText(*headline), shown);
    QCOMPARE(HeadlineTree::shownText(*headline->Parent), u"A&B"_s);
    QVERIFY(HeadlineTree::isRead(headline));
}

// Runs on QCoreApplication, so no display is needed. The moc include that follows is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSplitSource)
#include "tst_splitsource.moc"
