/*
 * Fills a tree with known headlines, sets a query on a search over it and compares the titles of
 * the matches. The index behind the search is either finished at once with completeIndex() or left
 * to grow in the event loop, which the QTRY_ macros keep running. Matches are pointers to the
 * tree's nodes, so they hold only until the next rebuild. Spies on matchesChanged check that the
 * search announces new results.
 */
#include "headlines/headlinesearch.h"
#include "headlines/headlinetree.h"
#include "headlines/summaryfile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Item {
    QString title;
    QString summary;
};

// A tree of two categories: "国内" with the first two items, "海外" with the rest.
void fill(HeadlineTree &tree, const QList<Item> &items) {
    // The guard lives to the end of the function, so the clearing and all the adds reach a
    // listening search as one rebuild.
    const HeadlineTree::Rebuild rebuild(tree);
    tree.clear();
    tree.add(QString(), {.key = u"Root"_s, .text = u"ニュース一覧"_s, .image = NodeImage::Yahoo});
    tree.add(u"Root"_s, {.key = u"国内"_s, .text = u"国内"_s, .image = NodeImage::ImageData});
    tree.add(u"Root"_s, {.key = u"海外"_s, .text = u"海外"_s, .image = NodeImage::ImageData});
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Headline numbers start at 1, so item 0 gets the key "#1" and headline(n) is items[n -
        // 1].
        const QString key = HeadlineTree::headlineKey(int(i + 1));
        TreeNode *node = tree.add(i < 2 ? u"国内"_s : u"海外"_s,
                                  {.key = key, .text = items[i].title, .image = u"ImageData"_s});
        node->Tag = u"http://x/"_s + key;
        node->Summary = items[i].summary;
    }
}

// Keeps the order of the matches, so the comparisons check the order as well as the set.
QStringList titles(const std::vector<TreeNode *> &nodes) {
    QStringList found;
    for (const TreeNode *node : nodes)
        found << node->Text;
    return found;
}

// The widths are mixed on purpose: full-width letters in the second title, half-width katakana in
// the third, plain ASCII in two summaries. A query in the other width finds them only if both
// sides are folded alike.
const QList<Item> News = {
    {u"東京で震度3の地震"_s, u"気象庁によると津波の心配はない"_s},
    {u"ＡＢＣ社が新製品"_s, QString()},
    {u"ﾆｭｰｽ速報: 円高"_s, u"Tokyo market opens higher"_s},
    {u"Election results"_s, u"ABC News reports the count"_s},
};

} // namespace

// Finding headlines by title and summary, as the list's search line does.
class TestHeadlineSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { SummaryFile::setFolder(m_folder.path()); }
    // Resets the folder while m_folder still exists; the directory is removed only with the test
    // object.
    void cleanupTestCase() { SummaryFile::setFolder(QString()); }
    void finds_data();
    void finds();
    void narrowsAndWidens();
    void titlesBeforeSummaries();
    void followsARebuild();
    void readsTheTreeOnly();
    void noHeadlines();

private:
    QTemporaryDir m_folder;
};

void TestHeadlineSearch::finds_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");

    // The second match comes from its summary, "ABC News reports the count"; its title has no
    // "abc".
    QTest::newRow("title, ASCII for full-width")
        << u"abc"_s << QStringList{u"ＡＢＣ社が新製品"_s, u"Election results"_s};
    QTest::newRow("full-width for ASCII in a summary")
        << u"ｔｏｋｙｏ"_s << QStringList{u"ﾆｭｰｽ速報: 円高"_s};
    // The root's text also contains this word, yet only the headline is found.
    QTest::newRow("katakana of either width") << u"ニュース"_s << QStringList{u"ﾆｭｰｽ速報: 円高"_s};
    QTest::newRow("summary alone") << u"津波"_s << QStringList{u"東京で震度3の地震"_s};
    QTest::newRow("one word in the title, one in the summary")
        << u"地震 気象庁"_s << QStringList{u"東京で震度3の地震"_s};
    QTest::newRow("every word must be there") << u"地震 大阪"_s << QStringList();
    QTest::newRow("categories are not headlines") << u"国内"_s << QStringList();
    // An ASCII blank and an ideographic one, U+3000. trimmed() strips both, so the search must
    // also say it is not active.
    QTest::newRow("blanks only search nothing") << u" 　"_s << QStringList();
}

void TestHeadlineSearch::finds() {
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    HeadlineTree tree;
    fill(tree, News);
    HeadlineSearch search(&tree);
    // With the index complete before the query is set, the matches can be compared without running
    // the event loop.
    search.completeIndex();
    search.setQuery(query);
    QCOMPARE(titles(search.matches()), found);
    QCOMPARE(search.isActive(), !query.trimmed().isEmpty());
}

// Typing on narrows what was found, deleting widens it again: both give what a search from
// nothing gives.
void TestHeadlineSearch::narrowsAndWidens() {
    HeadlineTree tree;
    fill(tree, News);
    HeadlineSearch search(&tree);
    search.completeIndex();
    QSignalSpy changed(&search, &HeadlineSearch::matchesChanged);
    search.setQuery(u"e"_s);
    // The third headline matches by its summary, "Tokyo market opens higher". It has no "el", so
    // the next query drops it, and the return to "e" must bring it back.
    QCOMPARE(titles(search.matches()), (QStringList{u"ﾆｭｰｽ速報: 円高"_s, u"Election results"_s}));
    search.setQuery(u"el"_s);
    QCOMPARE(titles(search.matches()), QStringList{u"Election results"_s});
    search.setQuery(u"el 円"_s);
    // The two words occur in different headlines, "el" in the fourth and 円 in the third, so
    // neither has both.
    QCOMPARE(titles(search.matches()), QStringList());
    search.setQuery(u"e"_s);
    QCOMPARE(titles(search.matches()), (QStringList{u"ﾆｭｰｽ速報: 円高"_s, u"Election results"_s}));
    search.setQuery(QString());
    QVERIFY(search.matches().empty());
    // One signal for each of the five setQuery() calls, the clearing one included.
    QCOMPARE(changed.count(), 5);
}

// A list of a few headlines is searched at once; a large one's index grows a slice per turn,
// titles first, then summaries, and the matches follow it.
void TestHeadlineSearch::titlesBeforeSummaries() {
    HeadlineTree small;
    fill(small, News);
    HeadlineSearch atOnce(&small);
    // No event loop has run yet, so the small index must have been built in the constructor.
    QVERIFY(atOnce.isComplete());
    atOnce.setQuery(u"abc"_s);
    QCOMPARE(titles(atOnce.matches()), (QStringList{u"ＡＢＣ社が新製品"_s, u"Election results"_s}));

    QList<Item> many;
    for (int n = 1; n <= 20000; ++n)
        many.append({u"見出し%1"_s.arg(n), u"要約%1"_s.arg(n)});
    // Only this last summary contains the word searched for, so a match proves that the index has
    // reached the end of the summaries.
    many.last().summary = u"最後の要約"_s;
    HeadlineTree large;
    fill(large, many);
    HeadlineSearch growing(&large);
    QVERIFY(!growing.isComplete());
    QSignalSpy changed(&growing, &HeadlineSearch::matchesChanged);
    growing.setQuery(u"最後"_s);
    QVERIFY(growing.matches().empty());
    QTRY_VERIFY_WITH_TIMEOUT(growing.isComplete(), 30000);
    // Retried as well, so the matches need not be up to date in the very turn that completes the
    // index.
    QTRY_COMPARE(titles(growing.matches()), QStringList{u"見出し20000"_s});
    // A lower bound only, since the number of slices depends on how the index is divided.
    QVERIFY(changed.count() >= 2);
}

// A rebuild replaces the nodes: nothing found before it is kept, and the same words find the
// new headlines once their index is in.
void TestHeadlineSearch::followsARebuild() {
    HeadlineTree tree;
    fill(tree, News);
    HeadlineSearch search(&tree);
    search.completeIndex();
    search.setQuery(u"地震"_s);
    QCOMPARE(search.matches().size(), size_t(1));
    // Made after the query is set, so it counts only what the rebuild causes.
    QSignalSpy changed(&search, &HeadlineSearch::matchesChanged);
    fill(tree, {{u"大阪で地震"_s, {}}, {u"天気"_s, {}}, {u"地震の備え"_s, u"防災"_s}});
    // Checked before the event loop runs: the old node is gone, so a match kept until the next
    // turn would be a dangling pointer.
    QVERIFY(search.matches().empty());
    QTRY_VERIFY(search.isComplete());
    // The query was not set again; the search applies the one it holds to the new nodes.
    QCOMPARE(titles(search.matches()), (QStringList{u"大阪で地震"_s, u"地震の備え"_s}));
    QVERIFY(changed.count() >= 1);
}

// The search changes nothing of the tree: marks, selection, expansion, texts.
void TestHeadlineSearch::readsTheTreeOnly() {
    HeadlineTree tree;
    fill(tree, News);
    // Headlines 2 and 4 are the ones that "abc" finds, so the read mark and the selection sit on
    // nodes the search really handles.
    tree.markRead(tree.headline(2));
    tree.setSelectedItem(tree.headline(4));
    tree.setExpanded(tree.node(u"国内"_s), true);
    // The spies come after the setup, whose own changes would otherwise be counted.
    QSignalSpy changed(&tree, &HeadlineTree::nodeChanged);
    QSignalSpy selection(&tree, &HeadlineTree::selectionChanged);
    QSignalSpy expansion(&tree, &HeadlineTree::expansionChanged);
    {
        // The inner block ends the search before the checks, so its destruction must leave the
        // tree alone too.
        HeadlineSearch search(&tree);
        search.setQuery(u"abc"_s);
        QTRY_VERIFY(search.isComplete());
        QCOMPARE(search.matches().size(), size_t(2));
    }
    QVERIFY(HeadlineTree::isRead(tree.headline(2)));
    QCOMPARE(tree.selectedItem(), tree.headline(4));
    QVERIFY(tree.node(u"国内"_s)->Expanded);
    QVERIFY(!tree.node(u"海外"_s)->Expanded);
    QCOMPARE(tree.headline(2)->Text, u"ＡＢＣ社が新製品"_s);
    // Counts cannot be negative, so a sum of zero means that none of the three signals was sent.
    QCOMPARE(changed.count() + selection.count() + expansion.count(), 0);
}

void TestHeadlineSearch::noHeadlines() {
    HeadlineTree tree;
    // The root and both categories are still added; only headlines are lacking.
    fill(tree, {});
    HeadlineSearch search(&tree);
    QVERIFY(search.isComplete());
    search.setQuery(u"x"_s);
    QVERIFY(search.matches().empty());
}

// The core application supplies the event loop that the growing index and the QTRY_ waits need.
QTEST_GUILESS_MAIN(TestHeadlineSearch)
#include "tst_headlinesearch.moc"
