/*
 * Checks the two icons of AppIcon by the sizes they offer and by what they draw when asked for a
 * size. The picture rows give an asked side and the side that must come back, first from
 * actualSize() and then from the rendered pixmap, so both have to agree.
 */
#include "desktop/appicon.h"

#include <QApplication>
#include <QImage>
#include <QTest>

class TestAppIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictures_data();
    void pictures();
    void sizesOffered();
};

void TestAppIcon::pictures_data() {
    QTest::addColumn<bool>("windowIcon");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("given");
    QTest::newRow("a size of its own") << false << 48 << 48;
    QTest::newRow("between sizes: the next larger, scaled down") << false << 40 << 40;
    // An icon is scaled down but not up, so 512 gives 256 here, and 256 gives 64 for the window
    // icon below.
    QTest::newRow("beyond the largest: the largest") << false << 512 << 256;
    QTest::newRow("window icon, beyond its largest") << true << 256 << 64;
    QTest::newRow("the smallest") << true << 16 << 16;
}

void TestAppIcon::pictures() {
    QFETCH(bool, windowIcon);
    QFETCH(int, asked);
    QFETCH(int, given);
    const QIcon icon = windowIcon ? AppIcon::windowIcon() : AppIcon::icon();
    QCOMPARE(icon.actualSize(QSize(asked, asked)), QSize(given, given));
    // The disabled picture must keep the size and the opaque centre too.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        const QImage picture = icon.pixmap(asked, mode).toImage();
        QCOMPARE(picture.size(), QSize(given, given));
        // Drawn, not blank: the centre of the icon is opaque.
        QCOMPARE(qAlpha(picture.pixel(given / 2, given / 2)), 255);
    }
}

void TestAppIcon::sizesOffered() {
    const auto sides = [](const QIcon &icon) {
        QList<int> result;
        for (const QSize &size : icon.availableSizes())
            result << size.width();
        return result;
    };
    // The parentheses keep the commas of the braced list from being read as further macro
    // arguments. The order counts as well: smallest side first.
    QCOMPARE(sides(AppIcon::icon()), (QList<int>{16, 22, 24, 32, 48, 64, 128, 256}));
    QCOMPARE(sides(AppIcon::windowIcon()), (QList<int>{16, 22, 24, 32, 48, 64}));
}

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
