/*
 * Checks how a portal page's HTML is cut into categories and headlines by plain text marks,
 * without an HTML parser. Each row gives a page body and the outcome written as lines of text,
 * which one test compares with the cut page in the same form. A category starts at its anchor
 * mark, and the text after it is split at "/fc/" into pieces that may each give one headline. A
 * last test covers the two optional limits.
 */
#include "headlines/pagecut.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Base = QStringLiteral("http://news.example");

// A cut page as text: "[name]" for each category, then "title @ url" for each headline.
QStringList describe(const QList<CutCategory> &categories) {
    // The brackets and " @ " make blanks, line breaks and empty names visible in a failed
    // comparison, and a category without headlines still gives its own line.
    QStringList out;
    for (const CutCategory &category : categories) {
        out << u'[' + category.name + u']';
        for (const CutHeadline &headline : category.headlines)
            out << headline.title + QStringLiteral(" @ ") + headline.url;
    }
    return out;
}

// Title and path go in unescaped, so a row can plant a "<" or a second link end inside the link
// text.
QString link(const QString &path, const QString &title) {
    return QStringLiteral("<A href=\"/fc/") + path + QStringLiteral("\">") + title +
           QStringLiteral("</A>");
}

// The address a headline should get: the base, then "/fc/", then what followed "/fc/" in the page.
QString at(const QString &path) {
    return Base + QStringLiteral("/fc/") + path;
}

} // namespace

class TestPageCut : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cut_data();
    void cut();
    void limits();
};

void TestPageCut::cut_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no marker: no category")
        << QStringLiteral("<P>") + link(u"a"_s, u"T"_s) << QStringList();
    QTest::newRow("two categories with three and two links")
        << QStringLiteral("<A name=国内>国内</A><UL><LI>") + link(u"d/1"_s, u"一"_s) +
               QStringLiteral("<LI>") + link(u"d/2"_s, u"二"_s) + QStringLiteral("<LI>") +
               link(u"d/3"_s, u"三"_s) + QStringLiteral("</UL><A name=海外>海外</A>") +
               link(u"w/1"_s, u"四"_s) + link(u"w/2"_s, u"五"_s)
        << QStringList{u"[国内]"_s,
                       u"一 @ "_s + at(u"d/1"_s),
                       u"二 @ "_s + at(u"d/2"_s),
                       u"三 @ "_s + at(u"d/3"_s),
                       u"[海外]"_s,
                       u"四 @ "_s + at(u"w/1"_s),
                       u"五 @ "_s + at(u"w/2"_s)};
    QTest::newRow("empty link text gives nothing")
        << QStringLiteral("<A name=c>") + link(u"x"_s, QString()) + link(u"y"_s, u"T"_s)
        << QStringList{u"[c]"_s, u"T @ "_s + at(u"y"_s)};
    // The last piece is y">never closed. It has a link end but no "<" to close the title, so it is
    // dropped.
    QTest::newRow("piece without < gives nothing")
        << QStringLiteral("<A name=c>") + link(u"x"_s, u"T"_s) +
               QStringLiteral("/fc/y\">never closed")
        << QStringList{u"[c]"_s, u"T @ "_s + at(u"x"_s)};
    QTest::newRow("encoded ampersand kept as is")
        << QStringLiteral("<A name=c>") + link(u"x"_s, u"A&amp;B"_s)
        << QStringList{u"[c]"_s, u"A&amp;B @ "_s + at(u"x"_s)};
    QTest::newRow("blanks and line breaks kept")
        << QStringLiteral("<A name= c\n>") + link(u"x"_s, u" T \r\n"_s)
        << QStringList{u"[ c\n]"_s, u" T \r\n @ "_s + at(u"x"_s)};
    // Both spellings miss the exact "<A name=", so the page has no category and its links belong
    // nowhere.
    QTest::newRow("lower-case marker ignored")
        << QStringLiteral("<a name=c>") + link(u"x"_s, u"T"_s) + QStringLiteral("<A NAME=d>") +
               link(u"y"_s, u"U"_s)
        << QStringList();
    QTest::newRow("links before the first marker ignored")
        << link(u"x"_s, u"T"_s) + QStringLiteral("<A name=c>") + link(u"y"_s, u"U"_s)
        << QStringList{u"[c]"_s, u"U @ "_s + at(u"y"_s)};
    QTest::newRow("what stands before /fc/ is replaced by the portal address")
        << QStringLiteral("<A name=c><A href=\"http://other.example/x/fc/x/y\">Title</A>")
        << QStringList{u"[c]"_s, u"Title @ "_s + at(u"x/y"_s)};
    QTest::newRow("title ends at the first <, even inside the link text")
        << QStringLiteral("<A name=c>") + link(u"x"_s, u"a<B>b</B>"_s)
        << QStringList{u"[c]"_s, u"a @ "_s + at(u"x"_s)};
    // The piece reads x">a">b</A>. The title is what stands between the first and second link end,
    // so "a".
    QTest::newRow("a second link end ends the title")
        << QStringLiteral("<A name=c>") + link(u"x"_s, u"a\">b"_s)
        << QStringList{u"[c]"_s, u"a @ "_s + at(u"x"_s)};
    QTest::newRow("link without a link end gives nothing")
        << QStringLiteral("<A name=c><A href='/fc/x'>T</A>") << QStringList{u"[c]"_s};
    // Piece 0 is the text before the first "/fc/", here c">extra<A href=" and so it looks like a
    // link with path c and title "extra". The category name runs to the ">" and keeps the quote.
    QTest::newRow("piece 0 yields when the name ends in a quote and text follows")
        << QStringLiteral("<A name=c\">extra") + link(u"x"_s, u"T"_s)
        << QStringList{u"[c\"]"_s, u"extra @ "_s + at(u"c"_s), u"T @ "_s + at(u"x"_s)};
    // The same piece 0, but "<" follows the link end at once, so its title is empty and it gives
    // no headline.
    QTest::newRow("piece 0 without text after the anchor yields nothing")
        << QStringLiteral("<A name=c\"><B>") + link(u"x"_s, u"T"_s)
        << QStringList{u"[c\"]"_s, u"T @ "_s + at(u"x"_s)};
    // The first "/fc/" takes the slash that a second one would need, so "fc/x" stays whole as the
    // path.
    QTest::newRow("overlapping /fc/ splits left to right")
        << QStringLiteral("<A name=c><A href=\"/fc/fc/x\">T</A>")
        << QStringList{u"[c]"_s, u"T @ "_s + at(u"fc/x"_s)};
    QTest::newRow("chunk without > names no category")
        << QStringLiteral("<A name=a>") + link(u"x"_s, u"T"_s) + QStringLiteral("<A name=b")
        << QStringList{u"[a]"_s, u"T @ "_s + at(u"x"_s)};
    QTest::newRow("empty category name") << QStringLiteral("<A name=>") + link(u"x"_s, u"T"_s)
                                         << QStringList{u"[]"_s, u"T @ "_s + at(u"x"_s)};
    QTest::newRow("category without links stays")
        << QStringLiteral("<A name=a>nothing here<A name=b>") + link(u"x"_s, u"T"_s)
        << QStringList{u"[a]"_s, u"[b]"_s, u"T @ "_s + at(u"x"_s)};
}

void TestPageCut::cut() {
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(cutPage(body, Base)), expected);
}

void TestPageCut::limits() {
    const QString body = u"<A name=a>"_s + link(u"1"_s, u"A"_s) + link(u"2"_s, u"B"_s) +
                         u"<A name=b>"_s + link(u"3"_s, u"C"_s) + u"<A name=c>"_s;
    // The headline limit counts over the whole page, not per category: A uses it up, B and C are
    // dropped, and the categories "b" and "c" are still listed.
    QCOMPARE(describe(cutPage(body, Base, 1)),
             (QStringList{u"[a]"_s, u"A @ "_s + at(u"1"_s), u"[b]"_s, u"[c]"_s}));
    // With room for ten headlines and two categories, "c" is dropped while "a" and "b" keep all
    // their links.
    QCOMPARE(describe(cutPage(body, Base, 10, 2)),
             (QStringList{u"[a]"_s, u"A @ "_s + at(u"1"_s), u"B @ "_s + at(u"2"_s), u"[b]"_s,
                          u"C @ "_s + at(u"3"_s)}));
}

// cutPage is called here on strings alone, so no application object is made.
QTEST_APPLESS_MAIN(TestPageCut)
#include "tst_pagecut.moc"
