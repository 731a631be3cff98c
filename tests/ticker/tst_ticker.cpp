/*
 * Drives a ticker one tick at a time against a recording bar and a small tree, and checks what the
 * ticks leave behind. Ticking fills the tree, starts the ticker and reports a finished fetch, so a
 * test begins at headline 1 with offset 0; it then changes settings, state or clock and calls
 * tick(). An ordinary tick places the label at window width minus offset, adds the step, and goes
 * to the next headline once the offset exceeds window width plus label width. The time is passed
 * in, so no test waits for a real clock.
 */
#include "fakebar.h"
#include "headlines/headlinetree.h"
#include "settings/settings.h"
#include "support/tickerprobe.h"
#include "ticker/ticker.h"

#include <QTest>

namespace {

// A tree with `count` headlines spread over two categories, titled "t1", "t2", ...
void fill(HeadlineTree &tree, int count) {
    tree.clear();
    tree.add(QString(), {.key = QStringLiteral("Root"),
                         .text = QStringLiteral("ニュース一覧"),
                         .image = NodeImage::Yahoo});
    tree.add(QStringLiteral("Root"), {.key = QStringLiteral("国内"),
                                      .text = QStringLiteral("国内"),
                                      .image = NodeImage::ImageData});
    tree.add(QStringLiteral("Root"), {.key = QStringLiteral("海外"),
                                      .text = QStringLiteral("海外"),
                                      .image = NodeImage::ImageData});
    // Odd numbers go under 国内 and even ones under 海外, so #7 is captioned with the first and #4
    // with the second. The keys run from #1 without gaps, as the ticker looks headlines up by
    // number.
    for (int n = 1; n <= count; ++n) {
        TreeNode *node = tree.add(n % 2 ? QStringLiteral("国内") : QStringLiteral("海外"),
                                  {.key = QStringLiteral("#%1").arg(n),
                                   .text = QStringLiteral("t%1").arg(n),
                                   .image = NodeImage::ImageData});
        node->Tag = QStringLiteral("http://127.0.0.1/fc/%1").arg(n);
    }
}

// Local time on one fixed day, so the tests give only the clock part and do not depend on the day
// they run.
QDateTime at(const char *time) {
    return QDateTime(QDate(2026, 12, 20), QTime::fromString(QString::fromLatin1(time)));
}

// Holds what one tick needs, in an order that matters: the probe refers to the ticker and the
// three references are taken from the probe, so ticker must be declared before state, and state
// before them. Writing to newsNo, offset or lastFetch writes straight into the ticker.
struct Ticking {
    HeadlineTree tree;
    Settings settings;
    FakeBar bar;
    Ticker ticker;
    TickerProbe state{ticker};
    qint16 &newsNo = state.NewsNo;
    qint32 &offset = state.ScrollOffset;
    QDateTime &lastFetch = state.LastFetch;
    // Only half a minute after the recorded fetch and short of the default interval, so a test
    // that leaves the clock alone gets moving ticks and no refresh.
    QDateTime now = at("10:01:00");

    explicit Ticking(int headlines) {
        fill(tree, headlines);
        ticker.start(at("10:00:30"));
        // Gives the ticker the headline count and the time from which the refresh interval runs.
        // The count is narrowed to 16 bits, so a test must stay at 32,767 or below.
        ticker.fetched(qint16(headlines), at("10:00:30"));
    }
    void tick() { ticker.advance(settings, tree, bar, now); }
};

} // namespace

class TestTicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pass_data();
    void pass();
    void caption();
    void captionFollowsANewFetch_data();
    void captionFollowsANewFetch();
    void longTitlesAreDrawnInPart_data();
    void longTitlesAreDrawnInPart();
    void refresh_data();
    void refresh();
    void refreshLeavesTheLabel();
    void minuteDifferenceCountsTheClockShown_data();
    void minuteDifferenceCountsTheClockShown();
    void topmostOncePerPass_data();
    void topmostOncePerPass();
    void nodeClick();
    void missingHeadlineStartsAgain();
    void noHeadlines();
    void longHeadlineFinishesItsPass();
    void settingsThatDoNotConvert();
    void heldAfterAFetchShowsTheHeadline();
};

// Each row: the bar, the step, the headlines and the start, then per tick the label's left and
// the headline number after the tick.
void TestTicker::pass_data() {
    QTest::addColumn<float>("window");
    QTest::addColumn<float>("label");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("lefts");
    QTest::addColumn<QString>("numbers");

    // 400 + 1000 - 1400 = 0 after the seventh step: not yet over; over after the eighth.
    QTest::newRow("ends below zero, not at zero")
        << 1000.f << 400.f << "200" << 5 << 1 << "1000 800 600 400 200 0 -200 -400 1000 800"
        << "1 1 1 1 1 1 1 2 2 2";
    // The widths add up to 1390. The fifth tick places the label at 1000 - 1200 = -200 and then
    // raises the offset to 1500, which ends the pass, so the number already reads 3 beside the old
    // headline's last place.
    QTest::newRow("uneven end") << 1000.f << 390.f << "300" << 5 << 2
                                << "1000 700 400 100 -200 1000"
                                << "2 2 2 2 3 3";
    // The widths add up to 600. The second tick brings the offset to exactly 600 and the pass goes
    // on; the third brings it to 900, and headline 3 of 3 gives way to 1.
    QTest::newRow("wraps after the last headline")
        << 500.f << 100.f << "300" << 3 << 3 << "500 200 -100 500"
        << "3 3 1 1";
    QTest::newRow("a single headline repeats")
        << 500.f << 100.f << "300" << 1 << 1 << "500 200 -100 500"
        << "1 1 1 1";
}

void TestTicker::pass() {
    QFETCH(float, window);
    QFETCH(float, label);
    QFETCH(QString, step);
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(QString, lefts);
    QFETCH(QString, numbers);

    Ticking t(count);
    t.bar.window = window;
    t.bar.label = label;
    t.settings.ScrollWidth = step;
    t.newsNo = qint16(start);
    QStringList seenLefts, seenNumbers;
    // The places listed decide how many ticks are made, so a row's two lists must be equally long.
    for (qsizetype i = 0; i < lefts.split(u' ').size(); ++i) {
        t.tick();
        QVERIFY(t.bar.visible);
        seenLefts << QString::number(t.bar.left);
        seenNumbers << QString::number(t.newsNo);
    }
    QCOMPARE(seenLefts.join(u' '), lefts);
    QCOMPARE(seenNumbers.join(u' '), numbers);
}

void TestTicker::caption() {
    Ticking t(4);
    // Headline 4 lies under 海外. The blank after the opening bracket belongs to the format and
    // stays even when the category is empty.
    t.newsNo = 4;
    t.tick();
    QCOMPARE(t.bar.caption, QStringLiteral("【 海外】t4"));
    QCOMPARE(tickerCaption(QString(), QStringLiteral("x")), QStringLiteral("【 】x"));
}

// The caption is made again only when its texts change; a fetch that puts other texts under the
// same number shows them on the next tick, wherever the change is.
void TestTicker::captionFollowsANewFetch_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::newRow("same texts") << QStringLiteral("国内") << QStringLiteral("t1")
                                << QStringLiteral("【 国内】t1");
    QTest::newRow("other title") << QStringLiteral("国内") << QStringLiteral("t1 改")
                                 << QStringLiteral("【 国内】t1 改");
    QTest::newRow("other category")
        << QStringLiteral("経済") << QStringLiteral("t1") << QStringLiteral("【 経済】t1");
    QTest::newRow("no category text")
        << QString() << QStringLiteral("t1") << QStringLiteral("【 】t1");
}

void TestTicker::captionFollowsANewFetch() {
    QFETCH(QString, category);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    Ticking t(1);
    t.tick();
    QCOMPARE(t.bar.caption, QStringLiteral("【 国内】t1"));
    // The tree is rebuilt under the same key #1 in the middle of a pass, and the ticker is not
    // told. If the tick compared only headline numbers, the old caption would stay.
    t.tree.clear();
    t.tree.add(QString(), {.key = QStringLiteral("Root"),
                           .text = QStringLiteral("ニュース一覧"),
                           .image = NodeImage::Yahoo});
    t.tree.add(QStringLiteral("Root"),
               {.key = QStringLiteral("c"), .text = category, .image = NodeImage::ImageData});
    t.tree
        .add(QStringLiteral("c"),
             {.key = QStringLiteral("#1"), .text = title, .image = NodeImage::ImageData})
        ->Tag = QStringLiteral("http://127.0.0.1/fc/1");
    t.tick();
    QCOMPARE(t.bar.caption, caption);
}

void TestTicker::longTitlesAreDrawnInPart_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("drawn");
    // The limit is 1000 UTF-16 units, for category and title separately. The ellipsis comes on top
    // of it, so the first cut text is 1001 units long.
    const QString limit(1000, u'あ');
    QTest::newRow("at the limit: whole") << limit << limit;
    QTest::newRow("one more: cut with an ellipsis") << limit + u'い' << limit + u'…';
    QTest::newRow("megabytes") << QString(4 << 20, u'x') << QString(1000, u'x') + u'…';
    // An emoji takes two units. After 999 letters, a cut at 1000 would fall between the halves of
    // the first emoji, so the text stops at 999 before the ellipsis.
    const QString emoji = QStringLiteral("😀");
    QTest::newRow("never half a character")
        << QString(999, u'a') + emoji + emoji << QString(999, u'a') + u'…';
}

void TestTicker::longTitlesAreDrawnInPart() {
    QFETCH(QString, title);
    QFETCH(QString, drawn);
    QCOMPARE(tickerCaption(title, title),
             QStringLiteral("【 ") + drawn + QStringLiteral("】") + drawn);
}

void TestTicker::refresh_data() {
    QTest::addColumn<QString>("timeFlag");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QDateTime>("lastFetch");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("refreshes");

    const QDateTime fetched = at("10:00:30");
    QTest::newRow("a second before the interval") << "1"
                                                  << "120" << fetched << at("11:59:59") << false;
    // Only 119 and a half minutes have passed, but the clock minutes run from 10:00 to 12:00,
    // which makes 120. At 11:59:59 they made 119.
    QTest::newRow("at the interval") << "1"
                                     << "120" << fetched << at("12:00:00") << true;
    QTest::newRow("past the interval: the due minute was slept through")
        << "1"
        << "120" << fetched << at("12:01:00") << true;
    QTest::newRow("a day later") << "1"
                                 << "120" << fetched << at("10:00:30").addDays(1) << true;
    // The difference is -120 minutes. A ticker that waited for plus 120 would stay without a
    // refresh until the clock had caught up with the recorded time and passed it by two hours.
    QTest::newRow("clock set back") << "1"
                                    << "120" << fetched << at("08:00:00") << true;
    QTest::newRow("refresh off") << "0"
                                 << "120" << fetched << at("12:00:00") << false;
    QTest::newRow("minute boundary counts") << "1"
                                            << "1" << at("10:00:59") << at("10:01:00") << true;
    QTest::newRow("same minute") << "1"
                                 << "1" << at("10:00:00") << at("10:00:59") << false;
    QTest::newRow("no time recorded") << "1"
                                      << "120" << QDateTime() << at("12:00:00") << false;
    // The difference here is 0 minutes, so a bare "at least the interval" rule would refresh on
    // this tick and on the ones after it.
    QTest::newRow("interval 0 never reloads at once") << "1"
                                                      << "0" << fetched << at("10:00:40") << false;
    QTest::newRow("interval text that does not convert counts as 120")
        << "1"
        << "soon" << fetched << at("12:00:00") << true;
}

// The program's clock gives a fixed offset from UTC; the recorded fetch may be in local time.
// Either way the minutes are those of the clock the date-time reads.
void TestTicker::minuteDifferenceCountsTheClockShown_data() {
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<qint64>("minutes");

    // The offset is fixed at nine hours, so these rows give the same result in whatever time zone
    // the tests run.
    const auto tokyo = [](const char *date, const char *time) {
        return QDateTime(QDate::fromString(QString::fromLatin1(date), Qt::ISODate),
                         QTime::fromString(QString::fromLatin1(time)), Qt::OffsetFromUTC, 9 * 3600);
    };
    const QDateTime local = at("10:00:30");
    const QDateTime sameInOffset = local.toOffsetFromUtc(local.offsetFromUtc());
    QTest::newRow("offset: a boundary")
        << tokyo("2026-12-20", "10:00:59") << tokyo("2026-12-20", "10:01:00") << qint64(1);
    QTest::newRow("offset: within the minute")
        << tokyo("2026-12-20", "10:00:00") << tokyo("2026-12-20", "10:00:59") << qint64(0);
    QTest::newRow("offset: over midnight")
        << tokyo("2026-12-20", "23:59:30") << tokyo("2026-12-21", "00:00:10") << qint64(1);
    // Moments before 1970 are negative counts of seconds. Rounding toward zero would put both in
    // the same minute and give 0; rounding down keeps them apart.
    QTest::newRow("offset: before 1970")
        << tokyo("1969-12-31", "23:59:59") << tokyo("1970-01-01", "00:00:00") << qint64(1);
    QTest::newRow("offset: backwards")
        << tokyo("2026-12-20", "12:00:00") << tokyo("2026-12-20", "10:00:30") << qint64(-120);
    QTest::newRow("UTC: a boundary")
        << QDateTime(QDate(2026, 12, 20), QTime(10, 0, 59), Qt::UTC)
        << QDateTime(QDate(2026, 12, 20), QTime(10, 1), Qt::UTC) << qint64(1);
    QTest::newRow("local to the same clock as an offset") << local << sameInOffset << qint64(0);
    QTest::newRow("local to an offset two hours on")
        << local << sameInOffset.addSecs(2 * 3600 - 30) << qint64(120);
    QTest::newRow("offset to local") << sameInOffset.addSecs(29) << local.addSecs(30) << qint64(1);
}

void TestTicker::minuteDifferenceCountsTheClockShown() {
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(qint64, minutes);
    QCOMPARE(minuteDifference(from, to), minutes);
}

void TestTicker::refresh() {
    QFETCH(QString, timeFlag);
    QFETCH(QString, time);
    QFETCH(QDateTime, lastFetch);
    QFETCH(QDateTime, now);
    QFETCH(bool, refreshes);

    Ticking t(3);
    t.settings.TimeFlag = timeFlag;
    t.settings.Time = time;
    t.lastFetch = lastFetch;
    t.now = now;
    t.tick();
    QCOMPARE(t.bar.refreshCalls, refreshes ? 1 : 0);
}

// A tick that refreshes does nothing else: number, offset, caption and place stay as they were. An
// ordinary tick from offset 600 would put the label at 400, so the 123 set here gives any movement
// away.
void TestTicker::refreshLeavesTheLabel() {
    Ticking t(3);
    t.newsNo = 2;
    t.offset = 600;
    t.bar.caption = QStringLiteral("before");
    t.bar.left = 123;
    t.bar.visible = true;
    t.now = at("12:00:30");
    t.tick();
    QCOMPARE(t.bar.refreshCalls, 1);
    QCOMPARE(t.newsNo, qint16(2));
    QCOMPARE(t.offset, 600);
    QCOMPARE(t.bar.caption, QStringLiteral("before"));
    QCOMPARE(t.bar.left, 123.f);
    QVERIFY(t.bar.visible);
}

void TestTicker::topmostOncePerPass_data() {
    QTest::addColumn<bool>("topMode");
    QTest::addColumn<int>("calls");
    QTest::newRow("top mode") << true << 3;
    QTest::newRow("normal mode") << false << 0;
}

void TestTicker::topmostOncePerPass() {
    QFETCH(bool, topMode);
    QFETCH(int, calls);
    Ticking t(5);
    t.bar.topMode = topMode;
    t.bar.window = 500;
    t.bar.label = 100;
    t.settings.ScrollWidth = QStringLiteral("300"); // three ticks a pass
    // Nine ticks make three passes and take the number from 1 to 4; with five headlines it does
    // not wrap. In top mode the bar is raised once per pass, so three times and not nine.
    for (int i = 0; i < 9; ++i)
        t.tick();
    QCOMPARE(t.newsNo, qint16(4));
    QCOMPARE(t.bar.topmostCalls, calls);
}

void TestTicker::nodeClick() {
    Ticking t(8);
    t.newsNo = 3;
    t.offset = 400;
    t.ticker.showClicked(t.tree.node(QStringLiteral("国内")));
    t.ticker.showClicked(t.tree.node(QStringLiteral("Root")));
    QCOMPARE(t.newsNo, qint16(3));
    // The click changes the number and leaves the offset at 400, so the next tick puts the label
    // at 1000 - 400 = 600.
    t.ticker.showClicked(t.tree.node(QStringLiteral("#7")));
    QCOMPARE(t.newsNo, qint16(7));
    t.tick();
    QCOMPARE(t.bar.caption, QStringLiteral("【 国内】t7"));
    QCOMPARE(t.bar.left, 600.f); // the same place the shown headline had reached
}

void TestTicker::missingHeadlineStartsAgain() {
    Ticking t(30);
    // There is no #40 among 30 headlines, so the tick falls back to headline 1 and drops the
    // offset too. Kept at 800, it would place the new text at 200 instead of the right edge.
    t.newsNo = 40; // the previous fetch had more headlines
    t.offset = 800;
    t.tick();
    QCOMPARE(t.newsNo, qint16(1));
    QCOMPARE(t.bar.caption, QStringLiteral("【 国内】t1"));
    QCOMPARE(t.bar.left, 1000.f);
    QVERIFY(t.bar.visible);
}

void TestTicker::noHeadlines() {
    Ticking t(0);
    t.bar.visible = true;
    // Repeated ticks with nothing to show hide the label but must not move number or offset, so
    // that headlines arriving later start with a full pass.
    for (int i = 0; i < 3; ++i)
        t.tick();
    QVERIFY(!t.bar.visible);
    QCOMPARE(t.offset, 0);
    QCOMPARE(t.newsNo, qint16(1));

    HeadlineTree empty; // before the first fetch: not even a root
    Ticker never;       // never fetched
    never.start(at("10:00:00"));
    FakeBar bar;
    never.advance(Settings(), empty, bar, at("10:00:00"));
    QVERIFY(bar.caption.isEmpty());
}

void TestTicker::longHeadlineFinishesItsPass() {
    Ticking t(2);
    t.bar.window = 28800; // 1920 pixels
    t.bar.label = 40000;  // beyond what a 16-bit offset can reach
    t.settings.ScrollWidth = QStringLiteral("1000");
    int ticks = 0;
    // The bound of 100 turns a pass that never ends into a failed comparison instead of a hang.
    // After 68 ticks the offset is 68000, still within 28800 + 40000 = 68800; the 69th makes it
    // 69000.
    while (t.newsNo == 1 && ticks < 100) {
        t.tick();
        ++ticks;
    }
    QCOMPARE(t.newsNo, qint16(2));
    QCOMPARE(ticks, 69); // the step that carries the offset past 68800
}

void TestTicker::settingsThatDoNotConvert() {
    Ticking t(2);
    t.settings.ScrollWidth = QStringLiteral("fast");
    t.settings.TimeFlag = QStringLiteral("yes");
    t.tick();
    t.tick();
    QCOMPARE(t.offset, 400);                      // the default step of 200
    t.settings.ScrollWidth = QStringLiteral("0"); // would never move
    // Zero does convert, but the default step is taken in its place: 400 + 200 = 600.
    t.tick();
    QCOMPARE(t.offset, 600);
}

// Held from the moment a fetch ends (the pointer rests on the bar), the bar shows the current
// headline at once, at its left edge, and keeps it there; once the hold ends the text moves on
// from that place, not from the right edge.
void TestTicker::heldAfterAFetchShowsTheHeadline() {
    Ticking t(3);
    t.bar.caption = QStringLiteral("ニュース取得中");
    t.bar.visible = true;
    t.ticker.fetched(3, t.lastFetch);
    // The hold moves the offset up to the window width, as the later ticks show: they place the
    // label at 1000 - 1000 = 0 and then at 1000 - 1200 = -200.
    t.ticker.hold(t.settings, t.tree, t.bar, t.now);
    QCOMPARE(t.bar.caption, QStringLiteral("【 国内】t1"));
    QCOMPARE(t.bar.left, 0.0f);
    QVERIFY(t.bar.visible);
    // A marker value: a second hold that placed the label again would overwrite it.
    t.bar.left = -1;
    t.ticker.hold(t.settings, t.tree, t.bar, t.now);
    QCOMPARE(t.bar.left, -1.0f); // nothing moves while held
    t.tick();
    QCOMPARE(t.bar.left, 0.0f);
    t.tick();
    QCOMPARE(t.bar.left, -200.0f);

    // Once a headline is shown, holding it leaves the caption alone.
    t.bar.caption = QStringLiteral("unchanged");
    t.ticker.hold(t.settings, t.tree, t.bar, t.now);
    QCOMPARE(t.bar.caption, QStringLiteral("unchanged"));

    // With no headlines, the hold shows nothing.
    Ticking none(0);
    none.bar.caption = QStringLiteral("見出しがありません");
    none.ticker.fetched(0, none.lastFetch);
    // The hold finds no headline to show and leaves the bar's message in place.
    none.ticker.hold(none.settings, none.tree, none.bar, none.now);
    QCOMPARE(none.bar.caption, QStringLiteral("見出しがありません"));
}

// The bar is a fake and no window opens, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestTicker)
#include "tst_ticker.moc"
