/*
 * Drives a live Form1 with simulated mouse input and checks what follows: the menu that pops up,
 * the list opening and closing, and the window resizing by its handles. For the menu tests, a hook
 * placed in init() stores the item states in m_during while the menu is open, press() clears that
 * record before it acts, and popups() compares it with the states read once the presses are over.
 * The handle tests build move events by hand and compare pixel geometry with sums done in twips.
 * handleExtent() checks the same arithmetic on plain numbers, without using the window.
 */
#include "app/barlayout.h"
#include "app/contextmenu.h"
#include "app/form1.h"
#include "app/headlinetreeview.h"
#include "app/tickerlabel.h"
#include "app/treeviewpane.h"
#include "desktop/twips.h"
#include "headlines/headlinetree.h"
#include "support/form1probe.h"
#include "support/temporaryprogramfolder.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// One step of a popups() row. A null selected leaves the tree's selection as the previous step
// left it; it does not clear it.
struct Press {
    EntryPoint entry;
    Qt::MouseButton button;
    const char *selected; // key of the tree's selected node, or nullptr
};

// What the menu showed of the two open items while it was open: "-" when it did not open.
QString shown(const std::optional<OpenItemStates> &s) {
    if (!s)
        return QStringLiteral("-");
    // Visibility is tested first, so a hidden item reads "hidden" whatever its enabled flag says.
    auto item = [](bool visible, bool enabled) {
        return !visible  ? QStringLiteral("hidden")
               : enabled ? QStringLiteral("on")
                         : QStringLiteral("grey");
    };
    // The first item has no enabled state in OpenItemStates, so true is passed and it can read as
    // "hidden" or "on" but not as "grey".
    return item(s->newsLookVisible, true) + u'/' + item(s->newsLook2Visible, s->newsLook2Enabled);
}

} // namespace

Q_DECLARE_METATYPE(QList<Press>)

class TestBarMouse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void popups_data();
    void popups();
    void dropDown();
    void listViewMadeWhenTheListOpens();
    void handleExtent_data();
    void handleExtent();
    void rightHandle();
    void bottomHandle();
    void pressesThatDoNotDrag();

private:
    // Builds a new probe over the current form at each call, so it stays right after m_form is
    // replaced. It needs a live m_form, and making a probe also makes the tree view, which matters
    // to listViewMadeWhenTheListOpens().
    Form1Probe probe() const { return Form1Probe(*m_form); }
    void press(const Press &p);
    void fillTree();

    // Declared before m_form, so that by default too the folder is destroyed after the form that
    // uses it.
    std::unique_ptr<TemporaryProgramFolder> m_folder;
    std::unique_ptr<Form1> m_form;
    // Empty when the latest press opened no menu; shown() turns that into "-".
    std::optional<OpenItemStates> m_during;
};

// The folder comes first because Load() reads the settings kept in it. The URL points at the local
// machine, so the tests need no outside server.
void TestBarMouse::init() {
    m_folder = std::make_unique<TemporaryProgramFolder>();
    m_form = std::make_unique<Form1>(QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(m_form->Load());
    m_form->show();
    m_form->activateWindow();
    // Keyboard focus is given within the active window, and dropDown() checks which widget has it.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // The hook takes the states while the menu is open, since they differ once it has closed: a
    // right press on the bar gives "on/hidden" during and "on/on" afterwards.
    probe().menu.setExecHook([this](QMenu *) { m_during = probe().menu.openItemStates(); });
    fillTree();
}

// A small tree to select in.
void TestBarMouse::fillTree() {
    // Parents must be added before their children, because add() finds the parent by key; the
    // empty key makes a top-level node. The key "#1" is also what headline(1) refers to.
    HeadlineTree *tree = m_form->tree();
    tree->add(
        QString(),
        {.key = QStringLiteral("Root"), .text = QStringLiteral("一覧"), .image = NodeImage::Yahoo});
    tree->add(QStringLiteral("Root"), {.key = QStringLiteral("国内"),
                                       .text = QStringLiteral("国内"),
                                       .image = NodeImage::ImageData});
    tree->add(QStringLiteral("国内"), {.key = QStringLiteral("#1"),
                                       .text = QStringLiteral("見出し"),
                                       .image = NodeImage::ImageData})
        ->Tag = QStringLiteral("http://127.0.0.1/fc/1");
}

void TestBarMouse::cleanup() {
    m_form.reset();
    m_folder.reset();
}

// Plays one step. Clearing m_during first means a press that opens nothing reads "-", even when an
// earlier step in the row did open the menu.
void TestBarMouse::press(const Press &p) {
    m_during.reset();
    // The selection is set before the press because the tree's menu depends on it.
    if (p.selected)
        m_form->tree()->setSelectedItem(m_form->tree()->node(QString::fromUtf8(p.selected)));
    switch (p.entry) {
    case EntryPoint::Bar:
        QTest::mousePress(m_form.get(), p.button, {}, QPoint(100, 2));
        break;
    case EntryPoint::Label:
        QTest::mousePress(probe().Label1, p.button);
        break;
    case EntryPoint::DropDown:
        QTest::mousePress(probe().Command1, p.button);
        break;
    case EntryPoint::Tree:
        // Item views take their mouse input through the viewport, so the press is sent there and
        // not to the view itself.
        QTest::mousePress(probe().TreeView1->viewport(), p.button, {}, QPoint(5, 200));
        break;
    case EntryPoint::Tray:
        // The tray has no widget here to press, so the form's handler is called directly. Any
        // button other than the right one is passed on as a left click.
        m_form->Picture3_MouseMove(p.button == Qt::RightButton ? TrayService::Click::RightButton
                                                               : TrayService::Click::LeftButton);
        break;
    }
}

// Each row: presses in order; what the last one showed while the menu was open and what the
// bar's menu shows afterwards.
void TestBarMouse::popups_data() {
    QTest::addColumn<QList<Press>>("presses");
    QTest::addColumn<QString>("during");
    QTest::addColumn<QString>("afterwards");

    using E = EntryPoint;
    const Qt::MouseButton R = Qt::RightButton, M = Qt::MiddleButton;
    // "on/hidden" during and "on/on" afterwards: opening from the bar hides the second item just
    // while the menu is up.
    QTest::newRow("bar, right") << QList<Press>{{E::Bar, R, nullptr}} << "on/hidden"
                                << "on/on";
    // A middle press on the bar itself opens nothing, whereas the rows below expect one on the
    // label or the button to open the menu.
    QTest::newRow("bar, middle") << QList<Press>{{E::Bar, M, nullptr}} << "-"
                                 << "on/on";
    QTest::newRow("label, right") << QList<Press>{{E::Label, R, nullptr}} << "on/hidden"
                                  << "on/on";
    QTest::newRow("label, middle") << QList<Press>{{E::Label, M, nullptr}} << "on/hidden"
                                   << "on/on";
    QTest::newRow("button, middle") << QList<Press>{{E::DropDown, M, nullptr}} << "on/hidden"
                                    << "on/on";
    // From the tree the roles swap: the first item is hidden and the second shown. The second is
    // enabled here because the selected node is a headline; a category or an empty selection greys
    // it.
    QTest::newRow("tree, headline selected") << QList<Press>{{E::Tree, R, "#1"}} << "hidden/on"
                                             << "on/on";
    QTest::newRow("tree, category selected") << QList<Press>{{E::Tree, R, "国内"}} << "hidden/grey"
                                             << "on/grey";
    QTest::newRow("tree, nothing selected") << QList<Press>{{E::Tree, R, nullptr}} << "hidden/grey"
                                            << "on/grey";
    QTest::newRow("tree, middle") << QList<Press>{{E::Tree, M, "#1"}} << "-"
                                  << "on/on";
    // Two steps. The press in the tree greys the second item because Root is no headline; the
    // press on the bar then hides it. After closing it is visible again but still grey, so the
    // enabled state outlasts the menu that set it.
    QTest::newRow("tree, then bar")
        << QList<Press>{{E::Tree, R, "Root"}, {E::Bar, R, nullptr}} << "on/hidden"
        << "on/grey";
    // The tray's menu offers neither item, and both are back afterwards.
    QTest::newRow("tray") << QList<Press>{{E::Tray, R, nullptr}} << "hidden/hidden"
                          << "on/on";
    QTest::newRow("tray, left") << QList<Press>{{E::Tray, Qt::LeftButton, nullptr}} << "-"
                                << "on/on";
}

void TestBarMouse::popups() {
    QFETCH(QList<Press>, presses);
    QFETCH(QString, during);
    QFETCH(QString, afterwards);
    for (const Press &p : presses)
        press(p);
    QCOMPARE(shown(m_during), during);
    QCOMPARE(shown(probe().menu.openItemStates()), afterwards);
}

// Walks the button through a right press, which must leave the list closed, then a left press that
// opens it and another that closes it.
void TestBarMouse::dropDown() {
    Form1 &f = *m_form;
    Form1Probe p(f);
    const int barPixels = f.height();
    // Worked out while the list is still closed. The open window ends 100 twips below the top of
    // Picture2, the same 100 that bottomHandle() expects. The sum is done in twips and converted
    // once, so that it rounds as the form's own layout does.
    const int openHeight = Twips::toPixelsY(Twips::fromPixelsY(p.Picture2->y()) + 100);
    QTest::mousePress(p.Command1, Qt::RightButton);
    QCOMPARE(p.Command1->text(), QStringLiteral("▼"));
    QCOMPARE(f.height(), barPixels);

    QTest::mousePress(p.Command1, Qt::LeftButton);
    QCOMPARE(p.Command1->text(), QStringLiteral("▲"));
    QCOMPARE(f.height(), openHeight);
    QCOMPARE(QApplication::focusWidget(), p.TreeView1);

    QTest::mousePress(p.Command1, Qt::LeftButton);
    QCOMPARE(p.Command1->text(), QStringLiteral("▼"));
    // Closed, the window is the label's height plus 30 twips, which is two pixels at 15 twips to
    // the pixel.
    QCOMPARE(f.height(), Twips::toPixelsY(Twips::fromPixelsY(p.Label1->height()) + 30));
}

// The closed list has no view; the first opening makes one that fills the list's place and shows
// the tree as it stands, its open nodes and its selection.
void TestBarMouse::listViewMadeWhenTheListOpens() {
    // A window that no probe has seen: the probe makes the view.
    m_form.reset();
    // This form does not get the menu hook from init(), so m_during would stay empty if a menu
    // were opened here.
    m_form = std::make_unique<Form1>(QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(m_form->Load());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    fillTree();
    HeadlineTree *tree = m_form->tree();
    QVERIFY(!m_form->findChild<HeadlineTreeView *>());
    // Expansion and selection are set while no view exists, so the view has to take them from the
    // tree when it is made; there is nobody yet to receive a change signal.
    tree->setExpanded(tree->node(QStringLiteral("国内")), true);
    tree->setSelectedItem(tree->headline(1));

    // The button is looked up with findChild() because a probe would create the view and spoil the
    // check.
    QTest::mousePress(m_form->findChild<QPushButton *>(), Qt::LeftButton);
    auto *view = m_form->findChild<HeadlineTreeView *>();
    QVERIFY(view);
    const auto *pane = m_form->findChild<TreeViewPane *>();
    QCOMPARE(view->parentWidget(), pane);
    // geometry() is in the parent's coordinates, so equality with the pane's rect() means that the
    // view fills it without a margin.
    QCOMPARE(view->geometry(), pane->rect());
    QVERIFY(view->isVisible());
    QVERIFY(view->isExpanded(view->indexOf(tree->node(QStringLiteral("国内")))));
    // Nodes are numbered from 1 to count() inclusive.
    for (int i = 1; i <= tree->count(); ++i)
        QCOMPARE(view->isExpanded(view->indexOf(tree->node(i))), tree->node(i)->Expanded);
    QCOMPARE(view->currentIndex(), view->indexOf(tree->headline(1)));
    QCOMPARE(QApplication::focusWidget(), view);
}

// Downwards the extent is cursor * twipsPerPixel - edge, so 400 * 15 - 1500 = 4500. Upwards it is
// edge - cursor * twipsPerPixel, so 6000 - 100 * 15 = 4500. The result must exceed 225 + 130 =
// 355: a cursor at 124 gives 360 and passes, while 257 * 15 - 3500 is exactly 355 and is refused.
void TestBarMouse::handleExtent_data() {
    QTest::addColumn<int>("cursor");
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<double>("edge");
    QTest::addColumn<bool>("upwards");  // from the bottom edge (docked at a screen's bottom)
    QTest::addColumn<double>("extent"); // -1: refused

    // Label height 225: the limit is 355, strictly.
    QTest::newRow("accepted") << 400 << 15.0 << 1500.0 << false << 4500.0;
    QTest::newRow("just above the limit") << 124 << 15.0 << 1500.0 << false << 360.0;
    QTest::newRow("at the limit") << 257 << 15.0 << 3500.0 << false << -1.0;
    QTest::newRow("left of the window") << 50 << 15.0 << 1500.0 << false << -1.0;
    QTest::newRow("high DPI") << 400 << 7.5 << 0.0 << false << 3000.0;
    QTest::newRow("upwards: accepted") << 100 << 15.0 << 6000.0 << true << 4500.0;
    QTest::newRow("upwards: just above the limit") << 376 << 15.0 << 6000.0 << true << 360.0;
    QTest::newRow("upwards: below the bottom edge") << 420 << 15.0 << 6000.0 << true << -1.0;
}

void TestBarMouse::handleExtent() {
    QFETCH(int, cursor);
    QFETCH(double, twipsPerPixel);
    QFETCH(double, edge);
    QFETCH(bool, upwards);
    QFETCH(double, extent);
    const auto got = upwards ? BarLayout::draggedExtentUpwards(cursor, twipsPerPixel, edge, 225)
                             : BarLayout::draggedExtent(cursor, twipsPerPixel, edge, 225);
    // A refused drag comes back as an empty optional. It can be mapped to -1 without confusion
    // because an accepted extent is above 355.
    QCOMPARE(got.value_or(-1), extent);
}

void TestBarMouse::rightHandle() {
    Form1 &f = *m_form;
    Form1Probe p(f);
    f.move(100, 50);
    QTest::mousePress(p.Picture1, Qt::LeftButton);
    // The real cursor and the event carry the same global position. 400 pixels right of the
    // window's left edge must give a width of 400.
    QCursor::setPos(f.x() + 400, 60);
    // A move event has no button that caused it, hence NoButton; the held button goes into the
    // next argument, and that is what makes this a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(1, 1), QPointF(f.x() + 400, 60), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.Picture1, &drag);
    QCOMPARE(f.width(), 400);
    QCOMPARE(p.Picture1->x(), Twips::toPixelsX(Twips::fromPixelsX(400) - 100));
    QCOMPARE(p.Picture2->width(), 400);
    QCOMPARE(p.listPane->width(), 400);

    // Too narrow: ignored, the last accepted width stays.
    QCursor::setPos(f.x() + 5, 60);
    QApplication::sendEvent(p.Picture1, &drag);
    QCOMPARE(f.width(), 400);

    // The right button alone never resizes.
    QCursor::setPos(f.x() + 300, 60);
    // 300 pixels would be an acceptable width, so the unchanged 400 can be put down to the button
    // alone.
    QMouseEvent right(QEvent::MouseMove, QPointF(1, 1), QPointF(f.x() + 300, 60), Qt::NoButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(p.Picture1, &right);
    QCOMPARE(f.width(), 400);
}

void TestBarMouse::bottomHandle() {
    Form1 &f = *m_form;
    Form1Probe p(f);
    f.move(100, 50);
    // The list has to be open before its lower handle is dragged.
    QTest::mousePress(p.Command1, Qt::LeftButton); // open the list
    QCursor::setPos(200, f.y() + 250);
    QMouseEvent drag(QEvent::MouseMove, QPointF(1, 1), QPointF(200, f.y() + 250), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.Picture2, &drag);
    QCOMPARE(f.height(), 250);
    const double label = Twips::fromPixelsY(p.Label1->height());
    // With a label of 225 twips at 15 to the pixel, 250 pixels are 3750 twips: the pane gets 3750
    // - 355 = 3395 and the handle sits at 3750 - 100 = 3650. The pane therefore starts at 255, the
    // label's height plus 30.
    QCOMPARE(p.listPane->height(), Twips::toPixelsY(Twips::fromPixelsY(250) - (label + 130)));
    QCOMPARE(p.Picture2->y(), Twips::toPixelsY(Twips::fromPixelsY(250) - 100));
    // The tree ends where the handle begins.
    QCOMPARE(p.listPane->y() + p.listPane->height(), p.Picture2->y());
}

// Pressing and moving on the button or on a handle must not carry the window along. Just the
// position is compared, since a handle may change the size.
void TestBarMouse::pressesThatDoNotDrag() {
    Form1 &f = *m_form;
    Form1Probe p(f);
    f.move(100, 50);
    // The cast gives the braced list a single element type, without which the loop could not
    // deduce it.
    for (QWidget *w : {static_cast<QWidget *>(p.Command1), p.Picture1, p.Picture2}) {
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseMove(w, QPoint(30, 20));
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(30, 20));
    }
    QCOMPARE(f.pos(), QPoint(100, 50));
}

QTEST_MAIN(TestBarMouse)
#include "tst_barmouse.moc"
