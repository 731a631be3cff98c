#include "app/bardock.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

using DockGeometry::DockEdge;

// The dock's policy over a window system's hints: what it asks of them when the bar docks,
// moves to another edge and undocks, and what it does when they tell of a full-screen window.
// The hints are a recording stand-in, so the policy is checked on any platform.
class TestDockPolicy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void docksAndUndocks();
    void fullScreenStepsAside_data();
    void fullScreenStepsAside();
    void sharesTheEdge_data();
    void sharesTheEdge();
};

namespace {

// Writes role and strip requests as text into one list, so a test can check their order as well as
// their content. What the window system would report is set by the test.
class RecordedHints : public DockHints {
public:
    QStringList calls;
    bool fullScreen = false;

    void setDockRole(QWindow *, bool dock) override {
        calls << (dock ? QStringLiteral("dock") : QStringLiteral("window"));
    }
    // Edge None is logged as "free", whatever the number of pixels. Otherwise 20 pixels at the top
    // of a 1920x1080 screen become "reserve 20 at top of 1920x1080".
    void reserveEdge(QWindow *, const QRect &screen, const QRect &, int pixels,
                     DockEdge edge) override {
        calls << (edge == DockEdge::None ? QStringLiteral("free")
                                         : QStringLiteral("reserve %1 at %2 of %3x%4")
                                               .arg(pixels)
                                               .arg(edge == DockEdge::Top ? "top" : "bottom")
                                               .arg(screen.width())
                                               .arg(screen.height()));
    }
    void forgetSent() override {}
    void watchFullScreen(const QRect &) override {}
    bool isFullScreen() const override { return fullScreen; }
    // The state changes before the signal goes out, so a slot that asks isFullScreen() during the
    // signal gets the new value.
    void tell(bool on) {
        fullScreen = on;
        Q_EMIT fullScreenChanged(on);
    }

    bool watching = false;
    QList<DockGeometry::OtherDock> others;
    void watchOtherDocks(bool on) override { watching = on; }
    // Without watchOtherDocks(true) the list stays empty, so a dock that forgot to watch would be
    // placed as if it were alone at the edge.
    QList<DockGeometry::OtherDock> otherDocks(const QWindow *) const override {
        return watching ? others : QList<DockGeometry::OtherDock>{};
    }
    void tellOthers(const QList<DockGeometry::OtherDock> &docks) {
        others = docks;
        Q_EMIT otherDocksChanged();
    }
};

// Moves a real widget, so that the tests can read the result from its geometry, and gives the bar
// a fixed height of 20, on which the expected rectangles rest.
class RecordedHost : public DockHost {
public:
    explicit RecordedHost(QWidget &window)
        : m_window(window) {}
    QList<bool> asides;
    void placeWindow(const QRect &geometry, DockEdge) override { m_window.setGeometry(geometry); }
    int barPixels() const override { return 20; }
    void stepAside(bool aside) override { asides << aside; }

private:
    QWidget &m_window;
};

// The order of the members matters: host needs window, and dock needs window, host and hints.
// Destruction runs backwards, so dock goes while the window and host it refers to still exist. The
// hints are handed to dock in a unique_ptr; the plain pointer here is only for looking at them and
// must not be deleted.
struct Docked {
    QWidget window;
    RecordedHost host{window};
    RecordedHints *hints = new RecordedHints;
    BarDock dock{&window, host, std::unique_ptr<DockHints>(hints)};

    Docked() {
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool); // as the bar is
        // This is the free place that docksAndUndocks() expects back, so it has to be set before
        // the first apply().
        window.setGeometry(100, 100, 300, 20);
        window.show();
    }
};

// The hints get sizes in device pixels while Qt's geometry is in logical ones: 1280x720 at a ratio
// of 1.5 gives "1920x1080".
QString screenSize() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    return QStringLiteral("%1x%2")
        .arg(qRound(screen.width() * ratio))
        .arg(qRound(screen.height() * ratio));
}

} // namespace

// One dock goes from top to bottom to free. The log is cleared before each further step, so each
// check sees the calls of its own step alone.
void TestDockPolicy::docksAndUndocks() {
    Docked d;
    d.dock.apply(DockEdge::Top, {}, true);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(d.window.geometry(), QRect(screen.left(), screen.top(), screen.width(), 20));
    QVERIFY2(d.hints->calls.contains(u"dock"), qPrintable(d.hints->calls.join(u", ")));
    // The strip is in device pixels too: a bar of 20 at a ratio of 1.5 reserves 30.
    const int pixels = qRound(20 * QGuiApplication::primaryScreen()->devicePixelRatio());
    // Checking the last entry also fixes the order: the role is set before the strip is reserved.
    QCOMPARE(d.hints->calls.last(),
             QStringLiteral("reserve %1 at top of %2").arg(pixels).arg(screenSize()));

    d.hints->calls.clear();
    d.dock.apply(DockEdge::Bottom, {}, true);
    QCOMPARE(d.window.geometry().bottom(), screen.bottom());
    QVERIFY(!d.hints->calls.contains(u"dock")); // a dock already
    QCOMPARE(d.hints->calls.last(),
             QStringLiteral("reserve %1 at bottom of %2").arg(pixels).arg(screenSize()));

    d.hints->calls.clear();
    d.dock.apply(DockEdge::None, {}, true);
    QCOMPARE(d.window.geometry(), QRect(100, 100, 300, 20)); // the free bar's place again
    // Both requests must be made on undocking; their order is left open.
    QVERIFY2(d.hints->calls.contains(u"window") && d.hints->calls.contains(u"free"),
             qPrintable(d.hints->calls.join(u", ")));
}

void TestDockPolicy::fullScreenStepsAside_data() {
    QTest::addColumn<DockEdge>("edge");
    QTest::addColumn<bool>("hide");
    // The lists are compared whole, so the number of calls counts too: the free bar must get
    // exactly two, both false, over the three events.
    QTest::addColumn<QList<bool>>("asides"); // after docking, full screen on, then off
    QTest::newRow("docked, hiding") << DockEdge::Top << true << QList<bool>{false, true, false};
    QTest::newRow("docked, told not to hide")
        << DockEdge::Top << false << QList<bool>{false, false, false};
    QTest::newRow("a free bar stays") << DockEdge::None << true << QList<bool>{false, false};
}

void TestDockPolicy::fullScreenStepsAside() {
    QFETCH(DockEdge, edge);
    QFETCH(bool, hide);
    Docked d;
    d.dock.apply(edge, {}, hide);
    d.hints->tell(true);
    d.hints->tell(false);
    QTEST(d.host.asides, "asides");
}

void TestDockPolicy::sharesTheEdge_data() {
    QTest::addColumn<DockEdge>("edge");
    QTest::newRow("bottom") << DockEdge::Bottom;
    QTest::newRow("top") << DockEdge::Top;
}

// A panel keeps 24 pixels at the edge; it grows to 40 and goes away: the bar docks beside it,
// follows it, and reserves the strip from the edge to its own inner side.
void TestDockPolicy::sharesTheEdge() {
    QFETCH(DockEdge, edge);
    // Struts count device pixels and the window's geometry logical ones. At a ratio of 2 a strut
    // of 24 would cover only 12 logical pixels, and expected() would not hold.
    if (!qFuzzyCompare(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0))
        QSKIP("the panel's strut is given in the screen's own pixels");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Builds a panel across the whole width of the screen. Entry 2 or 3 of the strut is its depth
    // at the top or bottom, and the pair 8 and 9 or 10 and 11 is where it starts and ends along
    // that edge.
    const auto panel = [&](int height) {
        DockGeometry::OtherDock dock{{}, screen};
        const size_t side = edge == DockEdge::Top ? 2 : 3;
        dock.strut[side] = quint32(height);
        dock.strut[side == 2 ? 8 : 10] = quint32(screen.left());
        dock.strut[side == 2 ? 9 : 11] = quint32(screen.right());
        // setHeight() keeps the top, so a bottom panel must still be moved down: on a screen with
        // rows 0 to 1079, a height of 24 first covers 0 to 23, then 1056 to 1079.
        dock.window.setHeight(height);
        if (edge == DockEdge::Bottom)
            dock.window.moveBottom(screen.bottom());
        return dock;
    };
    // The bar's place beside a panel that keeps this many pixels. With 24 kept on a screen with
    // rows 0 to 1079, the top is 24 at the upper edge, and 1079 + 1 - 24 - 20 = 1036 at the lower,
    // so the bar ends at 1055, right above the panel.
    const auto expected = [&](int kept) {
        const int top =
            edge == DockEdge::Top ? screen.top() + kept : screen.bottom() + 1 - kept - 20;
        return QRect(screen.left(), top, screen.width(), 20);
    };
    Docked d;
    // Set without a signal: the panel is there before the bar docks, so apply() itself has to ask
    // for it.
    d.hints->others = {panel(24)};
    d.dock.apply(edge, {}, true);
    QVERIFY(d.hints->watching);
    QCOMPARE(d.window.geometry(), expected(24));
    // The strip stays 20, but the screen handed to the hints is shorter by the panel's 24 pixels:
    // 1080 rows become 1056.
    QCOMPARE(d.hints->calls.last(), QStringLiteral("reserve 20 at %1 of %2x%3")
                                        .arg(edge == DockEdge::Top ? "top" : "bottom")
                                        .arg(screen.width())
                                        .arg(screen.height() - 24));
    // There is no apply() from here to the undocking; the signal alone must move the bar.
    d.hints->tellOthers({panel(40)});
    QCOMPARE(d.window.geometry(), expected(40));
    d.hints->tellOthers({});
    QCOMPARE(d.window.geometry(), expected(0));
    d.dock.apply(DockEdge::None, {}, true);
    QVERIFY(!d.hints->watching);
}

QTEST_MAIN(TestDockPolicy)
#include "tst_dockpolicy.moc"
