/*
 * Runs the same raw title and link through two readers and holds both to one expected text. The
 * feed side wraps them in a one-item RSS document, the account side in a one-article JSON answer,
 * and each helper hands back the same small pair. The data rows therefore describe shared rules
 * for blanks, length and addresses, and a row fails as soon as one reader departs from them.
 */
#include "accounts/ttrssanswer.h"
#include "feedfixtures.h"
#include "net/reasontext.h"
#include "text/headlinetext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

// A headline reads the same whichever road brought it: an item of a feed, or an article of a
// Tiny Tiny RSS account. Each row goes through both readers.
class TestHeadlineRoads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void titles_data();
    void titles();
    void links_data();
    void links();

private:
    struct Read {
        QString title;
        QString link;
    };
    static Read fromFeed(const QString &title, const QString &link);
    static Read fromAccount(const QString &title, const QString &link);
};

// Escaping keeps a raw & or < from being taken as markup, so the reader gets back the row's own
// characters. Without it the & in "?b=1&c=2" would break the XML. A wrong item count returns a
// marker title instead of indexing an empty list.
TestHeadlineRoads::Read TestHeadlineRoads::fromFeed(const QString &title, const QString &link) {
    const FeedContent content = FeedFixtures::readText(
        FeedFixtures::rss(u"<item><title>"_s + title.toHtmlEscaped() + u"</title><link>"_s +
                          link.toHtmlEscaped() + u"</link></item>"_s));
    if (content.items.size() != 1)
        return {u"(no item)"_s, {}};
    return {content.items[0].title, content.items[0].link};
}

// The article needs no escaping, because the JSON values are built directly. On a wrong count the
// reader's reason goes into the title, so a failed title comparison shows why.
TestHeadlineRoads::Read TestHeadlineRoads::fromAccount(const QString &title, const QString &link) {
    const QJsonArray answer{QJsonObject{{u"id"_s, 7}, {u"title"_s, title}, {u"link"_s, link}}};
    Reason error;
    const QList<AccountHeadline> headlines = TtrssAnswer::headlines(answer, 200, &error);
    if (headlines.size() != 1)
        return {u"(no headline) "_s + ReasonText::english(error), {}};
    return {headlines[0].title, headlines[0].url};
}

void TestHeadlineRoads::titles_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("title");
    // One UTF-16 unit short of the bound, so the next character decides what happens at the cut.
    const QString x1999(HeadlineText::MaxTitleLength - 1, u'x');

    QTest::newRow("two ideographic spaces are written on purpose")
        << u"東京\u3000\u3000大阪"_s << u"東京\u3000\u3000大阪"_s;
    QTest::newRow("an ideographic space after a bracket")
        << u"【速報】\u3000東京"_s << u"【速報】\u3000東京"_s;
    QTest::newRow("typographic spaces are characters")
        << u"A\u2002B \u2009C"_s << u"A\u2002B \u2009C"_s;
    QTest::newRow("layout white space folds, ends trimmed")
        << u" \t a \r\n\n b\u00A0\u00A0c \u2028"_s << u"a b c"_s;
    QTest::newRow("controls are blanks") << u"a\u0085b\u007F"_s << u"a b"_s;
    QTest::newRow("line separator") << u"前\u2028後"_s << u"前 後"_s;
    QTest::newRow("cut to the bound")
        << QString(5000, u'x') << QString(HeadlineText::MaxTitleLength, u'x');
    // The emoji takes two UTF-16 units, so a plain cut at the bound would keep its first half. The
    // whole character has to go.
    QTest::newRow("no half pair at the cut") << x1999 + u"\U0001F600"_s << x1999;
    QTest::newRow("no blank at the cut") << x1999 + u" y"_s << x1999;
    // Blanks fold before the cut. Cutting the raw text first would leave two blanks at the end and
    // lose the "y".
    QTest::newRow("a blank and a word across the bound")
        << x1999.left(HeadlineText::MaxTitleLength - 2) + u" \t yyy"_s
        << x1999.left(HeadlineText::MaxTitleLength - 2) + u" y"_s;
    QTest::newRow("words and blanks in runs") << u"ab  cd\u00A0e f"_s << u"ab cd e f"_s;
}

void TestHeadlineRoads::titles() {
    QFETCH(QString, raw);
    QFETCH(QString, title);
    const QString link = u"http://example.org/a"_s;
    QCOMPARE(fromFeed(raw, link).title, title);
    QCOMPARE(fromAccount(raw, link).title, title);
}

void TestHeadlineRoads::links_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("link");
    QTest::newRow("blanks around")
        << u" https://example.org/a?b=1&c=2 "_s << u"https://example.org/a?b=1&c=2"_s;
    QTest::newRow("one spelling") << u"HTTP://E.org/記事 1"_s
                                  << u"http://e.org/%E8%A8%98%E4%BA%8B%201"_s;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << QString();
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
    QTest::newRow("too long") << u"http://e.org/"_s + QString(9000, u'a') << QString();
    QTest::newRow("at the bound") << u"http://e.org/"_s +
                                         QString(HeadlineText::MaxLinkLength - 13, u'a')
                                  << u"http://e.org/"_s +
                                         QString(HeadlineText::MaxLinkLength - 13, u'a');
}

void TestHeadlineRoads::links() {
    QFETCH(QString, raw);
    QFETCH(QString, link);
    QCOMPARE(fromFeed(u"t"_s, raw).link, link);
    QCOMPARE(fromAccount(u"t"_s, raw).link, link);
}

QTEST_APPLESS_MAIN(TestHeadlineRoads)
#include "tst_headlineroads.moc"
