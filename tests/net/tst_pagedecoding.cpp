/*
 * Checks how raw page bytes become text and how the body is then cut out of that text. The charset
 * can come from the Content-Type header, a byte order mark, a meta tag or the bytes themselves,
 * and the rows pit these against each other with text that comes out wrong if the wrong one wins.
 * With nothing usable declared, the bytes count as UTF-8 only if they are valid and go beyond
 * ASCII; otherwise they are read as windows-31j.
 */
#include "net/pagedecoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Encoding is lazy in Qt; the return type turns the result into bytes while encoder still exists.
QByteArray encoded(const QString &text, const char *charset) {
    QStringEncoder encoder(charset);
    return encoder.encode(text);
}

QByteArray cp932(const QString &text) {
    return encoded(text, "windows-31j");
}

// Characters that read differently, or not at all, in the other encodings of Japanese pages.
const QString Cp932Only = u"東京①～"_s;
// Windows-31J has no Hangul, so this text survives only when a Unicode encoding was chosen.
const QString NotInCp932 = u"東京 한국"_s;

} // namespace

class TestPageDecoding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data();
    void decode();
    void shiftJisNames_data();
    void shiftJisNames();
    void bodyOf_data();
    void bodyOf();
};

void TestPageDecoding::decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("expected");

    const QString utf8Meta = u"<meta charset=\"utf-8\">"_s;
    const QString eucMeta = u"<META CHARSET=EUC-JP>"_s;

    QTest::newRow("nothing declared: Shift_JIS")
        << cp932(Cp932Only) << QByteArray("text/html") << Cp932Only;
    QTest::newRow("header, quoted, any case")
        << encoded(u"東京"_s, "EUC-JP") << QByteArray("text/html; CHARSET=\"EUC-JP\"") << u"東京"_s;
    // The two declarations disagree, and the Korean text comes through only if the header's is
    // used.
    QTest::newRow("header before meta")
        << (u"<meta charset=shift_jis>"_s + NotInCp932).toUtf8()
        << QByteArray("text/html;charset=utf-8") << u"<meta charset=shift_jis>"_s + NotInCp932;
    QTest::newRow("unknown name in header: meta speaks")
        << encoded(eucMeta + u"東京"_s, "EUC-JP") << QByteArray("text/html; charset=x-nothing")
        << eucMeta + u"東京"_s;
    // The expected text has no U+FEFF in front: the mark selects the encoding and is then dropped.
    // The same holds for both UTF-16 rows.
    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF") + NotInCp932.toUtf8() << QByteArray()
                               << NotInCp932;
    QTest::newRow("UTF-16LE BOM") << QByteArray("\xFF\xFE") + encoded(NotInCp932, "UTF-16LE")
                                  << QByteArray() << NotInCp932;
    QTest::newRow("UTF-16BE BOM") << QByteArray("\xFE\xFF") + encoded(NotInCp932, "UTF-16BE")
                                  << QByteArray() << NotInCp932;
    QTest::newRow("meta charset, unquoted, upper case")
        << encoded(eucMeta + u"東京"_s, "EUC-JP") << QByteArray() << eucMeta + u"東京"_s;
    const QString httpEquiv =
        u"<Meta Http-Equiv='Content-Type' content=\"text/html; charset=UTF-8\">"_s;
    QTest::newRow("meta http-equiv")
        << (httpEquiv + NotInCp932).toUtf8() << QByteArray() << httpEquiv + NotInCp932;
    // If the commented-out tag counted, the windows-31j bytes after it would be decoded as UTF-8
    // and garbled.
    QTest::newRow("meta in a comment does not count")
        << cp932(u"<!-- "_s + utf8Meta + u" -->"_s + Cp932Only) << QByteArray()
        << u"<!-- "_s + utf8Meta + u" -->"_s + Cp932Only;
    // The 5000 blanks push the tag beyond the stretch that is searched; the row does not pin down
    // where that ends.
    const QString farDown = QString(5000, u' ') + utf8Meta;
    QTest::newRow("meta far down does not count")
        << cp932(farDown + Cp932Only) << QByteArray() << farDown + Cp932Only;
    QTest::newRow("unknown name in meta: Shift_JIS")
        << cp932(u"<meta charset=klingon>"_s + Cp932Only) << QByteArray()
        << u"<meta charset=klingon>"_s + Cp932Only;
    // A tag that can be read as single ASCII bytes proves that the page is not UTF-16, whatever it
    // claims.
    QTest::newRow("meta naming UTF-16 in ASCII bytes: UTF-8")
        << (u"<meta charset=utf-16>"_s + NotInCp932).toUtf8() << QByteArray()
        << u"<meta charset=utf-16>"_s + NotInCp932;
    QTest::newRow("nothing declared, valid UTF-8 beyond ASCII: UTF-8")
        << NotInCp932.toUtf8() << QByteArray("text/html") << NotInCp932;
    // E6 opens a three-byte sequence that never continues, and this one flaw rules out UTF-8 for
    // the whole page. The expected text is garbled, so the decoder itself supplies it.
    QTest::newRow("nothing declared, UTF-8 broken at the end: Shift_JIS")
        << u"東京"_s.toUtf8() + QByteArray("\xE6") << QByteArray()
        << QString(QStringDecoder("windows-31j").decode(u"東京"_s.toUtf8() + QByteArray("\xE6")));
    // ASCII is valid UTF-8 too but no evidence for it. Tilde and backslash are the characters on
    // which Shift_JIS variants differ, so the expected value comes from the decoder.
    QTest::newRow("nothing declared, ASCII only: Shift_JIS rules")
        << QByteArray("plain ~\\") << QByteArray()
        << QString(QStringDecoder("windows-31j").decode(QByteArray("plain ~\\")));
    // Half-width kana are single bytes here; the first, B6, can only continue a UTF-8 sequence,
    // never start one.
    QTest::newRow("nothing declared, Shift_JIS kana that spell no UTF-8")
        << cp932(u"ｶﾀｶﾅ 東京"_s) << QByteArray() << u"ｶﾀｶﾅ 東京"_s;
    QTest::newRow("declared Shift_JIS wins over valid UTF-8")
        << cp932(u"<meta charset=shift_jis>"_s) + u"東"_s.toUtf8() << QByteArray()
        << QString(QStringDecoder("windows-31j")
                       .decode(cp932(u"<meta charset=shift_jis>"_s) + u"東"_s.toUtf8()));
    QTest::newRow("character references stay")
        << cp932(u"A&amp;B &#26481;"_s) << QByteArray() << u"A&amp;B &#26481;"_s;
}

void TestPageDecoding::decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, expected);
    QCOMPARE(PageDecoding::decode(bytes, contentType), expected);
}

// Each spelling doubles as the name of its row.
void TestPageDecoding::shiftJisNames_data() {
    QTest::addColumn<QByteArray>("name");
    for (const char *name : {"Shift_JIS", "shift-jis", "SJIS", "x-sjis", "MS_Kanji", "csShiftJIS",
                             "Windows-31J", "CP932"})
        QTest::newRow(name) << QByteArray(name);
}

// Pages that say Shift_JIS are written in Windows' superset of it.
void TestPageDecoding::shiftJisNames() {
    QFETCH(QByteArray, name);
    // Header and meta are tried separately, with the other left empty, so neither can cover for a
    // failure of the other.
    QCOMPARE(PageDecoding::charsetOf(QByteArray(), "text/html; charset=" + name),
             QByteArray("windows-31j"));
    const QByteArray meta = "<meta charset=\"" + name + "\">";
    QCOMPARE(PageDecoding::charsetOf(meta, QByteArray()), QByteArray("windows-31j"));
}

void TestPageDecoding::bodyOf_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << u"<html><head><title>t</title></head><body>X</body></html>"_s
                           << u"X"_s;
    // The > inside the quoted value must not end the tag, and the line breaks around X are kept.
    QTest::newRow("attributes, upper case, > in a value")
        << u"<HTML><BODY bgcolor=\"#ffffff\" onload='if (a>b) go()'>\r\nX\r\n</BODY></HTML>"_s
        << u"\r\nX\r\n"_s;
    // A quote opens a value only at its start; taken as an opening quote here, the apostrophe
    // would swallow the rest of the page.
    QTest::newRow("apostrophe in an unquoted value") << u"<body class=it's>X</body>"_s << u"X"_s;
    // The last end tag counts even with other case and a blank before its >.
    QTest::newRow("up to the last end tag") << u"<body>a</body>b</Body >"_s << u"a</body>b"_s;
    QTest::newRow("no end tag: to the end") << u"<body>abc"_s << u"abc"_s;
    QTest::newRow("other tags starting with body")
        << u"<bodyguard>x</bodyguard><body>y</body>"_s << u"y"_s;
    QTest::newRow("no body tag: everything") << u"<A name=a>x</A>"_s << u"<A name=a>x</A>"_s;
    // An unfinished start tag is treated like a missing one, so the text comes back whole and not
    // empty.
    QTest::newRow("start tag never closed: everything")
        << u"<p><body class="_s << u"<p><body class="_s;
}

void TestPageDecoding::bodyOf() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(PageDecoding::bodyOf(html), expected);
}

QTEST_APPLESS_MAIN(TestPageDecoding)
#include "tst_pagedecoding.moc"
