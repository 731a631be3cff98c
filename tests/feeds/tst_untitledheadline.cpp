/*
 * Checks which text stands in for a missing title and where a long text is cut. Each test fetches
 * its row by column name, passes it to a static function and compares the result with the row's
 * expected column. The cut rows count in UTF-16 units, so a kept text may end a few units below
 * the cap.
 */
#include "feeds/untitledheadline.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The headline of an item without a title: which text stands in, and how it is cut for a
// ticker.
class TestUntitledHeadline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void of_data();
    void of();
    void cut_data();
    void cut();
};

void TestUntitledHeadline::of_data() {
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("headline");

    const QString link = u"https://social.example/@kasou/1"_s;
    QTest::newRow("the summary first") << u"要約"_s << u"本文"_s << u"映像"_s << link << u"要約"_s;
    QTest::newRow("else the content") << QString() << u"本文"_s << u"映像"_s << link << u"本文"_s;
    QTest::newRow("else the media text")
        << QString() << QString() << u"映像"_s << link << u"映像"_s;
    QTest::newRow("else the address, without its scheme")
        << QString() << QString() << QString() << link << u"social.example/@kasou/1"_s;
    // The user and password go, while the port, query and fragment stay.
    QTest::newRow("an address as a person reads it: escapes decoded, no user")
        << QString() << QString() << QString()
        << u"http://user:pw@ex.example:8080/%E6%97%A5%E8%A8%98/1?q=%E9%9B%AA#top"_s
        << u"ex.example:8080/日記/1?q=雪#top"_s;
    QTest::newRow("nothing at all")
        << QString() << QString() << QString() << QString() << QString();
    // Content goes through the cut, 150 letters becoming 100 and an ellipsis; the media text in
    // the next row comes back at its full 150.
    QTest::newRow("a long content is cut")
        << QString() << QString(150, u'x') << QString() << link << QString(100, u'x') + u"…"_s;
    QTest::newRow("a long media title is not")
        << QString() << QString() << QString(150, u'm') << link << QString(150, u'm');
}

void TestUntitledHeadline::of() {
    QFETCH(QString, summary);
    QFETCH(QString, content);
    QFETCH(QString, media);
    QFETCH(QString, link);
    QTEST(UntitledHeadline::of(summary, content, media, link), "headline");
}

void TestUntitledHeadline::cut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cut");

    // Eleven rounds of 13 characters make 143. The last space at or before index 100 is at 97, so
    // the expected text is 97 characters and the ellipsis.
    QString words;
    while (words.size() < 140)
        words += u"ticker words "_s;
    const QString exactly = QString(99, u'a') + u'b';
    const QString japanese = QString(120, u'雪');
    QTest::newRow("short enough: itself") << u"短い投稿"_s << u"短い投稿"_s;
    QTest::newRow("exactly the length: itself") << exactly << exactly;
    QTest::newRow("words: at the last space before the cap, no blank before the ellipsis")
        << words << words.left(words.lastIndexOf(u' ', 100)) + u"…"_s;
    QTest::newRow("a space right after the cap ends the word before it")
        << QString(100, u'w') + u" next"_s << QString(100, u'w') + u"…"_s;
    QTest::newRow("Japanese without spaces: at a character")
        << japanese << QString(100, u'雪') + u"…"_s;
    QTest::newRow("one space near the start does not make it a word cut")
        << u"速報 "_s + japanese << (u"速報 "_s + japanese).left(100) + u"…"_s;
    // The first emoji fills units 99 and 100, so a cut at 100 would leave half of it; the cut
    // steps back to 99.
    QTest::newRow("never inside a surrogate pair")
        << QString(99, u'x') + u"\U0001F600\U0001F600"_s << QString(99, u'x') + u"…"_s;
    QTest::newRow("never between a letter and its combining mark")
        << QString(99, u'x') + u"e\u0301tude"_s << QString(99, u'x') + u"…"_s;
    // The joined sequence starts at unit 97 and runs past the cap, so all of it goes.
    QTest::newRow("never inside an emoji sequence")
        << QString(97, u'x') + u"\U0001F469\u200D\U0001F4BB!"_s << QString(97, u'x') + u"…"_s;
}

void TestUntitledHeadline::cut() {
    QFETCH(QString, text);
    const QString cut = UntitledHeadline::cut(text);
    QTEST(cut, "cut");
    // The one extra unit is the ellipsis, which is not counted in the cap.
    QVERIFY(cut.size() <= UntitledHeadline::MaxLength + 1);
}

QTEST_APPLESS_MAIN(TestUntitledHeadline)
#include "tst_untitledheadline.moc"
