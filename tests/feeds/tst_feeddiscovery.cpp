/*
 * Runs FeedDiscovery::declared() over small HTML pages and checks the title, the feed addresses
 * and the JSON links it returns. Both tests use the same page address, under /blog/, so relative
 * links show how they are resolved. One table covers titles and feeds, the other how feeds and
 * plain JSON links are told apart.
 */
#include "feeds/feeddiscovery.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFeedDiscovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void declared_data();
    void declared();
    void jsonLinks_data();
    void jsonLinks();
};

void TestFeedDiscovery::declared_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("feeds");

    // From a page under /blog/, the href /atom.xml replaces the whole path while rss lands at
    // /blog/rss. The attribute values stand bare, in double quotes and in single quotes, and all
    // three forms must read alike.
    QTest::newRow("RSS, Atom and RDF, in page order, resolved against the page")
        << u"<html><head><title>Site</title><link rel=alternate type=application/atom+xml "
           "href=/atom.xml><link rel=\"alternate\" type=\"application/rss+xml\" href=\"rss\">"
           "<link rel='alternate' type='application/rdf+xml' href='https://o.example/r.rdf'>"
           "</head></html>"_s
        << u"Site"_s
        << QStringList{u"http://e.org/atom.xml"_s, u"http://e.org/blog/rss"_s,
                       u"https://o.example/r.rdf"_s};
    // The rel value is a list of words, of which Alternate is one, and the type carries a charset
    // parameter that must not spoil the match. The reference in the href is decoded before the
    // address is resolved.
    QTest::newRow("<base href> is the base; references and case in attributes")
        << u"<HEAD><BASE HREF=\"http://cdn.example/x/\"><TITLE>A &amp; B</TITLE><LINK "
           "REL=\"Alternate Feed\" TYPE=\"Application/RSS+XML; charset=utf-8\" HREF=\"f?a=1&amp;"
           "b=2\"></HEAD>"_s
        << u"A & B"_s << QStringList{u"http://cdn.example/x/f?a=1&b=2"_s};
    // The word alternate is not enough beside stylesheet, and rel=feed without alternate does not
    // count either.
    QTest::newRow("not feeds: a style sheet, other types, other relations, other schemes")
        << u"<head><link rel=\"alternate stylesheet\" type=\"application/rss+xml\" href=\"s\">"
           "<link rel=alternate type=text/html href=/ja><link rel=feed type=application/rss+xml "
           "href=/f><link rel=alternate type=application/rss+xml href=\"javascript:x()\"></head>"_s
        << QString() << QStringList();
    // The two hrefs differ as written and match only after resolving, so duplicates have to be
    // sought among resolved addresses. There is no head tag here, and the links are still found.
    QTest::newRow("each feed once")
        << u"<link rel=alternate type=application/rss+xml href=/f><link rel=alternate "
           "type=application/atom+xml href=http://e.org/f>"_s
        << QString() << QStringList{u"http://e.org/f"_s};
    QTest::newRow("only the head: links in the body and in comments do not count")
        << u"<head><!-- <link rel=alternate type=application/rss+xml href=/c> --></head><body>"
           "<link rel=alternate type=application/rss+xml href=/b></body>"_s
        << QString() << QStringList();
    // The quote never closes, so the rest of the input belongs to the attribute and no link comes
    // of it.
    QTest::newRow("an unterminated tag ends the reading")
        << u"<head><link rel=\"alternate"_s << QString() << QStringList();
}

void TestFeedDiscovery::declared() {
    QFETCH(QString, html);
    const FeedDiscovery::Declared found =
        FeedDiscovery::declared(html, QUrl(u"http://e.org/blog/"_s));
    QTEST(found.title, "title");
    QTEST(found.feeds, "feeds");
}

// JSON Feed's own type is a feed's; application/json links are kept apart, since a site's
// programming interface is declared so too: the first few, to be told by their answers.
void TestFeedDiscovery::jsonLinks_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("feeds");
    QTest::addColumn<QStringList>("jsonLinks");

    QTest::newRow("application/feed+json is a feed, in page order")
        << u"<head><link rel=alternate type=application/rss+xml href=/rss><link rel=alternate "
           "type=\"application/feed+json\" href=feed.json></head>"_s
        << QStringList{u"http://e.org/rss"_s, u"http://e.org/blog/feed.json"_s} << QStringList();
    // The third link is the first one again once resolved and uses up no place, so /3 is the third
    // kept and /4 is dropped. The RSS link behind them is still found: a full list of JSON links
    // must not end the reading.
    QTest::newRow("application/json apart, each once, the first three")
        << u"<head><link rel=alternate type=\"application/json; charset=utf-8\" href=/wp-json/1>"
           "<link rel=alternate type=application/json href=/feed.json><link rel=alternate "
           "type=application/json href=http://e.org/wp-json/1><link rel=alternate "
           "type=application/json href=/3><link rel=alternate type=application/json href=/4>"
           "<link rel=alternate type=application/rss+xml href=/rss></head>"_s
        << QStringList{u"http://e.org/rss"_s}
        << QStringList{u"http://e.org/wp-json/1"_s, u"http://e.org/feed.json"_s,
                       u"http://e.org/3"_s};
    // The oembed type begins with application/json, so a match on the beginning of the type would
    // let it in.
    QTest::newRow("not JSON feeds: other relations and types")
        << u"<head><link rel=https://api.w.org/ type=application/json href=/wp-json/><link "
           "rel=alternate type=application/json+oembed href=/oembed></head>"_s
        << QStringList() << QStringList();
}

void TestFeedDiscovery::jsonLinks() {
    QFETCH(QString, html);
    const FeedDiscovery::Declared found =
        FeedDiscovery::declared(html, QUrl(u"http://e.org/blog/"_s));
    QTEST(found.feeds, "feeds");
    QTEST(found.jsonLinks, "jsonLinks");
}

QTEST_APPLESS_MAIN(TestFeedDiscovery)
#include "tst_feeddiscovery.moc"
