/*
 * Checks the text helpers for feeds row by row: stripping HTML to plain text, folding blanks and
 * capping length, and deciding how an Atom text construct is to be read. Qt Test calls the slot
 * ending in _data first, then runs the slot of the same name once per row, so a pair must be
 * renamed together. The columns are looked up by string, and a misspelled name fails only at run
 * time. No application object is created, so the code under test has to work without one.
 */
#include "feeds/feedtext.h"
#include "feeds/textconstruct.h"

#include <QTest>

using namespace Qt::StringLiterals;
using TextConstruct::Kind;
using TextConstruct::Version;

// Columns travel as QVariant, so both enums have to be metatypes for addColumn and QFETCH to carry
// them.
Q_DECLARE_METATYPE(TextConstruct::Kind)
Q_DECLARE_METATYPE(TextConstruct::Version)

class TestFeedText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromHtml_data();
    void fromHtml();
    void folded_data();
    void folded();
    void kinds_data();
    void kinds();
};

void TestFeedText::fromHtml_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QTest::newRow("tags and a comment") << u"<a href=\"x\">a</a><!-- <b>c</b> -->b"_s << u"ab"_s;
    // Here the "<" in "a<b" must not open a tag: script content is skipped up to its end tag,
    // which may differ in case or hold a blank before ">".
    QTest::newRow("script and style, any case")
        << u"x<SCRIPT type=\"t\">if (a<b) f();</Script>y<style>b{}</style >z"_s << u"xyz"_s;
    QTest::newRow("unterminated script drops the rest") << u"x<script>y"_s << u"x"_s;
    QTest::newRow("a less-than without a tag after it") << u"1 < 2, a<3"_s << u"1 < 2, a<3"_s;
    QTest::newRow("a tag opener without any closing >") << u"a <b c"_s << u"a <b c"_s;
    // One decoding pass only: "&amp;amp;" becomes "&amp;", not "&". Decoding follows tag removal,
    // so "&lt;b&gt;" survives as visible text.
    QTest::newRow("references after markup is gone")
        << u"&lt;b&gt; &amp;amp; &#X263A;&#9731;&apos;&nbsp;"_s << u"<b> &amp; ☺☃'\u00A0"_s;
    // Zero, a surrogate and a value just past U+10FFFF each give U+FFFD, while the last number,
    // too big even for 32 bits, stays as written.
    QTest::newRow("out-of-range references")
        << u"&#x110000;&#0;&#xD800;&#99999999999;"_s << u"\uFFFD\uFFFD\uFFFD&#99999999999;"_s;
}

void TestFeedText::fromHtml() {
    QFETCH(QString, html);
    QTEST(FeedText::fromHtml(html), "text");
}

void TestFeedText::folded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("runs and ends") << u" \t a \r\n\n b\u00A0\u00A0c \u2028"_s << u"a b c"_s;
    QTest::newRow("controls are blanks") << u"a\u0001\u0085b\u007F"_s << u"a b"_s;
    QTest::newRow("ideographic space is kept")
        << u"【速報】\u3000東京"_s << u"【速報】\u3000東京"_s;
    QTest::newRow("cut to the cap") << QString(5000, u'x') << QString(2000, u'x');
    // 1999 units plus a surrogate pair make 2001; cutting at 2000 would keep only the high half,
    // so the cut moves back to 1999.
    QTest::newRow("no half surrogate pair at the cut")
        << QString(1999, u'x') + u"\U0001F600"_s << QString(1999, u'x');
    // The cut at 2000 leaves a trailing blank, which must go too, giving 1999.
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
    QTest::newRow("1.0: a mode is 0.3's, not 1.0's")
        << u"text"_s << u"base64"_s << one << Kind::Text;
    QTest::newRow("0.3 default") << QString() << QString() << old << Kind::Text;
    QTest::newRow("0.3 text/plain") << u"text/plain"_s << QString() << old << Kind::Text;
    QTest::newRow("0.3 XML MIME type")
        << u"application/atom+xml"_s << QString() << old << Kind::Markup;
    // Without a mode the type alone decides: an XML MIME type above gives Markup, but this one
    // falls back to Text.
    QTest::newRow("0.3 other MIME type without a mode: text")
        << u"image/png"_s << QString() << old << Kind::Text;
    QTest::newRow("0.3 escaped HTML") << u"text/html"_s << u"escaped"_s << old << Kind::Html;
    QTest::newRow("0.3 escaped plain") << u"text/plain"_s << u"escaped"_s << old << Kind::Text;
    QTest::newRow("0.3 inline HTML") << u"text/html"_s << u"xml"_s << old << Kind::Markup;
    QTest::newRow("0.3 inline XHTML")
        << u"application/xhtml+xml"_s << u"xml"_s << old << Kind::Markup;
    // Mode is matched regardless of case, and the type then picks between the two Base64 kinds.
    QTest::newRow("0.3 base64 HTML") << u"text/html"_s << u"Base64"_s << old << Kind::Base64Html;
    QTest::newRow("0.3 base64 text") << u"text/plain"_s << u"base64"_s << old << Kind::Base64Text;
}

void TestFeedText::kinds() {
    QFETCH(QString, type);
    QFETCH(QString, mode);
    QFETCH(Version, version);
    QTEST(TextConstruct::kindOf(type, mode, version), "kind");
}

QTEST_APPLESS_MAIN(TestFeedText)
#include "tst_feedtext.moc"
