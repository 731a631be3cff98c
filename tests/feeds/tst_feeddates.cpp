/*
 * Gives FeedDates::parsed() dates in the RFC 822 shape and compares what comes back with a table
 * of expected moments. The data method fills a text and a moment for each row, and rfc822() runs
 * once per row; an invalid moment means the text must be refused.
 */
#include "feeds/feeddates.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFeedDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rfc822_data();
    void rfc822();
};

// The times of day that feeds write, and those at the edge of what is read as one: the quick
// reading of the usual shapes and the general one of the rest must agree.
void TestFeedDates::rfc822_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("moment"); // invalid: no date

    // Every accepted row names the same day once it is in UTC, so the helper needs the time alone.
    const auto utc = [](int h, int m, int s) {
        return QDateTime(QDate(2027, 1, 2), QTime(h, m, s), Qt::UTC);
    };
    QTest::newRow("seconds, two-digit hour")
        << u"Sat, 02 Jan 2027 09:05:07 +0000"_s << utc(9, 5, 7);
    QTest::newRow("seconds, one-digit hour") << u"Sat, 02 Jan 2027 9:05:07 GMT"_s << utc(9, 5, 7);
    QTest::newRow("no seconds") << u"2 Jan 2027 23:59 +0000"_s << utc(23, 59, 0);
    QTest::newRow("no seconds, one-digit hour") << u"2 Jan 2027 0:00"_s << utc(0, 0, 0);
    // Nine hours ahead of UTC: 18:30 less 9:00 is 09:30.
    QTest::newRow("zone offset") << u"Sat, 02 Jan 2027 18:30:00 +0900"_s << utc(9, 30, 0);
    // EST is five hours behind UTC, so 19:00 on the 1st becomes midnight on the 2nd and the date
    // moves too.
    QTest::newRow("zone name") << u"Fri, 01 Jan 2027 19:00:00 EST"_s << utc(0, 0, 0);
    QTest::newRow("hour 24") << u"Sat, 02 Jan 2027 24:00:00 +0000"_s << QDateTime();
    QTest::newRow("minute 60") << u"Sat, 02 Jan 2027 10:60:00 +0000"_s << QDateTime();
    QTest::newRow("second 60") << u"Sat, 02 Jan 2027 10:00:60 +0000"_s << QDateTime();
    QTest::newRow("letters in the time") << u"Sat, 02 Jan 2027 1a:00:00 +0000"_s << QDateTime();
    QTest::newRow("full-width digits") << u"Sat, 02 Jan 2027 １０:００:００ +0000"_s << QDateTime();
    QTest::newRow("three-digit hour") << u"Sat, 02 Jan 2027 100:00:00 +0000"_s << QDateTime();
    QTest::newRow("no time") << u"Sat, 02 Jan 2027"_s << QDateTime();
}

void TestFeedDates::rfc822() {
    QFETCH(QString, text);
    QFETCH(QDateTime, moment);
    const QDateTime got = FeedDates::parsed(text);
    QCOMPARE(got.isValid(), moment.isValid());
    if (moment.isValid()) {
        QCOMPARE(got, moment);
        // Equal QDateTime values may carry different time specs, so the comparison above does not
        // show this.
        QCOMPARE(got.timeSpec(), Qt::UTC);
    }
}

QTEST_APPLESS_MAIN(TestFeedDates)
#include "tst_feeddates.moc"
