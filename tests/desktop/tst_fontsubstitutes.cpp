/*
 * Checks which installed family draws text when the settings ask for a font that is missing. The
 * substitutes are installed once before the tests and stay in force for the process, since Qt
 * keeps them globally. What can be checked depends on the machine's fonts, so rows that do not
 * apply are skipped.
 */
#include "desktop/fontsubstitutes.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

// The settings name Windows' Japanese fonts; where they are missing, the installed Japanese
// family of the same kind draws them.
class TestFontSubstitutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void missingFamiliesAreDrawnByAnInstalledOne_data();
    void missingFamiliesAreDrawnByAnInstalledOne();
    void anInstalledFamilyKeepsItsOwnFont();
};

void TestFontSubstitutes::initTestCase() {
    // A skip here skips every test of the class.
    if (!QFontDatabase::hasFamily(QStringLiteral("IPAGothic")))
        QSKIP("needs the IPA Gothic fonts (fonts-ipafont-gothic)");
    FontSubstitutes::install();
}

void TestFontSubstitutes::missingFamiliesAreDrawnByAnInstalledOne_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("drawnBy");
    QTest::newRow("fixed-width, Japanese name") << QStringLiteral("ＭＳ ゴシック") << "IPAGothic";
    QTest::newRow("fixed-width, Latin name") << QStringLiteral("MS UI Gothic") << "IPAGothic";
    QTest::newRow("proportional") << QStringLiteral("ＭＳ Ｐゴシック") << "IPAPGothic";
    QTest::newRow("proportional, Latin name") << QStringLiteral("Meiryo") << "IPAPGothic";
}

void TestFontSubstitutes::missingFamiliesAreDrawnByAnInstalledOne() {
    QFETCH(QString, family);
    QFETCH(QString, drawnBy);
    // An installed family draws itself, so there would be no substitution to see.
    if (QFontDatabase::hasFamily(family))
        QSKIP("the family is installed here");
    if (!QFontDatabase::hasFamily(drawnBy))
        QSKIP("the substitute is not installed here");
    // QFontInfo tells the family really used; QFont::family() would only repeat the one asked for.
    QCOMPARE(QFontInfo(QFont(family)).family(), drawnBy);
}

void TestFontSubstitutes::anInstalledFamilyKeepsItsOwnFont() {
    // An installed family must not get an entry of its own in the substitution table.
    QVERIFY(QFont::substitutes(QStringLiteral("IPAGothic")).isEmpty());
    QCOMPARE(QFontInfo(QFont(QStringLiteral("IPAGothic"))).family(), QStringLiteral("IPAGothic"));
}

QTEST_MAIN(TestFontSubstitutes)
#include "tst_fontsubstitutes.moc"
