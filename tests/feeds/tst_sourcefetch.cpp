/*
 * Exercises the way of a source list from HTTP answers to the headline tree, against a scripted
 * server on loopback. Most tests start a SourceFetch over a PageLoader, wait for its finished
 * signal, and merge the outcomes with SourceTree, often comparing them as one text made by
 * describe(). A fetcher remembers what it read, so tests of 304 answers, cut lists and Retry-After
 * run several rounds on the same fetcher, and a new fetcher starts with nothing kept. Others feed
 * hand-made categories to the merger and the tree builders directly. Time limits are set short, or
 * far out of reach, to decide which of them ends a fetch.
 */
#include "feeds/feedreader.h"
#include "feeds/retryafter.h"
#include "feeds/sourcecheck.h"
#include "feeds/sourcefailures.h"
#include "feeds/sourcefetch.h"
#include "feeds/sourcemerger.h"
#include "feeds/sourcetree.h"
#include "headlines/headlinetree.h"
#include "headlines/treebuilder.h"
#include "net/pageloader.h"
#include "net/reasontext.h"
#include "platform/clock.h"
#include "settings/settings.h"
#include "support/scriptedserver.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The longest a test waits for something that should happen, not a pause: the waits return as soon
// as it does. It has to stay well above the 300 ms time-outs and the 500 ms round deadline that
// some tests set.
constexpr int WaitMs = 10'000;

// The second link is relative and holds an escaped ampersand. A reader must undo the escape and
// resolve the link against the source's address, so it ends as /2?x=1&y=2 on the test server.
const QByteArray Rss = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Ch</title>"
                       "<item><title>A1</title><link>http://a.example/1</link></item>"
                       "<item><title>A2</title><link>/2?x=1&amp;y=2</link></item>"
                       "</channel></rss>";
const QByteArray Atom = "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Bee</title>"
                        "<entry><title>B1</title><link href=\"http://b.example/1\"/></entry>"
                        "</feed>";
// No title of its own: an unnamed source is named by its address's host.
const QByteArray Untitled = "<rss version=\"2.0\"><channel>"
                            "<item><title>C1</title><link>http://c.example/1</link></item>"
                            "</channel></rss>";
// Ends inside the second title, so just the first item is complete: a round over it shows A1 and
// nothing of A2.
const QByteArray Broken = "<rss version=\"2.0\"><channel><title>Ch</title>"
                          "<item><title>A1</title><link>http://a.example/1</link></item>"
                          "<item><title>A2</ti";
// Expands to no more than 64 letters, eight times eight. The source is expected to fail all the
// same, so the result does not hang on how large the expansion grows.
const QByteArray Laughs = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                          "<rss version=\"2.0\"><channel><item><title>&b;</title>"
                          "<link>http://a.example/1</link></item></channel></rss>";
// The first item's link is not an http or https address. The round expects its title beside the
// second one, so such a link does not cost the item its headline.
const QByteArray NoLinks = "<rss version=\"2.0\"><channel><title>Ch</title>"
                           "<item><title>script</title><link>javascript:alert(1)</link></item>"
                           "<item><title>kept</title><link>https://a.example/k</link></item>"
                           "</channel></rss>";
// An ordinary page, and a site's page that declares its feeds (relative to its <base>).
const QByteArray Page = "<!DOCTYPE html><html lang=en><head><title>Just a page</title></head>"
                        "<body><p>Nothing to read here.</p></body></html>";
// Tests several points of reading links: the stylesheet is passed over, "../atom" resolves against
// the base /feeds/ to /atom, "Alternate" matches despite its capital, and a type with a charset
// still counts. The named anchor in the body resembles a portal category but must not make this
// page a portal.
const QByteArray Site =
    "<!DOCTYPE html><html><head><title>A &amp; B site</title><base "
    "href=\"/feeds/\"><link rel=\"stylesheet\" href=\"s.css\"><link "
    "rel=\"alternate\" type=\"application/atom+xml\" href=\"../atom\"><link "
    "rel=\"Alternate\" type=\"application/rss+xml; charset=utf-8\" href=\"/rss\">"
    "</head><body><A name=x>no portal</A></body></html>";
// A front page in the portal's format (Shift_JIS is its default; these bytes are ASCII).
const QByteArray Portal = "<html><body><A name=Home>Home</A><a href=\"http://x/fc/h/1\">P1</a>"
                          "<A name=World>World</A><a href=\"/fc/w/1\">P2</a></body></html>";

// A JSON Feed; a site's programming interface, also JSON; sites that link to them.
const QByteArray JsonFeed = "{\"version\": \"https://jsonfeed.org/version/1.1\", \"title\": "
                            "\"Jay\", \"items\": [{\"id\": \"1\", \"title\": \"J1\", "
                            "\"url\": \"http://j.example/1\"}, {\"id\": \"2\", "
                            "\"summary\": \"Just a note\"}]}";
// Valid JSON without the version member that marks a JSON Feed, so it has to be told apart by its
// content: it is served with the same type that a feed may have.
const QByteArray Api = "{\"id\": 5, \"title\": {\"rendered\": \"Home\"}}";
// Both links have the general JSON type, and the first leads to the interface. A reader that
// stopped at the first link would find no feed here.
const QByteArray JsonSite =
    "<html><head><title>J site</title><link rel=alternate type=application/json href=/api>"
    "<link rel=alternate type=application/json href=/json></head><body></body></html>";
// The one declared link leads to JSON that is no feed, so following it must end in a failure and
// not in an empty source.
const QByteArray ApiSite =
    "<html><head><title>API site</title><link rel=alternate type=application/json href=/api>"
    "</head><body></body></html>";
// Declares the feed by its own media type, application/feed+json, and has no title, so the
// source's name has to come from the feed.
const QByteArray FeedJsonSite =
    "<html><head><link rel=alternate type=application/feed+json href=/json></head></html>";

// The extra headers are passed as raw header lines, and each line must bring its own \r\n, as the
// callers' do.
QByteArray ok(const QByteArray &body, const QByteArray &headers = {}) {
    return httpAnswer("200 OK", body, headers);
}

// A feed of n items titled prefix + i.
QByteArray rssOf(int n, const QByteArray &prefix) {
    // The channel has no title, so a source using it takes its name from the list or else from the
    // host. The callers here name it.
    QByteArray body = "<rss version=\"2.0\"><channel>";
    for (int i = 0; i < n; ++i) {
        const QByteArray number = QByteArray::number(i);
        // The number goes into both title and link, so no two items of one feed are alike:
        // rssOf(3, "s") gives s0, s1 and s2.
        body += "<item><title>" + prefix + number + "</title><link>http://e.org/" + prefix +
                number + "</link></item>";
    }
    return body + "</channel></rss>";
}

// A portal page of one category "B" with n headlines titled "b" + i.
QByteArray portalOf(int n) {
    // The anchor's name, B, becomes the category, whatever name the list gives the source. Tests
    // look the page up under that name.
    QByteArray page = "<html><body><A name=B>B</A>";
    for (int i = 0; i < n; ++i) {
        const QByteArray number = QByteArray::number(i);
        page += "<a href=\"/fc/b/" + number + "\">b" + number + "</a>";
    }
    // The closing tag matters: a portal page that ends without </html> is taken as cut short and
    // fails.
    return page + "</body></html>";
}

// A source that answers 304 to the ETag of what it serves now, and the whole feed otherwise.
QByteArray conditionally(const QByteArray &request, const QByteArray &etag,
                         const QByteArray &body) {
    // The quotes are part of an entity tag, so they are added here and callers pass the bare text.
    // The 304 carries the same tag as the full answer.
    const QByteArray header = "ETag: \"" + etag + "\"\r\n";
    // Looks for the whole tag up to the line's end, so the tag "1" is not mistaken for the
    // beginning of "10". A request without the header, or with an older tag, gets the full body.
    if (request.contains("If-None-Match: \"" + etag + "\"\r\n"))
        return httpAnswer("304 Not Modified", {}, header);
    return ok(body, header);
}

// The merged tree in one text: a line per category, "name:title|title", "!" after the name of
// a failed source.
QString describe(const MergedSources &merged) {
    // A failed source without headlines still gives a line, as "R!:". A name shared by an answered
    // source and a failed one gives one line with both signs, as "N!:A1|A2".
    QStringList lines;
    for (const CutCategory &category : merged.categories) {
        QStringList titles;
        for (const CutHeadline &headline : category.headlines)
            titles << headline.title;
        // Failures are looked up by category name, not by position in the list, which is why one
        // failed source marks the whole name.
        lines << category.name + (merged.failures.contains(category.name) ? u"!"_s : QString()) +
                     u':' + titles.join(u'|');
    }
    return lines.join(u'\n');
}

} // namespace

// Fetching a list of sources over loopback: outcomes in the list's order whatever the order of
// the answers, names shared by sources gathered, failed sources kept in place, conditional
// refresh, and never more than four fetches at a time.
class TestSourceFetch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    void rounds_data();
    void rounds();
    void checks_data();
    void checks();
    void reasons_data();
    void reasons();
    void portalLinksUseTheSourceHostAndPort();
    void conditionalRefresh();
    void aSitePageIsAskedInFull();
    void atMostFourAtATime();
    void aNewRoundDropsTheOld();
    void failedSourceInTheTree();
    void mergeStopsAtTheHeadlineCap();
    void roundEndsByItsDeadline();
    void progressCountsEachEntryOnce();
    void retryAfterHoldsTheNextTry();
    void waitAsked_data();
    void waitAsked();
    void cutPortalPageFails();
    // Runs after each test and each data row, also after a failed one. The Retry-After test
    // installs a clock that refers to its own local variable, which must not be called once that
    // test has returned.
    void cleanup() { Clock::setSource({}); }
    void mergerGivesBackWhatItTook();
    void aCutListIsFetchedAgainWhenThereIsRoom();
    void aTreeBuiltInSlicesIsTheSame();
    void aReadMarkMadeWhileTheTreeIsBuiltStays();
    void whatASourceLeavesOutIsInItsTip_data();
    void whatASourceLeavesOutIsInItsTip();

private:
    QList<SourceOutcome> fetch(SourceFetch &fetcher, const QList<FeedSource> &sources);
};

// Runs one round and gives its outcomes. A round that does not end in time gives an empty list, so
// callers compare the size before they index. The fetcher belongs to the caller, which lets later
// calls build on what earlier rounds kept.
QList<SourceOutcome> TestSourceFetch::fetch(SourceFetch &fetcher,
                                            const QList<FeedSource> &sources) {
    // The spy has to exist before start(), or an early signal would be lost. Its wait() counts
    // signals that arrive while it runs, so this also relies on finished coming from the event
    // loop and not from within start().
    QSignalSpy finished(&fetcher, &SourceFetch::finished);
    fetcher.start(sources);
    if (!finished.wait(WaitMs))
        return {};
    return finished.takeFirst().at(0).value<QList<SourceOutcome>>();
}

void TestSourceFetch::rounds_data() {
    // Each source: "name=path"; the path's answer is scripted below; "refused" is a closed port.
    QTest::addColumn<QStringList>("sources");
    // In the form of describe(): one line per category in tree order, "!" for a failure, then the
    // titles.
    QTest::addColumn<QString>("tree");
    QTest::addColumn<bool>("allFailed");
    QTest::addColumn<int>("fetches"); // the requests the server saw

    // Three ways to a name, in order of preference: the list's own, then the feed's title, and for
    // a feed without one the host of its address, here 127.0.0.1.
    QTest::newRow("names from the list, the feed, the host")
        << QStringList{u"ニュース=/rss"_s, u"=/atom"_s, u"=/untitled"_s}
        << u"ニュース:A1|A2\nBee:B1\n127.0.0.1:C1"_s << false << 3;
    // X stands first and third in the list. Its headlines gather at the first place, ahead of Y,
    // with those of the first source before those of the third.
    QTest::newRow("a shared name gathers under its first node")
        << QStringList{u"X=/rss"_s, u"Y=/atom"_s, u"X=/untitled"_s} << u"X:A1|A2|C1\nY:B1"_s
        << false << 3;
    QTest::newRow("a portal page gives its own categories")
        << QStringList{u"=/atom"_s, u"ignored=/portal"_s} << u"Bee:B1\nHome:P1\nWorld:P2"_s << false
        << 2;
    // The server sees two requests for three sources, because the refused one goes to a port where
    // nothing listens. Both failures keep a line, so the order of the list is the order of the
    // tree.
    QTest::newRow("failed sources keep their places")
        << QStringList{u"R=refused"_s, u"N=/rss"_s, u"=/missing"_s}
        << u"R!:\nN:A1|A2\n127.0.0.1!:"_s << false << 2;
    QTest::newRow("all failed") << QStringList{u"R=refused"_s, u"S=/missing"_s} << u"R!:\nS!:"_s
                                << true << 1;
    // No "!" follows the name: a feed that breaks off after a complete item counts as answered,
    // with what was read.
    QTest::newRow("a broken feed keeps the items before the fault")
        << QStringList{u"N=/broken"_s} << u"N:A1"_s << false << 1;
    QTest::newRow("an entity bomb is refused")
        << QStringList{u"N=/laughs"_s, u"M=/rss"_s} << u"N!:\nM:A1|A2"_s << false << 2;
    QTest::newRow("items without an address of their own are headlines too")
        << QStringList{u"N=/nolinks"_s} << u"N:script|kept"_s << false << 1;
    // The headlines of the source that answered stay, and the name is marked failed for the other
    // one. Neither result hides the other.
    QTest::newRow("a source named twice, failed once")
        << QStringList{u"N=/rss"_s, u"N=/missing"_s} << u"N!:A1|A2"_s << false << 2;
    QTest::newRow("an ordinary web page is a failed source")
        << QStringList{u"=/page"_s, u"N=/rss"_s} << u"127.0.0.1!:\nN:A1|A2"_s << false << 2;
    // Two requests for one source, the page and then /atom. The name is the feed's title, Bee, not
    // the title of the page that led to it.
    QTest::newRow("a site's page is read through the first feed it declares")
        << QStringList{u"=/site"_s} << u"Bee:B1"_s << false << 2;
    // Three entries share /rss and one request serves them. X is listed twice with that same
    // address, and its headlines appear once, not doubled; Z is another name, so it gets a full
    // copy.
    QTest::newRow("an address listed twice is fetched once, under each name")
        << QStringList{u"X=/rss"_s, u"Y=/atom"_s, u"Z=/rss"_s, u"X=/rss"_s}
        << u"X:A1|A2\nY:B1\nZ:A1|A2"_s << false << 2;
    // The scheme of the first and the length of the second, 13 + 9000 characters, rule them out
    // before a request is made. The one request counted is for /rss.
    QTest::newRow("an address the program does not fetch fails unfetched")
        << QStringList{u"F=ftp://127.0.0.1/feed"_s, u"L=http://e.org/"_s + QString(9000, u'a'),
                       u"N=/rss"_s}
        << u"F!:\nL!:\nN:A1|A2"_s << false << 1;
    QTest::newRow("a JSON Feed, named by its title; an item without a title is a headline too")
        << QStringList{u"=/json"_s} << u"Jay:J1|Just a note"_s << false << 1;
    // Unlike the XML feed that breaks off, a cut JSON document gives no headlines at all, so the
    // source fails.
    QTest::newRow("a cut JSON Feed fails")
        << QStringList{u"N=/cutjson"_s, u"M=/rss"_s} << u"N!:\nM:A1|A2"_s << false << 2;
    QTest::newRow("a site's page declares its JSON Feed")
        << QStringList{u"=/feedjsonsite"_s} << u"Jay:J1|Just a note"_s << false << 2;
    // Three requests: the page, /api, which turns out to be no feed, and then /json.
    QTest::newRow("a site's JSON links are followed until one is a JSON Feed")
        << QStringList{u"=/jsonsite"_s} << u"Jay:J1|Just a note"_s << false << 3;
    QTest::newRow("a site whose JSON links are no JSON Feed fails")
        << QStringList{u"=/apisite"_s} << u"127.0.0.1!:"_s << true << 2;
}

void TestSourceFetch::rounds() {
    QFETCH(QStringList, sources);
    QFETCH(QString, tree);
    QFETCH(bool, allFailed);
    QFETCH(int, fetches);

    // The scripts below cover the paths of the whole table, so a row may name whichever it needs.
    // The count of requests at the end is what shows that nothing was fetched twice or left out.
    ScriptedServer server;
    server.answer("/page", ok(Page, "Content-Type: text/html\r\n"));
    server.answer("/site", ok(Site, "Content-Type: text/html\r\n"));
    server.answer("/rss", ok(Rss, "Content-Type: application/rss+xml\r\n"));
    server.answer("/atom", ok(Atom));
    server.answer("/untitled", ok(Untitled));
    server.answer("/broken", ok(Broken));
    server.answer("/laughs", ok(Laughs));
    server.answer("/nolinks", ok(NoLinks));
    server.answer("/portal", ok(Portal, "Content-Type: text/html\r\n"));
    server.answer("/missing", httpAnswer("404 Not Found", "gone"));
    server.answer("/json", ok(JsonFeed, "Content-Type: application/json\r\n"));
    // 90 bytes end the document before its items, though the HTTP answer itself is complete: the
    // fault must be found by reading, not by the transfer.
    server.answer("/cutjson", ok(JsonFeed.left(90), "Content-Type: application/feed+json\r\n"));
    server.answer("/api", ok(Api, "Content-Type: application/json\r\n"));
    server.answer("/jsonsite", ok(JsonSite, "Content-Type: text/html\r\n"));
    server.answer("/apisite", ok(ApiSite, "Content-Type: text/html\r\n"));
    server.answer("/feedjsonsite", ok(FeedJsonSite, "Content-Type: text/html\r\n"));
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    // Port 0 lets the system choose a free port. The number has to be read before close(), since a
    // closed server reports 0, and once it is closed a connection to that port is refused at once
    // instead of timing out.
    const QString refused = u"http://127.0.0.1:%1/feed"_s.arg(closed.serverPort());
    closed.close();

    QList<FeedSource> list;
    for (const QString &source : sources) {
        // Everything after the first "=" counts as the path, so an address may hold further equals
        // signs. The name is the part before it and may be empty.
        const QString path = source.section(u'=', 1);
        // Three cases: the word "refused" becomes the closed port's address, a path is put on the
        // scripted server, and anything else, such as the ftp address, goes into the list
        // unchanged.
        const QString url = path == u"refused"      ? refused
                            : path.startsWith(u'/') ? server.url(path)
                                                    : path;
        list.append({source.section(u'=', 0, 0), url});
    }
    PageLoader loader;
    SourceFetch fetcher(loader);
    const QList<SourceOutcome> outcomes = fetch(fetcher, list);
    // Also guards the loop below: after a time-out the list of outcomes is empty, and indexing it
    // would fail.
    QCOMPARE(outcomes.size(), list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        QCOMPARE(outcomes[i].source, list[i]);
    // The outcomes must stand in the list's order before this step, because the order of
    // categories in the merged result comes from them and not from the order of the answers.
    const MergedSources merged = SourceTree::merged(outcomes);
    QCOMPARE(describe(merged), tree);
    QCOMPARE(merged.allFailed, allFailed);
    QCOMPARE(server.requests().size(), fetches);
}

// What an address to be added turns out to be.
void TestSourceFetch::checks_data() {
    // The rows give paths, and checks() puts the server's address before them, since its port is
    // not known when the table is made.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("feeds"); // paths
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("gone"); // the address is not to be added at all

    QTest::newRow("a feed is itself")
        << u"/atom"_s << QStringList{u"/atom"_s} << u"Bee"_s << true << false;
    // The declared feeds are listed in the page's order and are not narrowed to the first, unlike
    // a round, which reads just one. The title is the page's own, with &amp; decoded.
    QTest::newRow("a site's page names its feeds, first the first")
        << u"/site"_s << QStringList{u"/atom"_s, u"/rss"_s} << u"A & B site"_s << true << false;
    // The page does have a title, "Just a page", but without a feed none is reported. It did
    // answer, though, so the address is not treated as gone.
    QTest::newRow("a page without one")
        << u"/page"_s << QStringList() << QString() << true << false;
    QTest::newRow("a missing page") << u"/missing"_s << QStringList() << QString() << false << true;
    QTest::newRow("a page gone for good")
        << u"/removed"_s << QStringList() << QString() << false << true;
    // The same path holds a cut feed in the rounds, but here it is scripted as a status 500. Not
    // answered and yet not gone: 404 and 410 rule an address out, a server error does not.
    QTest::newRow("a server error may pass")
        << u"/broken"_s << QStringList() << QString() << false << false;
    QTest::newRow("a JSON Feed is itself")
        << u"/json"_s << QStringList{u"/json"_s} << u"Jay"_s << true << false;
    // /api is declared first and is missing from the result, so the JSON links are fetched and
    // examined before they are named. The title stays the page's, J site, and not the feed's, Jay.
    QTest::newRow("a site's page names the first of its JSON links that is a JSON Feed")
        << u"/jsonsite"_s << QStringList{u"/json"_s} << u"J site"_s << true << false;
    QTest::newRow("a site's page whose JSON links are no JSON Feed")
        << u"/apisite"_s << QStringList() << QString() << true << false;
}

void TestSourceFetch::checks() {
    QFETCH(QString, path);
    QFETCH(QStringList, feeds);
    ScriptedServer server;
    server.answer("/atom", ok(Atom));
    server.answer("/site", ok(Site, "Content-Type: text/html\r\n"));
    server.answer("/page", ok(Page, "Content-Type: text/html\r\n"));
    server.answer("/missing", httpAnswer("404 Not Found", "gone"));
    server.answer("/removed", httpAnswer("410 Gone", "gone"));
    server.answer("/broken", httpAnswer("500 Internal Server Error", "later"));
    server.answer("/json", ok(JsonFeed, "Content-Type: application/feed+json\r\n"));
    server.answer("/api", ok(Api, "Content-Type: application/json\r\n"));
    server.answer("/jsonsite", ok(JsonSite, "Content-Type: text/html\r\n"));
    server.answer("/apisite", ok(ApiSite, "Content-Type: text/html\r\n"));
    PageLoader loader;
    SourceCheck check(loader);
    // Empty until the callback runs, which tells "no result yet" from a result without feeds.
    std::optional<CheckedSource> checked;
    check.check(server.url(path), [&checked](const CheckedSource &c) { checked = c; });
    // Keeps the event loop turning, which the network needs, and ends the test at the limit, so
    // the result is not read below before it has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(checked.has_value(), WaitMs);
    QStringList expected;
    for (const QString &feed : feeds)
        expected << server.url(feed);
    QCOMPARE(checked->feeds, expected);
    QTEST(checked->title, "title");
    QTEST(checked->answered, "answered");
    QTEST(checked->isGone(), "gone");
    // A failure is given exactly when no feed was found. That includes pages that answered
    // properly, such as /page, so "answered" and "failure" are separate questions.
    QCOMPARE(checked->failure.isEmpty(), !feeds.isEmpty());
}

// Each failure tells why: in English for the command line, in a short Japanese tip in the tree.
void TestSourceFetch::reasons_data() {
    // The column holds the raw HTTP answer, status line and headers included, so a row can set the
    // body, the type, the encoding and the status alike.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("tip");

    QTest::newRow("an ordinary web page")
        << ok(Page, "Content-Type: text/html\r\n") << u"not a feed (an HTML page)"_s
        << u"フィードではありません"_s;
    QTest::newRow("an empty body")
        << ok({}) << u"not a feed (the body is empty)"_s << u"フィードではありません"_s;
    // The length is given because the bytes include a zero, at which a plain C string would end.
    QTest::newRow("random bytes") << ok(QByteArray("\x8f\x01\xfe\x7fzz\x00\x13", 8))
                                  << u"not a feed (neither XML nor HTML)"_s
                                  << u"フィードではありません"_s;
    // The text <rss></rss> with two bytes for each of its 11 characters, hence the length of 22.
    // Without the length it would end at the first zero byte.
    QTest::newRow("UTF-16 without a mark")
        << ok(QByteArray("<\0r\0s\0s\0>\0<\0/\0r\0s\0s\0>\0", 22))
        << u"not a feed (UTF-16 text without a byte-order mark)"_s << u"フィードではありません"_s;
    QTest::newRow("XML of another kind")
        << ok("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>")
        << u"not a feed (an XML document of root <svg>)"_s << u"フィードではありません"_s;
    QTest::newRow("an HTTP status")
        << httpAnswer("404 Not Found", "gone") << u"the server answered with HTTP status 404"_s
        << u"HTTP 404"_s;
    // Served as plain text and still recognised as a JSON Feed: the content decides, not the
    // declared type. The 90 in the text is the size of the cut body.
    QTest::newRow("a cut JSON Feed, served as text")
        << ok(JsonFeed.left(90), "Content-Type: text/plain\r\n")
        << u"the feed breaks off after 90 bytes: the JSON Feed does not end"_s
        << u"フィードが途中で切れています"_s;
    // Takes off the last brace and adds a comma and a brace, which makes the text one byte longer
    // than the sound feed. The parser notices the fault at that last brace, so the expected
    // position is the full size.
    const QByteArray extraComma = JsonFeed.left(JsonFeed.size() - 1) + ",}";
    QTest::newRow("a malformed JSON Feed")
        << ok(extraComma)
        << u"malformed feed at byte %1: object is missing after a comma (JSON Feed)"_s.arg(
               extraComma.size())
        << u"フィードを読めません"_s;
    QTest::newRow("JSON that is no feed")
        << ok(Api, "Content-Type: application/json\r\n")
        << u"not a feed (a JSON document, not a JSON Feed)"_s << u"フィードではありません"_s;
    // The server answered each of these: none of them may send the user to the network.
    const QByteArray gzipHeader("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // A complete header followed by bytes that are no compressed data: the fault lies in the
    // content, which is told apart from the next case, where the data is missing.
    QTest::newRow("a damaged gzip body")
        << ok(gzipHeader + "not deflated at all", "Content-Encoding: gzip\r\n")
        << u"the compressed page is damaged"_s << u"圧縮が壊れています"_s;
    // The header alone, with nothing after it, so the unpacker runs out of input before it meets
    // an error.
    QTest::newRow("a gzip body cut short")
        << ok(gzipHeader, "Content-Encoding: gzip\r\n")
        << u"the compressed page ends before its data does"_s << u"圧縮が途中で切れています"_s;
    QTest::newRow("304 to a plain request")
        << httpAnswer("304 Not Modified", {}) << u"the server answered 304 to a plain request"_s
        << u"サーバーの応答が不正です（304）"_s;
    // The 300 elements are not closed either, so the feed also breaks off. The depth is met first,
    // and it is the reason given.
    QTest::newRow("a feed nested too deeply")
        << ok("<rss version=\"2.0\"><channel>" + QByteArray("<x>").repeated(300))
        << u"the feed is nested too deeply"_s << u"フィードが深すぎます"_s;
    // The link leads back to the path the page was served from, so following it gives an HTML page
    // again. The test must end in a reason and not in a loop. The %1 is filled in by reasons(),
    // once the server's port is known.
    QTest::newRow("a page that names itself as its feed")
        << ok("<html><head><link rel=alternate type=application/rss+xml href=/source></head>"
              "<body></body></html>",
              "Content-Type: text/html\r\n")
        << u"not a feed (the page names %1 as its feed, which is none)"_s
        << u"ページが示す先はフィードではありません"_s;
}

// Each row runs with a fresh server, loader and fetcher, so the requests are plain ones, as the
// row with the 304 needs.
void TestSourceFetch::reasons() {
    QFETCH(QByteArray, answer);
    ScriptedServer server;
    server.answer("/source", answer);
    PageLoader loader;
    SourceFetch fetcher(loader);
    const QList<SourceOutcome> outcomes = fetch(fetcher, {{u"S"_s, server.url(u"/source"_s)}});
    QCOMPARE(outcomes.size(), 1);
    QFETCH(QString, reason);
    // A reason may name the source's address.
    if (reason.contains(u"%1"))
        reason = reason.arg(server.url(u"/source"_s));
    // The outcome carries the reason itself, while the merged result holds its finished tip under
    // the source's name. Checking both shows that the reason survives the merge.
    QCOMPARE(ReasonText::english(outcomes[0].failure), reason);
    QTEST(SourceTree::merged(outcomes).failures.value(u"S"_s), "tip");
}

void TestSourceFetch::portalLinksUseTheSourceHostAndPort() {
    ScriptedServer server;
    server.answer("/news/front", ok(Portal));
    server.answer("/rss", ok(Rss));
    PageLoader loader;
    SourceFetch fetcher(loader);
    const QList<SourceOutcome> outcomes =
        fetch(fetcher, {{QString(), server.url(u"/news/front"_s)}, {QString(), server.url()}});
    QCOMPARE(outcomes.size(), 2);
    const QString base = u"http://127.0.0.1:%1"_s.arg(server.serverPort());
    QCOMPARE(outcomes[0].categories.size(), 2);
    QCOMPARE(outcomes[0].categories[0].headlines[0].url, base + u"/fc/h/1"_s);
    QCOMPARE(outcomes[0].categories[1].headlines[0].url, base + u"/fc/w/1"_s);
    QVERIFY(outcomes[1].failed()); // "/" is not scripted: status 500
}

void TestSourceFetch::conditionalRefresh() {
    ScriptedServer server;
    // Both validators are sent, because the second round is expected to return both of them, word
    // for word.
    server.answer("/rss",
                  ok(Rss, "ETag: \"v1\"\r\nLast-Modified: Sun, 20 Dec 2026 09:00:00 GMT\r\n"));
    server.answer("/atom", ok(Atom)); // no validators: never asked conditionally
    PageLoader loader;
    SourceFetch fetcher(loader);
    const QList<FeedSource> sources{{u"N"_s, server.url(u"/rss"_s)},
                                    {QString(), server.url(u"/atom"_s)}};
    // The fetcher now holds the items of both sources. The round below rests on this one, so the
    // two must use the same fetcher.
    const QString first = describe(SourceTree::merged(fetch(fetcher, sources)));
    QCOMPARE(first, u"N:A1|A2\nBee:B1"_s);
    for (const QByteArray &request : server.requests())
        QVERIFY(!request.contains("If-None-Match") && !request.contains("If-Modified-Since"));

    // From here on /rss gives no body at all. If A1 and A2 still appear, they come from what the
    // first round kept.
    server.answer("/rss", httpAnswer("304 Not Modified", {}, "ETag: \"v1\"\r\n"));
    const qsizetype before = server.requests().size();
    // Renamed in the list since: the items of the 304 come under the new name.
    const QList<FeedSource> renamed{{u"M"_s, sources[0].url}, sources[1]};
    // What is kept belongs to the address and not to the name: the old items come back under M,
    // and nothing is left under N.
    QCOMPARE(describe(SourceTree::merged(fetch(fetcher, renamed))), u"M:A1|A2\nBee:B1"_s);
    const QList<QByteArray> requests = server.requests().mid(before);
    QCOMPARE(requests.size(), 2);
    // The two requests may arrive in either order, so the path tells them apart. Comparing with
    // rss checks both ways: /rss must carry the headers, and /atom, which sent no validators, must
    // not.
    for (const QByteArray &request : requests) {
        const bool rss = request.startsWith("GET /rss ");
        QCOMPARE(request.contains("If-None-Match: \"v1\"\r\n"), rss);
        QCOMPARE(request.contains("If-Modified-Since: Sun, 20 Dec 2026 09:00:00 GMT\r\n"), rss);
    }

    // A 304 that answers no earlier request of this run is no answer.
    PageLoader other;
    // Its loader and its fetcher are new, so nothing is kept for this address and the request is a
    // plain one. The 304 then has no items to stand for.
    SourceFetch fresh(other);
    const QList<SourceOutcome> unasked = fetch(fresh, {sources[0]});
    QCOMPARE(unasked.size(), 1);
    QVERIFY(unasked[0].failed());
}

// A page read through its feed gives that feed again at the next round, never an empty 304.
void TestSourceFetch::aSitePageIsAskedInFull() {
    ScriptedServer server;
    // The page does offer an ETag. Sending it back could bring a 304 for the page, which says
    // nothing of whether the feed behind it has changed.
    server.answer("/site", ok(Site, "Content-Type: text/html\r\nETag: \"p1\"\r\n"));
    server.answer("/atom", ok(Atom));
    PageLoader loader;
    SourceFetch fetcher(loader);
    const QList<FeedSource> sources{{QString(), server.url(u"/site"_s)}};
    // Two rounds on one fetcher: the second is the one that could send the page's tag.
    for (int round = 0; round < 2; ++round)
        QCOMPARE(describe(SourceTree::merged(fetch(fetcher, sources))), u"Bee:B1"_s);
    for (const QByteArray &request : server.requests())
        QVERIFY(!request.contains("If-None-Match"));
}

void TestSourceFetch::atMostFourAtATime() {
    ScriptedServer server;
    // The server takes each request and then stays silent, so a slot is freed only by the loader's
    // time-out. That makes the number of requests seen equal to the number of slots in use.
    server.answerAll({}, ScriptedServer::Then::Stall);
    PageLoader loader;
    loader.setTimeout(300); // the stalled fetches end, so the rest can start
    SourceFetch fetcher(loader);
    QList<FeedSource> sources;
    for (int i = 0; i < 10; ++i)
        sources.append({QString(), server.url(u"/%1"_s.arg(i))});
    QSignalSpy finished(&fetcher, &SourceFetch::finished);
    fetcher.start(sources);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), SourceFetch::MaxParallel, WaitMs);
    // Gives a fifth request time to show itself. The pause must stay shorter than the 300 ms
    // time-out, after which the next sources start rightly.
    QTest::qWait(100);
    QCOMPARE(server.requests().size(), SourceFetch::MaxParallel);
    // With four slots the ten sources go in groups of 4, 4 and 2, each ended by its time-out, so
    // the round takes about 900 ms.
    QVERIFY(finished.wait(WaitMs));
    QCOMPARE(server.requests().size(), 10);
    const auto outcomes = finished.takeFirst().at(0).value<QList<SourceOutcome>>();
    QCOMPARE(outcomes.size(), 10);
    QVERIFY(SourceTree::merged(outcomes).allFailed);
}

void TestSourceFetch::aNewRoundDropsTheOld() {
    ScriptedServer server;
    server.answer("/stall", {}, ScriptedServer::Then::Stall);
    server.answer("/rss", ok(Rss));
    PageLoader loader;
    loader.setTimeout(300);
    SourceFetch fetcher(loader);
    QSignalSpy finished(&fetcher, &SourceFetch::finished);
    fetcher.start({{u"old"_s, server.url(u"/stall"_s)}});
    // Waits until the old request has reached the server. Otherwise the second start() might
    // replace a round that had not yet asked anything.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, WaitMs);
    fetcher.start({{u"new"_s, server.url(u"/rss"_s)}});
    QVERIFY(finished.wait(WaitMs));
    QCOMPARE(describe(SourceTree::merged(finished.takeFirst().at(0).value<QList<SourceOutcome>>())),
             u"new:A1|A2"_s);
    // One second is more than three times the 300 ms time-out, so the old fetch would have ended
    // within it. A second finished signal here would hand the old list to a window that shows the
    // new one.
    QVERIFY(!finished.wait(1000)); // the old round's time-out reports nothing
    QVERIFY(!fetcher.isRunning());

    // Cancelled before the event loop runs again, so the answer cannot have been read. The round
    // must end without a finished signal, and isRunning() must say so at once.
    fetcher.start({{u"again"_s, server.url(u"/rss"_s)}});
    fetcher.cancel();
    QVERIFY(!fetcher.isRunning());
    QVERIFY(!finished.wait(1000));
}

void TestSourceFetch::failedSourceInTheTree() {
    ScriptedServer server;
    server.answer("/rss", ok(Rss));
    server.answer("/missing", httpAnswer("404 Not Found", {}));
    PageLoader loader;
    SourceFetch fetcher(loader);
    // The third name holds an HTML entity and an invisible direction mark, so the text that is
    // shown differs from the name it is stored under.
    const auto outcomes = fetch(fetcher, {{u"N"_s, server.url(u"/rss"_s)},
                                          {u"Gone"_s, server.url(u"/missing"_s)},
                                          {u"Lost&amp;\u202E"_s, server.url(u"/missing"_s)}});
    HeadlineTree tree;
    Settings settings;
    const SplitResult result = SourceTree::build(SourceTree::merged(outcomes), settings, tree);
    QCOMPARE(result.NewsCount, 2);
    // A name shown in another form than its text is shown failed too.
    const TreeNode *lost = tree.node(u"Lost&amp;\u202E"_s);
    QVERIFY(lost);
    QCOMPARE(HeadlineTree::shownText(*lost), u"Lost&（取得できませんでした）"_s);
    const TreeNode *failed = tree.node(u"Gone"_s);
    QVERIFY(failed);
    QCOMPARE(failed->Text, u"Gone（取得できませんでした）"_s);
    QVERIFY2(failed->ToolTip.contains(u"404"_s), qPrintable(failed->ToolTip));
    // A failed source has a node but no children, so the count of headlines above stays at the two
    // of N.
    QVERIFY(failed->children.empty());
    // Headlines are numbered from 1 across the tree, so this is A2. Its relative address has
    // become one on the test server, with a plain "&".
    QCOMPARE(tree.headline(2)->Tag, server.url(u"/2?x=1&y=2"_s));
    QCOMPARE(tree.headline(2)->Parent->Text, u"N"_s);
}

// The first source nearly fills the tree; the next one's list is cut where the tree is full, and
// the first one's own list is left as its source holds it.
void TestSourceFetch::mergeStopsAtTheHeadlineCap() {
    const auto outcome = [](const QString &name, qsizetype headlines) {
        CutCategory category{name, {}};
        for (qsizetype i = 0; i < headlines; ++i)
            category.headlines.append({u"t%1"_s.arg(i), u"http://e.org/%1"_s.arg(i)});
        return SourceOutcome{{name, u"http://e.org/"_s + name}, {category}, {}, true, {}};
    };
    // One place is left after the first A, and B takes it with the first of its 3 headlines. The
    // second A would belong under the first node, but comes when nothing is left.
    const QList<SourceOutcome> outcomes{outcome(u"A"_s, MaxHeadlines - 1), outcome(u"B"_s, 3),
                                        outcome(u"A"_s, 2)};
    const MergedSources merged = SourceTree::merged(outcomes);
    QCOMPARE(merged.categories.size(), 2);
    QCOMPARE(merged.categories[0].headlines.size(), MaxHeadlines - 1);
    QCOMPARE(merged.categories[1].headlines.size(), 1);
    QCOMPARE(merged.categories[1].headlines[0].title, u"t0"_s);
    // The merge may hold the source's list without copying it. The outcome must keep its own
    // headlines, because the fetcher uses it again when a 304 comes.
    QCOMPARE(outcomes[0].categories[0].headlines.size(), MaxHeadlines - 1);
}

// Sources that never answer hold a round no longer than its deadline: those under way and those
// not yet asked fail saying so, an answer already in counts, and the next round has every slot.
void TestSourceFetch::roundEndsByItsDeadline() {
    ScriptedServer server;
    server.answer("/rss", ok(Rss));
    // The answer set for /rss still holds, and this one covers the other paths.
    server.answerAll({}, ScriptedServer::Then::Stall);
    PageLoader loader;
    // The loader's own limits are set to a minute, far beyond the round's 500 ms, so that the
    // round's deadline is what ends the silent fetches.
    loader.setTimeout(60'000);
    loader.setDeadline(60'000);
    SourceFetch fetcher(loader);
    fetcher.setRoundDeadline(500);
    QList<FeedSource> sources{{u"N"_s, server.url(u"/rss"_s)}};
    for (int i = 0; i < 6; ++i)
        sources.append({u"S%1"_s.arg(i), server.url(u"/never/%1"_s.arg(i))});
    const QList<SourceOutcome> outcomes = fetch(fetcher, sources);
    QCOMPARE(outcomes.size(), sources.size());
    QVERIFY(!outcomes[0].failed());
    QStringList failures;
    // Cuts each reason down to its first two words: the part before the colon, then the words up
    // to the second space. "not asked: the round of ..." gives "not asked", and the times in the
    // texts do not matter.
    for (const SourceOutcome &outcome : outcomes.mid(1))
        failures << ReasonText::english(outcome.failure).section(u':', 0, 0).section(u' ', 0, 1);
    // Four at a time: the rss and three silent ones first, one more when the rss is read.
    QCOMPARE(failures, QStringList({u"no answer"_s, u"no answer"_s, u"no answer"_s, u"no answer"_s,
                                    u"not asked"_s, u"not asked"_s}));

    const qsizetype before = server.requests().size();
    // Four silent sources, one for each slot. If the round before had not given its slots back,
    // fewer than four requests would arrive here.
    fetcher.start({{u"A"_s, server.url(u"/a"_s)},
                   {u"B"_s, server.url(u"/b"_s)},
                   {u"C"_s, server.url(u"/c"_s)},
                   {u"D"_s, server.url(u"/d"_s)}});
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size() - before, 4, WaitMs);
    // These fetches would hang until the loader's limit of a minute, so the round is dropped
    // rather than waited for.
    fetcher.cancel();
}

// How far a round is: each entry of the list once, whether it answered, failed, was refused,
// repeats an address or ran out of time; the count only grows, and ends at the round's size.
// A source cut at the tree's limit and asked again in full counts once too.
void TestSourceFetch::progressCountsEachEntryOnce() {
    ScriptedServer server;
    server.answer("/rss", ok(Rss));
    server.answerAll({}, ScriptedServer::Then::Stall);
    PageLoader loader;
    loader.setTimeout(60'000);
    loader.setDeadline(60'000);
    SourceFetch fetcher(loader);
    fetcher.setRoundDeadline(500);
    // One entry for each way to be done: answered, refused for its scheme, a repeat of the first
    // address, and two that run into the round's deadline.
    const QList<FeedSource> sources{{u"N"_s, server.url(u"/rss"_s)},
                                    {u"R"_s, u"ftp://a.example/feed"_s},
                                    {u"N2"_s, server.url(u"/rss"_s)},
                                    {u"S"_s, server.url(u"/never"_s)},
                                    {u"T"_s, server.url(u"/never/2"_s)}};
    QSignalSpy progressed(&fetcher, &SourceFetch::progressed);
    QCOMPARE(fetch(fetcher, sources).size(), sources.size());
    QVERIFY(!progressed.isEmpty());
    qsizetype last = 0;
    // A step carries how many entries are done and how many there are. Several may be finished in
    // one step, so the number of steps is not checked, only that the count rises each time.
    for (const QList<QVariant> &step : progressed) {
        QCOMPARE(step[1].value<qsizetype>(), sources.size());
        QVERIFY(step[0].value<qsizetype>() > last);
        last = step[0].value<qsizetype>();
    }
    QCOMPARE(last, sources.size());
    // The count can still be read from the fetcher after the round has ended.
    QCOMPARE(fetcher.answered(), sources.size());

    // Cut, then asked again in full when the source before it shrinks.
    int bigItems = int(MaxHeadlines) - 1;
    // The number of headlines is also the ETag. Changing bigItems therefore changes the page and
    // its tag together, and the next conditional request gets the full new page.
    server.answerPathBy("/big", [&bigItems](const QByteArray &request) {
        return conditionally(request, QByteArray::number(bigItems), portalOf(bigItems));
    });
    // The tag stays the same, so once the feed is known, a conditional request brings a 304.
    server.answerPathBy("/small", [](const QByteArray &request) {
        return conditionally(request, "s1", rssOf(3, "s"));
    });
    const QList<FeedSource> cut{{QString(), server.url(u"/big"_s)},
                                {u"S"_s, server.url(u"/small"_s)}};
    // The first source leaves one place, so S is kept with 1 of its 3 headlines, which prepares
    // the second fetch in the round below.
    fetch(fetcher, cut);
    bigItems = 1;
    progressed.clear();
    fetch(fetcher, cut);
    // Three requests are made in this round, as S is asked twice, but there are two steps, one for
    // each entry of the list.
    QCOMPARE(progressed.size(), 2);
    QCOMPARE(progressed.last()[0].value<qsizetype>(), 2);
}

// A 429 with Retry-After: the next round does not ask that server before the time it named
// (shown as the source's failure), and asks again after it; other sources go on as usual.
void TestSourceFetch::retryAfterHoldsTheNextTry() {
    QDateTime now = QDateTime::fromString(u"2026-12-20T09:00:00Z"_s, Qt::ISODate);
    // The clock reads the variable anew on each call, so the test moves time on by changing it and
    // does not have to wait.
    Clock::setSource([&now] { return now; });
    ScriptedServer server;
    server.answer("/busy", httpAnswer("429 Too Many Requests", {}, "Retry-After: 300\r\n"));
    server.answer("/rss", ok(Rss));
    PageLoader loader;
    SourceFetch fetcher(loader);
    const QList<FeedSource> sources{{u"B"_s, server.url(u"/busy"_s)},
                                    {u"N"_s, server.url(u"/rss"_s)}};
    // Counts the requests to /busy alone over the whole test, since /rss is asked in every round.
    // The total shows whether a round reached the busy server or held back.
    const auto busyRequests = [&server] {
        return std::count_if(server.requests().cbegin(), server.requests().cend(),
                             [](const QByteArray &r) { return r.startsWith("GET /busy "); });
    };
    QList<SourceOutcome> outcomes = fetch(fetcher, sources);
    QVERIFY2(ReasonText::english(outcomes[0].failure).contains(u"429"),
             qPrintable(ReasonText::english(outcomes[0].failure)));
    // The failure tells both the status and the time of the next try: 09:00:00 and 300 seconds
    // give 09:05:00.
    QVERIFY2(ReasonText::english(outcomes[0].failure).contains(u"09:05:00"),
             qPrintable(ReasonText::english(outcomes[0].failure)));
    QCOMPARE(busyRequests(), 1);

    // One second short of the named time. The source fails without a request, and the reason now
    // speaks of Retry-After instead of the status.
    now = now.addSecs(299);
    outcomes = fetch(fetcher, sources);
    QVERIFY2(ReasonText::english(outcomes[0].failure).contains(u"Retry-After"),
             qPrintable(ReasonText::english(outcomes[0].failure)));
    QVERIFY(!outcomes[1].failed());
    QCOMPARE(busyRequests(), 1);

    // Exactly 09:05:00: the named time itself no longer counts as waiting.
    now = now.addSecs(1);
    outcomes = fetch(fetcher, sources);
    QCOMPARE(busyRequests(), 2);
}

void TestSourceFetch::waitAsked_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("header");
    // The function gives no value when there is nothing to wait for, and the test turns that into
    // -1. A wait of 0 does not occur in the table, since short waits are raised to a minute.
    QTest::addColumn<qint64>("seconds"); // -1: no wait
    QTest::newRow("429 with seconds") << 429 << QByteArray("300") << qint64(300);
    // The spaces around the number are dropped before it is read.
    QTest::newRow("503 with seconds") << 503 << QByteArray(" 600 ") << qint64(600);
    // Waits are kept between 60 and 1800 seconds: 0 becomes 60 here, and the day of 86400 in the
    // next row becomes 1800.
    QTest::newRow("too short: a minute") << 429 << QByteArray("0") << qint64(60);
    QTest::newRow("too long: half an hour") << 503 << QByteArray("86400") << qint64(1800);
    // 500 digits fit no integer type. The value must still count as too long, and not as something
    // that is no number, which would mean no wait at all.
    QTest::newRow("endless digits") << 503 << QByteArray(500, '9') << qint64(1800);
    // A date is turned into the seconds from now, here from 09:00 to 09:10. The result goes
    // through the same limits, so the date an hour in the past below gives a minute.
    QTest::newRow("HTTP date") << 503 << QByteArray("Sun, 20 Dec 2026 09:10:00 GMT") << qint64(600);
    QTest::newRow("date in the past")
        << 429 << QByteArray("Sun, 20 Dec 2026 08:00:00 GMT") << qint64(60);
    QTest::newRow("not a number or date") << 429 << QByteArray("soon") << qint64(-1);
    // A negative number is not raised to a minute as 0 is: it is treated like a word that cannot
    // be read.
    QTest::newRow("negative") << 429 << QByteArray("-5") << qint64(-1);
    QTest::newRow("no header") << 503 << QByteArray() << qint64(-1);
    // The header is heeded with 429 and 503; with a status of 500 it is ignored, even when it is
    // well formed.
    QTest::newRow("another status") << 500 << QByteArray("300") << qint64(-1);
}

void TestSourceFetch::waitAsked() {
    QFETCH(int, status);
    QFETCH(QByteArray, header);
    QFETCH(qint64, seconds);
    const QDateTime now = QDateTime::fromString(u"2026-12-20T09:00:00Z"_s, Qt::ISODate);
    QCOMPARE(RetryAfter::secondsToWait(status, header, now).value_or(-1), seconds);
}

// A portal page among the sources that arrives without its end (Qt takes a broken chunk for the
// end of the body) fails, rather than stand in for the whole page.
void TestSourceFetch::cutPortalPageFails() {
    ScriptedServer server;
    // Cuts the page between its two categories. What is left reads as a sound page with one
    // category, and just the missing </html> tells that something was lost.
    server.answer("/cut", ok(Portal.left(Portal.indexOf("<A name=World>"))));
    server.answer("/empty", ok({}));
    server.answer("/whole", ok(Portal));
    PageLoader loader;
    SourceFetch fetcher(loader);
    const QList<SourceOutcome> outcomes = fetch(fetcher, {{u"C"_s, server.url(u"/cut"_s)},
                                                          {u"E"_s, server.url(u"/empty"_s)},
                                                          {u"W"_s, server.url(u"/whole"_s)}});
    QCOMPARE(outcomes.size(), 3);
    // The reason names the missing tag, while the empty page gets a reason of its own, though it
    // lacks the tag as well.
    QVERIFY2(ReasonText::english(outcomes[0].failure).contains(u"</html>"),
             qPrintable(ReasonText::english(outcomes[0].failure)));
    QVERIFY2(ReasonText::english(outcomes[1].failure).contains(u"empty"),
             qPrintable(ReasonText::english(outcomes[1].failure)));
    QVERIFY(!outcomes[2].failed());
}

// What the merger hands back of each outcome is what the tree shows of it: a list taken whole
// stays the source's own (shared), a list cut at the limit keeps its first headlines, and a
// name that comes when the tree is full keeps its place with no headlines.
void TestSourceFetch::mergerGivesBackWhatItTook() {
    const auto outcome = [](const QString &name, qsizetype headlines) {
        CutCategory category{name, {}};
        for (qsizetype i = 0; i < headlines; ++i)
            category.headlines.append({u"t%1"_s.arg(i), u"http://e.org/%1"_s.arg(i)});
        return SourceOutcome{{name, u"http://e.org/"_s + name}, {category}, {}, true, {}};
    };
    // Leaves room for two more headlines, which B below uses up.
    const SourceOutcome first = outcome(u"A"_s, MaxHeadlines - 2);
    const Reason refused{Reason::Unreached, 0, 0, u"refused"_s};
    const SourceOutcome failed{{u"F"_s, u"http://e.org/f"_s}, {}, refused, false, {}};
    SourceMerger merger;
    const QList<CutCategory> whole = merger.add(first);
    QCOMPARE(whole.size(), 1);
    // The list handed back shares its data with the source's own. A copy would hold tens of
    // thousands of headlines twice.
    QVERIFY(whole[0].headlines.isSharedWith(first.categories[0].headlines));
    // A failed source has no categories to give back, but the merger still notes it: it is one of
    // the four categories counted at the end.
    QVERIFY(merger.add(failed).isEmpty());
    const QList<CutCategory> cut = merger.add(outcome(u"B"_s, 5));
    QCOMPARE(cut.size(), 1);
    // Two places were left, so B keeps t0 and t1 of its five. After this room() is 0.
    QCOMPARE(cut[0].headlines.size(), 2);
    QCOMPARE(cut[0].headlines[1].title, u"t1"_s);
    QCOMPARE(merger.room(), 0);
    const QList<CutCategory> late = merger.add(outcome(u"C"_s, 3));
    QCOMPARE(late.size(), 1);
    QCOMPARE(late[0].name, u"C"_s);
    QVERIFY(late[0].headlines.isEmpty());
    const MergedSources merged = merger.take();
    // A, F, B and C: the failed source and the one that came too late each have their category,
    // though neither has a headline.
    QCOMPARE(merged.categories.size(), 4);
    QCOMPARE(merged.failures.value(u"F"_s), SourceFailures::tip(refused));
    QVERIFY(!merged.allFailed);
}

// A source cut at the tree's limit keeps only the headlines shown. When a later round has room
// for more (the source before it shrank) and the source answers 304, what was kept would show
// less than the source holds: it is fetched again in full. Once it is kept whole, a 304 is
// enough again.
void TestSourceFetch::aCutListIsFetchedAgainWhenThereIsRoom() {
    ScriptedServer server;
    int bigItems = int(MaxHeadlines) - 1;
    server.answerPathBy("/big", [&bigItems](const QByteArray &request) {
        return conditionally(request, QByteArray::number(bigItems), portalOf(bigItems));
    });
    server.answerPathBy("/small", [](const QByteArray &request) {
        return conditionally(request, "s1", rssOf(3, "s"));
    });
    PageLoader loader;
    SourceFetch fetcher(loader);
    const QList<FeedSource> sources{{QString(), server.url(u"/big"_s)},
                                    {u"S"_s, server.url(u"/small"_s)}};
    const QList<SourceOutcome> first = fetch(fetcher, sources);
    QCOMPARE(first.size(), 2);
    QCOMPARE(first[0].categories[0].headlines.size(), MaxHeadlines - 1);
    QCOMPARE(first[1].categories[0].headlines.size(), 1);

    // Gives the requests for /small from a position in the server's record onwards, in the order
    // they came, so that a round can be looked at by itself.
    const auto smallRequests = [&server](qsizetype from) {
        QList<QByteArray> found;
        for (const QByteArray &request : server.requests().mid(from)) {
            if (request.startsWith("GET /small "))
                found << request;
        }
        return found;
    };
    // The page shrinks from nearly the whole tree to one headline, and its tag changes with it.
    // The room left for S grows from 1 to far more than it needs.
    bigItems = 1;
    qsizetype before = server.requests().size();
    QCOMPARE(describe(SourceTree::merged(fetch(fetcher, sources))), u"B:b0\nS:s0|s1|s2"_s);
    QList<QByteArray> asked = smallRequests(before);
    // First the conditional request, answered by a 304, then a plain one, because the single
    // headline kept is less than the tree could now show. The second must not carry the tag, or it
    // would bring another 304.
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked[0].contains("If-None-Match: \"s1\""));
    QVERIFY(!asked[1].contains("If-None-Match"));

    before = server.requests().size();
    QCOMPARE(describe(SourceTree::merged(fetch(fetcher, sources))), u"B:b0\nS:s0|s1|s2"_s);
    asked = smallRequests(before);
    // S is now kept whole, so the 304 settles it with one request.
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].contains("If-None-Match: \"s1\""));

    // Cut once more, then a server that answers 304 even to the plain request: the source fails
    // rather than being asked again and again.
    bigItems = int(MaxHeadlines) - 1;
    // S is complete in memory at the start of this round and is cut to one headline again, so
    // being kept whole does not last once the tree is full.
    QCOMPARE(fetch(fetcher, sources)[1].categories[0].headlines.size(), 1);
    bigItems = 1;
    server.answer("/small", httpAnswer("304 Not Modified", {}, "ETag: \"s1\"\r\n"));
    // An empty function takes the handler for the path away, so that the fixed 304 set just before
    // is what the server sends.
    server.answerPathBy("/small", {});
    before = server.requests().size();
    const QList<SourceOutcome> last = fetch(fetcher, sources);
    QCOMPARE(last.size(), 2);
    QVERIFY2(ReasonText::english(last[1].failure).contains(u"304"_s),
             qPrintable(ReasonText::english(last[1].failure)));
    // Two requests, the conditional one and a single plain one. After that the source fails, so a
    // server that keeps answering 304 cannot hold the round in a loop.
    QCOMPARE(smallRequests(before).size(), 2);
}

namespace {

// Titles are the category's name and a number from 0, such as A7 or B0, so a title alone tells
// which category it came from. Addresses follow the same pattern.
CutCategory categoryOf(const QString &name, qsizetype headlines) {
    CutCategory category{name, {}};
    for (qsizetype i = 0; i < headlines; ++i)
        category.headlines.append(
            {u"%1%2"_s.arg(name).arg(i), u"http://e.org/%1/%2"_s.arg(name).arg(i)});
    return category;
}

// Every node in index order: key, parent's key, text, tag, read.
QStringList nodesOf(const HeadlineTree &tree) {
    QStringList nodes;
    // Indexes run from 1 to count() inclusive. A node without a parent gives an empty second
    // field, so two trees match only if nodes, order, parents and read marks agree.
    for (int i = 1; i <= tree.count(); ++i) {
        const TreeNode *node = tree.node(i);
        nodes << QStringList{node->Key, node->Parent ? node->Parent->Key : QString(), node->Text,
                             node->Tag, HeadlineTree::isRead(node) ? u"read"_s : QString()}
                     .join(u'|');
    }
    return nodes;
}

} // namespace

// One node a step gives the tree that the whole build gives, with the headline limit, a name
// met twice and a category after the limit.
void TestSourceFetch::aTreeBuiltInSlicesIsTheSame() {
    // The first A leaves one place, B takes it with B0, the second A gets none, and C becomes a
    // node without headlines.
    const QList<CutCategory> categories{categoryOf(u"A"_s, MaxHeadlines - 1), categoryOf(u"B"_s, 3),
                                        categoryOf(u"A"_s, 2), categoryOf(u"C"_s, 1)};
    // Stands in for the read lists: whatever it accepts is marked read. It picks one headline deep
    // inside A and the whole of B, so the marks are compared in both places.
    const auto isListed = [](const QString &category, const QString &title) {
        return category == u"B"_s || title == u"A7"_s;
    };
    HeadlineTree whole;
    QCOMPARE(buildTree(whole, categories, u"root"_s, isListed), qint16(MaxHeadlines));
    TreeBuild sliced(categories, u"root"_s, isListed);
    int steps = 0;
    // The argument limits the work of one step, and true means that the build is done. The loop
    // therefore counts the steps that left something over.
    while (!sliced.step(1))
        ++steps;
    // Categories are nodes as well as headlines, so one node a step must take more steps than
    // there are headlines. Fewer would mean that a step does more than it was allowed.
    QVERIFY(steps > int(MaxHeadlines));
    HeadlineTree taken;
    // The finished nodes move into the tree that is kept. What follows compares that tree, so the
    // move is tested along with the build.
    taken.takeOver(sliced.tree());
    QCOMPARE(sliced.count(), qint16(MaxHeadlines));
    QCOMPARE(nodesOf(taken), nodesOf(whole));
    QCOMPARE(taken.headline(int(MaxHeadlines))->Text, u"B0"_s);
    QVERIFY(taken.node(u"C"_s)->children.empty());
}

// A headline opened in the window's tree while the next one is built is read in the next one
// too, whether or not its category's read list had been looked at by then; one cut from a post
// is found by its read key, as its read list names it.
void TestSourceFetch::aReadMarkMadeWhileTheTreeIsBuiltStays() {
    MergedSources sources;
    const QString post = u"https://social.example/@p/1"_s;
    // N is large so that the first step cannot finish the build, M comes after it, and P holds a
    // headline whose read key, its last member, differs from its title.
    sources.categories = {categoryOf(u"N"_s, 10'000),
                          categoryOf(u"M"_s, 2),
                          {u"P"_s, {{u"投稿の本文…"_s, post, {}, {}, post}}}};
    HeadlineTree tree;
    SourceTree::StagedBuild staged(sources, tree);
    // The build must still be going on here, or the marks below would be made after it and test
    // nothing.
    QVERIFY(!staged.step());
    staged.markedMeanwhile(u"N"_s, u"N3"_s);
    staged.markedMeanwhile(u"M"_s, u"M1"_s);
    // The mark names the post by its read key, the address, and not by the title that is shown.
    staged.markedMeanwhile(u"P"_s, post);
    while (!staged.step()) {
    }
    Settings settings;
    const SplitResult result = staged.finish(settings, tree);
    // 10000 of N, 2 of M and 1 of P.
    QCOMPARE(result.NewsCount, qint16(10'003));
    QStringList read;
    for (int n = 1; n <= result.NewsCount; ++n) {
        if (HeadlineTree::isRead(tree.headline(n)))
            read << tree.headline(n)->Text;
    }
    // Exactly the three marked headlines, in tree order. A mark applied twice or to a neighbour
    // would show here as well.
    QCOMPARE(read, (QStringList{u"N3"_s, u"M1"_s, u"投稿の本文…"_s}));
}

// A source that answered but is shown only in part, or not at all, says so in its category's
// tip, and still does when the next round's answer is a 304.
void TestSourceFetch::whatASourceLeavesOutIsInItsTip_data() {
    QTest::addColumn<QByteArray>("before"); // a source listed first; empty: none
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("printed"); // what --list says of it on stderr
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("shown"); // whether the category has headlines
    const QString treeFullTip = u"一覧に入る 32767 件を超えた分は表示していません"_s;
    const QString treeFull = u"the list holds 32767 headlines: the rest are not shown"_s;
    // The plain case: nothing is left out, so both the tip and the printed line are empty.
    QTest::newRow("whole") << QByteArray() << Rss << QString() << QString() << u"S"_s << true;
    QTest::newRow("a feed that breaks off")
        << QByteArray() << Broken << u"途中までを表示しています（フィードが途中で切れています）"_s
        << u"the feed breaks off at line 1"_s << u"S"_s << true;
    // One item over the limit. The texts speak of 200 and not of 201: what is told is the number
    // shown.
    QTest::newRow("more items than are held")
        << QByteArray() << rssOf(int(FeedReader::MaxItems) + 1, "i")
        << u"最初の 200 件だけを表示しています"_s
        << u"more than 200 items: the first 200 are shown"_s << u"S"_s << true;
    // The source before it leaves a single place, so one of the three headlines is shown and the
    // category still has a child.
    QTest::newRow("past the headlines the tree holds")
        << portalOf(int(MaxHeadlines) - 1) << rssOf(3, "s") << treeFullTip << treeFull << u"S"_s
        << true;
    QTest::newRow("a page longer than the tree") << QByteArray() << portalOf(int(MaxHeadlines) + 1)
                                                 << treeFullTip << treeFull << u"B"_s << true;
    // Exactly as many headlines as fit. Nothing is lost, so a full tree by itself must not give a
    // tip.
    QTest::newRow("a page that fills the tree")
        << QByteArray() << portalOf(int(MaxHeadlines)) << QString() << QString() << u"B"_s << true;
    QTest::newRow("a feed without items")
        << QByteArray()
        << QByteArray("<rss version=\"2.0\"><channel><title>Ch</title></channel></rss>")
        << u"フィードに項目がありません"_s << u"the feed has no items"_s << u"S"_s << false;
    // An id that is declared not to be a link gives neither a text nor an address, so there is
    // nothing to show for the item.
    const QByteArray empty = "<item><guid isPermaLink=\"false\">e</guid></item>";
    // The explicit copy is needed because replace() changes the array it is called on, and Rss is
    // a constant shared by the other tests.
    QTest::newRow("an item without any text or link")
        << QByteArray() << QByteArray(Rss).replace("</channel>", empty + "</channel>")
        << u"本文のない項目 1 件を省略しました"_s
        << u"1 item without any text or link was left out"_s << u"S"_s << true;
    // The feed has items, though none can be shown. The tip tells of the two left out, and not
    // that the feed has no items.
    QTest::newRow("nothing but items without any text or link")
        << QByteArray() << "<rss version=\"2.0\"><channel>" + empty + empty + "</channel></rss>"
        << u"本文のない項目 2 件を省略しました"_s
        << u"2 items without any text or link were left out"_s << u"S"_s << false;
}

void TestSourceFetch::whatASourceLeavesOutIsInItsTip() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, body);
    QFETCH(QString, tip);
    QFETCH(QString, printed);
    QFETCH(QString, category);
    QFETCH(bool, shown);
    ScriptedServer server;
    // The body is captured by value, so the handler has its own copy for as long as the server may
    // call it.
    server.answerPathBy("/before", [before](const QByteArray &request) {
        return conditionally(request, "b1", before);
    });
    server.answerPathBy(
        "/s", [body](const QByteArray &request) { return conditionally(request, "s1", body); });
    QList<FeedSource> sources{{u"S"_s, server.url(u"/s"_s)}};
    // Goes to the front, because sources are merged in list order: it has to use up the places
    // before S gets its turn.
    if (!before.isEmpty())
        sources.prepend({QString(), server.url(u"/before"_s)});
    PageLoader loader;
    SourceFetch fetcher(loader);
    // The same fetcher runs both rounds. In the second the server sends no body, so the shortfall
    // must have been kept with the headlines for the tip to come out the same.
    for (const char *round : {"first round", "a round of 304 answers"}) {
        const QList<SourceOutcome> outcomes = fetch(fetcher, sources);
        QCOMPARE(outcomes.size(), sources.size());
        // S is last in the list whether or not another source was put before it.
        QCOMPARE(ReasonText::english(outcomes.last().shortfall), printed);
        HeadlineTree tree;
        SourceTree::build(SourceTree::merged(outcomes), Settings(), tree);
        const TreeNode *node = tree.node(category);
        QVERIFY2(node, round);
        QCOMPARE(node->ToolTip, tip);
        QCOMPARE(node->children.empty(), !shown);
    }
    // One request for each source in each round. A source cut at the limit is not fetched in full
    // again here, as the room for it has not grown.
    QCOMPARE(server.requests().size(), 2 * sources.size());
}

// The trees are built without a window, so a core application is enough. Its event loop is what
// drives the network and the signal spies.
QTEST_GUILESS_MAIN(TestSourceFetch)
#include "tst_sourcefetch.moc"
