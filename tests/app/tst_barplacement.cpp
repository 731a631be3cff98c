/*
 * Checks that a bar saved where no screen shows it, or saved larger than the screen, ends up
 * visible. The data-driven tests give BarPlacement invented screen rectangles, so they do not
 * depend on the machine's monitors. The other two write a settings file into a temporary program
 * folder, load a real Form1 from it and measure the result against the primary screen. In those
 * two the order matters: the folder, then the closed file, then Load().
 */
#include "app/barplacement.h"
#include "desktop/twips.h"
#include "support/form1probe.h"
#include "support/temporaryprogramfolder.h"

#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

Q_DECLARE_METATYPE(QList<QRect>)

// A bar saved off every screen comes back onto the nearest one; one that shows stays put.
class TestBarPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placed_data();
    void placed();
    void savedOffScreenComesBack();
    void areaOf_data();
    void areaOf();
    void sizesTheScreenCannotShow_data();
    void sizesTheScreenCannotShow();
};

// The windows are compared with a bar height of 20, which placed() passes separately from the
// window's own height. Enough is visible when 40 * 20 = 800 pixels of the width are on a screen,
// or the whole bar if it is shorter.
void TestBarPlacement::placed_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("expected");

    const QList<QRect> one{{0, 0, 1920, 1080}};
    const QList<QRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    QTest::newRow("on screen") << QRect(100, 200, 800, 20) << one << QPoint(100, 200);
    // Starting at 1120 leaves exactly 800 pixels on the screen, so the bar stays.
    QTest::newRow("mostly off the right, 40 heights still on")
        << QRect(1920 - 800, 500, 2000, 20) << one << QPoint(1120, 500);
    QTest::newRow("a short bar wholly on") << QRect(1900, 10, 20, 20) << one << QPoint(1900, 10);
    // Here 700 pixels show, which is too few. At 2000 wide the bar cannot fit into 1920, so its
    // left edge goes to 0.
    QTest::newRow("less than 40 heights on")
        << QRect(1920 - 700, 500, 2000, 20) << one << QPoint(0, 500);
    // Moved in just far enough to fit: 1920 - 800 = 1120. Vertically the same rule gives 1080 - 20
    // = 1060 in the next row.
    QTest::newRow("monitor removed") << QRect(2500, 300, 800, 20) << one << QPoint(1120, 300);
    QTest::newRow("far below") << QRect(100, 50000, 800, 20) << one << QPoint(100, 1060);
    QTest::newRow("above and left") << QRect(-9000, -9000, 800, 20) << one << QPoint(0, 0);
    QTest::newRow("on the second screen") << QRect(2000, 100, 800, 20) << two << QPoint(2000, 100);
    // The second screen ends at 1920 + 1280 = 3200, so the left edge becomes 3200 - 800 = 2400.
    QTest::newRow("beyond the second screen: onto it")
        << QRect(4000, 100, 800, 20) << two << QPoint(2400, 100);
    QTest::newRow("wider than the screen: its left edge")
        << QRect(-5000, 2000, 4000, 20) << one << QPoint(0, 1060);
    // The window's full height counts when it is moved, not the bar's 20: 1080 - 400 = 680.
    QTest::newRow("open list taller than the rest of the screen")
        << QRect(100, 3000, 800, 400) << one << QPoint(100, 680);
}

void TestBarPlacement::placed() {
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, screens);
    QTEST(BarPlacement::placed(window, 20, screens), "expected");
}

void TestBarPlacement::savedOffScreenComesBack() {
    TemporaryProgramFolder folder;
    QFile file(ProgramFolder::settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The saved position lies far to the right and above, so the form should land in the top right
    // corner of the available area.
    file.write("WindowLeft=3000000\r\nWindowTop=-45000\r\n");
    // Closing flushes the text to disk before Load() reads it.
    file.close();
    Form1 form(QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(form.Load());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(form.geometry().topLeft()),
             qPrintable(QStringLiteral("%1,%2").arg(form.x()).arg(form.y())));
    // QRect::right() is the last column inside the rectangle, hence the - 1.
    QCOMPARE(form.x() + form.width() - 1, screen.right());
    QCOMPARE(form.y(), screen.top());
}

void TestBarPlacement::areaOf_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("on the first") << QRect(100, 100, 800, 20) << QRect(0, 0, 1920, 1080);
    // The window spans 1800 to 2599: 120 pixels lie on the first screen and 680 on the second, and
    // the larger share decides.
    QTest::newRow("mostly on the second")
        << QRect(1800, 100, 800, 20) << QRect(1920, 0, 1280, 1024);
    QTest::newRow("on none: the nearest")
        << QRect(5000, 100, 800, 20) << QRect(1920, 0, 1280, 1024);
}

void TestBarPlacement::areaOf() {
    QFETCH(QRect, window);
    const QList<QRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    QTEST(BarPlacement::areaOf(window, 20, two), "expected");
    // With no screens at all there is no nearest one, and the answer is a null rectangle.
    QCOMPARE(BarPlacement::areaOf(window, 20, {}), QRect());
}

void TestBarPlacement::sizesTheScreenCannotShow_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("open");
    QTest::newRow("closed, far too tall and wide")
        << QByteArray("WindowWidth=99999999\r\nWindowHeight=99999999\r\n") << false;
    QTest::newRow("open list far too tall")
        << QByteArray("WindowHeight=99999999\r\nScrollTop=99999999\r\nListHeight=99999999\r\n"
                      "OpenFlag=True\r\n")
        << true;
}

// Sizes no screen can show are cut to the screen's available area at start-up, and saved so;
// the list then opens within the screen too.
void TestBarPlacement::sizesTheScreenCannotShow() {
    QFETCH(QByteArray, lines);
    QFETCH(bool, open);
    TemporaryProgramFolder folder;
    QFile file(ProgramFolder::settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A position at the origin keeps the size as the one thing out of range.
    file.write("WindowLeft=0\r\nWindowTop=0\r\n" + lines);
    file.close();
    Form1 form(QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(form.Load());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(form.width() <= screen.width() && form.height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(form.width()).arg(form.height())));
    Form1Probe p(form);
    // The arrow on the button tells whether the saved OpenFlag was honoured despite the absurd
    // sizes.
    QCOMPARE(p.Command1->text() == QStringLiteral("▲"), open);
    if (!open) {
        form.Command1_MouseDown(Qt::LeftButton); // the list opens within the screen as well
        QVERIFY2(form.height() <= screen.height(), qPrintable(QString::number(form.height())));
    }
    // Ending the program writes the settings, so the file can be read back while the form still
    // exists.
    form.mnEnd_Click();
    const QString height = folder.settingsLine(QStringLiteral("WindowHeight")).section(u'=', 1);
    // Saved sizes are in twips, so the screen's height is converted before comparing.
    QVERIFY2(height.toDouble() <= Twips::fromPixelsY(screen.height()), qPrintable(height));
}

QTEST_MAIN(TestBarPlacement)
#include "tst_barplacement.moc"
