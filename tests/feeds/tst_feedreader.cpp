/*
 * Feeds whole documents through the reader and checks the FeedContent that comes out: feed title
 * and site link, and each item's title, link, read key, summary and date. Most tests take a table
 * of XML texts, pass each through readText() and compare the result, often flattened to title and
 * link joined by a bar. Sound feeds must leave the error empty; the faults table wants an error
 * together with the items read before it. The last tests build long inputs to hold the reader to
 * its limits on items and title length.
 */
#include "feedfixtures.h"
#include "feeds/feedreader.h"
#include "net/reasontext.h"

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
    // Qt Test finds a table by the test's name with _data added. This forwarder lets the second
    // test run over the same rows, so a new row in links_data() must hold for untitled items too.
    void linksOfUntitledItems_data() { links_data(); }
    void linksOfUntitledItems();
    void untitled_data();
    void untitled();
    void untitledKeepsItsSummaryAsTheTip();
    void bases_data();
    void bases();
    void faults_data();
    void faults();
    void details_data();
    void details();
    void itemCap_data();
    void itemCap();
    void readingStopsAtTheCap();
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
    // XML itself does not define eacute, and the only DTD named here is an outside one, yet the
    // title must come out with its accent. The logo's title and link, nested in the channel, must
    // not pass for the channel's own.
    QTest::newRow("RSS 0.91 with its public DTD")
        << u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE rss PUBLIC \"-//Netscape "
           "Communications//DTD RSS 0.91//EN\"\n \"http://my.netscape.com/publish/formats/"
           "rss-0.91.dtd\">\n<rss version=\"0.91\"><channel><title>Old</title><image><title>Logo"
           "</title><url>http://e.org/l.gif</url><link>http://e.org/</link></image><item><title>"
           "Caf&eacute;</title><link>http://e.org/c</link></item></channel></rss>"_s
        << u"Old"_s << QStringList{u"Café|http://e.org/c"_s};
    // In RDF the items are siblings of the channel, not children. The image and textinput elements
    // have a title and a link as well, so the shape of an element does not make it an item; its
    // name does.
    QTest::newRow("RSS 0.90: items beside the channel, the image is no item")
        << u"<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
           "xmlns=\"http://my.netscape.com/rdf/simple/0.9/\"><channel><title>Ninety</title><link>"
           "http://e.org/</link></channel><image><title>Logo</title><link>http://e.org/</link>"
           "</image><item><title>A</title><link>http://e.org/a</link></item>"
           "<textinput><title>Search</title><link>http://e.org/s</link></textinput></rdf:RDF>"_s
        << u"Ninety"_s << QStringList{u"A|http://e.org/a"_s};
    // No element here is in a default namespace, so names have to be matched by namespace and not
    // as they are spelled. The list of resources inside the channel makes no items of its own.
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
    // The feed's title is decoded twice: XML turns the source into an ampersand reference, and the
    // html type has that read once more, which leaves a bare ampersand.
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
    // The second foreign title has no prefix at all; its own xmlns attribute moves it out of the
    // feed's namespace. A check for a colon in the name would take it for the item's title.
    QTest::newRow("elements of other namespaces do not count")
        << u"<rss xmlns:x=\"urn:other\"><channel><x:title>No</x:title><title>Yes</title><item>"
           "<x:title>Foreign</x:title><title xmlns=\"urn:other\">Foreign too</title><title>Own"
           "</title><link>http://e.org/o</link></item></channel></rss>"_s
        << u"Yes"_s << QStringList{u"Own|http://e.org/o"_s};
}

void TestFeedReader::families() {
    QFETCH(QString, xml);
    const FeedContent content = readText(xml);
    QCOMPARE(ReasonText::english(content.error), QString());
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
    // The link is the same in every row built this way, since only the title is in question.
    const auto one = [](const QString &title) { return QStringList{title + u"|http://e.org/a"_s}; };
    // The characters stand raw in the XML here, not escaped, and a strict parser would reject
    // them. The reader has to take them as text and go on.
    QTest::newRow("a \"<\" that opens no tag stands for itself")
        << rssTitle(u"1 < 2 <= 3"_s) << one(u"1 < 2 <= 3"_s);

    // Two layers come off. XML decoding yields markup around Big and an ampersand reference before
    // more; reading that as HTML drops the b tags and decodes the reference.
    QTest::newRow("RSS: escaped markup removed, double escaping decoded")
        << rssTitle(u"&lt;b&gt;Big&lt;/b&gt; news &amp;amp; more"_s) << one(u"Big news & more"_s);
    QTest::newRow("RSS: CDATA, script and style dropped")
        << rssTitle(u"<![CDATA[<script>alert('x')</script>Hi <style>p{}</style>there]]>"_s)
        << one(u"Hi there"_s);
    // After XML decoding the less-than is followed by a blank in one place and by a digit in the
    // other, and neither can begin a tag name.
    QTest::newRow("RSS: a less-than that opens no tag stays")
        << rssTitle(u"x &lt; y &amp;&amp; 3&lt;4"_s) << one(u"x < y && 3<4"_s);
    // A no-break space counts as a blank here: at the end of the title it is trimmed away with its
    // neighbours.
    QTest::newRow("RSS: blanks, tabs and line breaks fold")
        << rssTitle(u"\n  Two\t\tlines\r\n here &nbsp; "_s) << one(u"Two lines here"_s);
    // The end of a paragraph and a br each put a blank between words, while em adds nothing. So
    // one and two stay apart, and the three pieces of example close up.
    QTest::newRow("RSS: line-breaking tags separate words, inline ones do not")
        << rssTitle(u"&lt;p&gt;one&lt;/p&gt;&lt;p&gt;two&lt;br/&gt;ex&lt;em&gt;am&lt;/em&gt;ple"_s)
        << one(u"one two example"_s);
    QTest::newRow("Atom text keeps a literal tag")
        << atomTitle(u"type=\"text\""_s, u" a &lt;b&gt;  c "_s) << one(u"a <b> c"_s);
    // One XML decoding leaves the seven letters and signs of an entity reference, and it stays so.
    // Reading the title as HTML would turn it into a letter.
    QTest::newRow("Atom without type is text")
        << atomTitle({}, u"&amp;eacute;"_s) << one(u"&eacute;"_s);
    QTest::newRow("Atom html") << atomTitle(u"type=\"html\""_s,
                                            u"a &lt;b&gt;bold&lt;/b&gt; &amp;eacute;"_s)
                               << one(u"a bold é"_s);
    // The markup is made of real child elements here, so their text is gathered. The escaped z in
    // angle brackets is already plain text once XML has decoded it and must not be stripped as a
    // tag.
    QTest::newRow("Atom xhtml: text of the elements, without script and style")
        << atomTitle(u"type=\"xhtml\""_s,
                     u"<div xmlns=\"http://www.w3.org/1999/xhtml\">x <b>bold</b><script>evil()"
                     "</script><style>.a{}</style> y &lt;z&gt;</div>"_s)
        << one(u"x bold y <z>"_s);
    QTest::newRow("Atom 1.0: a type other than text, html or xhtml is text")
        << atomTitle(u"type=\"application/x-custom\""_s, u"SGVsbG8sIHdvcmxk &lt;i&gt;"_s)
        << one(u"SGVsbG8sIHdvcmxk <i>"_s);
    QTest::newRow("Atom 1.0: a mode attribute is no base64")
        << atomTitle(u"type=\"text/html\" mode=\"base64\""_s, u"PGI+SGk8L2I+"_s)
        << one(u"PGI+SGk8L2I+"_s);
    // The text begins with the very characters that the row above keeps as they are. In a feed
    // built by atom03() the mode counts: they are decoded first, and the result is then read as
    // HTML.
    QTest::newRow("Atom 0.3: mode base64")
        << atom03(u"<entry><title type=\"text/html\" mode=\"base64\">PGI+SGk8L2I+IHRoZXJl"
                  "</title><link href=\"http://e.org/a\"/></entry>"_s)
        << one(u"Hi there"_s);
    QTest::newRow("Atom 0.3: an unknown MIME type without a mode is text")
        << atom03(u"<entry><title type=\"application/x-custom\">SGk=</title><link "
                  "href=\"http://e.org/a\"/></entry>"_s)
        << one(u"SGk="_s);
    // The i element is inline, so its letter joins the one before it without a blank. The escaped
    // less-than stays as text.
    QTest::newRow("Atom 0.3: inline XHTML by MIME type")
        << atomTitle(u"type=\"application/xhtml+xml\" mode=\"xml\""_s,
                     u"<div xmlns=\"http://www.w3.org/1999/xhtml\">a<i>b</i> &lt;c</div>"_s)
        << one(u"ab <c"_s);
    // What counts is being a direct child of the item. The titles of source and image lie one
    // level deeper, while dc:title is a child and stands in.
    QTest::newRow("a title inside a child of the item does not count")
        << rss(u"<item><source url=\"http://e.org/s\"><title>Source</title></source><image>"
               "<title>Image</title></image><dc:title xmlns:dc=\"http://purl.org/dc/elements/1.1/"
               "\">Dublin</dc:title><link>http://e.org/a</link></item>"_s)
        << one(u"Dublin"_s);
    // The first item has a title of one blank, which must not block the fallback to dc:title. In
    // the second the media title is found although it lies inside a group.
    QTest::newRow("dc:title, then media:title stand in; an empty own title counts as none")
        << rss(u"<item xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><title> </title><dc:title>"
               "DC</dc:title><link>http://e.org/a</link></item><item xmlns:m=\"http://search.yahoo"
               ".com/mrss/\"><m:group><m:title>Media</m:title></m:group><link>http://e.org/a"
               "</link></item>"_s)
        << QStringList{u"DC|http://e.org/a"_s, u"Media|http://e.org/a"_s};
    // Three items go in and two come out. The first is named by its link without the scheme. The
    // second has a title that is only empty markup and has no link, so nothing is left to show.
    QTest::newRow("an item without any title or text is its address; without a link too, none")
        << rss(u"<item><link>http://e.org/x</link></item><item><title>&lt;b&gt;&lt;/b&gt;</title>"
               "</item><item><title>Kept</title><link>http://e.org/a</link></item>"_s)
        << QStringList{u"e.org/x|http://e.org/x"_s, u"Kept|http://e.org/a"_s};
    // The reading in rt and the brackets in rp are dropped with their content, not just their
    // tags; otherwise the pronunciation would follow the word it explains.
    QTest::newRow("RSS ruby reads as its base text, in CDATA or escaped")
        << rss(u"<item><title><![CDATA[<ruby>東京<rt>とうきょう</rt></ruby>で雪]]></title><link>"
               "http://e.org/a</link></item><item><title>&lt;ruby&gt;新&lt;rp&gt;(&lt;/rp&gt;&lt;rt"
               "&gt;あたら&lt;/rt&gt;&lt;rp&gt;)&lt;/rp&gt;&lt;/ruby&gt;しい</title><link>"
               "http://e.org/a</link></item>"_s)
        << QStringList{u"東京で雪|http://e.org/a"_s, u"新しい|http://e.org/a"_s};
    // The rb element holds the base text, so unlike rt its content is kept.
    QTest::newRow("Atom html ruby")
        << atomTitle(
               u"type=\"html\""_s,
               u"&lt;ruby&gt;&lt;rb&gt;明日&lt;/rb&gt;&lt;rt&gt;あした&lt;/rt&gt;&lt;/ruby&gt;"
               "の天気"_s)
        << one(u"明日の天気"_s);
    QTest::newRow("Atom xhtml ruby")
        << atomTitle(u"type=\"xhtml\""_s,
                     u"<div xmlns=\"http://www.w3.org/1999/xhtml\"><ruby>東京<rp>(</rp><rt>"
                     "とうきょう</rt><rp>)</rp></ruby>で雪</div>"_s)
        << one(u"東京で雪"_s);
    // RSS does not say whether a title is text or HTML. A word in angle brackets that names no
    // HTML element is therefore taken as the author's text.
    QTest::newRow("RSS: words that look like tags stay")
        << rssTitle(u"std::execution と &lt;T&gt; を解説"_s)
        << one(u"std::execution と <T> を解説"_s);
    // The ampersand is no sign that the title is HTML: the T in brackets must survive beside it.
    QTest::newRow("RSS: a type parameter beside an ampersand stays")
        << rssTitle(u"&lt;T&gt;と&amp;で迷わない TypeScript 型パズル入門"_s)
        << one(u"<T>と&で迷わない TypeScript 型パズル入門"_s);
    // HTML has a link element, so removing tags by a match with HTML's names that ignores case
    // would lose the last word of this title.
    QTest::newRow("RSS: in CDATA too, and a component named like an element")
        << rssTitle(u"<![CDATA[<hazard_pointer> と Next.js の <Link>]]>"_s)
        << one(u"<hazard_pointer> と Next.js の <Link>"_s);
    QTest::newRow("RSS: real inline markup is removed")
        << rssTitle(u"&lt;b&gt;新刊&lt;/b&gt; &lt;i&gt;C++&lt;/i&gt; 入門"_s)
        << one(u"新刊 C++ 入門"_s);
    QTest::newRow("dc:title: a word that looks like a tag stays")
        << rss(u"<item xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Option&lt;T&gt;"
               "</dc:title><link>http://e.org/a</link></item>"_s)
        << one(u"Option<T>"_s);
    // With type html the feed itself says that the title is markup, so the unknown T tag goes,
    // unlike in the RSS rows above, and the blank before it is trimmed.
    QTest::newRow("Atom text keeps a word that looks like a tag, Atom html removes it")
        << atom(u"<entry><title>std::execution と &lt;T&gt;</title><link href=\"http://e.org/a\"/>"
                "</entry><entry><title type=\"html\">&lt;b&gt;新刊&lt;/b&gt; &lt;T&gt;</title>"
                "<link href=\"http://e.org/a\"/></entry>"_s)
        << QStringList{u"std::execution と <T>|http://e.org/a"_s, u"新刊|http://e.org/a"_s};
    // XML accepts only a small x in a hexadecimal reference and defines neither hellip nor copy. A
    // strict parser would stop at any of these.
    QTest::newRow("HTML entities and upper-case hex references outside CDATA")
        << rssTitle(u"&#X41;&#x42;&#67;&nbsp;caf&eacute; &hellip; &copy;"_s)
        << one(u"ABC café … ©"_s);
    // Letters on both sides of a removed character close up with no blank between them. The link
    // loses its trailing control character too, or it would not match the expected address.
    QTest::newRow("characters XML forbids are removed, wherever they stand in the text")
        << rss(u"<item><title>\u0001a\u000Bb\uFFFEc\u0008 ab\u0001cd</title><link>"
               "http://e.org/a\u0002</link></item>"_s)
        << one(u"abc abcd"_s);
    QTest::newRow("NUL is removed like the others")
        << rss(u"<item><title>ab"_s + QChar(0) + u"cd</title><link>http://e.org/a</link></item>"_s)
        << one(u"abcd"_s);
    // The reference to character zero gives the replacement character, whereas a raw NUL, in the
    // row above, simply vanishes. References that name nothing stay exactly as written.
    QTest::newRow("a stray ampersand and an unknown entity stand for themselves")
        << rssTitle(u"AT&T &bogus; &#xZZ; &#0;"_s) << one(u"AT&T &bogus; &#xZZ; \uFFFD"_s);
}

void TestFeedReader::titles() {
    QFETCH(QString, xml);
    const FeedContent content = readText(xml);
    QCOMPARE(ReasonText::english(content.error), QString());
    QTEST(itemsOf(content), "items");
}

void TestFeedReader::links_data() {
    QTest::addColumn<QString>("xml");
    // An empty link means that no address in the row may be taken for the article's.
    QTest::addColumn<QString>("link");

    const auto rssItem = [](const QString &children) {
        return rss(u"<item><title>T</title>"_s + children + u"</item>"_s);
    };
    const auto atomEntry = [](const QString &children) {
        return atom(u"<entry><title>T</title>"_s + children + u"</entry>"_s);
    };
    // The guid comes first in the item, so the choice goes by rank and not by order.
    QTest::newRow("RSS link before guid")
        << rssItem(u"<guid>http://e.org/g</guid><link>http://e.org/l</link>"_s)
        << u"http://e.org/l"_s;
    QTest::newRow("RSS permalink guid")
        << rssItem(u"<guid isPermaLink=\"true\">https://e.org/g</guid>"_s) << u"https://e.org/g"_s;
    QTest::newRow("RSS guid that is no permalink")
        << rssItem(u"<guid isPermaLink=\"false\">http://e.org/g</guid>"_s) << QString();
    // The guid has no isPermaLink attribute, which in RSS means true. The blank link must count as
    // missing for it to get its turn.
    QTest::newRow("RSS empty link: the guid stands in")
        << rssItem(u"<link> </link><guid>http://e.org/g</guid>"_s) << u"http://e.org/g"_s;
    QTest::newRow("RSS atom:link is another namespace's")
        << rssItem(
               u"<atom:link xmlns:atom=\"http://www.w3.org/2005/Atom\" href=\"http://e.org/x\"/>"_s)
        << QString();
    // The self link is earlier, so taking the first link found would point the headline at the
    // feed.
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
    // Resolved like a relative link, abc123 would become /feeds/abc123 on the feed's host, an
    // address that the feed never gave.
    QTest::newRow("RSS: a permalink guid that is no address is an identifier, never resolved")
        << rssItem(u"<guid>abc123</guid>"_s) << QString();
    QTest::newRow("RSS: a permalink guid before a related link")
        << rssItem(u"<link rel=\"related\" href=\"http://e.org/r\"/><guid>http://e.org/g</guid>"_s)
        << u"http://e.org/g"_s;
    QTest::newRow("Atom: an enclosure is never the article")
        << atomEntry(u"<link rel=\"enclosure\" type=\"audio/mpeg\" href=\"http://e.org/a.mp3\"/>"_s)
        << QString();
    // These relations lead to the feed, its comments, its editing address or another page of it,
    // so no link is better than one of them. The long form of enclosure must be recognised as the
    // short one is.
    QTest::newRow("Atom: nor self, replies, edit or paging, in either spelling")
        << atomEntry(u"<link rel=\"self\" href=\"http://e.org/s\"/><link rel=\"replies\" "
                     "href=\"http://e.org/c\"/><link rel=\"edit\" href=\"http://e.org/e\"/><link "
                     "rel=\"next\" href=\"http://e.org/n\"/><link rel=\"http://www.iana.org/"
                     "assignments/relation/enclosure\" href=\"http://e.org/x.mp3\"/>"_s)
        << QString();
    QTest::newRow("Atom: via after alternate")
        << atomEntry(u"<link rel=\"via\" href=\"http://e.org/v\"/><link rel=\"alternate\" "
                     "href=\"http://e.org/a\"/>"_s)
        << u"http://e.org/a"_s;
    // The order of choice covers unknown relations too: shortlink comes first in the entry and
    // still loses to related.
    QTest::newRow("Atom: a relation not known here comes after related")
        << atomEntry(u"<link rel=\"shortlink\" href=\"http://e.org/s\"/><link rel=\"related\" "
                     "href=\"http://e.org/r\"/>"_s)
        << u"http://e.org/r"_s;
    QTest::newRow("Atom: a link's text as its address")
        << atomEntry(u"<link>http://e.org/text</link>"_s) << u"http://e.org/text"_s;
    // Both candidates are refused, so the row ends without a link; falling back to the guid does
    // not loosen the rule on schemes.
    QTest::newRow("only http and https are kept")
        << rssItem(u"<link>javascript:alert(1)</link><guid>ftp://e.org/f</guid>"_s) << QString();
    // Both links are alternates. The scheme has to be checked while choosing, since checking the
    // chosen one afterwards would leave the entry with no link.
    QTest::newRow("a non-web alternate gives way to a web one")
        << atomEntry(u"<link href=\"mailto:a@e.org\"/><link href=\"http://e.org/w\"/>"_s)
        << u"http://e.org/w"_s;
    // The address has 9013 characters, above the 8192 of the limit. It is dropped whole, as a
    // shortened address would lead somewhere else.
    QTest::newRow("a link longer than 8 KiB is none")
        << rssItem(u"<link>http://e.org/"_s + QString(9000, u'a') + u"</link>"_s) << QString();
    // Each base is resolved against the one outside it: /a/, then /a/b/, then /a/b/c/, and the
    // href last. The reference in its query is decoded to a plain ampersand.
    QTest::newRow("nested xml:base compose")
        << u"<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:base=\"http://b.org/a/\"><entry "
           "xml:base=\"b/\"><title>T</title><link xml:base=\"c/\" href=\"d.html?x=1&amp;y=2\"/>"
           "</entry></feed>"_s
        << u"http://b.org/a/b/c/d.html?x=1&y=2"_s;
    // The feed was fetched from under /feeds/, so going one level up gives /story/1 at the root of
    // the host.
    QTest::newRow("a relative link without bases: the final URL")
        << rssItem(u"<link>../story/1</link>"_s) << u"http://example.org/story/1"_s;
}

void TestFeedReader::links() {
    QFETCH(QString, xml);
    const FeedContent content = readText(xml);
    QCOMPARE(ReasonText::english(content.error), QString());
    // QCOMPARE leaves the test when it fails, so the access by index below is reached only with an
    // item there.
    QCOMPARE(content.items.size(), 1);
    QTEST(content.items[0].link, "link");
}

// The same links on items without a title: the link is found as for any item and names the
// headline's read mark; an item left without a link has nothing to show and is left out.
void TestFeedReader::linksOfUntitledItems() {
    QFETCH(QString, xml);
    QFETCH(QString, link);
    // The rows all write this exact title, so the replacement finds it in each. The feed's own
    // title stays, since the wrappers call it Channel or Feed. A row that spelled its title
    // otherwise would slip through with it.
    xml.replace(u"<title>T</title>"_s, QString());
    const FeedContent content = readText(xml);
    QCOMPARE(ReasonText::english(content.error), QString());
    QCOMPARE(content.items.size(), link.isEmpty() ? 0 : 1);
    // An item left out must still be counted, so the two expectations always add up to the single
    // item of the row.
    QCOMPARE(content.withoutText, link.isEmpty() ? 1 : 0);
    if (link.isEmpty())
        return;
    QCOMPARE(content.items[0].link, link);
    QCOMPARE(content.items[0].readKey, link);
    QVERIFY(!content.items[0].title.isEmpty());
}

// Items without a title of their own: what stands in, what keys the read mark, what is left out.
void TestFeedReader::untitled_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("headlines"); // "title|link|readKey"
    QTest::addColumn<int>("withoutText");

    // The placeholder stands twice, in the address and in the visible text, and one arg() call
    // fills both. The hash sign and the span are inline, so they join into one word.
    const QString hashtag = u"&lt;a href=\"https://social.example/tags/%1\" class=\"mention "
                            "hashtag\" rel=\"tag\"&gt;#&lt;span&gt;%1&lt;/span&gt;&lt;/a&gt;"_s;
    // Each item falls back further than the last: to its description, to the description of its
    // picture, then to its link without the scheme. In the first, the three spans of the photo
    // link join without blanks, so the whole address is readable again even though parts of it are
    // marked invisible.
    QTest::newRow("a microblog's RSS feed")
        << u"<rss version=\"2.0\" xmlns:media=\"http://search.yahoo.com/mrss/\"><channel><title>"
           "かそう</title><link>https://social.example/@kasou</link><item><guid "
           "isPermaLink=\"true\">"
           "https://social.example/@kasou/111</guid><link>https://social.example/@kasou/111</link>"
           "<pubDate>Sat, 02 Jan 2027 09:00:00 +0000</pubDate><description>&lt;p&gt;初雪です "_s +
               hashtag.arg(u"雪"_s) + u" "_s + hashtag.arg(u"冬"_s) +
               u"&lt;/p&gt;&lt;p&gt;写真: &lt;a href=\"https://photos.example/snow/2027/first\" "
               "rel=\"nofollow\"&gt;&lt;span class=\"invisible\"&gt;https://&lt;/span&gt;&lt;"
               "span class=\"ellipsis\"&gt;photos.example/snow/20&lt;/span&gt;&lt;span class=\""
               "invisible\"&gt;27/first&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</description></item>"
               "<item><guid>https://social.example/@kasou/112</guid><media:content url=\"https://"
               "social.example/m/1.jpg\" medium=\"image\"><media:description type=\"plain\">"
               "雪の積もった公園</media:description></media:content></item><item><link>"
               "https://social.example/@kasou/113</link></item></channel></rss>"_s
        << QStringList{u"初雪です #雪 #冬 写真: https://photos.example/snow/2027/first|"
                       "https://social.example/@kasou/111|https://social.example/@kasou/111"_s,
                       u"雪の積もった公園|https://social.example/@kasou/112|"
                       "https://social.example/@kasou/112"_s,
                       u"social.example/@kasou/113|https://social.example/@kasou/113|"
                       "https://social.example/@kasou/113"_s}
        << 0;
    // Four entries give three headlines. The first has a summary, which wins over the content. The
    // second has no link, so its id keys the read mark. The third has an id alone, which is
    // nothing to show, and is counted. The fourth has empty markup for a title and is named by its
    // address.
    QTest::newRow("Atom entries without titles")
        << atom(u"<entry><id>tag:e.org,2027:1</id><link href=\"http://e.org/1\"/><summary>Short "
                "note</summary><content>Longer body</content></entry><entry><id>tag:e.org,2027:2"
                "</id><content type=\"html\">&lt;p&gt;Only &lt;b&gt;content&lt;/b&gt;&lt;/p&gt;"
                "</content></entry><entry><id>tag:e.org,2027:3</id></entry><entry><title type="
                "\"html\">&lt;b&gt;&lt;/b&gt;</title><link href=\"http://e.org/4\"/></entry>"_s)
        << QStringList{u"Short note|http://e.org/1|http://e.org/1"_s,
                       u"Only content||tag:e.org,2027:2"_s,
                       u"e.org/4|http://e.org/4|http://e.org/4"_s}
        << 1;
    QTest::newRow("Atom 0.3 entry without a title")
        << atom03(u"<entry><id>tag:old,1</id><link rel=\"alternate\" href=\"http://e.org/o\"/>"
                  "<summary type=\"text/html\" mode=\"escaped\">&lt;i&gt;Old&lt;/i&gt; note"
                  "</summary></entry>"_s)
        << QStringList{u"Old note|http://e.org/o|http://e.org/o"_s} << 0;
    QTest::newRow("RSS 1.0 item without a title")
        << u"<r:RDF xmlns:r=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
           u"xmlns=\"http://purl.org/"
           "rss/1.0/\"><channel><title>One</title></channel><item r:about=\"http://e.org/1\"><link>"
           "http://e.org/1</link><description>RDF &amp;amp; more</description></item></r:RDF>"_s
        << QStringList{u"RDF & more|http://e.org/1|http://e.org/1"_s} << 0;
    // The text up to white has 99 characters. The next word would run to 107, past the limit of
    // 100, so the cut goes back to the blank before it.
    QTest::newRow("a long post cut at a word")
        << rss(u"<item><link>http://e.org/long</link><description>"_s +
               u"Snow fell on the quiet town overnight, and by morning every roof, road and "
               "garden lay under a white blanket that nobody had expected.</description></item>"_s)
        << QStringList{u"Snow fell on the quiet town overnight, and by morning every roof, road "
                       "and garden lay under a white…|http://e.org/long|http://e.org/long"_s}
        << 0;
    // The phrase has 9 characters, so twelve of them make 108, and left(120) takes all of it. With
    // no blank to go back to, the cut falls at exactly 100. The guid is no permalink: it gives no
    // link but still keys the read mark.
    QTest::newRow("a Japanese post cut at a character")
        << rss(u"<item><guid isPermaLink=\"false\">post-9</guid><description>"_s +
               u"今朝は一面の雪景色"_s.repeated(12).left(120) + u"</description></item>"_s)
        << QStringList{u"今朝は一面の雪景色"_s.repeated(12).left(100) + u"…||post-9"_s} << 0;
    // The first item has nothing but an identifier, and the description of the second holds only a
    // line break. The item that is kept has a title of its own, so its read key is empty.
    QTest::newRow("items without any text or link are left out, and counted")
        << rss(u"<item><guid isPermaLink=\"false\">x</guid></item><item><description> &lt;br/&gt;"
               "</description></item><item><title>Kept</title><link>http://e.org/k</link>"
               "</item>"_s)
        << QStringList{u"Kept|http://e.org/k|"_s} << 2;
    // The empty part after the last bar is the read key. It is filled only for items whose
    // headline was made from something else.
    QTest::newRow("a title of its own, or a dc:title, keys by the title")
        << rss(u"<item xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>DC</dc:title>"
               "<description>Text</description><link>http://e.org/d</link></item>"_s)
        << QStringList{u"DC|http://e.org/d|"_s} << 0;
}

void TestFeedReader::untitled() {
    QFETCH(QString, xml);
    const FeedContent content = readText(xml);
    QCOMPARE(ReasonText::english(content.error), QString());
    QStringList headlines;
    for (const FeedItem &item : content.items)
        headlines << item.title + u'|' + item.link + u'|' + item.readKey;
    // The three parts are joined into one string so that a mismatch shows the whole headline at
    // once.
    QTEST(headlines, "headlines");
    // The cast matches the type of the column, which QTEST needs to compare the two.
    QTEST(int(content.withoutText), "withoutText");
}

// The headline is cut for the ticker; the tip still has the summary as long as it is held.
void TestFeedReader::untitledKeepsItsSummaryAsTheTip() {
    // Eighty pairs of a character and a blank, less the last blank, make 159 characters: too long
    // for a headline of 100 and short enough for a summary of 200.
    const QString post = u"雪 "_s.repeated(80).trimmed();
    const FeedContent content = readText(rss(u"<item><link>http://e.org/p</link><description>"_s +
                                             post + u"</description></item>"_s));
    QCOMPARE(content.items.size(), 1);
    QCOMPARE(content.items[0].summary, post);
    // The hundredth character is a blank, which is dropped at the cut, so 99 characters stand
    // before the ellipsis.
    QCOMPARE(content.items[0].title, post.left(99) + u"…"_s);
}

void TestFeedReader::bases_data() {
    QTest::addColumn<QByteArray>("contentLocation");
    QTest::addColumn<QString>("xmlBase");
    QTest::addColumn<QString>("link");

    // With nothing else given, the link a replaces the last part of the final URL's path, which
    // gives /feeds/a.
    QTest::newRow("final URL") << QByteArray() << QString() << u"http://example.org/feeds/a"_s;
    QTest::newRow("Content-Location over the final URL")
        << QByteArray("http://cdn.example.net/x/feed") << QString()
        << u"http://cdn.example.net/x/a"_s;
    // Two steps: the header is resolved against the final URL, giving /v2/feed.xml, and the link
    // then against that, giving /v2/a.
    QTest::newRow("relative Content-Location")
        << QByteArray("/v2/feed.xml") << QString() << u"http://example.org/v2/a"_s;
    QTest::newRow("xml:base over Content-Location")
        << QByteArray("http://cdn.example.net/x/") << u"https://base.example.com/y/"_s
        << u"https://base.example.com/y/a"_s;
    QTest::newRow("relative xml:base against Content-Location")
        << QByteArray("http://cdn.example.net/x/") << u"y/"_s << u"http://cdn.example.net/x/y/a"_s;
    // Were it taken as the base, the link would become a path on the local disk. Ignoring it
    // brings back the final URL.
    QTest::newRow("a non-web Content-Location is ignored")
        << QByteArray("file:///etc/") << QString() << u"http://example.org/feeds/a"_s;
}

void TestFeedReader::bases() {
    QFETCH(QByteArray, contentLocation);
    QFETCH(QString, xmlBase);
    // The attribute is left out altogether when the row has no base, so those rows do not depend
    // on how an empty xml:base is read.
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

    // Two whole items stand before the fault in the rows that use this text, and they must come
    // out whatever follows them.
    const QString two = u"<item><title>A</title><link>http://e.org/a</link></item>"
                        "<item><title>B</title><link>http://e.org/b</link></item>"_s;
    const QStringList kept{u"A|http://e.org/a"_s, u"B|http://e.org/b"_s};
    // The third item already has its title when the text ends, but it was never closed, so it does
    // not count.
    QTest::newRow("breaks off inside an item")
        << u"<rss><channel>"_s + two + u"<item><title>C</title><li"_s << kept;
    QTest::newRow("malformed after two items")
        << u"<rss><channel>"_s + two + u"<item><title>C</link></item></channel></rss>"_s << kept;
    QTest::newRow("not a feed") << u"<html><body><p>portal</p></body></html>"_s << QStringList();
    QTest::newRow("not XML") << u"plain text, no markup"_s << QStringList();
    QTest::newRow("empty") << QString() << QStringList();
    // Each entity holds ten of the one before. From b to i that is eight steps, so the single
    // reference in the title stands for a hundred million copies of three letters. The reader has
    // to give up instead of expanding it, and the item is lost.
    QTest::newRow("billion laughs")
        << u"<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"lol\"><!ENTITY b "
           "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
           "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;"
           "&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;"
           "&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;"
           "&h;&h;&h;&h;&h;\">]><rss><channel><item><title>&i;</title></item></channel></rss>"_s
        << QStringList();
    // Not even the word before the reference comes out: the item is not finished, so no headline
    // with a hole in it is shown.
    QTest::newRow("external entity") << u"<!DOCTYPE rss [<!ENTITY xxe SYSTEM "
                                        u"\"file:///etc/passwd\">]><rss><channel><item><title>"
                                        "Leak &xxe;</title></item></channel></rss>"_s
                                     << QStringList();
    // The reference stands in the DTD itself, ahead of every item, so the feed yields none
    // although the title refers to nothing.
    QTest::newRow("external parameter entity")
        << u"<!DOCTYPE rss [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/x.dtd\"> %p;]><rss><channel>"
           "<item><title>T</title></item></channel></rss>"_s
        << QStringList();
    // Five thousand open elements follow the two items. The reader must stop with an error, and
    // the items read earlier stay.
    QTest::newRow("nested beyond any feed")
        << u"<rss><channel>"_s + two + QString(u"<x>"_s).repeated(5000) << kept;
}

void TestFeedReader::faults() {
    QFETCH(QString, xml);
    const FeedContent content = readText(xml);
    QTEST(itemsOf(content), "items");
    // An error does not empty the content: the rows that break off late have both their items and
    // a reason.
    QVERIFY(!content.error.isEmpty());
    QVERIFY(!ReasonText::english(content.error)
                 .contains(u"root:"_s)); // nothing of a local file is ever read
}

// What a headline carries beside its title and link, and what the feed says of itself.
void TestFeedReader::details_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("feedTitle");
    QTest::addColumn<QString>("siteLink");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("published"); // ISO 8601 in UTC, or empty

    // The site link is relative and is resolved against the final URL. Ten o'clock at nine hours
    // ahead of UTC is one o'clock the same day.
    QTest::newRow("RSS: channel link, description as HTML, pubDate")
        << u"<rss><channel><title>C</title><link>/home</link><item><title>T</title><description>"
           "&lt;p&gt;First&lt;/p&gt; &lt;b&gt;second&lt;/b&gt;</description><pubDate>Sat, 19 Dec "
           "2026 10:00:00 +0900</pubDate></item></channel></rss>"_s
        << u"C"_s << u"http://example.org/home"_s << u"First second"_s << u"2026-12-19T01:00:00Z"_s;
    // Half past eight at nine hours ahead falls on the evening before in UTC, so the date changes
    // with the hour. Without a description, content:encoded gives the summary.
    QTest::newRow("RSS: dc:title of the channel, content:encoded, dc:date, no link")
        << u"<rss xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:content=\"http://purl.org/"
           "rss/1.0/modules/content/\"><channel><dc:title>Dublin</dc:title><item><title>T</title>"
           "<content:encoded><![CDATA[<div>Body <i>text</i></div>]]></content:encoded><dc:date>"
           "2026-12-20T08:30:00+09:00</dc:date></item></channel></rss>"_s
        << u"Dublin"_s << QString() << u"Body text"_s << u"2026-12-19T23:30:00Z"_s;
    // The day named is a Sunday, not a Monday; the date wins and the weekday is not held against
    // it. EST adds five hours, giving 15:00.
    QTest::newRow("RSS: a wrong weekday and a zone name")
        << rss(u"<item><title>T</title><pubDate>Mon, 20 Dec 2026 10:00 EST</pubDate></item>"_s)
        << u"Channel"_s << QString() << QString() << u"2026-12-20T15:00:00Z"_s;
    QTest::newRow("RSS: a date that names none is no date")
        << rss(u"<item><title>T</title><pubDate>yesterday</pubDate></item>"_s) << u"Channel"_s
        << QString() << QString() << QString();
    // In each pair the loser comes first: the self link before the site's, the content before the
    // summary, updated before published. Taking whatever comes first would fail on all three.
    QTest::newRow("Atom: alternate site link, summary over content, published over updated")
        << atom(u"<link rel=\"self\" href=\"http://e.org/feed\"/><link href=\"https://e.org/\"/>"
                "<entry><title>T</title><content>Long body</content><summary type=\"html\">"
                "&lt;b&gt;Short&lt;/b&gt;</summary><updated>2026-12-20T00:00:00Z</updated>"
                "<published>2026-12-18T00:00:00Z</published></entry>"_s)
        << u"Feed"_s << u"https://e.org/"_s << u"Short"_s << u"2026-12-18T00:00:00Z"_s;
    // The content's type is an image, so its characters are data and must not turn up as a
    // summary.
    QTest::newRow("Atom: content of another medium gives no summary")
        << atom(u"<entry><title>T</title><content type=\"image/png\">iVBORw0KGgo=</content>"
                "</entry>"_s)
        << u"Feed"_s << QString() << QString() << QString();
    // What a tip shows of a summary is all that is held of it: 200 characters, "…" where cut.
    const auto described = [](const QString &text) {
        return rss(u"<item><title>T</title><description>"_s + text + u"</description></item>"_s);
    };
    // One short of the limit of 200, so that what a row adds next falls right on the edge.
    const QString kept = QString(199, u'x');
    QTest::newRow("a summary of 200 characters is whole")
        << described(kept + u'y') << u"Channel"_s << QString() << kept + u'y' << QString();
    QTest::newRow("a longer summary is cut with an ellipsis")
        << described(QString(400, u'x')) << u"Channel"_s << QString() << QString(200, u'x') + u"…"_s
        << QString();
    // The clef takes two UTF-16 units, the 200th and the 201st. A plain cut at 200 would keep half
    // of it, so it goes entirely and 199 characters remain.
    QTest::newRow("a pair across the cut is left out whole")
        << described(kept + u"𝄞yy"_s) << u"Channel"_s << QString() << kept + u"…"_s << QString();
    // The letter is the 200th unit and its accent the 201st. Keeping the letter alone would change
    // it to a different one, so both go.
    QTest::newRow("a letter whose mark falls beyond the cut is left out with it")
        << described(kept + u"e\u0301zz"_s) << u"Channel"_s << QString() << kept + u"…"_s
        << QString();
    QTest::newRow("a blank before the cut goes")
        << described(kept + u" yy"_s) << u"Channel"_s << QString() << kept + u"…"_s << QString();
    const QString snow = u"雪"_s.repeated(199);
    QTest::newRow("Japanese text is cut at its limit")
        << described(snow.repeated(2)) << u"Channel"_s << QString() << snow + u"雪…"_s << QString();
    // The kana and its mark together are one voiced sound; without the mark it would read as
    // another syllable.
    QTest::newRow("a kana whose sound mark falls beyond the cut is left out with it")
        << described(snow + u"か\u3099い"_s) << u"Channel"_s << QString() << snow + u"…"_s
        << QString();
    // A full-width letter is one unit with no mark behind it, so it fills the 200th place and
    // stays.
    QTest::newRow("a full-width letter at the cut")
        << described(snow + u"Ａ。続き"_s) << u"Channel"_s << QString() << snow + u"Ａ…"_s
        << QString();
}

void TestFeedReader::details() {
    QFETCH(QString, xml);
    const FeedContent content = readText(xml);
    QCOMPARE(ReasonText::english(content.error), QString());
    QTEST(content.title, "feedTitle");
    QTEST(content.siteLink, "siteLink");
    QCOMPARE(content.items.size(), 1);
    QTEST(content.items[0].summary, "summary");
    const QDateTime published = content.items[0].published;
    // An invalid date is shown as an empty string, which is how the rows say that none is
    // expected.
    QTEST(published.isValid() ? published.toUTC().toString(Qt::ISODate) : QString(), "published");
    if (published.isValid()) // in UTC a date needs no block of its own on the heap
        QCOMPARE(published.timeSpec(), Qt::UTC);
}

void TestFeedReader::itemCap_data() {
    QTest::addColumn<int>("given");
    QTest::addColumn<bool>("moreItems");
    // The flag must stay off when the feed ends exactly at the limit: being full is not the same
    // as having left something out.
    QTest::newRow("as many as are held") << int(FeedReader::MaxItems) << false;
    QTest::newRow("more than are held: said") << int(FeedReader::MaxItems) + 50 << true;
}

void TestFeedReader::itemCap() {
    QFETCH(int, given);
    QString items;
    // Both placeholders take the same number, so each item has its own title and address and none
    // can pass for a repeat of another.
    for (int i = 1; i <= given; ++i)
        items += u"<item><title>Item %1</title><link>http://e.org/%1</link></item>"_s.arg(i);
    const FeedContent content = readText(rss(items));
    QCOMPARE(content.items.size(), FeedReader::MaxItems);
    QCOMPARE(content.items.front().title, u"Item 1"_s);
    // Written out as a number, this also pins the limit itself at 200, and it shows that the first
    // items of the feed are kept, not the last.
    QCOMPARE(content.items.back().title, u"Item 200"_s);
    QCOMPARE(ReasonText::english(content.error), QString());
    QTEST(content.moreItems, "moreItems");
}

// Items without links count against the cap like any other, and nothing after the last one kept
// is read: a fault there is never met.
void TestFeedReader::readingStopsAtTheCap() {
    QString items;
    for (int i = 1; i <= FeedReader::MaxItems + 50; ++i)
        items += u"<item><title>Status %1</title></item>"_s.arg(i);
    // The text ends in an item that is never closed, with raw opening brackets in its title.
    // Reading on to the end would report an error there, so the empty error below shows that the
    // reader stopped earlier.
    const FeedContent content = readText(u"<rss><channel>"_s + items + u"<item><title>&#0;<<"_s);
    QCOMPARE(content.items.size(), FeedReader::MaxItems);
    QCOMPARE(content.items.back().title, u"Status 200"_s);
    // A title is enough to be kept; an item without a link stays as a headline that leads nowhere.
    QCOMPARE(content.items.back().link, QString());
    QCOMPARE(ReasonText::english(content.error), QString());
}

// Read marks match titles, so a title too long to hold must be cut the same way each time.
void TestFeedReader::longTitleCutTheSameEveryTime() {
    QString title;
    // Each emoji takes two UTF-16 units, so a cut by length alone could fall in the middle of one.
    for (int i = 0; i < 1000; ++i)
        title += u"word%1 \U0001F600 "_s.arg(i);
    const QString xml = rss(u"<item><title>"_s + title + u"</title></item>"_s);
    const FeedContent first = readText(xml);
    // The comment in front moves everything after it. A cut that depended on where the title lies
    // in the input would give a different title here.
    const FeedContent again = readText(u"<!-- fetched later -->"_s + xml);
    QCOMPARE(first.items.size(), 1);
    const QString held = first.items[0].title;
    // The upper bound is the most that is held of a title; the lower one catches a cut that throws
    // away far more than it must.
    QVERIFY(held.size() <= 2000 && held.size() > 1900);
    QVERIFY(title.startsWith(held));
    // A high surrogate at the end would be the first half of an emoji whose second half was cut
    // off.
    QVERIFY(!held.back().isHighSurrogate());
    QCOMPARE(again.items[0].title, held);
}

QTEST_APPLESS_MAIN(TestFeedReader)
#include "tst_feedreader.moc"
