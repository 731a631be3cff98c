/*
 * Pins down how setting texts are read as numbers and truth values and how a single is written
 * back. Each row of the first table holds a text and the expected answers, also as text; the test
 * turns a failed conversion into "-", so that values and failures compare in the same way. A
 * second table covers formatSingle, which the first test also uses to show its singles. The
 * default locale is changed before either test runs.
 */
#include "text/conversions.h"

#include <QLocale>
#include <QTest>

// The number rules every setting goes through.
class TestConversions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot once before the others. With a comma as the default decimal sign,
    // code that followed the default locale would misread "11.25" and accept "1,5", so those rows
    // show that the conversions do not depend on it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German)); } // "," locale
    void conversions_data();
    void conversions();
    void formatSingle_data();
    void formatSingle();
};

// Each row: the text and what every conversion makes of it ("-" = fails).
void TestConversions::conversions_data() {
    // The columns share one type, so a cell in the wrong place still compiles; the order of the <<
    // values must follow the order in which the columns are added.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("int16");
    QTest::addColumn<QString>("int32");
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("truth");

    QTest::newRow("integer") << "200"
                             << "200"
                             << "200"
                             << "200"
                             << "T";
    QTest::newRow("blanks around") << " 42 "
                                   << "42"
                                   << "42"
                                   << "42"
                                   << "T";
    QTest::newRow("plus sign") << "+7"
                               << "7"
                               << "7"
                               << "7"
                               << "T";
    QTest::newRow("negative") << "-45"
                              << "-45"
                              << "-45"
                              << "-45"
                              << "T";
    QTest::newRow("zero is false") << "0"
                                   << "0"
                                   << "0"
                                   << "0"
                                   << "F";
    QTest::newRow("fraction") << "11.25"
                              << "11"
                              << "11"
                              << "11.25"
                              << "T";
    // One half rounds to the even neighbour 0 for the integers, yet the truth is T: it is judged
    // on the value before rounding.
    QTest::newRow("leading point") << ".5"
                                   << "0"
                                   << "0"
                                   << "0.5"
                                   << "T";
    QTest::newRow("trailing point") << "5."
                                    << "5"
                                    << "5"
                                    << "5"
                                    << "T";
    // A tie goes to the even neighbour: 2.5 gives 2, and 3.5 in the next row gives 4. Rounding
    // halves away from zero would give 3 here, and cutting off the fraction would give 3 there.
    QTest::newRow("half to even down") << "2.5"
                                       << "2"
                                       << "2"
                                       << "2.5"
                                       << "T";
    QTest::newRow("half to even up") << "3.5"
                                     << "4"
                                     << "4"
                                     << "3.5"
                                     << "T";
    QTest::newRow("negative half") << "-2.5"
                                   << "-2"
                                   << "-2"
                                   << "-2.5"
                                   << "T";
    QTest::newRow("exponent") << "1e3"
                              << "1000"
                              << "1000"
                              << "1000"
                              << "T";
    QTest::newRow("signed exponent") << "25E-1"
                                     << "2"
                                     << "2"
                                     << "2.5"
                                     << "T";
    QTest::newRow("int16 max") << "32767"
                               << "32767"
                               << "32767"
                               << "32767"
                               << "T";
    // The range is checked after rounding: 32767.5 becomes 32768, one too many for 16 bits, while
    // -32768.5 in the next row becomes -32768 and still fits.
    QTest::newRow("int16 max rounds over") << "32767.5"
                                           << "-"
                                           << "32768"
                                           << "32767.5"
                                           << "T";
    QTest::newRow("int16 min") << "-32768.5"
                               << "-32768"
                               << "-32768"
                               << "-32768.5"
                               << "T";
    QTest::newRow("int16 overflow") << "40000"
                                    << "-"
                                    << "40000"
                                    << "40000"
                                    << "T";
    QTest::newRow("int32 overflow") << "3000000000"
                                    << "-"
                                    << "-"
                                    << "3E+09"
                                    << "T";
    // A single ends near 3.4E+38, so toSingle fails, but a double holds the value, and that is
    // enough for the truth and for isNumeric. In the next row even the double overflows and
    // nothing is left to judge.
    QTest::newRow("single overflow") << "1e39"
                                     << "-"
                                     << "-"
                                     << "-"
                                     << "T";
    QTest::newRow("double overflow") << "1e400"
                                     << "-"
                                     << "-"
                                     << "-"
                                     << "-";
    QTest::newRow("empty") << ""
                           << "-"
                           << "-"
                           << "-"
                           << "-";
    QTest::newRow("blank") << "  "
                           << "-"
                           << "-"
                           << "-"
                           << "-";
    QTest::newRow("letters") << "fast"
                             << "-"
                             << "-"
                             << "-"
                             << "-";
    QTest::newRow("trailing letters") << "12px"
                                      << "-"
                                      << "-"
                                      << "-"
                                      << "-";
    QTest::newRow("comma decimal") << "1,5"
                                   << "-"
                                   << "-"
                                   << "-"
                                   << "-";
    QTest::newRow("lone point") << "."
                                << "-"
                                << "-"
                                << "-"
                                << "-";
    QTest::newRow("bare exponent") << "1e"
                                   << "-"
                                   << "-"
                                   << "-"
                                   << "-";
    // strtod would read this as 16 and the next two rows as infinity and not-a-number; the
    // conversions must refuse all three.
    QTest::newRow("hex") << "0x10"
                         << "-"
                         << "-"
                         << "-"
                         << "-";
    QTest::newRow("infinity") << "inf"
                              << "-"
                              << "-"
                              << "-"
                              << "-";
    QTest::newRow("nan") << "nan"
                         << "-"
                         << "-"
                         << "-"
                         << "-";
    // The words True and False are read by toTruth alone and fail as numbers; "yes" below is not
    // among the accepted words.
    QTest::newRow("True") << "True"
                          << "-"
                          << "-"
                          << "-"
                          << "T";
    QTest::newRow("False") << "False"
                           << "-"
                           << "-"
                           << "-"
                           << "F";
    QTest::newRow("true lower case") << "true"
                                     << "-"
                                     << "-"
                                     << "-"
                                     << "T";
    QTest::newRow("yes") << "yes"
                         << "-"
                         << "-"
                         << "-"
                         << "-";
}

void TestConversions::conversions() {
    QFETCH(QString, text);
    QFETCH(QString, int16);
    QFETCH(QString, int32);
    QFETCH(QString, single);
    QFETCH(QString, truth);

    // One generic lambda serves both integer types; the 16-bit value is promoted to int for
    // QString::number. An empty optional becomes "-" and is not dereferenced.
    auto shown = [](auto value) { return value ? QString::number(*value) : QStringLiteral("-"); };
    QCOMPARE(shown(Convert::toInt16(text)), int16);
    QCOMPARE(shown(Convert::toInt32(text)), int32);
    const auto s = Convert::toSingle(text);
    // QString::number would write 3000000000 as "3e+09"; formatSingle gives the table's spelling
    // "3E+09".
    QCOMPARE(s ? Convert::formatSingle(*s) : QStringLiteral("-"), single);
    const auto t = Convert::toTruth(text);
    QCOMPARE(t ? (*t ? QStringLiteral("T") : QStringLiteral("F")) : QStringLiteral("-"), truth);
    // The dialog's number test accepts exactly what the conversions read, whatever the range.
    const bool readsAsNumber = single != u"-" || text == u"1e39";
    // 1e39 is the row where the two differ: toSingle fails on its range, isNumeric says yes.
    // Another row beyond the single range but within the double range would need the same
    // exception in readsAsNumber.
    QCOMPARE(Convert::isNumeric(text), readsAsNumber);
}

void TestConversions::formatSingle_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integral") << 1200.0f << "1200";
    QTest::newRow("negative integral") << -45.0f << "-45";
    QTest::newRow("quarter") << 11.25f << "11.25";
    QTest::newRow("zero") << 0.0f << "0";
    // Negative zero equals zero but carries a sign bit, which must not show up as "-0".
    QTest::newRow("negative zero") << -0.0f << "0";
    QTest::newRow("below one") << 0.5f << "0.5";
    // Seven significant digits are the limit: 1234567 is written in full, while 12345678 in the
    // next row needs eight, is rounded to 1.234568 and gets an exponent.
    QTest::newRow("seven digits") << 1234567.0f << "1234567";
    QTest::newRow("eight digits") << 12345678.0f << "1.234568E+07";
    QTest::newRow("single rounding") << 0.1f << "0.1";
    QTest::newRow("tiny") << 0.00001f << "1E-05";
}

void TestConversions::formatSingle() {
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(Convert::formatSingle(value), text);
}

// A QCoreApplication is enough here, so the test needs no display. The moc include below is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
