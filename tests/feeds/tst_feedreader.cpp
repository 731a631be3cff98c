#include "feedfixtures.h"
#include "feeds/feedreader.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace FeedFixtures;

class TestFeedReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void families_data();
    void families();
    void titles_data();
    void titles();
    void links_data();
    void links();
    void bases_data();
    void bases();
    void faults_data();
    void faults();
    void itemCap();
    void longTitleCutTheSameEveryTime();
};

void TestFeedReader::families_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("feedTitle");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("RSS 2.0") << rss(u"<item><title>A</title><link>http://e.org/a</link></item>"
                                    "<item><title>B</title><link>http://e.org/b</link></item>"_s)
                             << u"Channel"_s
                             << QStringList{u"A|http://e.org/a"_s, u"B|http://e.org/b"_s};
    QTest::newRow("RSS 0.91 with its public DTD")
        << u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE rss PUBLIC \"-//Netscape "
           "Communications//DTD RSS 0.91//EN\"\n \"http://my.netscape.com/publish/formats/"
           "rss-0.91.dtd\">\n<rss version=\"0.91\"><channel><title>Old</title><image><title>Logo"
           "</title><url>http://e.org/l.gif</url><link>http://e.org/</link></image><item><title>"
           "Caf&eacute;</title><link>http://e.org/c</link></item></channel></rss>"_s
        << u"Old"_s << QStringList{u"Café|http://e.org/c"_s};
    QTest::newRow("RSS 0.90: items beside the channel, the image is no item")
        << u"<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
           "xmlns=\"http://my.netscape.com/rdf/simple/0.9/\"><channel><title>Ninety</title><link>"
           "http://e.org/</link></channel><image><title>Logo</title><link>http://e.org/</link>"
           "</image><item><title>A</title><link>http://e.org/a</link></item>"
           "<textinput><title>Search</title><link>http://e.org/s</link></textinput></rdf:RDF>"_s
        << u"Ninety"_s << QStringList{u"A|http://e.org/a"_s};
    QTest::newRow("RSS 1.0, every element prefixed")
        << u"<r:RDF xmlns:r=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
           "xmlns:rss=\"http://purl.org/rss/1.0/\"><rss:channel r:about=\"http://e.org/\">"
           "<rss:title>One</rss:title><rss:items><r:Seq><r:li r:resource=\"http://e.org/a\"/>"
           "</r:Seq></rss:items></rss:channel><rss:item r:about=\"http://e.org/a\"><rss:title>A"
           "</rss:title><rss:link>http://e.org/a</rss:link></rss:item></r:RDF>"_s
        << u"One"_s << QStringList{u"A|http://e.org/a"_s};
    QTest::newRow("Atom 1.0")
        << atom(u"<entry><title>A</title><link href=\"http://e.org/a\"/></entry>"_s) << u"Feed"_s
        << QStringList{u"A|http://e.org/a"_s};
    QTest::newRow("Atom 1.0 with a prefix")
        << u"<a:feed xmlns:a=\"http://www.w3.org/2005/Atom\"><a:title type=\"html\">F &amp;amp; "
           "G</a:title><a:entry><a:title>A</a:title><a:link rel=\"alternate\" "
           "href=\"http://e.org/a\"/></a:entry></a:feed>"_s
        << u"F & G"_s << QStringList{u"A|http://e.org/a"_s};
    QTest::newRow("Atom 0.3, escaped HTML")
        << u"<feed version=\"0.3\" xmlns=\"http://purl.org/atom/ns#\"><title>Three</title><entry>"
           "<title type=\"text/html\" mode=\"escaped\">A &lt;b&gt;bold&lt;/b&gt;"
           "</title><link rel=\"alternate\" type=\"text/html\" href=\"http://e.org/a\"/></entry>"
           "</feed>"_s
        << u"Three"_s << QStringList{u"A bold|http://e.org/a"_s};
    QTest::newRow("elements of other namespaces do not count")
        << u"<rss xmlns:x=\"urn:other\"><channel><x:title>No</x:title><title>Yes</title><item>"
           "<x:title>Foreign</x:title><title xmlns=\"urn:other\">Foreign too</title><title>Own"
           "</title><link>http://e.org/o</link></item></channel></rss>"_s
        << u"Yes"_s << QStringList{u"Own|http://e.org/o"_s};
}

void TestFeedReader::families() {
    QFETCH(QString, xml);
    const FeedContent content = readText(xml);
    QCOMPARE(content.error, QString());
    QTEST(content.title, "feedTitle");
    QTEST(itemsOf(content), "items");
}

void TestFeedReader::titles_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("items");

    const auto rssTitle = [](const QString &title) {
        return rss(u"<item><title>"_s + title + u"</title><link>http://e.org/a</link></item>"_s);
    };
    const auto atomTitle = [](const QString &attributes, const QString &title) {
        return atom(u"<entry><title "_s + attributes + u">"_s + title +
                    u"</title><link href=\"http://e.org/a\"/></entry>"_s);
    };
    const auto one = [](const QString &title) { return QStringList{title + u"|http://e.org/a"_s}; };

    QTest::newRow("RSS: escaped markup removed, double escaping decoded")
        << rssTitle(u"&lt;b&gt;Big&lt;/b&gt; news &amp;amp; more"_s) << one(u"Big news & more"_s);
    QTest::newRow("RSS: CDATA, script and style dropped")
        << rssTitle(u"<![CDATA[<script>alert('x')</script>Hi <style>p{}</style>there]]>"_s)
        << one(u"Hi there"_s);
    QTest::newRow("RSS: a less-than that opens no tag stays")
        << rssTitle(u"x &lt; y &amp;&amp; 3&lt;4"_s) << one(u"x < y && 3<4"_s);
    QTest::newRow("RSS: blanks, tabs and line breaks fold")
        << rssTitle(u"\n  Two\t\tlines\r\n here &nbsp; "_s) << one(u"Two lines here"_s);
    QTest::newRow("RSS: line-breaking tags separate words, inline ones do not")
        << rssTitle(u"&lt;p&gt;one&lt;/p&gt;&lt;p&gt;two&lt;br/&gt;ex&lt;em&gt;am&lt;/em&gt;ple"_s)
        << one(u"one two example"_s);
    QTest::newRow("Atom text keeps a literal tag")
        << atomTitle(u"type=\"text\""_s, u" a &lt;b&gt;  c "_s) << one(u"a <b> c"_s);
    QTest::newRow("Atom without type is text")
        << atomTitle({}, u"&amp;eacute;"_s) << one(u"&eacute;"_s);
    QTest::newRow("Atom html") << atomTitle(u"type=\"html\""_s,
                                            u"a &lt;b&gt;bold&lt;/b&gt; &amp;eacute;"_s)
                               << one(u"a bold é"_s);
    QTest::newRow("Atom xhtml: text of the elements, without script and style")
        << atomTitle(u"type=\"xhtml\""_s,
                     u"<div xmlns=\"http://www.w3.org/1999/xhtml\">x <b>bold</b><script>evil()"
                     "</script><style>.a{}</style> y &lt;z&gt;</div>"_s)
        << one(u"x bold y <z>"_s);
    QTest::newRow("Atom 1.0: a MIME type neither text nor XML is base64")
        << atomTitle(u"type=\"application/octet-stream\""_s, u"SGVsbG8sIHdvcmxk"_s)
        << one(u"Hello, world"_s);
    QTest::newRow("Atom 0.3: mode base64")
        << atomTitle(u"type=\"text/html\" mode=\"base64\""_s, u"PGI+SGk8L2I+IHRoZXJl"_s)
        << one(u"Hi there"_s);
    QTest::newRow("Atom 0.3: inline XHTML by MIME type")
        << atomTitle(u"type=\"application/xhtml+xml\" mode=\"xml\""_s,
                     u"<div xmlns=\"http://www.w3.org/1999/xhtml\">a<i>b</i> &lt;c</div>"_s)
        << one(u"ab <c"_s);
    QTest::newRow("a title inside a child of the item does not count")
        << rss(u"<item><source url=\"http://e.org/s\"><title>Source</title></source><image>"
               "<title>Image</title></image><dc:title xmlns:dc=\"http://purl.org/dc/elements/1.1/"
               "\">Dublin</dc:title><link>http://e.org/a</link></item>"_s)
        << one(u"Dublin"_s);
    QTest::newRow("dc:title, then media:title stand in; an empty own title counts as none")
        << rss(u"<item xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><title> </title><dc:title>"
               "DC</dc:title><link>http://e.org/a</link></item><item xmlns:m=\"http://search.yahoo"
               ".com/mrss/\"><m:group><m:title>Media</m:title></m:group><link>http://e.org/a"
               "</link></item>"_s)
        << QStringList{u"DC|http://e.org/a"_s, u"Media|http://e.org/a"_s};
    QTest::newRow("an item without any title is skipped")
        << rss(u"<item><link>http://e.org/x</link></item><item><title>&lt;b&gt;&lt;/b&gt;</title>"
               "</item><item><title>Kept</title><link>http://e.org/a</link></item>"_s)
        << one(u"Kept"_s);
    QTest::newRow("HTML entities and upper-case hex references outside CDATA")
        << rssTitle(u"&#X41;&#x42;&#67;&nbsp;caf&eacute; &hellip; &copy;"_s)
        << one(u"ABC café … ©"_s);
    QTest::newRow("characters XML forbids are blanks, wherever they stand in the text")
        << rss(u"<item><title>\u0001a\u000Bb\uFFFEc\u0008</title><link>http://e.org/a\u0002"
               "</link></item>"_s)
        << one(u"a b c"_s);
    QTest::newRow("a stray ampersand and an unknown entity stand for themselves")
        << rssTitle(u"AT&T &bogus; &#xZZ; &#0;"_s) << one(u"AT&T &bogus; &#xZZ; \uFFFD"_s);
}

void TestFeedReader::titles() {
    QFETCH(QString, xml);
    const FeedContent content = readText(xml);
    QCOMPARE(content.error, QString());
    QTEST(itemsOf(content), "items");
}

void TestFeedReader::links_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("link");

    const auto rssItem = [](const QString &children) {
        return rss(u"<item><title>T</title>"_s + children + u"</item>"_s);
    };
    const auto atomEntry = [](const QString &children) {
        return atom(u"<entry><title>T</title>"_s + children + u"</entry>"_s);
    };
    QTest::newRow("RSS link before guid")
        << rssItem(u"<guid>http://e.org/g</guid><link>http://e.org/l</link>"_s)
        << u"http://e.org/l"_s;
    QTest::newRow("RSS permalink guid")
        << rssItem(u"<guid isPermaLink=\"true\">https://e.org/g</guid>"_s) << u"https://e.org/g"_s;
    QTest::newRow("RSS guid that is no permalink")
        << rssItem(u"<guid isPermaLink=\"false\">http://e.org/g</guid>"_s) << QString();
    QTest::newRow("RSS empty link: the guid stands in")
        << rssItem(u"<link> </link><guid>http://e.org/g</guid>"_s) << u"http://e.org/g"_s;
    QTest::newRow("RSS atom:link is another namespace's")
        << rssItem(
               u"<atom:link xmlns:atom=\"http://www.w3.org/2005/Atom\" href=\"http://e.org/x\"/>"_s)
        << QString();
    QTest::newRow("Atom: the alternate link wins over an earlier one")
        << atomEntry(u"<link rel=\"self\" href=\"http://e.org/self\"/><link rel=\"alternate\" "
                     "href=\"http://e.org/alt\"/>"_s)
        << u"http://e.org/alt"_s;
    QTest::newRow("Atom: a link without rel is alternate")
        << atomEntry(
               u"<link rel=\"enclosure\" href=\"http://e.org/e\"/><link href=\"http://e.org/n\"/>"_s)
        << u"http://e.org/n"_s;
    QTest::newRow("Atom: else the first link with an href")
        << atomEntry(u"<link rel=\"related\" href=\"http://e.org/r\"/><link rel=\"enclosure\" "
                     "href=\"http://e.org/e\"/>"_s)
        << u"http://e.org/r"_s;
    QTest::newRow("Atom: a link's text as its address")
        << atomEntry(u"<link>http://e.org/text</link>"_s) << u"http://e.org/text"_s;
    QTest::newRow("only http and https are kept")
        << rssItem(u"<link>javascript:alert(1)</link><guid>ftp://e.org/f</guid>"_s) << QString();
    QTest::newRow("a non-web alternate gives way to a web one")
        << atomEntry(u"<link href=\"mailto:a@e.org\"/><link href=\"http://e.org/w\"/>"_s)
        << u"http://e.org/w"_s;
    QTest::newRow("a link longer than 8 KiB is none")
        << rssItem(u"<link>http://e.org/"_s + QString(9000, u'a') + u"</link>"_s) << QString();
    QTest::newRow("nested xml:base compose")
        << u"<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:base=\"http://b.org/a/\"><entry "
           "xml:base=\"b/\"><title>T</title><link xml:base=\"c/\" href=\"d.html?x=1&amp;y=2\"/>"
           "</entry></feed>"_s
        << u"http://b.org/a/b/c/d.html?x=1&y=2"_s;
    QTest::newRow("a relative link without bases: the final URL")
        << rssItem(u"<link>../story/1</link>"_s) << u"http://example.org/story/1"_s;
}

void TestFeedReader::links() {
    QFETCH(QString, xml);
    const FeedContent content = readText(xml);
    QCOMPARE(content.error, QString());
    QCOMPARE(content.items.size(), 1);
    QTEST(content.items[0].link, "link");
}

void TestFeedReader::bases_data() {
    QTest::addColumn<QByteArray>("contentLocation");
    QTest::addColumn<QString>("xmlBase");
    QTest::addColumn<QString>("link");

    QTest::newRow("final URL") << QByteArray() << QString() << u"http://example.org/feeds/a"_s;
    QTest::newRow("Content-Location over the final URL")
        << QByteArray("http://cdn.example.net/x/feed") << QString()
        << u"http://cdn.example.net/x/a"_s;
    QTest::newRow("relative Content-Location")
        << QByteArray("/v2/feed.xml") << QString() << u"http://example.org/v2/a"_s;
    QTest::newRow("xml:base over Content-Location")
        << QByteArray("http://cdn.example.net/x/") << u"https://base.example.com/y/"_s
        << u"https://base.example.com/y/a"_s;
    QTest::newRow("relative xml:base against Content-Location")
        << QByteArray("http://cdn.example.net/x/") << u"y/"_s << u"http://cdn.example.net/x/y/a"_s;
    QTest::newRow("a non-web Content-Location is ignored")
        << QByteArray("file:///etc/") << QString() << u"http://example.org/feeds/a"_s;
}

void TestFeedReader::bases() {
    QFETCH(QByteArray, contentLocation);
    QFETCH(QString, xmlBase);
    const QString base = xmlBase.isEmpty() ? QString() : u" xml:base=\""_s + xmlBase + u'"';
    const FeedContent content =
        readText(u"<rss><channel"_s + base +
                     u"><item><title>T</title><link>a</link></item></channel></rss>"_s,
                 {}, contentLocation);
    QCOMPARE(itemsOf(content).size(), 1);
    QTEST(content.items[0].link, "link");
}

void TestFeedReader::faults_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("items");

    const QString two = u"<item><title>A</title><link>http://e.org/a</link></item>"
                        "<item><title>B</title><link>http://e.org/b</link></item>"_s;
    const QStringList kept{u"A|http://e.org/a"_s, u"B|http://e.org/b"_s};
    QTest::newRow("breaks off inside an item")
        << u"<rss><channel>"_s + two + u"<item><title>C</title><li"_s << kept;
    QTest::newRow("malformed after two items")
        << u"<rss><channel>"_s + two + u"<item><title>C</link></item></channel></rss>"_s << kept;
    QTest::newRow("not a feed") << u"<html><body><p>portal</p></body></html>"_s << QStringList();
    QTest::newRow("not XML") << u"plain text, no markup"_s << QStringList();
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("billion laughs")
        << u"<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"lol\"><!ENTITY b "
           "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
           "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;"
           "&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;"
           "&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;"
           "&h;&h;&h;&h;&h;\">]><rss><channel><item><title>&i;</title></item></channel></rss>"_s
        << QStringList();
    QTest::newRow("external entity") << u"<!DOCTYPE rss [<!ENTITY xxe SYSTEM "
                                        u"\"file:///etc/passwd\">]><rss><channel><item><title>"
                                        "Leak &xxe;</title></item></channel></rss>"_s
                                     << QStringList();
    QTest::newRow("external parameter entity")
        << u"<!DOCTYPE rss [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/x.dtd\"> %p;]><rss><channel>"
           "<item><title>T</title></item></channel></rss>"_s
        << QStringList();
    QTest::newRow("nested beyond any feed")
        << u"<rss><channel>"_s + two + QString(u"<x>"_s).repeated(5000) << kept;
}

void TestFeedReader::faults() {
    QFETCH(QString, xml);
    const FeedContent content = readText(xml);
    QTEST(itemsOf(content), "items");
    QVERIFY(!content.error.isEmpty());
    QVERIFY(!content.error.contains(u"root:"_s)); // nothing of a local file is ever read
}

void TestFeedReader::itemCap() {
    QString items;
    for (int i = 1; i <= 250; ++i)
        items += u"<item><title>Item %1</title><link>http://e.org/%1</link></item>"_s.arg(i);
    const FeedContent content = readText(rss(items));
    QCOMPARE(content.items.size(), FeedReader::MaxItems);
    QCOMPARE(content.items.front().title, u"Item 1"_s);
    QCOMPARE(content.items.back().title, u"Item 200"_s);
    QCOMPARE(content.error, QString());
}

// Read marks match titles, so a title too long to hold must be cut the same way each time.
void TestFeedReader::longTitleCutTheSameEveryTime() {
    QString title;
    for (int i = 0; i < 1000; ++i)
        title += u"word%1 \U0001F600 "_s.arg(i);
    const QString xml = rss(u"<item><title>"_s + title + u"</title></item>"_s);
    const FeedContent first = readText(xml);
    const FeedContent again = readText(u"<!-- fetched later -->"_s + xml);
    QCOMPARE(first.items.size(), 1);
    const QString held = first.items[0].title;
    QVERIFY(held.size() <= 2000 && held.size() > 1900);
    QVERIFY(title.startsWith(held));
    QVERIFY(!held.back().isHighSurrogate());
    QCOMPARE(again.items[0].title, held);
}

QTEST_APPLESS_MAIN(TestFeedReader)
#include "tst_feedreader.moc"
