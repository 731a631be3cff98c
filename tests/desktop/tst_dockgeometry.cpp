/*
 * Checks the docked bar's geometry as plain functions of numbers, with no window opened. Each
 * `_data` slot fills a table and the slot of the same name runs once per row, so rows share
 * nothing but the constant screens and can be added or moved freely. The tables meet at one point:
 * the 744-pixel-high rectangle that freeArea gives above a 24-pixel panel comes back as the screen
 * in a strut row. Rectangles and struts are in pixels, the parts of the window in twips.
 */
#include "desktop/dockgeometry.h"
#include "settings/settings.h"

#include <QTest>

using DockGeometry::DockEdge;
using DockGeometry::OtherDock;
using DockGeometry::Strut;

// Table columns and QFETCH carry these types through Qt's meta-type system. The macro has to stand
// at global scope, and QList<OtherDock>, a column too, builds on its element's declaration.
Q_DECLARE_METATYPE(DockEdge)
Q_DECLARE_METATYPE(Strut)
Q_DECLARE_METATYPE(OtherDock)

// The docked bar's rules, on a desktop of two screens side by side whose second one is smaller:
// its bottom edge is not the desktop's.
class TestDockGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void edgeFromSettings_data();
    void edgeFromSettings();
    void window_data();
    void window();
    void freeArea_data();
    void freeArea();
    void strut_data();
    void strut();
    void parts_data();
    void parts();
    void chosenScreen_data();
    void chosenScreen();
};

namespace {
// The desktop is the rectangle around both screens, so below the second one, from y = 600 to 767,
// lie 168 pixels that belong to no screen. Struts count from the desktop's edge and windows from
// the screen's, which is why many numbers below differ by 168.
const QRect Left(0, 0, 1024, 768);
const QRect Right(1024, 0, 800, 600);
const QRect Desktop(0, 0, 1824, 768);
} // namespace

void TestDockGeometry::edgeFromSettings_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<DockEdge>("edge");
    QTest::newRow("top") << "Top" << DockEdge::Top;
    QTest::newRow("bottom") << "Bottom" << DockEdge::Bottom;
    QTest::newRow("unset") << "" << DockEdge::None;
    // The text is matched by case, and text that names no edge of the bar reads as None, a free
    // bar, just like an unset value.
    QTest::newRow("another case") << "top" << DockEdge::None;
    QTest::newRow("an edge the bar has not") << "Left" << DockEdge::None;
}

// Only the edge has to survive the round trip, not the text: for "top" and "Left" the text written
// back is the one for None.
void TestDockGeometry::edgeFromSettings() {
    QFETCH(QString, value);
    QFETCH(DockEdge, edge);
    Settings s;
    s.Dock = value;
    QCOMPARE(SettingValues::dockEdge(s), edge);
    // What is written back for the edge reads as that edge again.
    s.Dock = SettingValues::dockText(edge);
    QCOMPARE(SettingValues::dockEdge(s), edge);
}

void TestDockGeometry::window_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<int>("height");
    QTest::addColumn<DockEdge>("edge");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("top of the first") << Left << 20 << DockEdge::Top << QRect(0, 0, 1024, 20);
    QTest::newRow("top of the second") << Right << 20 << DockEdge::Top << QRect(1024, 0, 800, 20);
    // y is the screen's bottom less the height: 600 - 20 = 580. Taken from the desktop's bottom it
    // would be 748, below the visible part.
    QTest::newRow("bottom of the second: its own bottom edge")
        << Right << 20 << DockEdge::Bottom << QRect(1024, 580, 800, 20);
    QTest::newRow("bottom, open: grows upwards")
        << Right << 300 << DockEdge::Bottom << QRect(1024, 300, 800, 300);
    // The height is cut to 600 before y is worked out, so y is 600 - 600 = 0 and not negative.
    QTest::newRow("a list taller than the screen is cut to it")
        << Right << 5000 << DockEdge::Bottom << QRect(1024, 0, 800, 600);
    // QCOMPARE compares the coordinates, so a free bar and a lost screen must both give the null
    // rectangle at the origin, not just some empty one.
    QTest::newRow("free bar") << Right << 20 << DockEdge::None << QRect();
    QTest::newRow("screen gone") << QRect() << 20 << DockEdge::Top << QRect();
}

void TestDockGeometry::window() {
    QFETCH(QRect, screen);
    QFETCH(int, height);
    QFETCH(DockEdge, edge);
    QFETCH(QRect, expected);
    QCOMPARE(DockGeometry::window(screen, height, edge), expected);
}

void TestDockGeometry::freeArea_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<DockEdge>("edge");
    QTest::addColumn<QList<OtherDock>>("others");
    QTest::addColumn<QRect>("expected");
    const quint32 Whole = 0xFFFFFFFF;
    // A strut lists the depths at left, right, top and bottom, then a start and an end for each
    // side in the same order, both ends inclusive. Here 24 pixels at the bottom run from x = 0 to
    // 1023. The second member is the dock's own rectangle.
    const OtherDock panelOnLeft{{0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1023}, {0, 744, 1024, 24}};
    // At the second screen's bottom edge, 168 pixels above the desktop's.
    const OtherDock panelOnRight{{0, 0, 0, 192, 0, 0, 0, 0, 0, 0, 1024, 1823},
                                 {1024, 576, 800, 24}};
    // A 20-pixel bar docked on the first screen's panel, and one standing on that bar.
    const OtherDock barOnPanel{{0, 0, 0, 44, 0, 0, 0, 0, 0, 0, 0, 1023}, {0, 724, 1024, 20}};
    // Its rectangle ends at y = 748, which leaves exactly the 20 pixels where the bar under test
    // sits; 20 + 20 gives the depth of 40.
    const OtherDock barOnBar{{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1023}, {0, 728, 1024, 20}};
    QTest::newRow("no other docks") << Left << DockEdge::Bottom << QList<OtherDock>{} << Left;
    QTest::newRow("a panel at the bottom: the bar stands on it")
        << Left << DockEdge::Bottom << QList<OtherDock>{panelOnLeft} << QRect(0, 0, 1024, 744);
    // The strip counts although the bar is at the top, because the area also limits how far the
    // open list may reach.
    QTest::newRow("a panel at the other edge: the open list stops at it")
        << Left << DockEdge::Top << QList<OtherDock>{panelOnLeft} << QRect(0, 0, 1024, 744);
    // A depth of 192 from the desktop's bottom ends at 768 - 192 = 576, the panel's top on this
    // screen.
    QTest::newRow("a panel at the second screen's own bottom edge")
        << Right << DockEdge::Bottom << QList<OtherDock>{panelOnRight} << QRect(1024, 0, 800, 576);
    QTest::newRow("a panel on the other screen takes nothing")
        << Right << DockEdge::Bottom << QList<OtherDock>{panelOnLeft} << Right;
    // By depth alone the strip would cover y = 576 to 767 of this screen too; only its span, which
    // starts at x = 1024, keeps it out.
    QTest::newRow("nor does one reaching under the other screen's bottom")
        << Left << DockEdge::Bottom << QList<OtherDock>{panelOnRight} << Left;
    // The upper dock is listed first on purpose. Measured from the bare edge it has 24 free pixels
    // under it, enough for this bar, and would be passed over; only once the panel has moved the
    // edge to 744 does it count and give 724. The result must not depend on the order of the list.
    QTest::newRow("on a panel and the bar on it")
        << Left << DockEdge::Bottom << QList<OtherDock>{barOnPanel, panelOnLeft}
        << QRect(0, 0, 1024, 724);
    QTest::newRow("a bar standing on this one leaves it at the edge")
        << Left << DockEdge::Bottom << QList<OtherDock>{barOnBar} << Left;
    // The panel covers y = 739 to 762, so 5 rows stay free under it and the depth is 24 + 5 = 29.
    // A 20-pixel bar does not fit there and goes above the panel.
    QTest::newRow("a panel 5 pixels above the edge: too little room under it")
        << Left << DockEdge::Bottom
        << QList<OtherDock>{{{0, 0, 0, 29, 0, 0, 0, 0, 0, 0, 0, 1023}, {0, 739, 1024, 24}}}
        << QRect(0, 0, 1024, 739);
    // The free area stays one rectangle, so a panel 401 pixels wide still takes its 30 pixels
    // across the whole width.
    QTest::newRow("a panel along part of the edge")
        << Left << DockEdge::Bottom
        << QList<OtherDock>{{{0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 300, 700}, {300, 738, 401, 30}}}
        << QRect(0, 0, 1024, 738);
    QTest::newRow("docked at the top, panels at the top and at the left")
        << Left << DockEdge::Top
        << QList<OtherDock>{{{0, 0, 30, 0, 0, 0, 0, 0, 0, 1023, 0, 0}, {0, 0, 1024, 30}},
                            {{48, 0, 0, 0, 0, 767, 0, 0, 0, 0, 0, 0}, {0, 0, 48, 768}}}
        << QRect(48, 30, 976, 738);
    // The end of each span is the largest 32-bit number. Turned into a signed int it would be -1,
    // an end before its start, and the strip could be missed.
    QTest::newRow("a strut without its spans keeps the whole edge of the desktop")
        << Left << DockEdge::Top
        << QList<OtherDock>{{{0, 0, 0, 30, 0, Whole, 0, Whole, 0, Whole, 0, Whole},
                             {0, 738, 1824, 30}}}
        << QRect(0, 0, 1024, 738);
    // 400 + 400 pixels are more than the 768 there are, which would leave a height of -32. The bar
    // then gets the whole screen rather than an empty area.
    QTest::newRow("docks that leave no room: the whole screen")
        << Left << DockEdge::Bottom
        << QList<OtherDock>{{{0, 0, 400, 0, 0, 0, 0, 0, 0, 1023, 0, 0}, {0, 0, 1024, 400}},
                            {{0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 1023}, {0, 368, 1024, 400}}}
        << Left;
    QTest::newRow("a strip deeper than the desktop: the whole screen")
        << Left << DockEdge::Bottom
        << QList<OtherDock>{{{0, 0, Whole, 0, 0, 0, 0, 0, 0, Whole, 0, 0}, {0, 0, 1024, 768}}}
        << Left;
}

void TestDockGeometry::freeArea() {
    QFETCH(QRect, screen);
    QFETCH(DockEdge, edge);
    QFETCH(QList<OtherDock>, others);
    QFETCH(QRect, expected);
    // The last argument is the bar's height, the same for every row. It decides whether the gap
    // between another dock and the edge can hold the bar: 20 pixels do, 5 do not.
    QCOMPARE(DockGeometry::freeArea(screen, Desktop, others, edge, 20), expected);
}

void TestDockGeometry::strut_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<int>("barHeight");
    QTest::addColumn<DockEdge>("edge");
    QTest::addColumn<Strut>("expected");
    QTest::newRow("top of the first")
        << Left << 20 << DockEdge::Top << Strut{0, 0, 20, 0, 0, 0, 0, 0, 0, 1023, 0, 0};
    // The span's end is the last pixel inside, 1024 + 800 - 1 = 1823.
    QTest::newRow("top of the second")
        << Right << 20 << DockEdge::Top << Strut{0, 0, 20, 0, 0, 0, 0, 0, 1024, 1823, 0, 0};
    QTest::newRow("bottom of the first")
        << Left << 20 << DockEdge::Bottom << Strut{0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 1023};
    // The desktop's bottom edge is 168 pixels below the second screen's.
    QTest::newRow("bottom of the second, from the desktop's edge")
        << Right << 20 << DockEdge::Bottom << Strut{0, 0, 0, 188, 0, 0, 0, 0, 0, 0, 1024, 1823};
    // Above a 24-pixel panel: the strip covers the panel too, as far as the desktop's edge.
    QTest::newRow("bottom of the first, above a panel")
        << QRect(0, 0, 1024, 744) << 20 << DockEdge::Bottom
        << Strut{0, 0, 0, 44, 0, 0, 0, 0, 0, 0, 0, 1023};
    QTest::newRow("free bar") << Right << 20 << DockEdge::None << Strut{};
    // The screen starts at x = 3000, beyond the desktop's last column, 1823. The answer is a strut
    // of zeros, which reserves nothing, not a span off the desktop.
    QTest::newRow("a screen outside the desktop")
        << QRect(3000, 0, 800, 600) << 20 << DockEdge::Top << Strut{};
}

void TestDockGeometry::strut() {
    QFETCH(QRect, screen);
    QFETCH(int, barHeight);
    QFETCH(DockEdge, edge);
    QFETCH(Strut, expected);
    QCOMPARE(DockGeometry::strutPartial(screen, Desktop, barHeight, edge), expected);
}

void TestDockGeometry::parts_data() {
    QTest::addColumn<DockEdge>("edge");
    QTest::addColumn<double>("windowHeight");
    QTest::addColumn<double>("barTop");
    QTest::addColumn<double>("listTop");
    QTest::addColumn<double>("handleTop");
    // A 300-twip bar, a 100-twip handle.
    QTest::newRow("top, open: list under the bar, handle under the list")
        << DockEdge::Top << 2000.0 << 0.0 << 300.0 << 1900.0;
    QTest::newRow("free bar: as at the top") << DockEdge::None << 2000.0 << 0.0 << 300.0 << 1900.0;
    // The order is turned round: the handle takes 0 to 100, the list starts at 100 and the bar at
    // 2000 - 300 = 1700, against the screen's edge.
    QTest::newRow("bottom, open: handle on top, list, the bar last")
        << DockEdge::Bottom << 2000.0 << 1700.0 << 100.0 << 0.0;
    QTest::newRow("bottom, closed: the bar fills the window")
        << DockEdge::Bottom << 300.0 << 0.0 << 100.0 << 0.0;
}

void TestDockGeometry::parts() {
    QFETCH(DockEdge, edge);
    QFETCH(double, windowHeight);
    QFETCH(double, barTop);
    QFETCH(double, listTop);
    QFETCH(double, handleTop);
    const auto p = DockGeometry::parts(edge, windowHeight, 300, 100);
    // QCOMPARE allows doubles a small relative difference, but against an expected 0 that
    // allowance is nothing, so the zeros in the table have to be met exactly.
    QCOMPARE(p.barTop, barTop);
    QCOMPARE(p.listTop, listTop);
    QCOMPARE(p.handleTop, handleTop);
}

// The result is an index into the list of names. The fallback, 2, differs from the index of the
// named screen, 1, so the rows can tell the two apart.
void TestDockGeometry::chosenScreen_data() {
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<qsizetype>("expected");
    QTest::newRow("named") << "DP-2" << qsizetype(1);
    QTest::newRow("none named: the fallback") << "" << qsizetype(2);
    QTest::newRow("gone: the fallback") << "HDMI-9" << qsizetype(2);
}

void TestDockGeometry::chosenScreen() {
    QFETCH(QString, wanted);
    QFETCH(qsizetype, expected);
    const QStringList names{QStringLiteral("DP-1"), QStringLiteral("DP-2"),
                            QStringLiteral("eDP-1")};
    QCOMPARE(DockGeometry::chosenScreen(names, wanted, 2), expected);
}

// Runs without an application object, which holds only as long as the tested functions need no
// screen, window or event loop.
QTEST_APPLESS_MAIN(TestDockGeometry)
#include "tst_dockgeometry.moc"
