/*
 * Runs a real HeadlineTreeView over a HeadlineTree and checks that the two stay in step.
 * SplitSource() fills the tree from a small page, HeadlineTreeModel turns the nodes into rows, and
 * the tests change one side and look at the other: expansion, selection, read marks and mouse
 * reports. Nodes are found by key: "Root", a category's name, or "#" and a headline's number.
 * Another fetch() replaces the nodes, so pointers and indexes taken before it must not be used
 * after it.
 */
#include "app/headlinetreeview.h"
#include "headlines/headlinetree.h"
#include "headlines/headlinetreemodel.h"
#include "headlines/imagelist.h"
#include "headlines/splitsource.h"
#include "settings/settings.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two categories under the root. The headlines are numbered through the whole page and not per
// category: #1 and #2 belong to 国内, #3 to 海外.
const QString Page = u"<A name=国内>国内</A><A href=\"/fc/1\">一</A><A href=\"/fc/2\">二</A>"
                     u"<A name=海外>海外</A><A href=\"/fc/3\">三</A>"_s;

} // namespace

class TestHeadlineTreeView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pictures();
    void showsTheNodes();
    void followsMarkRead();
    void drawsARulesHighlightUntilRead();
    void expansionBothWays();
    void selectionBothWays();
    void leftClickSelectsAndReports();
    void otherButtonsKeepTheSelection();
    void doubleClick();
    void outlivesItsTree();
    void longTitleIsDrawnInPart();
    void showsAPart();

private:
    // The point is in the viewport's coordinates, so clicks must be sent to viewport() and not to
    // the view. The node's parents must be expanded: a row that is not laid out has no rectangle
    // to click in.
    QPoint centreOf(const QString &key) const {
        return m_view->visualRect(m_view->indexOf(m_tree->node(key))).center();
    }
    // Fills the tree anew, even when it already holds a page. "1" leaves the root and the
    // categories open, "0" leaves the root closed.
    void fetch(const QString &nodesOpen = u"1"_s) {
        Settings settings;
        settings.NodesOpen = nodesOpen;
        SplitSource(Page, u"http://x"_s, settings, *m_tree);
    }

    // The view is built on a plain pointer to the tree. Being declared after it, the view is also
    // destroyed before it.
    std::unique_ptr<HeadlineTree> m_tree;
    std::unique_ptr<HeadlineTreeView> m_view;
};

// Runs before each test, so each one starts with an empty tree and a new view and may leave both
// in any state.
void TestHeadlineTreeView::init() {
    m_tree = std::make_unique<HeadlineTree>();
    m_view = std::make_unique<HeadlineTreeView>(m_tree.get());
    m_view->resize(300, 300);
    m_view->show();
    // The tests click at positions taken from the layout, so the window has to be on screen first.
    // If this fails, Qt Test does not run the test function.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestHeadlineTreeView::cleanup() {
    // The view goes first, while its tree still exists; outlivesItsTree() covers the opposite
    // order.
    m_view.reset();
    m_tree.reset();
}

// QImage compares by content, so the check against the earlier pictures finds two keys that give
// the same drawing. An unknown key must give a null image.
void TestHeadlineTreeView::pictures() {
    QList<QImage> seen;
    for (const QString &key : {u"Yahoo"_s, u"ImageData"_s, u"Look"_s}) {
        const QImage picture = ImageList1::picture(key);
        QCOMPARE(picture.size(), QSize(16, 16));
        QVERIFY2(!seen.contains(picture), qPrintable(key));
        seen << picture;
    }
    QVERIFY(ImageList1::picture(u"Other"_s).isNull());
}

// Walks down from the single top row, the root, to a category and a headline, and checks that
// index(), parent() and nodeOf() agree on the way.
void TestHeadlineTreeView::showsTheNodes() {
    fetch();
    const HeadlineTreeModel *model = m_view->headlineModel();
    const QModelIndex root = model->index(0, 0);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->rowCount(root), 2);
    const QModelIndex home = model->index(0, 0, root);
    QCOMPARE(home.data().toString(), u"国内"_s);
    QCOMPARE(model->rowCount(home), 2);
    const QModelIndex second = model->index(1, 0, home);
    QCOMPARE(second.data().toString(), u"二"_s);
    QCOMPARE(second.parent(), home);
    QCOMPARE(model->nodeOf(second), m_tree->node(u"#2"_s));
    QVERIFY(home.data(Qt::FontRole).value<QFont>().bold());
    // An invalid value means the model makes no choice, and the view draws an unread headline in
    // its own font and colour.
    QVERIFY(!second.data(Qt::FontRole).isValid());
    QVERIFY(!second.data(Qt::ForegroundRole).isValid());
    QVERIFY(!second.data(Qt::DecorationRole).value<QIcon>().isNull());
}

void TestHeadlineTreeView::followsMarkRead() {
    fetch();
    const QModelIndex second = m_view->indexOf(m_tree->node(u"#2"_s));
    // The icon is turned into an image before the change, so that there is something to compare
    // the new picture with.
    const QImage unread = second.data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    // The spy is made after fetch(), so it counts only what markRead() announces: one change, for
    // that one row.
    QSignalSpy changed(m_view->headlineModel(), &QAbstractItemModel::dataChanged);
    m_tree->markRead(m_tree->node(u"#2"_s));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), second);
    QCOMPARE(second.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(100, 100, 100));
    const QImage read = second.data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    QVERIFY(read != unread);
}

// A headline a rule highlights is drawn in its colour, bold when the rule asks, until it is read:
// then grey as every read headline.
void TestHeadlineTreeView::drawsARulesHighlightUntilRead() {
    fetch();
    TreeNode *node = m_tree->node(u"#2"_s);
    // The mark is written straight into the node, without any signal; data() must read it afresh
    // on each call. The colour is red, green and blue from the high byte down: 0x12AB34 gives
    // 0x12, 0xAB and 0x34.
    node->Mark = {HeadlineMark::Action::Notify, true, 0x12AB34};
    const QModelIndex second = m_view->indexOf(node);
    QCOMPARE(second.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0x12, 0xAB, 0x34));
    QVERIFY(second.data(Qt::FontRole).value<QFont>().bold());
    m_tree->markRead(node);
    QCOMPARE(second.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(100, 100, 100));
    QVERIFY(!second.data(Qt::FontRole).isValid());
    node->Mark = {HeadlineMark::Action::Hide, true, 0x12AB34}; // never drawn, but not as one
    QVERIFY(!HeadlineTreeModel::highlightOf(*node));
}

// Checks first that the view takes over the state a fetch gives, then a change from tree to view,
// and last the changes from view to tree.
void TestHeadlineTreeView::expansionBothWays() {
    fetch(u"1"_s);
    for (const QString &key : {u"Root"_s, u"国内"_s, u"海外"_s})
        QVERIFY2(m_view->isExpanded(m_view->indexOf(m_tree->node(key))), qPrintable(key));
    QVERIFY(m_view->isVisible());

    fetch(u"0"_s);
    QVERIFY(!m_view->isExpanded(m_view->indexOf(m_tree->node(u"Root"_s))));
    m_tree->setExpanded(m_tree->node(u"Root"_s), true);
    QVERIFY(m_view->isExpanded(m_view->indexOf(m_tree->node(u"Root"_s))));
    m_view->expand(m_view->indexOf(m_tree->node(u"国内"_s)));
    QVERIFY(m_tree->node(u"国内"_s)->Expanded);
    m_view->collapse(m_view->indexOf(m_tree->node(u"Root"_s)));
    QVERIFY(!m_tree->node(u"Root"_s)->Expanded);
}

// Goes from tree to view, then from view to tree. After the second fetch() both must be without a
// selection, since the selected node has been replaced.
void TestHeadlineTreeView::selectionBothWays() {
    fetch();
    m_tree->setSelectedItem(m_tree->node(u"#3"_s));
    QCOMPARE(m_view->currentIndex(), m_view->indexOf(m_tree->node(u"#3"_s)));
    m_view->setCurrentIndex(m_view->indexOf(m_tree->node(u"国内"_s)));
    QCOMPARE(m_tree->selectedItem(), m_tree->node(u"国内"_s));
    fetch();
    QVERIFY(!m_tree->selectedItem());
    QVERIFY(!m_view->currentIndex().isValid());
}

// A click is a press and a release, but each signal must come just once.
void TestHeadlineTreeView::leftClickSelectsAndReports() {
    fetch();
    QSignalSpy clicked(m_view.get(), &HeadlineTreeView::NodeClick);
    QSignalSpy down(m_view.get(), &HeadlineTreeView::MouseDown);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, centreOf(u"#2"_s));
    QCOMPARE(m_tree->selectedItem(), m_tree->node(u"#2"_s));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).value<TreeNode *>(), m_tree->node(u"#2"_s));
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
}

// The tree's menu acts on the selection, so a right or middle press must not move it.
void TestHeadlineTreeView::otherButtonsKeepTheSelection() {
    fetch();
    m_tree->setSelectedItem(m_tree->node(u"#1"_s));
    QSignalSpy clicked(m_view.get(), &HeadlineTreeView::NodeClick);
    QSignalSpy down(m_view.get(), &HeadlineTreeView::MouseDown);
    QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, centreOf(u"#3"_s));
    QTest::mouseClick(m_view->viewport(), Qt::MiddleButton, {}, centreOf(u"#2"_s));
    QCOMPARE(m_tree->selectedItem(), m_tree->node(u"#1"_s));
    QCOMPARE(clicked.count(), 0);
    // Each press is still reported by MouseDown, in the order made, while NodeClick stays silent
    // because no node was selected.
    QCOMPARE(down.count(), 2);
    QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(down.at(1).at(0).value<Qt::MouseButton>(), Qt::MiddleButton);
}

void TestHeadlineTreeView::doubleClick() {
    fetch();
    QSignalSpy dbl(m_view.get(), &HeadlineTreeView::DblClick);
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, centreOf(u"#3"_s));
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(m_tree->selectedItem(), m_tree->node(u"#3"_s));
    // The six open rows end well above this point, unless a row were some 48 pixels high. A double
    // click on the empty part must be reported as well.
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(150, 290));
    QCOMPARE(dbl.count(), 2);
}

// The window may destroy the tree before its view.
void TestHeadlineTreeView::outlivesItsTree() {
    fetch();
    // The point is worked out while the tree exists, because centreOf() looks the node up in it.
    const QPoint somewhere = centreOf(u"#1"_s);
    m_tree.reset();
    QCOMPARE(m_view->headlineModel()->rowCount(), 0);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, somewhere);
    // grab() makes the view paint itself, which must also work with no tree behind the model.
    QVERIFY(!m_view->grab().isNull());
}

// A title of megabytes is listed as its first thousand characters; the node keeps it whole.
void TestHeadlineTreeView::longTitleIsDrawnInPart() {
    // 4 << 20 is 4,194,304 characters. The row shows 1000 of them and an ellipsis, and the tooltip
    // must be cut in the same way.
    const QString title(4 << 20, u'長');
    SplitSource(u"<A name=国内>国内</A><A href=\"/fc/1\">"_s + title + u"</A>"_s, u"http://x"_s,
                Settings(), *m_tree);
    const QModelIndex row = m_view->indexOf(m_tree->node(u"#1"_s));
    QCOMPARE(row.data().toString(), QString(1000, u'長') + u'…');
    QCOMPARE(row.data(Qt::ToolTipRole).toString(), row.data().toString());
    QCOMPARE(m_tree->node(u"#1"_s)->Text, title);
}

// A part of the tree (a search's matches): the headlines given under the nodes above them, in
// the tree's order; changes of hidden nodes are not announced; a rebuild empties the part
// until the next one is given, since its nodes are gone.
void TestHeadlineTreeView::showsAPart() {
    fetch();
    HeadlineTreeModel *model = m_view->headlineModel();
    // Only headlines are given; the root and the two categories above them must appear by
    // themselves.
    const std::vector<TreeNode *> part = {m_tree->node(u"#1"_s), m_tree->node(u"#3"_s)};
    model->showOnly(&part);
    const QModelIndex root = model->index(0, 0);
    QCOMPARE(model->rowCount(root), 2);
    const QModelIndex home = model->index(0, 0, root);
    QCOMPARE(model->rowCount(home), 1);
    QCOMPARE(model->nodeOf(model->index(0, 0, home)), m_tree->node(u"#1"_s));
    // Rows are counted within the part: #3 is row 0 of 海外, which is row 1 of the root. The hidden
    // #2 has no index at all.
    const QModelIndex third = m_view->indexOf(m_tree->node(u"#3"_s));
    QCOMPARE(third.row(), 0);
    QCOMPARE(third.parent(), model->index(1, 0, root));
    QVERIFY(!m_view->indexOf(m_tree->node(u"#2"_s)).isValid());
    // With this flag the view need not ask a headline for children, but a category must not carry
    // it or its headlines could not be opened.
    QVERIFY(third.flags() & Qt::ItemNeverHasChildren);
    QVERIFY(!(home.flags() & Qt::ItemNeverHasChildren));

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    m_tree->markRead(m_tree->node(u"#2"_s));
    QCOMPARE(changed.count(), 0);
    m_tree->markRead(m_tree->node(u"#3"_s));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), third);

    fetch();
    // An emptied part still counts as a part: the model must not fall back to the whole tree by
    // itself. Only showOnly(nullptr) brings that back, and then #2 is row 1 of its category again.
    QVERIFY(model->showsPart());
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(!m_view->indexOf(m_tree->node(u"#1"_s)).isValid());
    model->showOnly(nullptr);
    QCOMPARE(model->rowCount(model->index(0, 0)), 2);
    QCOMPARE(m_view->indexOf(m_tree->node(u"#2"_s)).row(), 1);
}

QTEST_MAIN(TestHeadlineTreeView)
#include "tst_headlinetreeview.moc"
