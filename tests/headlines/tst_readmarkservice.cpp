#include "headlines/headlinetree.h"
#include "headlines/openheadline.h"
#include "headlines/readmarkservice.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Keeper : ReadMarkListener {
    QList<OpenedHeadline> told;
    void headlineRead(HeadlineTree &tree, const OpenedHeadline &headline) override {
        QVERIFY(tree.node(u"#1"_s)); // the tree it was marked in
        told << headline;
    }
};

} // namespace

// One mark, one road: the tree's mark first, then every keeper with the same names of it.
class TestReadMarkService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyKeeperIsToldOnce();
};

void TestReadMarkService::everyKeeperIsToldOnce() {
    HeadlineTree tree;
    TreeNode *root = tree.add(nullptr, {.key = u"Root"_s, .text = u"Root"_s, .image = {}});
    TreeNode *category = tree.add(root, {.key = u"国内"_s, .text = u"国内"_s, .image = {}});
    TreeNode *headline = tree.add(category, {.key = u"#1"_s, .text = u"見出し"_s, .image = {}});
    headline->Tag = SiteTag::make(u"https://site.example/"_s);
    headline->ReadKey = u"urn:item:1"_s;
    ReadMarkService marks;
    Keeper first;
    Keeper second;
    marks.join(first);
    marks.join(second);
    marks.join(first);              // joined once only
    marks.markRead(tree, category); // not a headline: nothing to mark
    marks.markRead(tree, headline);
    QVERIFY(HeadlineTree::isRead(headline));
    const OpenedHeadline expected{u"国内"_s, u"見出し"_s, u"urn:item:1"_s, QString()};
    QCOMPARE(first.told, QList<OpenedHeadline>{expected});
    QCOMPARE(second.told, QList<OpenedHeadline>{expected});
    marks.leave(second);
    marks.markRead(tree, headline);
    QCOMPARE(first.told.size(), 2);
    QCOMPARE(second.told.size(), 1);
}

QTEST_GUILESS_MAIN(TestReadMarkService)
#include "tst_readmarkservice.moc"
