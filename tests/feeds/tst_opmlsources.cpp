/*
 * Checks the way a list of sources takes through OPML and back, and the rules for names that hang
 * on that list. Reading turns nested outlines into a flat list in document order, where each
 * source remembers its folders and extra attributes, and writing rebuilds the outlines from that.
 * Several tests read what was just written and compare whole sources, so a change to one side has
 * to be matched on the other. The rest covers merging an import, choosing a category's name and
 * finding which names an edit changed.
 */
#include "feeds/opmlsources.h"
#include "feeds/sourceslist.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets a FeedSource travel through a test data column as a QVariant. It has to stand at global
// scope, ahead of the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(FeedSource)

namespace {

// Shows name and address alone. Tests that care about folders or attributes compare the FeedSource
// values themselves.
QStringList listed(const QList<FeedSource> &sources) {
    QStringList lines;
    for (const FeedSource &source : sources)
        lines.append(source.name + u'|' + source.url);
    return lines;
}

} // namespace

class TestOpmlSources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
    void roundTrip();
    void writesFlatOpml2();
    void foldersSurviveARoundTrip();
    void outlinesWithoutFeedAreKept();
    void foldersAreBounded();
    void merge();
    void cap();
    void categoryName_data();
    void categoryName();
    void renamedCategories_data();
    void renamedCategories();
};

void TestOpmlSources::read_data() {
    QTest::addColumn<QByteArray>("opml");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<bool>("error");

    // When an outline has both text and title, text wins, so "ignored" must not appear. The
    // folders News and Deep add no lines of their own.
    QTest::newRow("OPML 2.0, folders flattened in document order")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><opml version=\"2.0\"><head>"
                      "<title>t</title></head><body><outline text=\"News\"><outline text=\"国内\" "
                      "title=\"ignored\" type=\"rss\" xmlUrl=\"http://e.org/jp.xml\"/><outline "
                      "text=\"Deep\"><outline text=\"World\" xmlUrl=\"http://e.org/w.xml\"/>"
                      "</outline></outline><outline text=\"Tech\" xmlUrl=\"https://e.org/t\"/>"
                      "</body></opml>")
        << QStringList{u"国内|http://e.org/jp.xml"_s, u"World|http://e.org/w.xml"_s,
                       u"Tech|https://e.org/t"_s}
        << false;
    // The attribute is also accepted as xmlurl, and blanks around the address are trimmed. An
    // outline with just a url, or with an empty xmlUrl, is not listed as a source.
    QTest::newRow("OPML 1.0: title stands in, names may be empty, other outlines skipped")
        << QByteArray("<opml version=\"1.0\"><body><outline title=\"Only title\" "
                      "xmlurl=\" http://e.org/a \"/><outline xmlUrl=\"http://e.org/b\"/><outline "
                      "text=\"A link\" type=\"link\" url=\"http://e.org/c\"/><outline text=\"\" "
                      "xmlUrl=\"\"/></body></opml>")
        << QStringList{u"Only title|http://e.org/a"_s, u"|http://e.org/b"_s} << false;
    // XML itself does not define &eacute;, yet such HTML entities occur in names and must not stop
    // the reading. The line break folds into a single blank.
    QTest::newRow("names are plain, folded text")
        << QByteArray("<opml><body><outline text=\" Caf&eacute; &amp;\n news \" "
                      "xmlUrl=\"http://e.org/?a=1&amp;b=2\"/></body></opml>")
        << QStringList{u"Café & news|http://e.org/?a=1&b=2"_s} << false;
    // The second outline's tag never closes, so B is not taken, although its name and address are
    // already there. The error is set and A is kept.
    QTest::newRow("broken off: earlier sources kept")
        << QByteArray("<opml><body><outline text=\"A\" xmlUrl=\"http://e.org/a\"/><outline "
                      "text=\"B\" xmlUrl=\"http://e.org/b\"")
        << QStringList{u"A|http://e.org/a"_s} << true;
    // Expanded, the name would be 8 x 8 x 10 = 640 characters. Even this small nesting of entities
    // is refused with an error, and no source is taken from it.
    QTest::newRow("billion laughs refused")
        << QByteArray("<!DOCTYPE opml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;"
                      "&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><opml><body><outline "
                      "text=\"&c;\" xmlUrl=\"http://e.org/a\"/></body></opml>")
        << QStringList() << true;
    // The entity points to a local file, whose content must not end up in a source's name.
    QTest::newRow("external entity refused")
        << QByteArray("<!DOCTYPE opml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><opml><body>"
                      "<outline text=\"&x;\" xmlUrl=\"http://e.org/a\"/></body></opml>")
        << QStringList() << true;
    // The outline is well formed and has an address, but the root element is not opml.
    QTest::newRow("not OPML") << QByteArray("<rss><outline xmlUrl=\"http://e.org/a\"/></rss>")
                              << QStringList() << true;
}

// The rows state whether there is an error, not its words. Sources are compared in both cases,
// because an error does not imply an empty list.
void TestOpmlSources::read() {
    QFETCH(QByteArray, opml);
    QFETCH(bool, error);
    const OpmlList list = OpmlSources::read(opml);
    QTEST(listed(list.sources), "sources");
    QCOMPARE(!list.error.isEmpty(), error);
}

// The names and addresses hold what XML must escape, an empty name, a character outside the basic
// plane and a host that is not ASCII. Each has to come back unchanged, the host without being
// turned into its encoded form.
void TestOpmlSources::roundTrip() {
    const QList<FeedSource> sources{
        {u"国内 & \"quotes\" <tags> 'x'"_s, u"http://e.org/a?x=1&y=<2>"_s},
        {QString(), u"https://e.org/b"_s},
        {u"Café\U0001F600"_s, u"http://例え.jp/feed"_s},
    };
    const OpmlList back = OpmlSources::read(OpmlSources::write(sources));
    QCOMPARE(back.error, QString());
    QCOMPARE(back.sources, sources);
}

// U+0001 is not allowed in XML 1.0 even when escaped, so the writer drops it and "a", U+0001, "b"
// becomes "ab". The name is written as both text and title, for readers that look at just one of
// them.
void TestOpmlSources::writesFlatOpml2() {
    const QByteArray opml = OpmlSources::write({{u"a\u0001b"_s, u"http://e.org/a"_s}});
    QVERIFY(opml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(opml.contains("<opml version=\"2.0\">"));
    QVERIFY(opml.contains(
        "<outline text=\"ab\" title=\"ab\" type=\"rss\" xmlUrl=\"http://e.org/a\"/>"));
}

// Another reader's export: folders several levels deep, a site's address and attributes this
// program does not use. Written back, every source stands in its folders again, in its order,
// with what it carried; a reader that knows no folders still finds every feed's outline.
void TestOpmlSources::foldersSurviveARoundTrip() {
    const QByteArray opml(
        "<opml version=\"2.0\"><body><outline text=\"News\"><outline text=\"JP\">"
        "<outline text=\"国内\" type=\"atom\" xmlUrl=\"http://e.org/jp\" "
        "htmlUrl=\"http://e.org/\" description=\"d &amp; e\"/></outline><outline "
        "text=\"World\" xmlUrl=\"http://e.org/w\"/></outline><outline text=\"Top\" "
        "xmlUrl=\"http://e.org/t\"/><outline text=\"News\"><outline xmlUrl=\"http://e.org/n\"/>"
        "</outline></body></opml>");
    const OpmlList list = OpmlSources::read(opml);
    // The third part of a source holds its folders from the outside in, then the site's address,
    // then the remaining attributes in their order.
    const QList<FeedSource> expected{
        {u"国内"_s,
         u"http://e.org/jp"_s,
         {{u"News"_s, u"JP"_s},
          u"http://e.org/"_s,
          {{u"type"_s, u"atom"_s}, {u"description"_s, u"d & e"_s}}}},
        {u"World"_s, u"http://e.org/w"_s, {{u"News"_s}}},
        {u"Top"_s, u"http://e.org/t"_s},
        {QString(), u"http://e.org/n"_s, {{u"News"_s}}},
    };
    QCOMPARE(list.error, QString());
    QCOMPARE(list.sources, expected);
    QVERIFY(list.withoutFeed.isEmpty());
    const QByteArray written = OpmlSources::write(list.sources);
    QCOMPARE(OpmlSources::read(written).sources, expected);
    // One xmlUrl for each of the four sources. The folder News occurs twice, before and after Top,
    // and joining the two would change the order of the sources.
    QCOMPARE(written.count("xmlUrl="), 4);
    QVERIFY(written.contains("<outline text=\"News\" title=\"News\">"));
    // The type the source came with is written, here atom, not the rss that a source without one
    // gets. The & is escaped again.
    QVERIFY(written.contains("htmlUrl=\"http://e.org/\" type=\"atom\" description=\"d &amp; "
                             "e\"/>"));
}

// Outlines that name no feed, with a site's address or with nothing, are handed on in document
// order, with their folders; a folder (an outline that holds others) is not one of them.
void TestOpmlSources::outlinesWithoutFeedAreKept() {
    const OpmlList list = OpmlSources::read(
        "<opml><body><outline text=\"Blogs\"><outline text=\"Site\" htmlUrl=\" http://e.org/ \"/>"
        "<outline text=\"Empty\" xmlUrl=\"\"/></outline><outline text=\"Bare\"/>"
        "<outline text=\"Feed\" xmlUrl=\"http://e.org/f\"/></body></opml>");
    QCOMPARE(listed(list.sources), QStringList{u"Feed|http://e.org/f"_s});
    // "Empty" belongs here because an empty xmlUrl names no feed. "Blogs" shows up just as the
    // folder of the first two, and the site's address is trimmed.
    const QList<FeedSource> expected{{u"Site"_s, QString(), {{u"Blogs"_s}, u"http://e.org/"_s}},
                                     {u"Empty"_s, QString(), {{u"Blogs"_s}}},
                                     {u"Bare"_s, QString()}};
    QCOMPARE(list.withoutFeed, expected);
}

// However deep another reader nests its folders, a source keeps the outer ones; nesting no list
// needs stops the reading with an error, the sources before it kept.
void TestOpmlSources::foldersAreBounded() {
    // Folders are named by their depth, so the kept ones can be told apart. Four more than the
    // bound are opened before the first source, and then enough unnamed ones to pass the depth at
    // which reading stops.
    QByteArray deep("<opml><body>");
    for (int i = 0; i < OpmlSources::MaxFolderDepth + 4; ++i)
        deep += "<outline text=\"" + QByteArray::number(i) + "\">";
    deep += "<outline xmlUrl=\"http://e.org/a\"/>";
    for (int i = 0; i < OpmlSources::MaxDepth; ++i)
        deep += "<outline>";
    deep += "<outline xmlUrl=\"http://e.org/b\"/>";
    const OpmlList list = OpmlSources::read(deep);
    // A single source means the second one, below the depth limit, was not reached.
    QCOMPARE(list.sources.size(), 1);
    QCOMPARE(list.sources[0].outline.folder.size(), OpmlSources::MaxFolderDepth);
    // Numbered from 0, the last folder kept is MaxFolderDepth - 1. The inner four are dropped, not
    // the outer ones.
    QCOMPARE(list.sources[0].outline.folder.constLast(),
             QString::number(OpmlSources::MaxFolderDepth - 1));
    QVERIFY(!list.error.isEmpty());
}

void TestOpmlSources::merge() {
    const QList<FeedSource> current{{u"A"_s, u"http://e.org/a"_s}, {u"B"_s, u"http://e.org/b"_s}};
    const QList<FeedSource> imported{{u"A again"_s, u"HTTP://E.org/a"_s},
                                     {u"C"_s, u"http://e.org/c"_s},
                                     {u"C twice"_s, u"http://e.org/c"_s},
                                     {u"B"_s, u"http://e.org/b "_s}};
    QCOMPARE(listed(OpmlSources::merged(current, imported)),
             (QStringList{u"A|http://e.org/a"_s, u"B|http://e.org/b"_s, u"C|http://e.org/c"_s}));
}

// Five sources too many are written, and the reader keeps the first MaxSources in their order. The
// error tells that some were left out, although the list itself can be used.
void TestOpmlSources::cap() {
    QList<FeedSource> many;
    for (int i = 0; i < OpmlSources::MaxSources + 5; ++i)
        many.append({QString::number(i), u"http://e.org/%1"_s.arg(i)});
    const OpmlList list = OpmlSources::read(OpmlSources::write(many));
    QCOMPARE(list.sources.size(), OpmlSources::MaxSources);
    QCOMPARE(list.sources.back(), many[OpmlSources::MaxSources - 1]);
    QVERIFY(!list.error.isEmpty());
}

// The rows fix an order of choice: the source's own name, its innermost folder, the feed's title,
// and last the host.
void TestOpmlSources::categoryName_data() {
    QTest::addColumn<FeedSource>("source");
    QTest::addColumn<QString>("feedTitle");
    QTest::addColumn<QString>("name");

    QTest::newRow("own name") << FeedSource{u"Mine"_s, u"http://e.org/a"_s} << u"Feed"_s
                              << u"Mine"_s;
    QTest::newRow("the feed's title")
        << FeedSource{QString(), u"http://e.org/a"_s} << u"Feed"_s << u"Feed"_s;
    // Of the folders Outer and Tech the inner one gives the name, ahead of the feed's title.
    QTest::newRow("a folder names an unnamed source")
        << FeedSource{QString(), u"http://e.org/a"_s, {{u"Outer"_s, u"Tech"_s}}} << u"Feed"_s
        << u"Tech"_s;
    QTest::newRow("its own name before its folder's")
        << FeedSource{u"Mine"_s, u"http://e.org/a"_s, {{u"Tech"_s}}} << u"Feed"_s << u"Mine"_s;
    QTest::newRow("an unnamed folder names nothing")
        << FeedSource{QString(), u"http://e.org/a"_s, {{QString()}}} << u"Feed"_s << u"Feed"_s;
    // The host is put in lower case and the port 8080 is left out.
    QTest::newRow("the host") << FeedSource{QString(), u"https://News.Example.org:8080/a"_s}
                              << QString() << u"news.example.org"_s;
}

void TestOpmlSources::categoryName() {
    QFETCH(FeedSource, source);
    QFETCH(QString, feedTitle);
    QTEST(OpmlSources::categoryName(source, feedTitle), "name");
}

// Which read lists a rename moves: the category names before and after, the feed's own title
// standing in for a source the list leaves unnamed.
void TestOpmlSources::renamedCategories_data() {
    QTest::addColumn<QString>("before"); // the name of http://a.example/feed, before and after
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("moves");

    QTest::newRow("named to named") << u"旧"_s << u"新"_s << QStringList{u"旧>新"_s};
    QTest::newRow("unnamed: from the feed's title")
        << QString() << u"新"_s << QStringList{u"Feed A>新"_s};
    QTest::newRow("named back to the feed's title")
        << u"旧"_s << QString() << QStringList{u"旧>Feed A"_s};
    QTest::newRow("the same name") << u"旧"_s << u"旧"_s << QStringList();
    // An empty name afterwards stands for "Feed A", which was the name before. The two agree, so
    // there is nothing to move, though the entry itself changed.
    QTest::newRow("a name equal to the title moves nothing")
        << u"Feed A"_s << QString() << QStringList();
}

void TestOpmlSources::renamedCategories() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    const QString a = u"http://a.example/feed"_s;
    const QString b = u"http://b.example/feed"_s;
    const QList<SourceEntry> old{{before, a}, {u"B"_s, b}};
    // Reordered, one added, the other source kept as it was.
    const QList<SourceEntry> edited{{u"B"_s, b}, {u"C"_s, u"http://c.example/"_s}, {after, a}};
    QStringList moves;
    // The last argument gives the known title by address, here for the renamed source alone. Each
    // result is a pair of the old and the new name.
    for (const auto &[from, to] : SourcesList::renamedCategories(old, edited, {{a, u"Feed A"_s}}))
        moves << from + u'>' + to;
    QTEST(moves, "moves");
}

// Runs the test functions without creating an application object. The moc output is included after
// it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_APPLESS_MAIN(TestOpmlSources)
#include "tst_opmlsources.moc"
