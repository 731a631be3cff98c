#include "app/contextmenu.h"
#include "app/form1.h"
#include "app/headlinetreeview.h"
#include "app/tickerlabel.h"
#include "desktop/twips.h"
#include "dialogs/form2.h"
#include "headlines/headlinetree.h"
#include "platform/intervaltimer.h"
#include "platform/programfolder.h"
#include "platform/urlopener.h"
#include "session/headlinenotices.h"
#include "support/form1probe.h"
#include "support/scriptedserver.h"
#include "support/temporaryprogramfolder.h"
#include "text/textcodec.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <memory>

namespace {

// One category with two headlines, so NewsNo 1 is 夏祭り and 2 is 台風.
const char page[] = "<html><body><A name=国内></A><A href=\"/fc/dom/1\">夏祭り</A>"
                    "<A href=\"/fc/dom/2\">台風</A></body></html>";

} // namespace

// The options beyond the first two tabs and the keys of the bar and the list, on the real
// window with a loaded page.
class TestOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pauseOnHover_data();
    void pauseOnHover();
    void pointerOnTheBarFromTheStart();
    void pausedTickerStillRefreshes();
    void wheelChangesTheSpeed_data();
    void wheelChangesTheSpeed();
    void opacity_data();
    void opacity();
    void enterOpensTheTickerHeadline();
    void enterOpensTheTreeHeadline();
    void menuKeys_data();
    void menuKeys();
    void windowModesAreOneChoice();
    void thePasswordItemShowsWhileAnAccountWaits();
    void pageWithoutHeadlinesSaysSo();
    void smoothStepsArePixels();
    void smoothScrollingGlidesBetweenTicks_data();
    void smoothScrollingGlidesBetweenTicks();
    void doNotDisturbIsKept();
    void clickedNotificationOpensItsHeadline();

private:
    // Without lines no settings file is written, and the form starts with its defaults.
    void start(const QByteArray &settingsLines = {});
    Form1Probe probe() const { return Form1Probe(*m_form); }
    void hover(bool in);

    std::unique_ptr<TemporaryProgramFolder> m_folder;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<Form1> m_form;
    QStringList m_opened;
};

void TestOptions::init() {
    m_folder = std::make_unique<TemporaryProgramFolder>();
    m_opened.clear();
    UrlOpener::setOpener([this](const QUrl &url) {
        m_opened << url.toString();
        // Opening succeeds in every test here, so a read mark can be expected after it.
        return true;
    });
    m_server = std::make_unique<ScriptedServer>();
    m_server->answerAll(
        httpAnswer("200 OK", QByteArray(page), "Content-Type: text/html; charset=UTF-8\r\n"),
        ScriptedServer::Then::Close);
}

void TestOptions::cleanup() {
    // The form is destroyed before the server it loads from and the folder it keeps its settings
    // in.
    m_form.reset();
    m_server.reset();
    m_folder.reset();
}

void TestOptions::start(const QByteArray &settingsLines) {
    if (!settingsLines.isEmpty()) {
        // The file object ends with this block, which closes the file and puts its bytes on disk
        // before the form below reads them.
        QFile file(ProgramFolder::settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settingsLines);
    }
    m_form = std::make_unique<Form1>(m_server->url(QString()));
    QVERIFY(m_form->Load());
    m_form->show();
    QTRY_VERIFY_WITH_TIMEOUT(probe().Timer1->isRunning(), 5000);
}

// Sends the enter or leave event to the form itself, so the result does not depend on where the
// real pointer is. The event has been handled when sendEvent() returns.
void TestOptions::hover(bool in) {
    if (in) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), m_form->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(m_form.get(), &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_form.get(), &leave);
    }
}

void TestOptions::pauseOnHover_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("pauses");
    QTest::newRow("option on") << QByteArray("PauseOnHover=1\r\n") << true;
    // No settings at all, so this row also shows that the option is off by default.
    QTest::newRow("option off") << QByteArray() << false;
}

// The headline stands while the pointer is on the bar and goes on from there when it leaves.
void TestOptions::pauseOnHover() {
    QFETCH(QByteArray, settings);
    QFETCH(bool, pauses);
    start(settings);
    m_form->Timer1_Timer();
    // Taken after one tick, so the ticker is already under way when the pointer arrives.
    const qint32 before = probe().ScrollOffset;
    hover(true);
    m_form->Timer1_Timer();
    m_form->Timer1_Timer();
    // Two ticks have passed: the offset must be unchanged with the option on and different with it
    // off.
    QCOMPARE(probe().ScrollOffset == before, pauses);
    hover(false);
    // Read again after the pointer has left, so the last check holds for both rows. One tick adds
    // 200, and ticks spent in the pause are not made up for.
    const qint32 left = probe().ScrollOffset;
    m_form->Timer1_Timer();
    QCOMPARE(probe().ScrollOffset, left + 200);
}

// The pointer already rests on the bar when the first fetch ends: the bar shows the first
// headline at once and holds it, rather than the fetching caption.
void TestOptions::pointerOnTheBarFromTheStart() {
    // start() returns only after the load, which is too late here: the pointer has to be on the
    // bar before the fetch ends.
    QFile file(ProgramFolder::settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PauseOnHover=1\r\n");
    file.close();
    m_form = std::make_unique<Form1>(m_server->url(QString()));
    QVERIFY(m_form->Load());
    m_form->show();
    hover(true);
    QTRY_VERIFY_WITH_TIMEOUT(probe().Timer1->isRunning(), 5000);
    m_form->Timer1_Timer();
    QVERIFY(probe().Label1->text() != QStringLiteral("ニュース取得中"));
    QVERIFY(probe().Label1->text().startsWith(u"【 "));
    // A held caption stands at the left edge, where its beginning can be read, and a further tick
    // must leave it there.
    QCOMPARE(probe().Label1->captionLeft(), 0);
    m_form->Timer1_Timer();
    QCOMPARE(probe().Label1->captionLeft(), 0);
    hover(false);
    m_form->Timer1_Timer();
    m_form->Timer1_Timer();
    // Captions run to the left, so a negative position shows that scrolling has gone on from the
    // edge.
    QVERIFY(probe().Label1->captionLeft() < 0);
}

void TestOptions::pausedTickerStillRefreshes() {
    start("PauseOnHover=1\r\n");
    hover(true);
    const QDateTime fetched = probe().LastFetch;
    // 121 minutes after the fetch is past the default refresh time of 120. The time is captured by
    // value, because the clock may still be asked after this test's locals are gone.
    Clock::setSource([fetched] { return fetched.addSecs(121 * 60); });
    m_form->Timer1_Timer();
    QVERIFY(!probe().Timer1->isRunning()); // the refresh stopped it and loads again
}

void TestOptions::wheelChangesTheSpeed_data() {
    QTest::addColumn<QByteArray>("settings");
    // Each entry is sent as one wheel event. A full notch changes the speed by 10, and turning
    // away makes the interval shorter.
    QTest::addColumn<QList<int>>("turns"); // angle deltas, 120 a notch
    QTest::addColumn<QString>("speed");
    QTest::newRow("off: the wheel does nothing")
        << QByteArray() << QList<int>{120} << QStringLiteral("200");
    QTest::newRow("a notch away: faster")
        << QByteArray("WheelSpeed=1\r\n") << QList<int>{120} << QStringLiteral("190");
    QTest::newRow("three towards: slower")
        << QByteArray("WheelSpeed=1\r\n") << QList<int>{-120, -120, -120} << QStringLiteral("230");
    // 60 + 30 + 30 makes 120, one notch, so 200 becomes 190. Parts of a notch must be carried from
    // one event to the next, as touchpads and fine wheels send them.
    QTest::newRow("half notches add up")
        << QByteArray("WheelSpeed=1\r\n") << QList<int>{60, 30, 30} << QStringLiteral("190");
    // Three notches from 20 would give -10; the result is held at 10. In the next row 990 + 30
    // would be 1020 and is held at 1000.
    QTest::newRow("not beyond the fastest") << QByteArray("ScrollSpeed=20\r\nWheelSpeed=1\r\n")
                                            << QList<int>{360} << QStringLiteral("10");
    QTest::newRow("not beyond the slowest") << QByteArray("ScrollSpeed=990\r\nWheelSpeed=1\r\n")
                                            << QList<int>{-360} << QStringLiteral("1000");
}

// The speed is in force at once and saved as Apply saves it.
void TestOptions::wheelChangesTheSpeed() {
    QFETCH(QByteArray, settings);
    QFETCH(QList<int>, turns);
    QFETCH(QString, speed);
    start(settings);
    const QPointF at(5, 5);
    for (const int delta : turns) {
        // Only the angle delta is filled in; the pixel delta stays null, as with an ordinary mouse
        // wheel.
        QWheelEvent wheel(at, m_form->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_form.get(), &wheel);
    }
    // The setting is kept as text and the timer takes a number, so both are checked against the
    // one expected string.
    QCOMPARE(probe().settings.ScrollSpeed, speed);
    QCOMPARE(probe().Timer1->interval(), speed.toInt());
    // In the row with the option off nothing has changed, so no saved line is expected.
    if (speed != u"200")
        QCOMPARE(TemporaryProgramFolder::settingsLine(QStringLiteral("ScrollSpeed")),
                 QStringLiteral("ScrollSpeed=") + speed);
}

void TestOptions::opacity_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<qreal>("opacity");
    QTest::newRow("default") << QByteArray() << 1.0;
    QTest::newRow("55") << QByteArray("Opacity=55\r\n") << 0.55;
    // 3 percent would leave the window all but invisible, so the value is raised to 20. Text that
    // is no number, as in the next row, gives full opacity instead.
    QTest::newRow("too faint: the least") << QByteArray("Opacity=3\r\n") << 0.2;
    QTest::newRow("no number: the default") << QByteArray("Opacity=half\r\n") << 1.0;
}

void TestOptions::opacity() {
    QFETCH(QByteArray, settings);
    start(settings);
    // The tolerance of 0.005 is a little more than one such step (about 0.0039): 0.55 may be kept
    // as 140/255, which is 0.549.
    QFETCH(qreal, opacity);
    // The window system keeps opacity in steps of 1/255.
    QVERIFY2(qAbs(m_form->windowOpacity() - opacity) < 0.005,
             qPrintable(QString::number(m_form->windowOpacity())));
}

void TestOptions::enterOpensTheTickerHeadline() {
    start();
    probe().NewsNo = 2;
    // Return is sent to the bar here and the keypad's Enter to the list in the next test; Qt gives
    // them different key codes.
    QTest::keyClick(m_form.get(), Qt::Key_Return);
    QCOMPARE(m_opened, QStringList{m_server->url(QStringLiteral("/fc/dom/2"))});
}

void TestOptions::enterOpensTheTreeHeadline() {
    start();
    // The list opens its selected item, not the headline the ticker is showing, so a selection is
    // needed first.
    m_form->tree()->setSelectedItem(m_form->tree()->headline(1));
    QTest::keyClick(probe().TreeView1, Qt::Key_Enter);
    QCOMPARE(m_opened, QStringList{m_server->url(QStringLiteral("/fc/dom/1"))});
    QVERIFY(HeadlineTree::isRead(m_form->tree()->headline(1)));
}

void TestOptions::menuKeys_data() {
    QTest::addColumn<bool>("onTree");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key on the bar") << false << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10 on the bar") << false << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("menu key on the list") << true << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10 on the list") << true << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// The keyboard opens the same menu as a right-click there, with that place's items.
void TestOptions::menuKeys() {
    QFETCH(bool, onTree);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    start();
    m_form->tree()->setSelectedItem(m_form->tree()->headline(1));
    // Filled only when the hook runs, so an empty value afterwards means that the key opened no
    // menu.
    std::optional<OpenItemStates> during;
    // The states are read inside the hook, at the moment the menu would be on screen.
    probe().menu.setExecHook([&](QMenu *) { during = probe().menu.openItemStates(); });
    // The cast gives both branches of the conditional the same pointer type.
    QWidget *target = onTree ? static_cast<QWidget *>(probe().TreeView1) : m_form.get();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(during);
    // The menu has one opening item for the bar and another for the list, and just one of them is
    // visible at a time.
    QCOMPARE(during->newsLookVisible, !onTree);
    QCOMPARE(during->newsLook2Visible, onTree);
    if (onTree)
        QVERIFY(during->newsLook2Enabled); // a headline is selected
}

void TestOptions::windowModesAreOneChoice() {
    start();
    const ContextMenuProbe &menu = probe().menu;
    QVERIFY(menu.mnNormal->actionGroup());
    QCOMPARE(menu.mnNormal->actionGroup(), menu.mnTop->actionGroup());
    QVERIFY(menu.mnNormal->actionGroup()->isExclusive());
    // The handler is called directly, so the mark is set by the form's own code and not by Qt
    // toggling a clicked item; the exclusive group then clears the other one.
    m_form->mnTop_Click();
    QVERIFY(menu.mnTop->isChecked() && !menu.mnNormal->isChecked());
    m_form->mnNormal_Click();
    QVERIFY(menu.mnNormal->isChecked() && !menu.mnTop->isChecked());
    QVERIFY(!menu.mnTaskTray->actionGroup()); // never carries a mark
}

// The menu offers to give a password only while an account waits for one, and the window asks
// then; a menu that would always show it would lead nowhere.
void TestOptions::thePasswordItemShowsWhileAnAccountWaits() {
    QWidget owner;
    ContextMenu menu(&owner);
    ContextMenuProbe probe(menu);
    bool waits = false;
    menu.setPasswordWanted([&waits] { return waits; });
    bool shown = true;
    probe.setExecHook([&](QMenu *) { shown = probe.mnPassword->isVisible(); });
    menu.popup(EntryPoint::Tree);
    QVERIFY(!shown);
    waits = true;
    for (EntryPoint entry : {EntryPoint::Bar, EntryPoint::Tree, EntryPoint::Tray}) {
        shown = false;
        menu.popup(entry);
        QVERIFY(shown);
    }
    int chosen = 0;
    connect(&menu, &ContextMenu::passwordChosen, this, [&chosen] { ++chosen; });
    probe.mnPassword->trigger();
    QCOMPARE(chosen, 1);
}

void TestOptions::pageWithoutHeadlinesSaysSo() {
    // Replaces the answer given in init() and must come before start(), which fetches at once. The
    // page has a category but no links.
    m_server->answerAll(httpAnswer("200 OK", "<html><body><A name=国内></A></body></html>",
                                   "Content-Type: text/html; charset=UTF-8\r\n"),
                        ScriptedServer::Then::Close);
    start();
    for (int i = 0; i < 3; ++i) {
        // Without a sources file the notice says where feeds are added.
        QCOMPARE(probe().Label1->text(),
                 QStringLiteral("見出しがありません（設定 → ソース でフィードを追加できます）"));
        // The ticks between the checks must neither scroll the notice away nor hide it.
        QVERIFY(!probe().Label1->isCaptionHidden());
        m_form->Timer1_Timer();
    }
    QCOMPARE(m_form->tree()->count(), 2); // the root and the empty category
    // A double-click on it opens the settings on that tab.
    m_form->Label1_DblClick();
    QVERIFY(m_form->settingsDialog() && m_form->settingsDialog()->isVisible());
    const QTabBar *tabs = m_form->settingsDialog()->findChild<QTabBar *>();
    QVERIFY(tabs);
    // Compared by its title, so the test does not depend on the order of the tabs.
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("ソース"));
    m_form->settingsDialog()->hide();

    m_server->answerAll(
        httpAnswer("200 OK", QByteArray(page), "Content-Type: text/html; charset=UTF-8\r\n"),
        ScriptedServer::Then::Close);
    m_form->mnNewsGet_Click();
    QTRY_VERIFY_WITH_TIMEOUT(probe().Timer1->isRunning(), 5000);
    // One tick is enough to replace the notice with the first headline.
    m_form->Timer1_Timer();
    QVERIFY(probe().Label1->text().endsWith(QStringLiteral("夏祭り")));
}

// One pixel a step, evenly over the tick, stopping a pixel short of where the next tick puts
// the caption.
void TestOptions::smoothStepsArePixels() {
    SmoothSteps steps;
    QList<int> lefts;
    connect(&steps, &SmoothSteps::step, this, [&lefts](int left) { lefts << left; });
    // From 100 by 5 pixels within 50 ms: the steps give 99 to 96, and 95 is left to the next tick.
    steps.start(100, 5, 50);
    QTRY_VERIFY_WITH_TIMEOUT(!steps.isActive(), 5000);
    QCOMPARE(lefts, (QList<int>{99, 98, 97, 96}));
    lefts.clear();
    steps.start(100, 1, 50); // a step of one pixel: nothing between the ticks
    QVERIFY(!steps.isActive());
    QVERIFY(lefts.isEmpty());
}

void TestOptions::smoothScrollingGlidesBetweenTicks_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("glides");
    QTest::newRow("on") << QByteArray("SmoothScroll=1\r\n") << true;
    QTest::newRow("off") << QByteArray() << false;
}

// The tick keeps its arithmetic; the glide starts from where the tick put the caption.
void TestOptions::smoothScrollingGlidesBetweenTicks() {
    QFETCH(QByteArray, settings);
    QFETCH(bool, glides);
    start(settings);
    m_form->Timer1_Timer();
    const int placed = probe().Label1->captionLeft();
    // The tick has already added 200 for the next one, so the caption stands where the offset
    // before it says. If that was 0, the caption starts at the window's right edge.
    QCOMPARE(placed, m_form->width() - Twips::toPixelsX(probe().ScrollOffset - 200));
    QCOMPARE(probe().smooth.isActive(), glides);
    m_form->mnNewsGet_Click(); // a refresh stops the glide with the ticker
    QVERIFY(!probe().smooth.isActive());
}

// The menu's switch: read from the settings file, kept there at once, one line only when on.
void TestOptions::doNotDisturbIsKept() {
    start("DoNotDisturb=1\r\n");
    QAction *item = probe().menu.mnDoNotDisturb;
    QVERIFY(item->isCheckable());
    QVERIFY(item->isChecked());
    QVERIFY(m_form->notices().doNotDisturb());
    const auto fileText = [] {
        QFile file(ProgramFolder::settingsPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    item->trigger();
    QVERIFY(!m_form->notices().doNotDisturb());
    QCOMPARE(fileText().count(QStringLiteral("\r\n")), 16);
    QVERIFY(!fileText().contains(u"DoNotDisturb"));
    item->trigger();
    QVERIFY(m_form->notices().doNotDisturb());
    QVERIFY(fileText().endsWith(QStringLiteral("\r\nDoNotDisturb=1\r\n")));
}

// A click on a notification opens its headline as a double-click does, found by its category
// and title in the tree shown now; one the tree no longer holds still opens its address.
void TestOptions::clickedNotificationOpensItsHeadline() {
    start();
    const QString article = m_server->url(QStringLiteral("/fc/dom/2"));
    Q_EMIT m_form->notices().headlineWanted(
        {QStringLiteral("国内"), QStringLiteral("台風"), article});
    QCOMPARE(m_opened, QStringList{article});
    TreeNode *node = m_form->tree()->headline(2);
    QCOMPARE(node->Text, QStringLiteral("台風"));
    QVERIFY(HeadlineTree::isRead(node));
    QVERIFY(!HeadlineTree::isRead(m_form->tree()->headline(1)));

    const QString gone = m_server->url(QStringLiteral("/fc/dom/9"));
    Q_EMIT m_form->notices().headlineWanted({QStringLiteral("国内"), QStringLiteral("地震"), gone});
    QCOMPARE(m_opened, (QStringList{article, gone}));

    // The summary of the rest opens the list that holds them, the bar hidden in the tray too.
    probe().menu.mnTaskTray->trigger();
    QVERIFY(!m_form->isVisible());
    Q_EMIT m_form->notices().listWanted();
    QVERIFY(m_form->isVisible());
    QCOMPARE(probe().Command1->text(), QStringLiteral("▲"));
    Q_EMIT m_form->notices().listWanted();
    QCOMPARE(probe().Command1->text(), QStringLiteral("▲"));
}

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
