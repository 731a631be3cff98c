/*
 * Runs table-driven checks on how feed text is turned into something displayable: stripping HTML
 * to its words, deciding whether a title is HTML at all, folding blanks under a length cap, and
 * mapping Atom type and mode values to a kind. Qt Test calls the slot ending in _data first, then
 * runs the slot of the same base name once per row. The two halves meet only through column names
 * and types, which have to agree exactly. The class has no fields, so rows share no state.
 */
#include "feeds/feedtext.h"
#include "feeds/htmlmarkup.h"
#include "feeds/textconstruct.h"

#include <QTest>

using namespace Qt::StringLiterals;
using TextConstruct::Kind;
using TextConstruct::Version;

// Lets both types travel as table columns. The macro specializes a template, so it belongs at
// global scope with fully qualified names.
Q_DECLARE_METATYPE(TextConstruct::Kind)
Q_DECLARE_METATYPE(TextConstruct::Version)

class TestFeedText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromHtml_data();
    void fromHtml();
    void ruby_data();
    void ruby();
    void markup_data();
    void markup();
    void folded_data();
    void folded();
    void kinds_data();
    void kinds();
};

void TestFeedText::fromHtml_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    // The comment holds a complete tag, so skipping to the first closing bracket would leave the c
    // behind.
    QTest::newRow("tags and a comment") << u"<a href=\"x\">a</a><!-- <b>c</b> -->b"_s << u"ab"_s;
    // The less-than inside the script body must not open a tag, and a blank before the bracket of
    // the end tag must not hide it.
    QTest::newRow("script and style, any case")
        << u"x<SCRIPT type=\"t\">if (a<b) f();</Script>y<style>b{}</style >z"_s << u"xyz"_s;
    QTest::newRow("unterminated script drops the rest") << u"x<script>y"_s << u"x"_s;
    QTest::newRow("a less-than without a tag after it") << u"1 < 2, a<3"_s << u"1 < 2, a<3"_s;
    QTest::newRow("a tag opener without any closing >") << u"a <b c"_s << u"a <b c"_s;
    // References are decoded once, after tags are stripped: an escaped b tag survives as visible
    // text, and a doubly escaped ampersand loses just one level.
    QTest::newRow("references after markup is gone")
        << u"&lt;b&gt; &amp;amp; &#X263A;&#9731;&apos;&nbsp;"_s << u"<b> &amp; ☺☃'\u00A0"_s;
    // 0x110000 is one past the last code point, and 0xD800 is a lone surrogate. The decimal number
    // does not fit in 32 bits, and that reference stays as written.
    QTest::newRow("out-of-range references")
        << u"&#x110000;&#0;&#xD800;&#99999999999;"_s << u"\uFFFD\uFFFD\uFFFD&#99999999999;"_s;
}

void TestFeedText::fromHtml() {
    QFETCH(QString, html);
    QTEST(FeedText::fromHtml(html), "text");
}

// A headline reads as the base text of its ruby, whichever of HTML's forms the ruby takes.
void TestFeedText::ruby_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QTest::newRow("rt") << u"<ruby>東京<rt>とうきょう</rt></ruby>で雪"_s << u"東京で雪"_s;
    QTest::newRow("rp around rt") << u"<ruby>新<rp>(</rp><rt>あたら</rt><rp>)</rp></ruby>しい"_s
                                  << u"新しい"_s;
    QTest::newRow("rb bases, one reading each")
        << u"<ruby><rb>東</rb><rb>京</rb><rt>とう</rt><rt>きょう</rt></ruby>へ"_s << u"東京へ"_s;
    // Without end tags, a reading has to stop at the next rp or at the end of the ruby, or the
    // text after it would be lost.
    QTest::newRow("end tags left out, as HTML allows")
        << u"<ruby>漢<rt>かん<rp>)</ruby>字<ruby>字<rt>じ</ruby>"_s << u"漢字字"_s;
    QTest::newRow("upper case, attributes, a group of readings")
        << u"<RUBY>明日<RT class=\"r\">あした</RT></RUBY>の<ruby>天気<rtc><rt>てんき</rt></rtc>"
           "</ruby>"_s
        << u"明日の天気"_s;
    QTest::newRow("a reading never closed drops the rest") << u"<ruby>雪<rt>ゆき"_s << u"雪"_s;
}

void TestFeedText::ruby() {
    QFETCH(QString, html);
    QTEST(FeedText::fromHtml(html), "text");
}

// Whether an RSS title is read as HTML: only where a browser would render markup in it.
void TestFeedText::markup_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("markup");

    QTest::newRow("a type parameter") << u"std::execution と <T> を解説"_s << false;
    QTest::newRow("a type parameter beside an ampersand")
        << u"<T>と&で迷わない TypeScript 型パズル入門"_s << false;
    QTest::newRow("a word in brackets") << u"<hazard_pointer> の提案"_s << false;
    // Ignoring case, link is an HTML element name, so matching the name alone is not enough.
    QTest::newRow("a component named like an element")
        << u"Next.js の <Link> と <Image>"_s << false;
    QTest::newRow("a bare start tag alone") << u"Vec<B> と Box<I>"_s << false;
    QTest::newRow("a comparison") << u"a < b > c"_s << false;
    // The T and bogus forms have the shape of a reference but name none.
    QTest::newRow("an ampersand that starts no reference") << u"AT&T; R&D &bogus;"_s << false;
    QTest::newRow("an element with its end tag") << u"<b>新刊</b> の案内"_s << true;
    QTest::newRow("an end tag in capitals") << u"<B>Big</B>"_s << true;
    QTest::newRow("a start tag with attributes") << u"<a href=\"/x\">記事</a>"_s << true;
    QTest::newRow("a line break") << u"一行目<br/>二行目"_s << true;
    QTest::newRow("a script") << u"<script>alert(1)"_s << true;
    QTest::newRow("a comment") << u"a<!-- b -->c"_s << true;
    QTest::newRow("a named reference") << u"Tom &amp; Jerry"_s << true;
    QTest::newRow("a numeric reference") << u"It&#39;s"_s << true;
    QTest::newRow("escaped markup") << u"&lt;b&gt;bold&lt;/b&gt;"_s << true;
    QTest::newRow("ruby") << u"<ruby>東京<rt>とうきょう</rt></ruby>"_s << true;
    // The sole closing bracket belongs to the second tag. Letting the first run on to it would
    // make the rest look like attributes and give true.
    QTest::newRow("a tag that ends only after another <") << u"<b <i>"_s << false;
}

void TestFeedText::markup() {
    QFETCH(QString, title);
    QTEST(HtmlMarkup::holdsMarkup(title), "markup");
}

void TestFeedText::folded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("runs and ends") << u" \t a \r\n\n b\u00A0\u00A0c \u2028"_s << u"a b c"_s;
    QTest::newRow("controls are blanks") << u"a\u0001\u0085b\u007F"_s << u"a b"_s;
    // QChar::isSpace also accepts U+3000, so a fold resting on it, or on QString::simplified,
    // would fail here.
    QTest::newRow("ideographic space is kept")
        << u"【速報】\u3000東京"_s << u"【速報】\u3000東京"_s;
    QTest::newRow("cut to the cap") << QString(5000, u'x') << QString(2000, u'x');
    // The emoji takes two UTF-16 units, the 2000th and 2001st, so a plain cut at 2000 would keep
    // half of it. The result is one unit short instead.
    QTest::newRow("no half surrogate pair at the cut")
        << QString(1999, u'x') + u"\U0001F600"_s << QString(1999, u'x');
    // The blank is the 2000th unit and becomes trailing once the y is cut, so trimming has to hold
    // after the cut too.
    QTest::newRow("no blank at the cut") << QString(1999, u'x') + u" y"_s << QString(1999, u'x');
}

void TestFeedText::folded() {
    QFETCH(QString, text);
    QTEST(FeedText::folded(text), "expected");
}

void TestFeedText::kinds_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Version>("version");
    QTest::addColumn<Kind>("kind");

    const Version one = Version::Atom10;
    const Version old = Version::Atom03;
    QTest::newRow("Atom 1.0 default") << QString() << QString() << one << Kind::Text;
    QTest::newRow("text") << u"text"_s << QString() << one << Kind::Text;
    QTest::newRow("html") << u" HTML "_s << QString() << one << Kind::Html;
    QTest::newRow("xhtml") << u"xhtml"_s << QString() << one << Kind::Markup;
    QTest::newRow("1.0: a MIME type is no text construct's type: text")
        << u"application/x-custom"_s << QString() << one << Kind::Text;
    // The same pair under 0.3 would select a base64 kind, so the version must be looked at before
    // the mode.
    QTest::newRow("1.0: a mode is 0.3's, not 1.0's")
        << u"text"_s << u"base64"_s << one << Kind::Text;
    QTest::newRow("0.3 default") << QString() << QString() << old << Kind::Text;
    QTest::newRow("0.3 text/plain") << u"text/plain"_s << QString() << old << Kind::Text;
    QTest::newRow("0.3 XML MIME type")
        << u"application/atom+xml"_s << QString() << old << Kind::Markup;
    QTest::newRow("0.3 other MIME type without a mode: text")
        << u"image/png"_s << QString() << old << Kind::Text;
    QTest::newRow("0.3 escaped HTML") << u"text/html"_s << u"escaped"_s << old << Kind::Html;
    QTest::newRow("0.3 escaped plain") << u"text/plain"_s << u"escaped"_s << old << Kind::Text;
    // With mode xml, even text/html is Markup; the escaped row above gives Html for the same type.
    QTest::newRow("0.3 inline HTML") << u"text/html"_s << u"xml"_s << old << Kind::Markup;
    QTest::newRow("0.3 inline XHTML")
        << u"application/xhtml+xml"_s << u"xml"_s << old << Kind::Markup;
    QTest::newRow("0.3 base64 HTML") << u"text/html"_s << u"Base64"_s << old << Kind::Base64Html;
    QTest::newRow("0.3 base64 text") << u"text/plain"_s << u"base64"_s << old << Kind::Base64Text;
}

void TestFeedText::kinds() {
    QFETCH(QString, type);
    QFETCH(QString, mode);
    QFETCH(Version, version);
    QTEST(TextConstruct::kindOf(type, mode, version), "kind");
}

// Supplies main without creating an application object. The moc output has to be included after
// the class, because Q_OBJECT is used in a source file.
QTEST_APPLESS_MAIN(TestFeedText)
#include "tst_feedtext.moc"
