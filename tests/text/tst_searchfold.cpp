/*
 * Checks the search in two tables. One folds a headline, splits and folds a query, and asks
 * whether the headline holds all the query's words; the other looks at the word list alone. Both
 * sides must go through the same fold, or equal texts in different widths or cases would not meet.
 */
#include "text/searchfold.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The fold under which search words meet headlines: width and case never count, everything
// else does.
class TestSearchFold : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matching_data();
    void matching();
    void words_data();
    void words();
};

// Each row: a headline's text, what is typed, and whether the headline is found.
void TestSearchFold::matching_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");

    QTest::newRow("full-width Latin meets ASCII") << u"ＡＢＣ社が新製品"_s << u"abc"_s << true;
    QTest::newRow("ASCII meets full-width Latin") << u"abc社が新製品"_s << u"ＡＢＣ"_s << true;
    QTest::newRow("full-width digits") << u"２０２７年"_s << u"2027"_s << true;
    QTest::newRow("upper and lower ASCII") << u"Tokyo Stock Exchange"_s << u"STOCK"_s << true;
    QTest::newRow("half-width katakana meets full") << u"ﾆｭｰｽ速報"_s << u"ニュース"_s << true;
    QTest::newRow("full-width katakana meets half") << u"ニュース速報"_s << u"ﾆｭｰｽ"_s << true;
    // Half-width ｶﾞ is two characters, a letter and its mark, while ガ is one, so the fold has to
    // join the pair before comparing.
    QTest::newRow("voiced mark joined") << u"ｶﾞｿﾘﾝ価格"_s << u"ガソリン"_s << true;
    QTest::newRow("semi-voiced mark joined") << u"ﾊﾟﾝ"_s << u"パン"_s << true;
    QTest::newRow("ideographic space is a space") << u"東京　地震"_s << u"東京 地震"_s << true;
    QTest::newRow("Greek case") << u"ΣΟΦΙΑ"_s << u"σοφια"_s << true;
    QTest::newRow("Cyrillic case") << u"МОСКВА"_s << u"москва"_s << true;
    QTest::newRow("accented capital") << u"ÉCOLE"_s << u"école"_s << true;
    // Words are looked for anywhere in the text, since a Japanese headline has no blanks between
    // its words.
    QTest::newRow("every word, in any order") << u"東京で震度3の地震"_s << u"地震 東京"_s << true;
    QTest::newRow("one word missing") << u"東京で震度3の地震"_s << u"地震 大阪"_s << false;
    QTest::newRow("hiragana is not katakana") << u"ニュース"_s << u"にゅーす"_s << false;
    // Guards against a fold that reaches its result by stripping marks: that would make ガ and カ
    // equal.
    QTest::newRow("voiced is not unvoiced") << u"ガソリン"_s << u"カソリン"_s << false;
    QTest::newRow("accent counts") << u"ecole"_s << u"école"_s << false;
    QTest::newRow("not there") << u"Tokyo"_s << u"Osaka"_s << false;
}

void TestSearchFold::matching() {
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, found);
    QCOMPARE(SearchFold::holdsAll(SearchFold::fold(text), SearchFold::words(query)), found);
}

// What a search line gives as words.
void TestSearchFold::words_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("empty") << QString() << QStringList();
    // Runs of blanks, the ideographic space included, must not leave empty words in the list.
    QTest::newRow("blanks only") << u"  　\t"_s << QStringList();
    QTest::newRow("one word, folded") << u"ＡＢＣ"_s << QStringList{u"abc"_s};
    QTest::newRow("blanks of every kind split")
        << u" 東京\t地震　ABC "_s << QStringList{u"東京"_s, u"地震"_s, u"abc"_s};
}

void TestSearchFold::words() {
    QFETCH(QString, query);
    QFETCH(QStringList, words);
    QCOMPARE(SearchFold::words(query), words);
}

QTEST_APPLESS_MAIN(TestSearchFold)
#include "tst_searchfold.moc"
