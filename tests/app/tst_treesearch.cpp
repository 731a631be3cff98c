#include "app/headlinetreeview.h"
#include "app/searchline.h"
#include "app/treeviewpane.h"
#include "headlines/headlinetree.h"
#include "headlines/headlinetreemodel.h"
#include "headlines/splitsource.h"
#include "settings/settings.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Page = u"<A name=国内>国内</A><A href=\"/fc/1\">東京で地震</A>"
                     u"<A href=\"/fc/2\">ＡＢＣ社の新製品</A>"
                     u"<A name=海外>海外</A><A href=\"/fc/3\">ﾆｭｰｽ abc</A>"
                     u"<A href=\"/fc/4\">天気</A>"_s;

// Types the text into the widget a character a key, as a keyboard layout of its script would
// (QTest's key clicks know ASCII only).
void type(QWidget *widget, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

} // namespace

// Finding a headline in the open list: typing (or Ctrl+F) opens the search line, the list shows
// the matches with their categories, Esc gives the tree back as it was, Enter opens.
class TestTreeSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void typingShowsTheMatches_data();
    void typingShowsTheMatches();
    void escGivesTheTreeBack();
    void enterOpensTheChosenMatch();
    void nothingFoundSelectsNothing();
    void treeKeysKeepTheirMeaning_data();
    void treeKeysKeepTheirMeaning();
    void followsARefetch();
    void closingTheListEndsTheSearch();

private:
    void fetch() {
        Settings settings;
        settings.NodesOpen = u"0"_s;
        SplitSource(Page, u"http://x"_s, settings, *m_tree);
    }
    HeadlineTreeView *view() const { return m_pane->view(); }
    QLineEdit *line() const { return m_pane->searchLine()->edit(); }
    // The texts of the rows in sight, top to bottom.
    QStringList rows() const {
        QStringList texts;
        addRows(QModelIndex(), texts);
        return texts;
    }
    void addRows(const QModelIndex &parent, QStringList &texts) const {
        const QAbstractItemModel *model = view()->model();
        for (int i = 0; i < model->rowCount(parent); ++i) {
            const QModelIndex row = model->index(i, 0, parent);
            texts << row.data().toString().section(u' ', 0, 0);
            if (view()->isExpanded(row))
                addRows(row, texts);
        }
    }
    bool searching() const { return m_pane->searchLine() && m_pane->searchLine()->isVisible(); }

    std::unique_ptr<HeadlineTree> m_tree;
    std::unique_ptr<QWidget> m_window;
    TreeViewPane *m_pane = nullptr;
};

void TestTreeSearch::init() {
    m_tree = std::make_unique<HeadlineTree>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 400);
    m_pane = new TreeViewPane(m_tree.get(), m_window.get());
    m_pane->setGeometry(0, 0, 400, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    fetch();
    m_tree->setExpanded(m_tree->node(u"Root"_s), true);
    view()->setFocus();
}

void TestTreeSearch::cleanup() {
    m_window.reset();
    m_tree.reset();
}

// Each row: what is typed on the list, and the rows it shows then.
void TestTreeSearch::typingShowsTheMatches_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("found");

    const QString root = u"ニュース一覧"_s;
    QTest::newRow("full-width and half-width")
        << u"abc"_s << QStringList{root, u"国内"_s, u"ＡＢＣ社の新製品"_s, u"海外"_s, u"ﾆｭｰｽ"_s}
        << 2;
    QTest::newRow("katakana of the other width")
        << u"ニュース"_s << QStringList{root, u"海外"_s, u"ﾆｭｰｽ"_s} << 1;
    QTest::newRow("one category only")
        << u"地震"_s << QStringList{root, u"国内"_s, u"東京で地震"_s} << 1;
    QTest::newRow("nothing") << u"雪"_s << QStringList() << 0;
}

void TestTreeSearch::typingShowsTheMatches() {
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(int, found);
    type(view(), typed);
    QVERIFY(searching());
    QCOMPARE(line()->text(), typed);
    QVERIFY(line()->hasFocus());
    QTRY_COMPARE(rows(), shown);
    QTRY_COMPARE(m_pane->searchLine()->countText(), u"%1 件"_s.arg(found));
}

void TestTreeSearch::escGivesTheTreeBack() {
    m_tree->markRead(m_tree->node(u"#4"_s));
    QTest::keyClick(view(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(searching());
    type(line(), u"天気"_s);
    QTRY_COMPARE(rows(), (QStringList{u"ニュース一覧"_s, u"海外"_s, u"天気"_s}));
    QCOMPARE(m_tree->selectedItem(), m_tree->node(u"#4"_s));
    // Opening and closing among the matches is the view's: the tree keeps its flags.
    QVERIFY(!m_tree->node(u"海外"_s)->Expanded);
    view()->collapse(view()->indexOf(m_tree->node(u"Root"_s)));
    QVERIFY(m_tree->node(u"Root"_s)->Expanded);

    QTest::keyClick(line(), Qt::Key_Escape);
    QVERIFY(!searching());
    QVERIFY(!view()->headlineModel()->showsPart());
    QVERIFY(view()->hasFocus());
    // The whole tree as it was, with the headline found in sight under its category.
    QCOMPARE(rows(), (QStringList{u"ニュース一覧"_s, u"国内"_s, u"海外"_s, u"ﾆｭｰｽ"_s, u"天気"_s}));
    QVERIFY(!m_tree->node(u"国内"_s)->Expanded);
    QCOMPARE(m_tree->selectedItem(), m_tree->node(u"#4"_s));
    QVERIFY(HeadlineTree::isRead(m_tree->node(u"#4"_s)));
    QCOMPARE(m_tree->count(), 7);

    // A new search starts empty.
    type(view(), u"x"_s);
    QCOMPARE(line()->text(), u"x"_s);
}

// The first match is chosen; the keys that move through a list move from the line through the
// matches; Enter on the line opens the chosen one, as Enter on the list does.
void TestTreeSearch::enterOpensTheChosenMatch() {
    QSignalSpy entered(view(), &HeadlineTreeView::EnterPressed);
    QSignalSpy clicked(view(), &HeadlineTreeView::NodeClick);
    type(view(), u"abc"_s);
    QTRY_COMPARE(m_tree->selectedItem(), m_tree->node(u"#2"_s));
    QTest::keyClick(line(), Qt::Key_Down);
    QCOMPARE(m_tree->selectedItem(), m_tree->node(u"海外"_s));
    QTest::keyClick(line(), Qt::Key_Down);
    QCOMPARE(m_tree->selectedItem(), m_tree->node(u"#3"_s));
    QVERIFY(line()->hasFocus());
    QTest::keyClick(line(), Qt::Key_Return);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(m_tree->selectedItem(), m_tree->node(u"#3"_s));
    QVERIFY(searching());
    // Choosing among the matches never changes what the bar shows: only a click does.
    QCOMPARE(clicked.count(), 0);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Enter);
    QCOMPARE(entered.count(), 2);
}

// With no match nothing is selected, so that Enter and the menu open nothing unseen.
void TestTreeSearch::nothingFoundSelectsNothing() {
    m_tree->setSelectedItem(m_tree->node(u"#1"_s));
    const QStringList before = rows();
    type(view(), u"雪"_s);
    QTRY_COMPARE(m_pane->searchLine()->countText(), u"0 件"_s);
    QVERIFY(rows().isEmpty());
    QVERIFY(!m_tree->selectedItem());
    // Deleting the words shows the whole tree again with the line still open.
    QTest::keyClick(line(), Qt::Key_Backspace);
    QVERIFY(searching());
    QCOMPARE(rows(), before);
    QCOMPARE(m_pane->searchLine()->countText(), QString());
}

// The list's own keys: moving, opening and closing nodes, space, the menu key.
void TestTreeSearch::treeKeysKeepTheirMeaning_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    const QStringList all{u"ニュース一覧"_s, u"国内"_s, u"東京で地震"_s, u"ＡＢＣ社の新製品"_s,
                          u"海外"_s,         u"ﾆｭｰｽ"_s, u"天気"_s};
    const QStringList closed{u"ニュース一覧"_s};
    QTest::newRow("* opens every node") << int(Qt::Key_Asterisk) << u"*"_s << all;
    QTest::newRow("- closes") << int(Qt::Key_Minus) << u"-"_s << closed;
    QTest::newRow("left closes") << int(Qt::Key_Left) << QString() << closed;
    QTest::newRow("space") << int(Qt::Key_Space) << u" "_s
                           << QStringList{u"ニュース一覧"_s, u"国内"_s, u"海外"_s};
}

void TestTreeSearch::treeKeysKeepTheirMeaning() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    view()->setCurrentIndex(view()->indexOf(m_tree->node(u"Root"_s)));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view(), &press);
    QVERIFY(!searching());
    QCOMPARE(rows(), shown);
}

// A refetch while searching shows the same words' matches among the new headlines.
void TestTreeSearch::followsARefetch() {
    type(view(), u"abc"_s);
    QTRY_COMPARE(rows().size(), 5);
    SplitSource(u"<A name=経済>経済</A><A href=\"/fc/9\">ABC銀行</A>"_s, u"http://x"_s, Settings(),
                *m_tree);
    QTRY_COMPARE(rows(), (QStringList{u"ニュース一覧"_s, u"経済"_s, u"ABC銀行"_s}));
    QVERIFY(searching());
    QCOMPARE(line()->text(), u"abc"_s);
}

// A closed list holds no search: opening it again shows the whole tree, the headline chosen in
// sight.
void TestTreeSearch::closingTheListEndsTheSearch() {
    type(view(), u"abc"_s);
    QTRY_COMPARE(rows().size(), 5);
    m_pane->move(0, 500); // out of its window, as a closed list is
    QVERIFY(!m_pane->isSearching());
    m_pane->move(0, 0);
    QCOMPARE(rows(), (QStringList{u"ニュース一覧"_s, u"国内"_s, u"東京で地震"_s,
                                  u"ＡＢＣ社の新製品"_s, u"海外"_s}));
    QCOMPARE(m_tree->selectedItem(), m_tree->node(u"#2"_s));
}

QTEST_MAIN(TestTreeSearch)
#include "tst_treesearch.moc"
