#include "app/barlayout.h"
#include "app/tickerlabel.h"
#include "app/treeviewpane.h"
#include "desktop/twips.h"
#include "platform/programfolder.h"
#include "settings/settingsfile.h"
#include "support/form1probe.h"
#include "support/temporaryprogramfolder.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// The docked bar in the window: its place at the edge, its parts in the order of the edge, the
// handles that rest, and the file that keeps the free bar's place.
class TestBarDock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeAndParts_data();
    void placeAndParts();
    void listOpensInwards_data();
    void listOpensInwards();
    void dockedBarDoesNotMove();
    void fileKeepsTheFreePlace();
    void freeBarIsUntouched();
};

namespace {

const QByteArray FreePlace = "WindowLeft=1500\r\nWindowTop=3000\r\nWindowWidth=6000\r\n";

// Returns null if the settings cannot be written or the window does not load, so callers check the
// result before using it.
std::unique_ptr<Form1> loaded(const QByteArray &settings) {
    QFile file(ProgramFolder::settingsPath());
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(settings);
    // Closing flushes the text; otherwise Load() could read a file that is still empty.
    file.close();
    auto form = std::make_unique<Form1>(QStringLiteral("http://127.0.0.1:9"));
    if (!form->Load())
        return nullptr;
    form->show();
    return form;
}

// The whole screen, not the part left free by panels, because the bar is expected at the very
// edge.
QRect screen() {
    return QGuiApplication::primaryScreen()->geometry();
}

QByteArray fileText() {
    QFile file(ProgramFolder::settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestBarDock::placeAndParts_data() {
    QTest::addColumn<QByteArray>("dock");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("top") << QByteArray("Dock=Top\r\n") << false;
    QTest::newRow("bottom") << QByteArray("Dock=Bottom\r\n") << true;
    QTest::newRow("a screen no one has: the bar's own")
        << QByteArray("Dock=Top\r\nDockScreen=HDMI-9\r\n") << false;
}

void TestBarDock::placeAndParts() {
    QFETCH(QByteArray, dock);
    QFETCH(bool, bottom);
    TemporaryProgramFolder folder;
    const auto form = loaded(FreePlace + dock);
    QVERIFY(form);
    Form1Probe p(*form);
    const int bar = p.Command1->height();
    // QRect::bottom() is the last row inside, hence the + 1. On a screen with rows 0 to 1079, a
    // bar 20 high starts at 1079 + 1 - 20 = 1060 and ends on row 1079.
    const QRect expected(screen().left(), bottom ? screen().bottom() + 1 - bar : screen().top(),
                         screen().width(), bar);
    QCOMPARE(form->geometry(), expected);
    QCOMPARE(p.Label1->y(), 0);
    QCOMPARE(p.Picture1->x() + p.Picture1->width(), screen().width());
}

void TestBarDock::listOpensInwards_data() {
    QTest::addColumn<QByteArray>("dock");
    QTest::newRow("top") << QByteArray("Dock=Top\r\n");
    QTest::newRow("bottom") << QByteArray("Dock=Bottom\r\n");
}

// Open, the window grows away from its edge: under the bar at the top, above it at the bottom,
// with the list's handle at the far end, and it never leaves the screen.
void TestBarDock::listOpensInwards() {
    QFETCH(QByteArray, dock);
    TemporaryProgramFolder folder;
    const auto form = loaded(FreePlace + "ListHeight=90000\r\nScrollTop=90300\r\n" + dock);
    QVERIFY(form);
    Form1Probe p(*form);
    const int bar = p.Command1->height();
    const bool bottom = dock.contains("Bottom");
    QTest::mouseClick(p.Command1, Qt::LeftButton);
    QCOMPARE(p.Command1->text(), BarLayout::openCaption());
    QVERIFY2(screen().contains(form->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                 .arg(form->x())
                                                                 .arg(form->y())
                                                                 .arg(form->width())
                                                                 .arg(form->height())));
    QCOMPARE(form->height(), screen().height()); // a list taller than the screen is cut
    if (bottom) {
        QCOMPARE(form->geometry().bottom(), screen().bottom());
        QCOMPARE(p.Command1->y(), form->height() - bar);
        QCOMPARE(p.Picture2->y(), 0);
        QCOMPARE(p.listPane->y(), p.Picture2->height());
    } else {
        QCOMPARE(form->y(), screen().top());
        QCOMPARE(p.Command1->y(), 0);
        QCOMPARE(p.listPane->y(), bar);
        QCOMPARE(p.Picture2->y(), form->height() - p.Picture2->height());
    }
    QCOMPARE(p.listPane->y() + p.listPane->height() <= form->height() - (bottom ? bar : 0), true);
    // A long round's progress runs along the bar's bottom row, wherever the bar is.
    p.progressLine->setProgress(1, 2);
    QCOMPARE(p.progressLine->geometry(), QRect(0, p.Command1->y() + bar - 1, form->width() / 2, 1));

    QTest::mouseClick(p.Command1, Qt::LeftButton);
    QCOMPARE(form->height(), bar);
    QCOMPARE(p.Command1->y(), 0);
    QCOMPARE(form->geometry().bottom(), bottom ? screen().bottom() : screen().top() + bar - 1);
    QCOMPARE(p.progressLine->geometry(), QRect(0, bar - 1, form->width() / 2, 1));
}

void TestBarDock::dockedBarDoesNotMove() {
    TemporaryProgramFolder folder;
    const auto form = loaded(FreePlace + "Dock=Top\r\n");
    QVERIFY(form);
    Form1Probe p(*form);
    const QRect docked = form->geometry();
    // The width handle.
    QTest::mousePress(p.Picture1, Qt::LeftButton);
    // The cursor is moved in addition to the position in the event, so the drag is a real one
    // whichever of the two the handle reads.
    QCursor::setPos(200, 5);
    // A move has no button of its own; the pressed one is given in the set of held buttons, which
    // is what makes this a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(1, 1), QPointF(200, 5), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.Picture1, &drag);
    QCOMPARE(form->geometry(), docked);
    // The bar itself.
    QTest::mousePress(form.get(), Qt::LeftButton, {}, QPoint(150, 5));
    // Some 250 pixels across and 300 down from the press: a bar that followed the mouse would
    // clearly have moved.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 5), QPointF(400, 300), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &move);
    // Released before the comparison, so a move made only at the end of the drag would show too.
    QTest::mouseRelease(form.get(), Qt::LeftButton, {}, QPoint(150, 5));
    QCOMPARE(form->geometry(), docked);
}

void TestBarDock::fileKeepsTheFreePlace() {
    TemporaryProgramFolder folder;
    const auto form = loaded(FreePlace + "Dock=Bottom\r\nDockScreen=HDMI-9\r\n");
    QVERIFY(form);
    Form1Probe p(*form);
    // The window now has its docked place and the width of the screen. The save must still write
    // the free place it was loaded with.
    QVERIFY(p.save());
    const QByteArray text = fileText();
    QVERIFY2(text.startsWith(FreePlace), text.constData());
    // The name of a screen that is not connected is written back unchanged, so the choice holds
    // until that screen is there again. The dock lines come last, after the font.
    QVERIFY2(text.endsWith("\r\nFont=ＭＳ ゴシック,11,0,0\r\nDock=Bottom\r\nDockScreen=HDMI-9\r\n"),
             text.constData());
}

// Without the option nothing of the dock touches the window: the place, the width and the
// file are those of a program that has no dock at all.
void TestBarDock::freeBarIsUntouched() {
    TemporaryProgramFolder folder;
    const auto form = loaded(FreePlace);
    QVERIFY(form);
    Form1Probe p(*form);
    // The file counts 15 units to the pixel: 1500 / 15 = 100, 3000 / 15 = 200, and the width 6000
    // / 15 = 400.
    QCOMPARE(form->geometry().topLeft(), QPoint(100, 200));
    QCOMPARE(form->width(), 400);
    QVERIFY(p.save());
    const QByteArray text = fileText();
    // The number of lines in a file without dock lines. A setting that is newly written by default
    // changes this count.
    QCOMPARE(text.count("\r\n"), 16);
    QVERIFY(text.startsWith(FreePlace));
}

QTEST_MAIN(TestBarDock)
#include "tst_bardock.moc"
