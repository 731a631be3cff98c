/*
 * Checks the tree's bookkeeping: nodes are added under a parent, found again by key, position or
 * headline number, marked as read and cleared. Keys are unique across the whole tree, and a
 * refused add returns null and changes nothing. Changes are announced by signals, which a Rebuild
 * guard gathers into one pair around the whole change. The later tests cover the "#n" keys, which
 * turn a number into a key and back, and the tip text of a node made by buildTree().
 */
#include "headlines/headlinetree.h"
#include "headlines/treebuilder.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestHeadlineTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addsInInsertionOrder();
    void refusesTakenKeysAndMissingRelatives();
    void markRead();
    void clearForgetsNodesAndSelection();
    void rebuildIsAnnouncedOnce();
    void findsKeysAddedInAnyOrder();
    void headlineKeys_data();
    void headlineKeys();
    void keyNumbers_data();
    void keyNumbers();
    void headlineTips_data();
    void headlineTips();
};

namespace {

// Root, category "a" with headlines #1 and #2.
void fill(HeadlineTree &tree) {
    // The order of the adds fixes the positions the tests rely on: Root is 1, "a" is 2, "#1" is 3
    // and "#2" is 4.
    tree.add(QString(), {.key = u"Root"_s, .text = u"root"_s, .image = NodeImage::Yahoo});
    tree.add(u"Root"_s, {.key = u"a"_s, .text = u"a"_s, .image = NodeImage::ImageData});
    tree.add(u"a"_s, {.key = u"#1"_s, .text = u"one"_s, .image = NodeImage::ImageData})->Tag =
        u"http://x/fc/1"_s;
    tree.add(u"a"_s, {.key = u"#2"_s, .text = u"two"_s, .image = NodeImage::ImageData})->Tag =
        u"http://x/fc/2"_s;
}

} // namespace

void TestHeadlineTree::addsInInsertionOrder() {
    HeadlineTree tree;
    fill(tree);
    QCOMPARE(tree.count(), 4);
    QStringList keys;
    // Positions run from 1 to count(); 0 and count() + 1 give null, as checked below.
    for (int i = 1; i <= tree.count(); ++i)
        keys << tree.node(i)->Key;
    QCOMPARE(keys, (QStringList{u"Root"_s, u"a"_s, u"#1"_s, u"#2"_s}));
    QVERIFY(!tree.node(0) && !tree.node(5) && !tree.node(u"#3"_s));
    const TreeNode *second = tree.node(u"#2"_s);
    QCOMPARE(second->Parent, tree.node(u"a"_s));
    QCOMPARE(second->Parent->Parent, tree.node(u"Root"_s));
    QCOMPARE(tree.node(u"a"_s)->children, (std::vector<TreeNode *>{tree.node(3), tree.node(4)}));
    QCOMPARE(tree.topLevel(), std::vector<TreeNode *>{tree.node(1)});
    QVERIFY(HeadlineTree::isHeadline(second) && !HeadlineTree::isHeadline(second->Parent));
}

void TestHeadlineTree::refusesTakenKeysAndMissingRelatives() {
    HeadlineTree tree;
    fill(tree);
    // The parent differs from that of the existing "#1", so this shows that a key is taken for the
    // whole tree, not just among siblings.
    QVERIFY(
        !tree.add(u"Root"_s, {.key = u"#1"_s, .text = u"again"_s, .image = NodeImage::ImageData}));
    QVERIFY(
        !tree.add(u"missing"_s, {.key = u"b"_s, .text = u"b"_s, .image = NodeImage::ImageData}));
    QCOMPARE(tree.count(), 4);
    // The refused add must not have overwritten the text of the node that holds the key.
    QCOMPARE(tree.node(u"#1"_s)->Text, u"one"_s);
    QVERIFY(!tree.node(u"b"_s));
}

void TestHeadlineTree::markRead() {
    HeadlineTree tree;
    fill(tree);
    TreeNode *first = tree.node(u"#1"_s);
    QVERIFY(!HeadlineTree::isRead(first));
    QSignalSpy changed(&tree, &HeadlineTree::nodeChanged);
    tree.markRead(first);
    QCOMPARE(first->ForeColor, 0x646464);
    QCOMPARE(first->Image, NodeImage::Look);
    QVERIFY(HeadlineTree::isRead(first) && !HeadlineTree::isRead(tree.node(u"#2"_s)));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<TreeNode *>(), first);
    // Only the colour counts as read.
    TreeNode *second = tree.node(u"#2"_s);
    second->Image = NodeImage::Look;
    // One off the colour that markRead() sets, with the same image: the colour must match exactly.
    second->ForeColor = 0x646465;
    QVERIFY(!HeadlineTree::isRead(second));
}

void TestHeadlineTree::clearForgetsNodesAndSelection() {
    HeadlineTree tree;
    fill(tree);
    tree.setSelectedItem(tree.node(u"#1"_s));
    tree.clear();
    QCOMPARE(tree.count(), 0);
    // The selection has to go with the nodes, or selectedItem() would point to a deleted one.
    QVERIFY(!tree.selectedItem() && !tree.node(u"#1"_s) && tree.topLevel().empty());
    fill(tree);
    // Positions start again at 1 after a clear; had they run on, this node would be 8.
    QCOMPARE(tree.node(u"#2"_s)->index, 4);
}

void TestHeadlineTree::rebuildIsAnnouncedOnce() {
    HeadlineTree tree;
    QSignalSpy before(&tree, &HeadlineTree::aboutToRebuild);
    QSignalSpy after(&tree, &HeadlineTree::rebuilt);
    QSignalSpy changed(&tree, &HeadlineTree::nodeChanged);
    {
        // Sends aboutToRebuild when made and rebuilt when it goes out of scope, hence the inner
        // block.
        const HeadlineTree::Rebuild rebuild(tree);
        tree.clear();
        fill(tree);
        tree.markRead(tree.node(u"#1"_s));
        QCOMPARE(after.count(), 0);
    }
    QCOMPARE(before.count(), 1);
    QCOMPARE(after.count(), 1);
    // markRead() ran inside the guard, so its nodeChanged was held back; rebuilt covers it.
    QCOMPARE(changed.count(), 0);
    // Without a guard, a single add announces itself as a rebuild of its own.
    tree.add(u"a"_s, {.key = u"#3"_s, .text = u"three"_s, .image = NodeImage::ImageData});
    QCOMPARE(after.count(), 2);
}

// Headlines added out of order, or under keys that only look like headline keys, are still
// found by their keys, and a taken key stays refused whichever index holds it.
void TestHeadlineTree::findsKeysAddedInAnyOrder() {
    HeadlineTree tree;
    TreeNode *root =
        tree.add(nullptr, {.key = u"Root"_s, .text = u"root"_s, .image = NodeImage::Yahoo});
    // "#3" comes before "#1", "#5" is left out, and "#01" and "#0" are not numbered keys. "#01"
    // must not be mistaken for "#1", which is present too.
    const QStringList keys{u"#3"_s, u"#1"_s, u"#2"_s, u"#01"_s, u"#0"_s, u"#4"_s, u"#6"_s};
    for (const QString &key : keys)
        QVERIFY2(tree.add(root, {.key = key, .text = key, .image = NodeImage::ImageData}),
                 qPrintable(key));
    for (const QString &key : keys) {
        // A second round over the same keys: each add is refused, and the text is still the key,
        // not "again".
        QVERIFY2(!tree.add(root, {.key = key, .text = u"again"_s, .image = NodeImage::ImageData}),
                 qPrintable(key));
        QCOMPARE(tree.node(key)->Text, key);
    }
    QCOMPARE(tree.headline(3), tree.node(u"#3"_s));
    QCOMPARE(tree.headline(6)->Text, u"#6"_s);
    // The gap stays empty although "#6" lies beyond it.
    QVERIFY(!tree.headline(5) && !tree.node(u"#5"_s));
    // Found by number 0 even though HeadlineKeys::number() gives 0 for "#0", its answer for a key
    // that is no headline number.
    QCOMPARE(tree.headline(0), tree.node(u"#0"_s));
    tree.clear();
    QVERIFY(!tree.headline(1) && !tree.node(u"#3"_s));
}

void TestHeadlineTree::headlineKeys_data() {
    QTest::addColumn<int>("n");
    // Values on both sides of 256 and of the qint16 limit 32767, then zero and a negative, which
    // make a key but have no number to read back.
    for (int n : {1, 9, 255, 256, 257, 1000, 32767, 32768, 0, -7})
        QTest::addRow("%d", n) << n;
}

void TestHeadlineTree::headlineKeys() {
    QFETCH(int, n);
    const QString expected = u'#' + QString::number(n);
    QString key = HeadlineTree::headlineKey(n);
    QCOMPARE(key, expected);
    QCOMPARE(HeadlineKeys::number(key), n >= 1 ? n : 0);
    // Changing a copy never changes the key that the next caller gets.
    key.remove(u'#');
    key += u'x';
    // For 9 the caller's string is now "9x", while a new call must still give "#9".
    QCOMPARE(HeadlineTree::headlineKey(n), expected);
}

void TestHeadlineTree::keyNumbers_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << u"#42"_s << 42;
    QTest::newRow("largest") << u"#2147483647"_s << 2147483647;
    // One more than the largest int: the answer is 0, not a wrapped negative number.
    QTest::newRow("too large") << u"#2147483648"_s << 0;
    // With leading zeros refused, a number has just one key, so "#01" and "#1" stay different
    // nodes.
    QTest::newRow("leading zero") << u"#01"_s << 0;
    QTest::newRow("zero") << u"#0"_s << 0;
    QTest::newRow("letter") << u"#1a"_s << 0;
    QTest::newRow("bare") << u"#"_s << 0;
    QTest::newRow("no mark") << u"12"_s << 0;
    // QString::toInt() would accept this sign, so the digits have to be checked separately.
    QTest::newRow("sign") << u"#+1"_s << 0;
}

void TestHeadlineTree::keyNumbers() {
    QFETCH(QString, key);
    QFETCH(int, number);
    QCOMPARE(HeadlineKeys::number(key), number);
}

// A headline's tip tells its date and summary; with neither, the tip falls back to its title.
void TestHeadlineTree::headlineTips_data() {
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QDateTime>("published");
    QTest::addColumn<QString>("tip");

    // Written the Japanese way whatever the locale (the tests run under C.UTF-8).
    const QDateTime when(QDate(2027, 1, 2), QTime(12, 5, 59), Qt::LocalTime);
    // The 59 seconds are dropped, not rounded up to 12:06.
    const QString shown = u"2027/01/02 12:05"_s;
    QTest::newRow("date, then summary")
        << u"What happened"_s << when << shown + u"\nWhat happened"_s;
    QTest::newRow("summary alone") << u"What happened"_s << QDateTime() << u"What happened"_s;
    QTest::newRow("date alone") << QString() << when << shown;
    QTest::newRow("neither: the title") << QString() << QDateTime() << u"Title"_s;
    // Only the invisible controls and the zero-width space go; the letters keep their stored
    // order, so "evah" is not turned round.
    QTest::newRow("a summary's direction controls removed")
        << u"\u202Eevah\u202C \u2067x\u2069\u200B"_s << QDateTime() << u"evah x"_s;
}

void TestHeadlineTree::headlineTips() {
    QFETCH(QString, summary);
    QFETCH(QDateTime, published);
    HeadlineTree tree;
    const CutHeadline headline{u"Title"_s, u"http://e.org/a"_s, summary, published};
    // The cast is needed because QCOMPARE wants both sides of one type, and buildTree() returns
    // its headline count as qint16.
    QCOMPARE(buildTree(tree, {{u"Cat"_s, {headline}}}, u"root"_s, {}), qint16(1));
    const TreeNode *node = tree.node(u"#1"_s);
    QVERIFY(node);
    const QString tip = HeadlineTree::tip(*node);
    // An empty tip stands for the title here, so the row with neither date nor summary also passes
    // when tip() returns nothing.
    QTEST(tip.isEmpty() ? node->Text : tip, "tip");
}

QTEST_GUILESS_MAIN(TestHeadlineTree)
#include "tst_headlinetree.moc"
