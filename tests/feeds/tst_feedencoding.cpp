/*
 * Checks how the bytes of a feed become text and how its family is told from them. charsets()
 * sends encoded bodies through FeedReader::read() and compares the one title that comes out;
 * detection() asks FeedDetection::familyOf() about a body alone, with no content type. The helpers
 * write the declared encoding and the real one separately, so that a row can make them disagree.
 */
#include "feedfixtures.h"
#include "feeds/feeddetection.h"
#include "feeds/feedreader.h"
#include "net/reasontext.h"

#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace FeedFixtures;

namespace {

// The QByteArray return type makes the conversion happen while the local encoder still exists,
// since encode() hands back a lazy result that refers to it.
QByteArray encoded(const QString &text, const char *charset) {
    QStringEncoder encoder(charset);
    return encoder.encode(text);
}

// Writes the encoding's name into the XML declaration and nothing more. The text is still a
// QString; the caller picks the real bytes with encoded() or toUtf8().
QString declared(const QString &encoding, const QString &title) {
    return u"<?xml version=\"1.0\" encoding=\""_s + encoding + u"\"?>\n"_s +
           rss(u"<item><title>"_s + title + u"</title><link>http://e.org/a</link></item>"_s);
}

// The circled digit at the end is in CP932 but not in the basic JIS character set. The Shift_JIS
// row thus passes only if that label is read as CP932, and the EUC-JP row uses the text without
// it.
const QString Japanese = u"東京で桜が開花①"_s;
const QString Latin = u"Café crème à Zürich"_s;

} // namespace

class TestFeedEncoding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void charsets_data();
    void charsets();
    void detection_data();
    void detection();
};

void TestFeedEncoding::charsets_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("title");

    QTest::newRow("nothing declared: UTF-8")
        << rss(u"<item><title>"_s + Japanese + u"</title></item>"_s).toUtf8() << QByteArray()
        << Japanese;
    QTest::newRow("declared UTF-8")
        << declared(u"UTF-8"_s, Japanese).toUtf8() << QByteArray() << Japanese;
    QTest::newRow("declared Shift_JIS (read as CP932)")
        << encoded(declared(u"Shift_JIS"_s, Japanese), "windows-31j") << QByteArray() << Japanese;
    QTest::newRow("declared EUC-JP")
        << encoded(declared(u"euc-jp"_s, u"東京で桜が開花"_s), "EUC-JP") << QByteArray()
        << u"東京で桜が開花"_s;
    QTest::newRow("declared ISO-8859-1")
        << encoded(declared(u"ISO-8859-1"_s, Latin), "ISO-8859-1") << QByteArray() << Latin;
    // The bytes 93, 94 and 96 are control characters in ISO-8859-1 but curly quotes and a dash in
    // Windows-1252; E9 is the same letter in both. The label must therefore be read as the Windows
    // set.
    QTest::newRow("ISO-8859-1 holding Windows quotes")
        << QByteArray("<?xml version='1.0' encoding='iso-8859-1'?><rss><channel><item><title>"
                      "\x93quoted\x94 \x96 caf\xE9</title></item></channel></rss>")
        << QByteArray() << u"“quoted” – café"_s;
    // The bytes really are EUC-JP, as the header says. Going by the declaration would garble the
    // title.
    QTest::newRow("the header over the declaration")
        << encoded(declared(u"Shift_JIS"_s, u"東京"_s), "EUC-JP")
        << QByteArray("application/rss+xml; charset=\"EUC-JP\"") << u"東京"_s;
    QTest::newRow("an unknown name in the header: the declaration speaks")
        << encoded(declared(u"EUC-JP"_s, u"東京"_s), "EUC-JP")
        << QByteArray("text/xml; charset=x-nothing") << u"東京"_s;
    // FF FE marks little-endian UTF-16. The declaration, itself in UTF-16, still claims Shift_JIS
    // and must lose.
    QTest::newRow("a byte-order mark over the declaration")
        << QByteArray("\xFF\xFE") + encoded(declared(u"Shift_JIS"_s, Japanese), "UTF-16LE")
        << QByteArray() << Japanese;
    // The declaration says UTF-16 without a byte order, so the order has to come from the bytes:
    // the opening of the declaration is 00 3C 00 3F here.
    QTest::newRow("UTF-16BE without a mark")
        << encoded(declared(u"UTF-16"_s, Japanese), "UTF-16BE") << QByteArray() << Japanese;
    QTest::newRow("UTF-8 mark, Atom")
        << QByteArray("\xEF\xBB\xBF") +
               atom(u"<entry><title>"_s + Japanese + u"</title></entry>"_s).toUtf8()
        << QByteArray() << Japanese;
    // Neither FF nor FE can occur in UTF-8. Each becomes one replacement character, which makes
    // two in the title, and the reading goes on.
    QTest::newRow("invalid UTF-8 bytes do not end the feed")
        << QByteArray("<rss><channel><item><title>a\xFF\xFE b</title></item></channel></rss>")
        << QByteArray() << u"a\uFFFD\uFFFD b"_s;
}

void TestFeedEncoding::charsets() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    const FeedContent content = FeedReader::read(body, contentType, {}, FinalUrl);
    // The error is compared first, so that a failed reading shows its reason instead of a wrong
    // item count.
    QCOMPARE(ReasonText::english(content.error), QString());
    QCOMPARE(content.items.size(), 1);
    QTEST(content.items[0].title, "title");
}

void TestFeedEncoding::detection_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("family");

    // The families are held as int to match the column's type; detection() casts its result in the
    // same way.
    const int none = int(FeedFamily::None);
    const int rssFamily = int(FeedFamily::Rss);
    const int atomFamily = int(FeedFamily::Atom);
    QTest::newRow("rss") << QByteArray("<?xml version=\"1.0\"?>\n<rss version=\"2.0\"/>")
                         << rssFamily;
    QTest::newRow("rss after blanks, comment and doctype")
        << QByteArray("\r\n <?xml version=\"1.0\"?><!-- c --><!DOCTYPE rss SYSTEM \"x.dtd\"><rss>")
        << rssFamily;
    // The root element starts more than 20 KB in, so looking at a short stretch at the front would
    // miss it.
    QTest::newRow("rss after a style sheet and a 20 KB licence comment")
        << QByteArray("<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"r.xsl\"?>"
                      "<!--") +
               QByteArray(20 * 1024, 'L') + QByteArray("-->\n<rss version=\"2.0\"/>")
        << rssFamily;
    // Found by the fuzz target: the control character is removed, which leaves a declaration
    // that the comment put out of place.
    const QByteArray controlBeforeDeclaration(
        "<\x01?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>t</title>"
        "<link>http://example.org/a</link></item></channel></rss>");
    // Once the 01 byte is gone the first characters form an ordinary declaration at the very start
    // of the text, where XML allows one.
    QTest::newRow("a control character inside the declaration's \"<?\"")
        << controlBeforeDeclaration << rssFamily;
    // The same bytes now yield a declaration behind a comment, where XML forbids one, and the
    // family must be found all the same.
    QTest::newRow("the same after a 16 KB comment")
        << QByteArray("<!--") + QByteArray(16 * 1024, 'c') + "-->" + controlBeforeDeclaration
        << rssFamily;
    QTest::newRow("a declaration after a comment")
        << QByteArray("<!-- c --><?xml version=\"1.0\"?><rss version=\"2.0\"/>") << rssFamily;
    // Found by the fuzz target too: a "<" that opens nothing, then a declaration that is
    // dropped, would join the text after it into a declaration of its own.
    const QByteArray strayBeforeDeclaration(
        "<<?xml version=\"1.0\"?>?xml version=\"1.0\"?><rss version=\"2.0\"/>");
    // If only the real declaration were taken out, the stray character and the text behind it
    // would form a second declaration followed by a sound rss root. The answer must be none.
    QTest::newRow("a stray \"<\" before a declaration") << strayBeforeDeclaration << none;
    QTest::newRow("a stray \"<\" before a declaration, after a comment")
        << QByteArray("<!-- c -->") + strayBeforeDeclaration << none;
    // Here the mark is no longer at the start of the body. It would count as text ahead of the
    // root element, which XML does not allow, so it has to be passed over.
    QTest::newRow("a byte-order mark after the declaration")
        << QByteArray("<?xml version=\"1.0\"?>\xEF\xBB\xBF<rss version=\"2.0\"/>") << rssFamily;
    QTest::newRow("a byte-order mark after the declaration and a comment")
        << QByteArray("<?xml version=\"1.0\"?><!-- c -->\xEF\xBB\xBF<rss version=\"2.0\"/>")
        << rssFamily;
    QTest::newRow("UTF-16 without a mark or declaration")
        << encoded(u"<rss version=\"2.0\"/>"_s, "UTF-16LE") << none;
    // The prefix is free for the feed to choose; the namespace decides, as the next row shows with
    // the same prefix.
    QTest::newRow("rdf:RDF, any prefix")
        << QByteArray("<x:RDF xmlns:x=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>")
        << rssFamily;
    QTest::newRow("RDF of another namespace")
        << QByteArray("<x:RDF xmlns:x=\"urn:not-rdf\"/>") << none;
    // The element is never closed: the root's start tag is enough to name the family.
    QTest::newRow("Atom 1.0") << QByteArray("<feed xmlns=\"http://www.w3.org/2005/Atom\">")
                              << atomFamily;
    // No namespace is declared here, so the root's name and version must do.
    QTest::newRow("Atom 0.3 in UTF-16")
        << QByteArray("\xFE\xFF") + encoded(u"<feed version=\"0.3\"/>"_s, "UTF-16BE") << atomFamily;
    QTest::newRow("an HTML portal page")
        << QByteArray("<!DOCTYPE html><html><head><title>rss</title></head></html>") << none;
    QTest::newRow("an XHTML page") << QByteArray("<?xml version=\"1.0\"?><html/>") << none;
    QTest::newRow("not XML") << QByteArray("rss feed") << none;
    QTest::newRow("a long comment before the root")
        << "<?xml version=\"1.0\"?><!-- " + QByteArray(5000, 'c') + " --><rss version=\"2.0\"/>"
        << rssFamily;
    // Five hundred comments of ten bytes make 5000 bytes, about as much as the row above, but in
    // many small pieces instead of one long one.
    QTest::newRow("many comments before the root")
        << QByteArray("<!-- c -->").repeated(500) + "<feed xmlns=\"http://www.w3.org/2005/Atom\"/>"
        << atomFamily;
    QTest::newRow("empty") << QByteArray() << none;
}

void TestFeedEncoding::detection() {
    QFETCH(QByteArray, body);
    QTEST(int(FeedDetection::familyOf(body)), "family");
}

QTEST_APPLESS_MAIN(TestFeedEncoding)
#include "tst_feedencoding.moc"
