#include "headlines/headlinetree.h"
#include "headlines/openheadline.h"
#include "headlines/readlist.h"
#include "headlines/readmarks.h"
#include "headlines/treebuilder.h"
#include "platform/programfolder.h"
#include "support/readlistroad.h"
#include "support/seams.h"
#include "support/unprivileged.h"
#include "text/textcodec.h"
#include "text/textlines.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Makes missing parent folders first, since QFile does not, and replaces whatever the file held. A
// failed open or a short write gives false, so callers wrap it in QVERIFY.
bool writeBytes(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestReadList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void plainFileNames_data();
    void plainFileNames();
    void derivedFileNames_data();
    void derivedFileNames();
    void overlongNames_data();
    void overlongNames();
    void derivedNamesKeepTheirMarks_data();
    void derivedNamesKeepTheirMarks();
    void earlierNameOfAPercentName_data();
    void earlierNameOfAPercentName();
    void splitLines_data();
    void splitLines();
    void formatWritesCp932();
    void cp932RoundTrip();
    void matching_data();
    void matching();
    void hostileNamesReadNothing_data();
    void hostileNamesReadNothing();
    void marksOfHeadlinesNotShownStay();
    void unreadableFileListsNothing();
    void oversizedFileListsNothing();
    void renameCarriesTheMarks_data();
    void renameCarriesTheMarks();
    void readKeysNameUntitledHeadlines();

private:
    QString inFolder(const QString &name) const { return m_dir->filePath(name); }
    // Owns the temporary folder of the current row; null outside init and cleanup, so the data
    // functions cannot use it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before every row. The encoding is set each time because the expected bytes and the decoding
// of the files rest on it.
void TestReadList::init() {
    TextCodec::setEncoding(TextCodec::Encoding::Cp932);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The program folder is one level down, so that "../x" leads to a place inside the temporary
    // folder.
    QVERIFY(QDir().mkpath(m_dir->filePath(u"program"_s)));
    ProgramFolder::setPath(m_dir->filePath(u"program"_s));
}

// Runs after every row, failed ones too. Dropping m_dir deletes the folder with all the files in
// it.
void TestReadList::cleanup() {
    resetSeams();
    m_dir.reset();
}

void TestReadList::plainFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<bool>("posix");

    QTest::newRow("Japanese word") << u"スポーツ"_s << true << true;
    QTest::newRow("blank and dot inside") << u"a b.c"_s << true << true;
    QTest::newRow("device name as part") << u"CONSOLE"_s << true << true;
    QTest::newRow("COM10 is no device") << u"COM10"_s << true << true;
    // 251 characters and ".dat" make 255, the longest file name accepted; the row with 252 makes
    // 256 and fails under both rules.
    QTest::newRow("longest that fits") << QString(251, u'x') << true << true;
    QTest::newRow("empty") << QString() << false << false;
    // Here and in the row of 84 kanji it is the Windows rules that accept what the Posix rules
    // refuse.
    QTest::newRow("current folder") << u"."_s << true << false;
    QTest::newRow("parent") << u".."_s << false << false;
    QTest::newRow("climbs out") << u"../x"_s << false << false;
    QTest::newRow("dots inside") << u"a..b"_s << false << true;
    QTest::newRow("slash") << u"a/b"_s << false << false;
    QTest::newRow("backslash") << u"a\\b"_s << false << true;
    QTest::newRow("drive or stream colon") << u"c:x"_s << false << true;
    // The literal keeps its full length, so the name really holds three characters with the NUL in
    // the middle.
    QTest::newRow("NUL inside") << u"x\0y"_s << false << false;
    QTest::newRow("line break") << u"a\nb"_s << false << true;
    QTest::newRow("C1 control") << u"a\u0085b"_s << false << true;
    QTest::newRow("star") << u"a*"_s << false << true;
    QTest::newRow("question mark") << u"a?"_s << false << true;
    QTest::newRow("quote") << u"a\""_s << false << true;
    QTest::newRow("angle bracket") << u"a<b"_s << false << true;
    QTest::newRow("pipe") << u"a|b"_s << false << true;
    QTest::newRow("CON") << u"CON"_s << false << true;
    QTest::newRow("con in lower case") << u"con"_s << false << true;
    QTest::newRow("device with extension") << u"Nul.txt"_s << false << true;
    QTest::newRow("device with trailing blank") << u"AUX "_s << false << true;
    QTest::newRow("COM1") << u"COM1"_s << false << true;
    QTest::newRow("LPT9") << u"lpt9"_s << false << true;
    // A superscript digit counts as a device number just as a plain one does.
    QTest::newRow("COM with superscript") << u"COM¹"_s << false << true;
    QTest::newRow("too long with .dat") << QString(252, u'x') << false << false;
    // Three bytes each in UTF-8: 83 of them and ".dat" make 253 bytes, 84 make 256.
    QTest::newRow("83 kanji") << QString(83, u'漢') << true << true;
    // The two limits count differently: 84 characters and ".dat" are 88 for Windows, but 256 bytes
    // for Posix.
    QTest::newRow("84 kanji: too many bytes") << QString(84, u'漢') << true << false;
}

void TestReadList::plainFileNames() {
    QFETCH(QString, name);
    QFETCH(bool, windows);
    QFETCH(bool, posix);
    QCOMPARE(ReadList::isPlainFileName(name, ReadList::FileNameRules::Windows), windows);
    QCOMPARE(ReadList::isPlainFileName(name, ReadList::FileNameRules::Posix), posix);
    // The running system's rules decide which categories have a file.
    const bool plain =
        ReadList::runningSystemRules() == ReadList::FileNameRules::Windows ? windows : posix;
    // A plain name keeps the file name it always had.
    if (plain)
        QCOMPARE(ReadList::pathFor(name), ProgramFolder::path() + u'/' + name + u".dat"_s);
}

void TestReadList::derivedFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("windows"); // the file name under each system's rules
    QTest::addColumn<QString>("posix");

    QTest::newRow("plain") << u"国内"_s << u"国内.dat"_s << u"国内.dat"_s;
    QTest::newRow("feed title with a slash")
        << u"News/Politics"_s << u"News%2FPolitics.dat"_s << u"News%2FPolitics.dat"_s;
    QTest::newRow("parent") << u".."_s << u"%2E%2E.dat"_s << u"%2E%2E.dat"_s;
    QTest::newRow("climbs out") << u"../x"_s << u"%2E%2E%2Fx.dat"_s << u"%2E%2E%2Fx.dat"_s;
    QTest::newRow("empty") << QString() << u"%.dat"_s << u"%.dat"_s;
    QTest::newRow("percent with a slash")
        << u"100%/2"_s << u"100%25%2F2.dat"_s << u"100%25%2F2.dat"_s;
    QTest::newRow("percent alone") << u"100%"_s << u"100%25.dat"_s << u"100%25.dat"_s;
    QTest::newRow("named like another's derived name")
        << u"a%2Fb"_s << u"a%252Fb.dat"_s << u"a%252Fb.dat"_s;
    QTest::newRow("named like a cut name")
        << u"x~0123456789abcdef"_s << u"x%7E0123456789abcdef.dat"_s
        << u"x%7E0123456789abcdef.dat"_s;
    QTest::newRow("a slash and an end like a cut one")
        << u"/~0123456789abcdef"_s << u"%2F%7E0123456789abcdef.dat"_s
        << u"%2F%7E0123456789abcdef.dat"_s;
    QTest::newRow("a tilde and fewer digits keep the name")
        << u"x~0123456789abcde"_s << u"x~0123456789abcde.dat"_s << u"x~0123456789abcde.dat"_s;
    QTest::newRow("colon") << u"a:b"_s << u"a%3Ab.dat"_s << u"a:b.dat"_s;
    QTest::newRow("device") << u"CON"_s << u"%43ON.dat"_s << u"CON.dat"_s;
    QTest::newRow("NUL") << u"x\0y"_s << u"x%00y.dat"_s << u"x%00y.dat"_s;
    QTest::newRow("C1 control") << u"a\u0085b"_s << u"a%C2%85b.dat"_s << u"a\u0085b.dat"_s;
}

void TestReadList::derivedFileNames() {
    QFETCH(QString, name);
    QFETCH(QString, windows);
    QFETCH(QString, posix);
    QCOMPARE(ReadList::fileNameFor(name, ReadList::FileNameRules::Windows), windows);
    QCOMPARE(ReadList::fileNameFor(name, ReadList::FileNameRules::Posix), posix);
    for (const auto rules : {ReadList::FileNameRules::Windows, ReadList::FileNameRules::Posix}) {
        const QString file = ReadList::fileNameFor(name, rules);
        // chopped(4) takes off ".dat". What is left must pass the plain-name check itself, or the
        // derived name would need deriving again.
        QVERIFY(ReadList::isPlainFileName(file.chopped(4), rules));
    }
}

// Over-long names are cut to the limit and told apart by a hash of the whole name; a cut never
// splits a %XX or a character.
void TestReadList::overlongNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept"); // the start of the file name, before "~"
    // 234 bytes kept, "~", 16 hash digits and ".dat" make 255, the limit.
    QTest::newRow("300 letters") << QString(300, u'x') << QString(234, u'x');
    // 78 kanji of three bytes each fill the 234 bytes exactly.
    QTest::newRow("84 kanji: too many bytes") << QString(84, u'漢') << QString(78, u'漢');
    // After 232 letters only two bytes are free, and "%2F" needs three, so the whole escape is
    // left out.
    QTest::newRow("slashes at the cut")
        << QString(232, u'x') + QString(30, u'/') << QString(232, u'x');
    // 59 letters and 43 emoji of four bytes make 231; a 44th would reach 235, so three bytes stay
    // unused.
    QTest::newRow("emoji at the cut")
        << QString(59, u'x') + u"😀"_s.repeated(60) << QString(59, u'x') + u"😀"_s.repeated(43);
}

void TestReadList::overlongNames() {
    QFETCH(QString, name);
    QFETCH(QString, kept);
    // The hash covers the whole name as UTF-8, before any escaping or cutting; its first 16 hex
    // digits go into the file name.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const QString file = ReadList::fileNameFor(name, ReadList::FileNameRules::Posix);
    QCOMPARE(file, kept + u'~' + hash + u".dat"_s);
    // encodeName gives the bytes the file system receives, which is what the limit of 255 counts.
    QVERIFY(QFile::encodeName(file).size() <= 255);
    QVERIFY(ReadList::isPlainFileName(file.chopped(4), ReadList::FileNameRules::Posix));
    // The added letter falls behind the cut, so both names keep the same start and only the hash
    // tells them apart.
    QVERIFY(ReadList::fileNameFor(name + u'x', ReadList::FileNameRules::Posix) != file);
}

void TestReadList::splitLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("no line end") << u"a"_s << QStringList{u"a"_s};
    QTest::newRow("CR LF") << u"a\r\nb\r\n"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("lone CR") << u"a\rb"_s << QStringList{u"a"_s, u"b"_s};
    // Only CR ends a line. A LF is skipped when it directly follows a CR and is otherwise part of
    // the text.
    QTest::newRow("lone LF stays in the line") << u"a\nb\r\n"_s << QStringList{u"a\nb"_s};
    QTest::newRow("LF before CR LF") << u"a\n\r\n"_s << QStringList{u"a\n"_s};
    QTest::newRow("empty line between")
        << u"a\r\n\r\nb"_s << QStringList{u"a"_s, QString(), u"b"_s};
    // The first CR ends "a"; the second, with its LF, ends an empty line.
    QTest::newRow("CR then CR LF") << u"a\r\r\n"_s << QStringList{u"a"_s, QString()};
    // A line end closes the line before it and opens no further one, so this is one empty line,
    // not two.
    QTest::newRow("line end alone") << u"\r\n"_s << QStringList{QString()};
}

void TestReadList::splitLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TextLines::split(text), lines);
}

// The expected bytes are written out by hand, so a fault shared by encoder and decoder would still
// show. A backslash as second byte must pass through unchanged.
void TestReadList::formatWritesCp932() {
    // 【既読 国内】, then ソ and 表, whose second bytes are a backslash.
    const QByteArray expected("\x81y\x8a\xf9\x93\xc7 \x8d\x91\x93\xe0\x81z\r\n"
                              "\x88\xea\x83\\\x95\\\r\n");
    QCOMPARE(ReadList::format(u"国内"_s, {u"一ソ表"_s}), expected);
    // Without titles only the header line is left: six characters of two bytes, one blank and CR
    // LF make 15 bytes.
    QCOMPARE(ReadList::format(u"国内"_s, {}), expected.left(15));
}

void TestReadList::cp932RoundTrip() {
    // One title stands here twice on purpose: format writes what it is given and does not drop
    // repeats.
    const QStringList titles = {u"一ソ表"_s, u"能登の予報"_s, u"一ソ表"_s, u"Ａ＆Ｂ"_s};
    QVERIFY(writeBytes(ReadList::pathFor(u"国内"_s), ReadList::format(u"国内"_s, titles)));
    const auto text = ReadList::readText(ReadList::pathFor(u"国内"_s));
    QVERIFY(text);
    QCOMPARE(TextLines::split(*text), QStringList{ReadList::header(u"国内"_s)} + titles);
    ReadMarks marks;
    for (const QString &title : titles)
        QVERIFY2(marks.isListed(u"国内"_s, title), qPrintable(title));
    // 一ソ is the start of a listed title, but a line must match as a whole.
    QVERIFY(!marks.isListed(u"国内"_s, u"一ソ"_s));
}

void TestReadList::matching_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("listed");

    // Both files are written below: 経済 lists "Yen rises" (twice) and "株価", 海外 lists nothing.
    QTest::newRow("listed title") << u"経済"_s << u"株価"_s << true;
    QTest::newRow("title listed twice") << u"経済"_s << u"Yen rises"_s << true;
    QTest::newRow("other letter case") << u"経済"_s << u"yen rises"_s << false;
    QTest::newRow("trailing blank") << u"経済"_s << u"株価 "_s << false;
    QTest::newRow("line is only part of the title") << u"経済"_s << u"株価上昇"_s << false;
    QTest::newRow("the header counts like any line") << u"経済"_s << u"【既読 経済】"_s << true;
    QTest::newRow("listed only in another category") << u"海外"_s << u"株価"_s << false;
    QTest::newRow("category without a file") << u"国内"_s << u"株価"_s << false;
    // The file has "a" and "b" on neighbouring lines, so a search through the raw text would find
    // this title. Compared line by line, it equals none.
    QTest::newRow("title with a line break") << u"経済"_s << u"a\r\nb"_s << false;
}

void TestReadList::matching() {
    QFETCH(QString, category);
    QFETCH(QString, title);
    QFETCH(bool, listed);
    // Written anew for each row, because init has just replaced the folder. It must happen before
    // the lookup below.
    QVERIFY(writeBytes(
        ReadList::pathFor(u"経済"_s),
        ReadList::format(u"経済"_s, {u"Yen rises"_s, u"株価"_s, u"Yen rises"_s, u"a"_s, u"b"_s})));
    QVERIFY(writeBytes(ReadList::pathFor(u"海外"_s), ReadList::format(u"海外"_s, {})));
    ReadMarks marks;
    QCOMPARE(marks.isListed(category, title), listed);
}

void TestReadList::hostileNamesReadNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("planted"); // where the name would lead, from the temporary folder

    QTest::newRow("../x") << u"../x"_s << u"x.dat"_s;
    QTest::newRow("a/b") << u"a/b"_s << u"program/a/b.dat"_s;
#ifdef Q_OS_WIN
    QTest::newRow("CON") << u"CON"_s << u"program/CON.dat"_s; // a device there, a file here
#endif
    // The planted file lies where a path cut off at the NUL would lead.
    QTest::newRow("x NUL y") << u"x\0y"_s << u"program/x"_s;
    // The folder does not exist yet when the rows are made, so "<dir>" is filled in by the test
    // itself.
    QTest::newRow("absolute") << u"<dir>/abs"_s << u"abs.dat"_s;
}

// A name that is no plain file name never leads out of the program folder: its file there has a
// name of its own, and the file where the name would lead is not read.
void TestReadList::hostileNamesReadNothing() {
    QFETCH(QString, name);
    QFETCH(QString, planted);
    name.replace(u"<dir>"_s, m_dir->path());
    // The planted file carries the right header and the title asked for, so reading it by mistake
    // would make isListed true.
    QVERIFY(writeBytes(inFolder(planted), ReadList::format(name, {u"T"_s})));
    QCOMPARE(QFileInfo(ReadList::pathFor(name)).absolutePath(), ProgramFolder::path());
    // pathFor only works out a path and creates nothing, so the name's own file is still absent.
    QVERIFY(!QFileInfo::exists(ReadList::pathFor(name)));
    ReadMarks marks;
    QVERIFY(!marks.isListed(name, u"T"_s));
}

void TestReadList::derivedNamesKeepTheirMarks_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << u"News/Politics"_s;
    QTest::newRow("parent") << u".."_s;
    QTest::newRow("over-long") << QString(300, u'記');
}

// Marks of a category whose name needs a derived file name come back at the next reading; a
// plain category that happens to bear the derived name keeps its own file apart.
void TestReadList::derivedNamesKeepTheirMarks() {
    QFETCH(QString, name);
    QVERIFY(writeBytes(ReadList::pathFor(name), ReadList::format(name, {u"T"_s})));
    ReadMarks marks;
    QVERIFY(marks.isListed(name, u"T"_s));

    const QString namesake = ReadList::fileNameFor(name).chopped(4);
    QVERIFY(writeBytes(ReadList::pathFor(namesake), ReadList::format(namesake, {u"U"_s})));
    ReadMarks again;
    QVERIFY(again.isListed(namesake, u"U"_s));
    QVERIFY(!again.isListed(name, u"U"_s));
    QVERIFY(again.isListed(name, u"T"_s));
}

void TestReadList::earlierNameOfAPercentName_data() {
    QTest::addColumn<QString>("header"); // of the file under the earlier name
    QTest::addColumn<bool>("carried");
    QTest::newRow("its own file") << u"a%2Fb"_s << true;
    QTest::newRow("the derived file of a/b") << u"a/b"_s << false;
}

// A name with "%" had its own name as its file's before: its marks are read there once and the
// file goes over to today's name; a file there that is another category's stays as it is.
void TestReadList::earlierNameOfAPercentName() {
    QFETCH(QString, header);
    QFETCH(bool, carried);
    const QString earlier = ProgramFolder::filePath(u"a%2Fb.dat"_s);
    const QByteArray content = ReadList::format(header, {u"T"_s});
    QVERIFY(writeBytes(earlier, content));
    ReadMarks marks;
    QCOMPARE(marks.isListed(u"a%2Fb"_s, u"T"_s), carried);
    QCOMPARE(QFileInfo::exists(earlier), !carried);
    QCOMPARE(QFileInfo::exists(ReadList::pathFor(u"a%2Fb"_s)), carried);
    if (carried)
        QCOMPARE(fileBytes(ReadList::pathFor(u"a%2Fb"_s)), content);
    ReadMarks again;
    QCOMPARE(again.isListed(u"a%2Fb"_s, u"T"_s), carried);
    QCOMPARE(again.isListed(u"a/b"_s, u"T"_s), !carried);
}

// A headline cut from a post (a feed item without a title) is named in its read list by its
// read key, its address: the cut text never marks it, and a post edited since stays read. Its
// line is an ordinary line of the file, among the titles of the other headlines.
void TestReadList::readKeysNameUntitledHeadlines() {
    const QString category = u"ゆき"_s;
    const QString first = u"https://social.example/@kasou/1"_s;
    const QString second = u"https://social.example/@kasou/2"_s;
    const auto posts = [&](const QString &firstText) {
        return QList<CutCategory>{{category,
                                   {{firstText, first, {}, {}, first},
                                    {u"二つめの投稿"_s, second, {}, {}, second},
                                    {u"見出し"_s, u"https://news.example/3"_s}}}};
    };
    QVERIFY(writeBytes(ReadList::pathFor(category),
                       ReadList::format(category, {first, u"二つめの投稿"_s})));
    HeadlineTree tree;
    const auto build = [&tree](const QList<CutCategory> &categories) {
        ReadMarks marks(&tree.unsavedMarks());
        return buildTree(tree, categories, u"Root"_s, [&marks](const QString &c, const QString &k) {
            return marks.isListed(c, k);
        });
    };
    const qint16 count = build(posts(u"初雪です…"_s));
    QVERIFY(HeadlineTree::isRead(tree.headline(1)));
    QVERIFY(!HeadlineTree::isRead(tree.headline(2))); // listed by its text only
    QStringList opened;
    UrlOpener::setOpener([&opened](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    ReadListRoad road(count);
    OpenHeadline(tree, tree.headline(3), road.marks);
    OpenHeadline(tree, tree.headline(2), road.marks);
    QCOMPARE(opened, (QStringList{u"https://news.example/3"_s, second}));
    QCOMPARE(*ReadList::readText(ReadList::pathFor(category)),
             ReadList::header(category) + u"\r\n"_s + first + u"\r\n"_s + second + u"\r\n"_s +
                 u"見出し\r\n"_s);
    build(posts(u"初雪です（追記あり）…"_s));
    for (int n : {1, 2, 3})
        QVERIFY2(HeadlineTree::isRead(tree.headline(n)), qPrintable(QString::number(n)));
}

// A category past the tree's limit shows only its first headlines; the marks of the others are
// marks of headlines the feed still has, and a rewrite of its read list keeps them. A mark of a
// headline the feed no longer has goes, as it always did.
void TestReadList::marksOfHeadlinesNotShownStay() {
    const QString name = u"長い一覧"_s;
    CutCategory category{name, {}};
    for (qsizetype n = 1; n <= MaxHeadlines + 2; ++n)
        category.headlines.append({u"t%1"_s.arg(n), u"https://news.example/%1"_s.arg(n)});
    const QString past = u"t%1"_s.arg(MaxHeadlines + 2);
    QVERIFY(writeBytes(ReadList::pathFor(name), ReadList::format(name, {past, u"gone"_s})));
    HeadlineTree tree;
    ReadMarks marks(&tree.unsavedMarks());
    const qint16 count =
        buildTree(tree, {category}, u"Root"_s,
                  [&marks](const QString &c, const QString &k) { return marks.isListed(c, k); });
    QCOMPARE(count, qint16(MaxHeadlines));
    UrlOpener::setOpener([](const QUrl &) { return true; });
    ReadListRoad road(count);
    OpenHeadline(tree, tree.headline(1), road.marks);
    QCOMPARE(*ReadList::readText(ReadList::pathFor(name)),
             ReadList::header(name) + u"\r\nt1\r\n"_s + past + u"\r\n"_s);
}

void TestReadList::unreadableFileListsNothing() {
    const QString path = ReadList::pathFor(u"経済"_s);
    QVERIFY(writeBytes(path, ReadList::format(u"経済"_s, {u"T"_s})));
    // Present to everyone, readable by no one.
    const auto reachable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ExeOwner | QFileDevice::ExeOther;
    // Others may pass through both folders but not list them, so the file can be reached by its
    // full path. The owner keeps full rights, which cleanup needs to delete the folder.
    QVERIFY(QFile::setPermissions(m_dir->path(), reachable));
    QVERIFY(QFile::setPermissions(ProgramFolder::path(), reachable));
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // A privileged user could read the file whatever its permissions say, so the check runs
    // without privileges. It gives true if the file is not seen, its title counts as listed, or
    // its text can be read; the wanted answer is false.
    const auto listed = runUnprivileged([&path] {
        ReadMarks marks;
        return !ProgramFolder::fileIsPresent(path) || marks.isListed(u"経済"_s, u"T"_s) ||
               ReadList::readText(path).has_value();
    });
    // No value means the check could not run, which says nothing about the code under test, so the
    // test is skipped.
    if (!listed)
        QSKIP("cannot drop privileges to check file permissions");
    QCOMPARE(*listed, false);

    // A folder in the file's place is no file either.
    QVERIFY(QDir().mkpath(ReadList::pathFor(u"海外"_s)));
    ReadMarks marks;
    QVERIFY(!marks.isListed(u"海外"_s, u"T"_s));
    QVERIFY(!ReadList::readText(ReadList::pathFor(u"海外"_s)));
}

void TestReadList::oversizedFileListsNothing() {
    const QString path = ReadList::pathFor(u"経済"_s);
    QVERIFY(writeBytes(path, ReadList::format(u"経済"_s, {u"T"_s})));
    QFile file(path);
    // One byte over the limit. The header and title still stand at the front, so only the size can
    // keep the title from being listed.
    QVERIFY(file.resize(ReadList::MaxFileSize + 1)); // sparse: nothing is written
    ReadMarks marks;
    QVERIFY(!marks.isListed(u"経済"_s, u"T"_s));
}

// A renamed category keeps its read titles under the new name, merged with what that name
// listed already; the old file goes only once the new one is whole.
void TestReadList::renameCarriesTheMarks_data() {
    QTest::addColumn<QStringList>("oldTitles"); // empty: no file
    QTest::addColumn<QStringList>("newTitles"); // empty: no file
    QTest::addColumn<QStringList>("expected");  // the new file's titles; empty: no file

    QTest::newRow("to a new name")
        << QStringList{u"台風"_s, u"選挙"_s} << QStringList() << QStringList{u"台風"_s, u"選挙"_s};
    // The new name's titles come first, then the old ones it lacks: 選挙 is in both lists and
    // appears once.
    QTest::newRow("merged into a name that has a list")
        << QStringList{u"台風"_s, u"選挙"_s} << QStringList{u"選挙"_s, u"号外"_s}
        << QStringList{u"選挙"_s, u"号外"_s, u"台風"_s};
    // Renaming a category that has no list succeeds and creates no file.
    QTest::newRow("nothing read under the old name")
        << QStringList() << QStringList() << QStringList();
}

void TestReadList::renameCarriesTheMarks() {
    QFETCH(QStringList, oldTitles);
    QFETCH(QStringList, newTitles);
    QFETCH(QStringList, expected);
    const QString from = ReadList::pathFor(u"旧名"_s);
    const QString to = ReadList::pathFor(u"新名"_s);
    // An empty column leaves the file out altogether, rather than writing one with only a header.
    if (!oldTitles.isEmpty())
        QVERIFY(writeBytes(from, ReadList::format(u"旧名"_s, oldTitles)));
    if (!newTitles.isEmpty())
        QVERIFY(writeBytes(to, ReadList::format(u"新名"_s, newTitles)));
    QString error;
    QVERIFY2(ReadList::rename(u"旧名"_s, u"新名"_s, &error), qPrintable(error));
    // Holds in every row: the old file was either removed by the rename or never there.
    QVERIFY(!QFile::exists(from));
    if (expected.isEmpty()) {
        QVERIFY(!QFile::exists(to));
        return;
    }
    const std::optional<QString> text = ReadList::readText(to);
    QVERIFY(text);
    // The merged file has one header, for the new name; the old header must not turn up among the
    // titles.
    QCOMPARE(TextLines::split(*text), QStringList{ReadList::header(u"新名"_s)} + expected);
}

QTEST_GUILESS_MAIN(TestReadList)
#include "tst_readlist.moc"
