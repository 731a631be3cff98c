/*
 * Replays scripted pointer steps on a WindowDrag over a frameless window and compares how far the
 * window has moved at the end. Each row is a list of short texts that moves() turns into press,
 * follow or end calls in order, so no mouse event is sent and the outcome rests on those calls
 * alone. The last steps of a row matter most: they show whether a finished drag can still move the
 * window.
 */
#include "app/windowdrag.h"

#include <QTest>
#include <QWidget>

// Steps of the pointer as short texts: "press x y", "move x y" (left button held), "hover x y"
// (no button), "release"; positions on the screen.
class TestWindowDrag : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moves_data();
    void moves();
};

void TestWindowDrag::moves_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QPoint>("moved"); // by how much the window moved in the end

    QTest::newRow("a click") << QStringList{"press 10 10", "release"} << QPoint(0, 0);
    QTest::newRow("a double-click")
        << QStringList{"press 10 10", "release", "press 10 10", "release"} << QPoint(0, 0);
    // The pointer gets at most 2 + 4 = 6 pixels from the press, below the start distance of 10 set
    // in moves().
    QTest::newRow("a tremble within the drag distance")
        << QStringList{"press 10 10", "move 13 12", "move 12 14", "release"} << QPoint(0, 0);
    // The window ends up moved by the whole way from the press, (40 - 10, 30 - 10) = (30, 20): the
    // pixels spent reaching the start distance are not lost.
    QTest::newRow("a drag") << QStringList{"press 10 10", "move 20 10", "move 40 30", "release"}
                            << QPoint(30, 20);
    QTest::newRow("moves after the release do nothing")
        << QStringList{"press 10 10", "move 40 30", "release", "hover 90 90"} << QPoint(30, 20);
    // The hover at 90 90 must not move the window itself, and the held move after it has no press
    // to belong to.
    QTest::newRow("a release that never came: the next move without the button ends it")
        << QStringList{"press 10 10", "move 40 30", "hover 90 90", "move 120 120"}
        << QPoint(30, 20);
    QTest::newRow("a click whose release went elsewhere, then the pointer moves on")
        << QStringList{"press 10 10", "hover 200 200", "move 300 300"} << QPoint(0, 0);
}

void TestWindowDrag::moves() {
    QFETCH(QStringList, steps);
    QFETCH(QPoint, moved);
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::Tool);
    window.setGeometry(100, 100, 300, 20);
    WindowDrag drag(&window);
    drag.setStartDistance(10);
    const QPoint start = window.pos();
    for (const QString &step : steps) {
        const QStringList parts = step.split(u' ');
        // A "release" has no coordinates and gets a null point, which end() does not take.
        const QPoint at = parts.size() == 3 ? QPoint(parts[1].toInt(), parts[2].toInt()) : QPoint();
        if (parts[0] == u"press")
            drag.press(at);
        else if (parts[0] == u"move" || parts[0] == u"hover")
            drag.follow(at, parts[0] == u"move");
        else
            drag.end();
    }
    QCOMPARE(window.pos() - start, moved);
}

QTEST_MAIN(TestWindowDrag)
#include "tst_windowdrag.moc"
