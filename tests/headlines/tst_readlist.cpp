#include "headlines/readlist.h"
#include "headlines/readmarks.h"
#include "platform/programfolder.h"
#include "support/seams.h"
#include "support/unprivileged.h"
#include "text/textcodec.h"
#include "text/textlines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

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
    void splitLines_data();
    void splitLines();
    void formatWritesCp932();
    void cp932RoundTrip();
    void matching_data();
    void matching();
    void hostileNamesReadNothing_data();
    void hostileNamesReadNothing();
    void unreadableFileListsNothing();
    void oversizedFileListsNothing();

private:
    QString inFolder(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestReadList::init() {
    TextCodec::setEncoding(TextCodec::Encoding::Cp932);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath(u"program"_s)));
    ProgramFolder::setPath(m_dir->filePath(u"program"_s));
}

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
    QTest::newRow("longest that fits") << QString(251, u'x') << true << true;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("current folder") << u"."_s << true << false;
    QTest::newRow("parent") << u".."_s << false << false;
    QTest::newRow("climbs out") << u"../x"_s << false << false;
    QTest::newRow("dots inside") << u"a..b"_s << false << true;
    QTest::newRow("slash") << u"a/b"_s << false << false;
    QTest::newRow("backslash") << u"a\\b"_s << false << true;
    QTest::newRow("drive or stream colon") << u"c:x"_s << false << true;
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
    QTest::newRow("COM with superscript") << u"COM¹"_s << false << true;
    QTest::newRow("too long with .dat") << QString(252, u'x') << false << false;
    // Three bytes each in UTF-8: 83 of them and ".dat" make 253 bytes, 84 make 256.
    QTest::newRow("83 kanji") << QString(83, u'漢') << true << true;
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
    const auto path = ReadList::pathFor(name);
    QCOMPARE(path.has_value(), plain);
    if (path)
        QCOMPARE(*path, ProgramFolder::path() + u'/' + name + u".dat"_s);
}

void TestReadList::splitLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("no line end") << u"a"_s << QStringList{u"a"_s};
    QTest::newRow("CR LF") << u"a\r\nb\r\n"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("lone CR") << u"a\rb"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("lone LF stays in the line") << u"a\nb\r\n"_s << QStringList{u"a\nb"_s};
    QTest::newRow("LF before CR LF") << u"a\n\r\n"_s << QStringList{u"a\n"_s};
    QTest::newRow("empty line between")
        << u"a\r\n\r\nb"_s << QStringList{u"a"_s, QString(), u"b"_s};
    QTest::newRow("CR then CR LF") << u"a\r\r\n"_s << QStringList{u"a"_s, QString()};
    QTest::newRow("line end alone") << u"\r\n"_s << QStringList{QString()};
}

void TestReadList::splitLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TextLines::split(text), lines);
}

void TestReadList::formatWritesCp932() {
    // 【既読 国内】, then ソ and 表, whose second bytes are a backslash.
    const QByteArray expected("\x81y\x8a\xf9\x93\xc7 \x8d\x91\x93\xe0\x81z\r\n"
                              "\x88\xea\x83\\\x95\\\r\n");
    QCOMPARE(ReadList::format(u"国内"_s, {u"一ソ表"_s}), expected);
    QCOMPARE(ReadList::format(u"国内"_s, {}), expected.left(15));
}

void TestReadList::cp932RoundTrip() {
    const QStringList titles = {u"一ソ表"_s, u"能登の予報"_s, u"一ソ表"_s, u"Ａ＆Ｂ"_s};
    QVERIFY(writeBytes(*ReadList::pathFor(u"国内"_s), ReadList::format(u"国内"_s, titles)));
    const auto text = ReadList::readText(*ReadList::pathFor(u"国内"_s));
    QVERIFY(text);
    QCOMPARE(TextLines::split(*text), QStringList{ReadList::header(u"国内"_s)} + titles);
    ReadMarks marks;
    for (const QString &title : titles)
        QVERIFY2(marks.isListed(u"国内"_s, title), qPrintable(title));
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
    QTest::newRow("title with a line break") << u"経済"_s << u"a\r\nb"_s << false;
}

void TestReadList::matching() {
    QFETCH(QString, category);
    QFETCH(QString, title);
    QFETCH(bool, listed);
    QVERIFY(writeBytes(
        *ReadList::pathFor(u"経済"_s),
        ReadList::format(u"経済"_s, {u"Yen rises"_s, u"株価"_s, u"Yen rises"_s, u"a"_s, u"b"_s})));
    QVERIFY(writeBytes(*ReadList::pathFor(u"海外"_s), ReadList::format(u"海外"_s, {})));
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
    QTest::newRow("x NUL y") << u"x\0y"_s << u"program/x"_s;
    QTest::newRow("absolute") << u"<dir>/abs"_s << u"abs.dat"_s;
}

void TestReadList::hostileNamesReadNothing() {
    QFETCH(QString, name);
    QFETCH(QString, planted);
    name.replace(u"<dir>"_s, m_dir->path());
    QVERIFY(writeBytes(inFolder(planted), ReadList::format(name, {u"T"_s})));
    QVERIFY(!ReadList::pathFor(name));
    ReadMarks marks;
    QVERIFY(!marks.isListed(name, u"T"_s));
}

void TestReadList::unreadableFileListsNothing() {
    const QString path = *ReadList::pathFor(u"経済"_s);
    QVERIFY(writeBytes(path, ReadList::format(u"経済"_s, {u"T"_s})));
    // Present to everyone, readable by no one.
    const auto reachable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ExeOwner | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(m_dir->path(), reachable));
    QVERIFY(QFile::setPermissions(ProgramFolder::path(), reachable));
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const auto listed = runUnprivileged([&path] {
        ReadMarks marks;
        return !ProgramFolder::fileIsPresent(path) || marks.isListed(u"経済"_s, u"T"_s) ||
               ReadList::readText(path).has_value();
    });
    if (!listed)
        QSKIP("cannot drop privileges to check file permissions");
    QCOMPARE(*listed, false);

    // A folder in the file's place is no file either.
    QVERIFY(QDir().mkpath(*ReadList::pathFor(u"海外"_s)));
    ReadMarks marks;
    QVERIFY(!marks.isListed(u"海外"_s, u"T"_s));
    QVERIFY(!ReadList::readText(*ReadList::pathFor(u"海外"_s)));
}

void TestReadList::oversizedFileListsNothing() {
    const QString path = *ReadList::pathFor(u"経済"_s);
    QVERIFY(writeBytes(path, ReadList::format(u"経済"_s, {u"T"_s})));
    QFile file(path);
    QVERIFY(file.resize(ReadList::MaxFileSize + 1)); // sparse: nothing is written
    ReadMarks marks;
    QVERIFY(!marks.isListed(u"経済"_s, u"T"_s));
}

QTEST_GUILESS_MAIN(TestReadList)
#include "tst_readlist.moc"
