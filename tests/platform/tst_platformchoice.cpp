/*
 * Checks PlatformChoice::prefersX11() as a pure function: the session's values and the arguments
 * go in as parameters, so no row touches the real environment or needs a display.
 */
#include "platform/platformchoice.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A Wayland session with XWayland runs the bar on X11, where it can place itself and stay on
// top; a platform the user chose always wins.
class TestPlatformChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prefersX11_data();
    void prefersX11();
};

void TestPlatformChoice::prefersX11_data() {
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("x11");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("expected");

    // The base case. Each row below changes one column of it, so a failing row points at the
    // condition that broke.
    QTest::newRow("Wayland with XWayland")
        << u"wayland-0"_s << u":0"_s << QString() << QStringList() << true;
    QTest::newRow("Wayland without X")
        << u"wayland-0"_s << QString() << QString() << QStringList() << false;
    QTest::newRow("plain X11") << QString() << u":0"_s << QString() << QStringList() << false;
    QTest::newRow("platform chosen in the environment")
        << u"wayland-0"_s << u":0"_s << u"wayland"_s << QStringList() << false;
    QTest::newRow("platform chosen on the command line")
        << u"wayland-0"_s << u":0"_s << QString() << QStringList{u"-platform"_s, u"wayland"_s}
        << false;
    // Both spellings must count: one dash with the value as the next argument, and two dashes with
    // the value after an equals sign.
    QTest::newRow("platform chosen with =")
        << u"wayland-0"_s << u":0"_s << QString() << QStringList{u"--platform=wayland"_s} << false;
    QTest::newRow("other arguments")
        << u"wayland-0"_s << u":0"_s << QString() << QStringList{u"-reverse"_s} << true;
}

void TestPlatformChoice::prefersX11() {
    QFETCH(QString, wayland);
    QFETCH(QString, x11);
    QFETCH(QString, platform);
    QFETCH(QStringList, arguments);
    QFETCH(bool, expected);
    // The braces fill the fields by position, and all three are strings, so a swapped order would
    // still compile.
    QCOMPARE(PlatformChoice::prefersX11({wayland, x11, platform}, arguments), expected);
}

// Runs without an application object, as Qt fixes the platform when the GUI application is
// constructed.
QTEST_APPLESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
