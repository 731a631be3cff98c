/*
 * Feeds JSON text through three stages: the reader that turns a document into items, the detection
 * that tells what kind of document an answer holds, and the source reading that ends in categories
 * or a failure. Small helpers wrap item text in a complete feed and flatten the items read into
 * one string each, so a row can state title, link, summary and read key together. Faults are made
 * by cutting or altering a whole feed, and the byte positions expected in the messages are
 * computed from that same text.
 */
#include "feeds/feeddetection.h"
#include "feeds/jsonfeedreader.h"
#include "feeds/sourcefailures.h"
#include "feeds/sourcereading.h"
#include "headlines/openheadline.h"
#include "net/pageloader.h"
#include "net/reasontext.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QUrl FinalUrl{u"https://example.org/feeds/feed.json"_s};
const QString V1 = u"https://jsonfeed.org/version/1"_s;
const QString V11 = u"https://jsonfeed.org/version/1.1"_s;

// A JSON Feed of this version with these items (JSON text, commas between them).
QByteArray feedOf(const QString &items, const QString &version = V11) {
    return (u"{\"version\": \""_s + version +
            u"\", \"title\": \"Blog\", \"home_page_url\": \"https://example.org/\", "
            "\"items\": ["_s +
            items + u"]}"_s)
        .toUtf8();
}

// The tests leave contentLocation empty, which makes FinalUrl the base for relative links.
FeedContent readOf(const QByteArray &body, const QByteArray &contentLocation = {}) {
    return JsonFeedReader::read(body, contentLocation, FinalUrl);
}

// Items as "title|link|summary|readKey".
QStringList itemsOf(const FeedContent &content) {
    // Empty fields still leave their separators, so "A|||" is an item with a title and nothing
    // else. The last field is filled just for items that came without a title.
    QStringList items;
    for (const FeedItem &item : content.items)
        items << item.title + u'|' + item.link + u'|' + item.summary + u'|' + item.readKey;
    return items;
}

// The brackets come on top of the root object, the items array and the item object. With 63 levels
// the document is 66 deep, past the 64 allowed. The final brace closes the item, and feedOf closes
// the rest.
QByteArray deeplyNested(int levels) {
    return feedOf(u"{\"id\": \"1\", \"title\": \"T\", \"_x\": "_s + QString(levels, u'[') +
                  QString(levels, u']') + u'}');
}

} // namespace

// JSON Feed through its reader: versions, links, the texts of items with and without a title,
// dates, the faults that fail a whole document, the item cap; and the road from an answer
// (any Content-Type) to a source's outcome.
class TestJsonFeedReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void items_data();
    void items();
    void textless();
    void dates();
    void faults_data();
    void faults();
    void itemCap();
    void detection_data();
    void detection();
    void outcomes_data();
    void outcomes();
};

void TestJsonFeedReader::items_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("items");

    const QString item = u"{\"id\": \"1\", \"title\": \"A\", \"url\": \"https://e.org/a\"}"_s;
    QTest::newRow("version 1") << feedOf(item, V1) << QStringList{u"A|https://e.org/a||"_s};
    QTest::newRow("version 1.1") << feedOf(item) << QStringList{u"A|https://e.org/a||"_s};
    // The version cannot be found by looking for its plain address near the start: here its
    // slashes are escaped and the items come before it.
    QTest::newRow("escaped slashes in the version, and it comes last")
        << (u"{\"items\": ["_s + item +
            u"], \"version\": \"https:\\/\\/jsonfeed.org\\/version\\/1\"}"_s)
               .toUtf8()
        << QStringList{u"A|https://e.org/a||"_s};
    // Tags and entities in a title stay as written, because the format defines it as plain text.
    // Just the line break and the blank after it fold into one blank.
    QTest::newRow("a title is plain text, taken as it is, blanks folded")
        << feedOf(u"{\"id\": \"1\", \"title\": \"<b>A</b> &amp;\\n B\", \"url\": \"/a\"}"_s)
        << QStringList{u"<b>A</b> &amp; B|https://example.org/a||"_s};
    QTest::newRow("external_url when there is no url")
        << feedOf(u"{\"id\": \"1\", \"title\": \"A\", \"external_url\": \"http://x.org/e\"}"_s)
        << QStringList{u"A|http://x.org/e||"_s};
    // A mailto address counts as no link, so external_url steps in. It is resolved like url:
    // "../e" climbs out of /feeds/.
    QTest::newRow("external_url when url is none the program opens")
        << feedOf(u"{\"id\": \"1\", \"title\": \"A\", \"url\": \"mailto:a@e.org\", "
                  "\"external_url\": \"../e\"}"_s)
        << QStringList{u"A|https://example.org/e||"_s};
    QTest::newRow("no link")
        << feedOf(u"{\"id\": \"1\", \"title\": \"A\", \"url\": \"javascript:x()\"}"_s)
        << QStringList{u"A|||"_s};
    QTest::newRow("a relative url against the feed's address")
        << feedOf(u"{\"id\": \"1\", \"title\": \"A\", \"url\": \"2026/a?x=1&y=2\"}"_s)
        << QStringList{u"A|https://example.org/feeds/2026/a?x=1&y=2||"_s};
    // The summary is plain text too and keeps its tags, unlike content_html, which loses its
    // markup and the script's content.
    QTest::newRow("the tooltip: summary first")
        << feedOf(u"{\"id\": \"1\", \"title\": \"A\", \"summary\": \"S <i>s</i>\", "
                  "\"content_text\": \"T\", \"content_html\": \"<p>H</p>\"}"_s)
        << QStringList{u"A||S <i>s</i>|"_s};
    QTest::newRow("the tooltip: else content_text")
        << feedOf(u"{\"id\": \"1\", \"title\": \"A\", \"content_text\": \"T  t\", "
                  "\"content_html\": \"<p>H</p>\"}"_s)
        << QStringList{u"A||T t|"_s};
    QTest::newRow("the tooltip: else content_html as plain text")
        << feedOf(u"{\"id\": \"1\", \"title\": \"A\", \"content_html\": "
                  "\"<p>H &amp; <b>h</b></p><script>x()</script>\"}"_s)
        << QStringList{u"A||H & h|"_s};
    // The text standing in for the title is also kept as the summary. The read key is the link
    // here, not the id, although both are present.
    QTest::newRow("no title: the summary, keyed by the link")
        << feedOf(u"{\"id\": \"7\", \"url\": \"https://e.org/7\", \"summary\": \"Short note\", "
                  "\"content_text\": \"Longer text\"}"_s)
        << QStringList{u"Short note|https://e.org/7|Short note|https://e.org/7"_s};
    // A title of blanks counts as missing. With no link to use, the id becomes the read key.
    QTest::newRow("no title: else content_text, keyed by the id without a link")
        << feedOf(u"{\"id\": \"tag:e.org,2026:7\", \"title\": \" \", \"content_text\": \"Hi\"}"_s)
        << QStringList{u"Hi||Hi|tag:e.org,2026:7"_s};
    // An id given as a number is accepted and becomes the text "42".
    QTest::newRow("no title: else content_html as plain text")
        << feedOf(u"{\"id\": 42, \"content_html\": \"<p>Just <em>this</em></p>\"}"_s)
        << QStringList{u"Just this||Just this|42"_s};
    // The title drops the scheme and decodes the percent signs, while the link and the read key
    // keep the encoded form. The summary stays empty, since a link is no text of the item.
    QTest::newRow("no title: else the link as a person reads it")
        << feedOf(u"{\"id\": \"8\", \"url\": \"https://e.org/%E6%97%A5%E8%A8%98/8\"}"_s)
        << QStringList{u"e.org/日記/8|https://e.org/%E6%97%A5%E8%A8%98/8||https://e.org/"
                       "%E6%97%A5%E8%A8%98/8"_s};
    // A wrong type is treated like an absent member and does not fail the item. The number, array
    // and object are passed over until content_text gives "C", and the id serves as key.
    QTest::newRow("members of other types are no text")
        << feedOf(u"{\"id\": \"1\", \"title\": 5, \"summary\": [\"x\"], \"url\": {}, "
                  "\"content_text\": \"C\"}"_s)
        << QStringList{u"C||C|1"_s};
}

// The error is compared first, so that a document that fails to read shows its reason and not just
// a differing list.
void TestJsonFeedReader::items() {
    QFETCH(QByteArray, body);
    const FeedContent content = readOf(body);
    QCOMPARE(ReasonText::english(content.error), QString());
    QTEST(itemsOf(content), "items");
    QCOMPARE(content.withoutText, 0);
}

// The feed's own title and site, and what is left out: only an item with no text and no link,
// which the reading counts.
void TestJsonFeedReader::textless() {
    // The three counted are the item with nothing but an id, the number 17, which is no object,
    // and the item whose ftp address is not accepted as a link. An image alone does not save an
    // item.
    const FeedContent content = readOf(
        feedOf(u"{\"id\": \"1\"}, {\"id\": \"2\", \"title\": \"B\"}, 17, "
               "{\"id\": \"3\", \"image\": \"https://e.org/i.png\", \"url\": \"ftp://e\"}"_s));
    QCOMPARE(content.title, u"Blog"_s);
    QCOMPARE(content.siteLink, u"https://example.org/"_s);
    QCOMPARE(itemsOf(content), QStringList{u"B|||"_s});
    QCOMPARE(content.withoutText, 3);
}

// The publication date wins over the modification date, which stands in when the first is absent.
// 10:00 at +09:00 is 01:00 UTC. An unreadable date such as "soon" leaves the date invalid but
// keeps the item.
void TestJsonFeedReader::dates() {
    const FeedContent content = readOf(
        feedOf(u"{\"id\": \"1\", \"title\": \"A\", \"date_published\": "
               "\"2026-12-20T10:00:00+09:00\", \"date_modified\": \"2026-12-21T00:00:00Z\"},"
               "{\"id\": \"2\", \"title\": \"B\", \"date_modified\": \"2026-12-21T00:00:00Z\"},"
               "{\"id\": \"3\", \"title\": \"C\", \"date_published\": \"soon\"}"_s));
    QCOMPARE(content.items.size(), 3);
    QCOMPARE(content.items[0].published,
             QDateTime::fromString(u"2026-12-20T01:00:00Z"_s, Qt::ISODate));
    QCOMPARE(content.items[1].published,
             QDateTime::fromString(u"2026-12-21T00:00:00Z"_s, Qt::ISODate));
    QVERIFY(!content.items[2].published.isValid());
}

// A document that says it is a JSON Feed but cannot be read gives nothing, and says why.
void TestJsonFeedReader::faults_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");

    const QByteArray whole = feedOf(u"{\"id\": \"1\", \"title\": \"A\"}, {\"id\": \"2\"}"_s);
    const QString cut = u"the feed breaks off after %1 bytes: the JSON Feed does not end"_s;
    // Keeps five bytes of the second item, which is {"id" without its colon. The first item is
    // complete by then, yet the document still has to give no items.
    const QByteArray inItem = whole.left(whole.indexOf("{\"id\": \"2") + 5);
    QTest::newRow("cut inside an item") << inItem << cut.arg(inItem.size());
    // Ends just after the A, before its closing quote. The count in the message is the length of
    // what arrived.
    const QByteArray inString = whole.left(whole.indexOf("\"A\"") + 2);
    QTest::newRow("cut inside a string") << inString << cut.arg(inString.size());
    // The stray comma is followed by the closing bracket of the items. The expected position is
    // one past that bracket's index.
    const QByteArray comma = feedOf(u"{\"id\": \"1\", \"title\": \"A\"},"_s);
    QTest::newRow("a comma too many")
        << comma
        << u"malformed feed at byte %1: object is missing after a comma (JSON Feed)"_s.arg(
               comma.lastIndexOf(']') + 1);
    // The first feed is complete in itself, so the fault lies at the byte where it ends, which is
    // its size.
    QTest::newRow("more after the end")
        << whole + "{}"
        << u"malformed feed at byte %1: garbage at the end of the document (JSON Feed)"_s.arg(
               whole.size());
    QTest::newRow("nested too deeply")
        << deeplyNested(63) << u"malformed feed: the JSON Feed nests deeper than 64 levels"_s;
    // The address has the form of a JSON Feed version, so the message names the version. The next
    // row's "1.1" is not such an address and gets the general message.
    QTest::newRow("a version to come")
        << feedOf(u"{\"id\": \"1\", \"title\": \"A\"}"_s, u"https://jsonfeed.org/version/2"_s)
        << u"not a feed: JSON Feed version https://jsonfeed.org/version/2 is not known"_s;
    QTest::newRow("a JSON document that is no feed")
        << QByteArray("{\"name\": \"package\", \"version\": \"1.1\"}")
        << u"not a feed: a JSON document without a JSON Feed version"_s;
}

void TestJsonFeedReader::faults() {
    QFETCH(QByteArray, body);
    const FeedContent content = readOf(body);
    QTEST(ReasonText::english(content.error), "error");
    QVERIFY(content.items.isEmpty());
}

// The loop makes one item more than the cap. Counting from 0, the last one kept is T199, so the
// cap is 200. Removing the extra item shows that moreItems stays false when the feed holds exactly
// the cap.
void TestJsonFeedReader::itemCap() {
    QStringList items;
    for (int i = 0; i < FeedReader::MaxItems + 1; ++i)
        items << u"{\"id\": \"%1\", \"title\": \"T%1\"}"_s.arg(i);
    const FeedContent content = readOf(feedOf(items.join(u',')));
    QCOMPARE(content.items.size(), FeedReader::MaxItems);
    QCOMPARE(content.items.last().title, u"T199"_s);
    QVERIFY(content.moreItems);
    items.removeLast();
    QVERIFY(!readOf(feedOf(items.join(u','))).moreItems);
}

// A JSON Feed is told by its version whatever the answer's Content-Type, even when it is cut.
void TestJsonFeedReader::detection_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("what");

    const int json = int(FeedFamily::Json);
    const int none = int(FeedFamily::None);
    const QByteArray feed = feedOf(u"{\"id\": \"1\", \"title\": \"A\"}"_s);
    QTest::newRow("application/feed+json")
        << feed << QByteArray("application/feed+json") << json << QString();
    QTest::newRow("application/json; charset")
        << feed << QByteArray("application/json; charset=utf-8") << json << QString();
    QTest::newRow("text/plain") << feed << QByteArray("text/plain") << json << QString();
    QTest::newRow("text/html, a byte-order mark and blanks")
        << "\xEF\xBB\xBF \r\n" + feed << QByteArray("text/html") << json << QString();
    // Sixty bytes end inside the feed's title, after the complete version, which is enough to
    // recognise it.
    QTest::newRow("cut") << feed.left(60) << QByteArray() << json << QString();
    // The version address is right but sits one object deeper. A version counts as the feed's own
    // at the top level.
    QTest::newRow("a JSON document of another kind")
        << QByteArray("{\"data\": {\"version\": \"https://jsonfeed.org/version/1\"}}")
        << QByteArray("application/json") << none << u"a JSON document, not a JSON Feed"_s;
    // This row and the next differ in how much text precedes the page. After 3000 bytes the HTML
    // is still found, after 40000 it is not, because the search covers just the first piece of the
    // body.
    QTest::newRow("text before an HTML page, in its first piece")
        << QByteArray(3000, 'x') + "<html><body/></html>" << QByteArray() << none
        << u"an HTML page"_s;
    QTest::newRow("text before an HTML page, past its first piece")
        << QByteArray(40000, 'x') + "<html><body/></html>" << QByteArray() << none
        << u"neither XML nor HTML"_s;
    // The family is none for a version that is not known, but the description still names it, so
    // the user learns more than that this is no feed.
    QTest::newRow("a version to come")
        << QByteArray("{\"version\": \"https://jsonfeed.org/version/2\"}") << QByteArray() << none
        << u"a JSON Feed of version https://jsonfeed.org/version/2, which is not known"_s;
}

void TestJsonFeedReader::detection() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    const FeedDetection::Detected detected = FeedDetection::detect(body, contentType);
    QTEST(int(detected.family), "family");
    QTEST(detected.what, "what");
}

// From an answer to a source's outcome: the category named by the feed's title, a failure in
// English for the command line and in Japanese for the tip.
void TestJsonFeedReader::outcomes_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("tip");

    // The second item has neither title nor link. It tests that its summary becomes the headline
    // and that its address falls back to the site.
    const QByteArray feed = feedOf(u"{\"id\": \"1\", \"title\": \"A\", \"url\": \"/a\"}, "
                                   "{\"id\": \"2\", \"summary\": \"B\"}"_s);
    QTest::newRow("a JSON Feed") << feed << u"Blog:A,B"_s << QString() << QString();
    // The last three bytes close the item, the items array and the feed, so the text ends inside
    // the second item.
    QTest::newRow("cut") << feed.left(feed.size() - 3) << QString()
                         << u"the feed breaks off after %1 bytes: the JSON Feed does not end"_s.arg(
                                feed.size() - 3)
                         << u"フィードが途中で切れています"_s;
    // A brace replaces the bracket that should close the items. It stands at size - 2, and the
    // expected position is one past it.
    QTest::newRow("malformed")
        << feed.left(feed.size() - 2) + "}}" << QString()
        << u"malformed feed at byte %1: missing value separator (JSON Feed)"_s.arg(feed.size() - 1)
        << u"フィードを読めません"_s;
    // An array at the top gets the same wording as arbitrary text, while the object in the next
    // row is called a JSON document.
    QTest::newRow("JSON, no feed")
        << QByteArray("[1, 2]") << QString() << u"not a feed (neither XML nor HTML)"_s
        << u"フィードではありません"_s;
    QTest::newRow("a JSON object, no feed")
        << QByteArray("{\"items\": []}") << QString()
        << u"not a feed (a JSON document, not a JSON Feed)"_s << u"フィードではありません"_s;
}

// The source is given without a name, so the category has to take the feed's title. A row with a
// failure text ends after comparing the failure and its tip, since the checks below need a
// category with two headlines.
void TestJsonFeedReader::outcomes() {
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);
    FetchResult result;
    result.bytes = body;
    result.contentType = "application/json";
    result.finalUrl = FinalUrl;
    const SourceOutcome outcome = SourceReading::read({QString(), FinalUrl.toString()}, result);
    QCOMPARE(ReasonText::english(outcome.failure), failure);
    if (!failure.isEmpty()) {
        QTEST(SourceFailures::tip(outcome.failure), "tip");
        return;
    }
    QVERIFY(outcome.isFeed);
    QCOMPARE(outcome.categories.size(), 1);
    QStringList titles;
    for (const CutHeadline &headline : outcome.categories[0].headlines)
        titles << headline.title;
    QTEST(outcome.categories[0].name + u':' + titles.join(u','), "category");
    QCOMPARE(outcome.categories[0].headlines[0].url, u"https://example.org/a"_s);
    // An item without a link opens the feed's site.
    QCOMPARE(outcome.categories[0].headlines[1].url, SiteTag::make(u"https://example.org/"_s));
}

QTEST_APPLESS_MAIN(TestJsonFeedReader)
#include "tst_jsonfeedreader.moc"
