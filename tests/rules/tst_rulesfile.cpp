/*
 * Drives RulesFile::save() and RulesFile::load() against a rules file in a temporary program
 * folder and compares what comes back, as rules, as error texts and as bytes on disk. init()
 * points ProgramFolder at a new folder before each test, so RulesFile::path() has to be asked
 * after it. A load gives the usable rules, an error text and a flag for whether the file was read
 * whole. The tests of refused entries and unread files then save over what was loaded, because a
 * save depends on what already stands in the file.
 */
#include "platform/programfolder.h"
#include "rules/rulesfile.h"
#include "support/filesizelimit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives a marker text, so a missing file does not compare equal to an
// empty one.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// Opening for writing cuts off the old content. The count is compared because a short write
// returns fewer bytes than were asked for.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

Rule rule(const QString &words, Rule::Action action = Rule::Action::Highlight) {
    Rule made;
    made.words = words;
    made.action = action;
    return made;
}

} // namespace

// The rules file: what is read back, what is refused and kept, and that a failed write loses
// nothing.
class TestRulesFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void roundTrips();
    void reads_data();
    void reads();
    void refusedRulesStayWhereTheyWere();
    void aFileNotReadWholeIsKeptAsideAndNeverRewritten_data();
    void aFileNotReadWholeIsKeptAsideAndNeverRewritten();
    void anEmptyListRemovesTheFile();
    void aFullDiskIsToldAndLosesNothing();

private:
    // Assigning a new folder in init() deletes the previous one with its files, so no rules file
    // passes from one test or data row to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRulesFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    ProgramFolder::setPath(m_dir->path());
}

// Qt Test calls this after a failed test too, so the folder set in init() is not left in force.
void TestRulesFile::cleanup() {
    ProgramFolder::setPath({});
}

// Between them the three rules set a pattern with sources, a colour with bold, and nothing but
// words. The full-width letters of the last must come back full-width: a save that folded them to
// ASCII would fail the comparison.
void TestRulesFile::roundTrips() {
    Rule pattern = rule(u"^\\[PR\\]"_s, Rule::Action::Hide);
    pattern.regex = true;
    pattern.inSummary = true;
    pattern.sources = {u"スポーツ"_s, u"https://example.org/feed"_s};
    Rule notify = rule(u"地震 速報"_s, Rule::Action::Notify);
    notify.colour = u"#00AA33"_s;
    notify.bold = true;
    const QList<Rule> rules{pattern, notify, rule(u"ＡＢＣ"_s)};
    QString error;
    QVERIFY2(RulesFile::save(rules, &error), qPrintable(error));
    const RulesFile::Content read = RulesFile::load();
    QCOMPARE(read.error, QString());
    QCOMPARE(read.rules, rules);
    QVERIFY(fileBytes(RulesFile::path()).contains("地震 速報")); // readable, not escaped
}

// count is the number of usable rules; error is a part of the message, and an empty one means that
// there must be no message at all.
void TestRulesFile::reads_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("error");

    QTest::newRow("the least an entry needs")
        << QByteArray(R"({"rules":[{"action":"hide","words":"広告"}]})") << qsizetype(1)
        << QString();
    QTest::newRow("no list") << QByteArray("{}") << qsizetype(0) << QString();
    // Only the entry at fault is dropped: "b" is still used, so the count is 1. Messages number
    // the entries from 1.
    QTest::newRow("an unknown action")
        << QByteArray(
               R"({"rules":[{"action":"delete","words":"a"},{"action":"hide","words":"b"}]})")
        << qsizetype(1) << u"entry 1: no action"_s;
    QTest::newRow("an invalid pattern")
        << QByteArray(R"({"rules":[{"action":"hide","words":"(a","regex":true}]})") << qsizetype(0)
        << u"entry 1: not a valid regular expression"_s;
    // The pattern is valid, but a repeat inside a repeat can backtrack without end in practice: 20
    // letters a can be divided among the groups in 2^19 = 524288 ways before a match fails.
    QTest::newRow("a catastrophic pattern")
        << QByteArray(R"({"rules":[{"action":"hide","words":"(a+)+$","regex":true}]})")
        << qsizetype(0) << u"repeats within itself"_s;
    // An unknown place to look refuses the rule; it does not fall back to a default place, where
    // the rule would hide other headlines than the user meant.
    QTest::newRow("where it looks, misspelt")
        << QByteArray(R"({"rules":[{"action":"hide","words":"a","in":"body"}]})") << qsizetype(0)
        << u"\"in\""_s;
    QTest::newRow("a bad colour")
        << QByteArray(R"({"rules":[{"action":"highlight","words":"a","colour":"#12"}]})")
        << qsizetype(0) << u"not a colour"_s;
    QTest::newRow("not an object")
        << QByteArray(R"({"rules":["hide a"]})") << qsizetype(0) << u"entry 1: not an object"_s;
}

void TestRulesFile::reads() {
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, count);
    QFETCH(QString, error);
    QVERIFY(writeFile(RulesFile::path(), bytes));
    const RulesFile::Content read = RulesFile::load();
    QCOMPARE(read.rules.size(), count);
    // Refused entries do not make the read a partial one. The flag stays true, which is what lets
    // a later save rewrite the file.
    QVERIFY(read.whole);
    if (error.isEmpty())
        QCOMPARE(read.error, QString());
    else
        QVERIFY2(read.error.contains(RulesFile::path()) && read.error.contains(error),
                 qPrintable(read.error));
}

// A rule this version cannot use (a newer version's action, a pattern mistyped in an editor) is
// the user's: it stays in its place, with what it holds, whatever the rewrite does around it.
void TestRulesFile::refusedRulesStayWhereTheyWere() {
    // The refused entries stand at 0 and 2 and the usable ones at 1 and 3, so a save that gathered
    // either kind together would show.
    const QJsonObject unknown{{u"action"_s, u"mute"_s}, {u"words"_s, u"x"_s}};
    const QJsonObject a{{u"action"_s, u"hide"_s}, {u"words"_s, u"a"_s}, {u"note"_s, u"mine"_s}};
    const QJsonObject broken{{u"action"_s, u"hide"_s}, {u"words"_s, u"(b"_s}, {u"regex"_s, true}};
    const QJsonObject c{{u"action"_s, u"highlight"_s}, {u"words"_s, u"c"_s}};
    QVERIFY(writeFile(RulesFile::path(),
                      QJsonDocument(QJsonObject{{u"rules"_s, QJsonArray{unknown, a, broken, c}},
                                                {u"version"_s, 2}})
                          .toJson()));
    RulesFile::Content read = RulesFile::load();
    // The usable rules are a at index 0 and c at index 1; the save below passes them in the
    // opposite order.
    QCOMPARE(read.rules.size(), 2);
    QVERIFY2(read.error.contains(u"2 rules not used"_s), qPrintable(read.error));
    QString error;
    // c moves before a, and d is added: a keeps its own key wherever it goes.
    QVERIFY2(RulesFile::save({read.rules[1], read.rules[0], rule(u"d"_s)}, &error),
             qPrintable(error));
    // The refused entries hold places 0 and 2. The saved rules fill the places between in their
    // new order, c at 1 and a at 3, and d goes to the end at 4.
    const QJsonObject written = QJsonDocument::fromJson(fileBytes(RulesFile::path())).object();
    const QJsonArray list = written.value(u"rules"_s).toArray();
    QCOMPARE(list.size(), 5);
    QCOMPARE(list[0].toObject(), unknown);
    QCOMPARE(list[1].toObject(), c);
    QCOMPARE(list[2].toObject(), broken);
    QCOMPARE(list[3].toObject(), a);
    QCOMPARE(list[4].toObject().value(u"words"_s).toString(), u"d"_s);
    // Keys beside the list belong to the file too and must outlive a rewrite.
    QCOMPARE(written.value(u"version"_s).toInt(), 2);
    // Every usable rule removed: the refused ones remain, and so does the file.
    QVERIFY(RulesFile::save({}, &error));
    // The inner parentheses keep the comma in the braces from being taken as a separator of the
    // macro's arguments.
    QCOMPARE(
        QJsonDocument::fromJson(fileBytes(RulesFile::path())).object().value(u"rules"_s).toArray(),
        (QJsonArray{unknown, broken}));
}

void TestRulesFile::aFileNotReadWholeIsKeptAsideAndNeverRewritten_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut short") << QByteArray(R"({"rules":[{"action":"hide","words":"a"})")
                               << u"not readable JSON"_s;
    QTest::newRow("a list") << QByteArray("[]") << u"not a JSON object"_s;
    QTest::newRow("rules not a list")
        << QByteArray(R"({"rules":"hide"})") << u"\"rules\" is not a list"_s;
    // One byte over the limit. Spaces alone are no JSON either, so the reason given shows that the
    // size is checked before the parsing.
    QTest::newRow("too large") << QByteArray(RulesFile::MaxFileSize + 1, ' ')
                               << u"larger than 1048576 bytes"_s;
    // The length is passed because the text begins with a NUL, at which the constructor would
    // otherwise stop and give an empty array.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4) << u"not readable JSON"_s;
}

void TestRulesFile::aFileNotReadWholeIsKeptAsideAndNeverRewritten() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QVERIFY(writeFile(RulesFile::path(), bytes));
    const RulesFile::Content read = RulesFile::load();
    QVERIFY(!read.whole);
    QVERIFY(read.rules.isEmpty());
    QVERIFY2(read.error.contains(reason) && read.error.contains(RulesFile::path() + u".unread"_s),
             qPrintable(read.error));
    QString error;
    // The rule itself is good; the save is refused because writing it would destroy content that
    // the load could not read.
    QVERIFY(!RulesFile::save({rule(u"a"_s)}, &error));
    QVERIFY2(error.contains(u"until the file is mended or deleted"_s), qPrintable(error));
    QCOMPARE(fileBytes(RulesFile::path()), bytes);
    // The file is copied aside, not moved: both paths hold the same bytes afterwards.
    QCOMPARE(fileBytes(RulesFile::path() + u".unread"_s), bytes);
}

void TestRulesFile::anEmptyListRemovesTheFile() {
    QString error;
    QVERIFY(RulesFile::save({rule(u"a"_s)}, &error));
    QVERIFY(QFile::exists(RulesFile::path()));
    QVERIFY(RulesFile::save({}, &error));
    // With no rule to write and no refused entry to keep, the file goes altogether, and loading
    // without one is not an error.
    QVERIFY(!QFile::exists(RulesFile::path()));
    QCOMPARE(RulesFile::load().error, QString());
}

// A disk that fills while the file is written: the save says so, and the file keeps its rules.
void TestRulesFile::aFullDiskIsToldAndLosesNothing() {
    QString error;
    QVERIFY(RulesFile::save({rule(u"地震"_s)}, &error));
    const QByteArray before = fileBytes(RulesFile::path());
    // The limit is the size of the file as it stands, so the old content would fit but the fifty
    // rules cannot. The result is checked twice: an empty optional means that the check gave no
    // answer, false that it ran and failed.
    const auto checked = runWithFileSizeLimit(rlim_t(before.size()), [&before] {
        QList<Rule> more;
        for (int i = 0; i < 50; ++i)
            more << rule(u"言葉 %1"_s.arg(i));
        QString problem;
        const bool saved = RulesFile::save(more, &problem);
        return !saved && problem.contains(RulesFile::path()) &&
               fileBytes(RulesFile::path()) == before;
    });
    QVERIFY(checked.has_value());
    QVERIFY(*checked);
    QCOMPARE(RulesFile::load().rules, QList<Rule>{rule(u"地震"_s)});
}

// A QCoreApplication is enough here, so the tests run without a display.
QTEST_GUILESS_MAIN(TestRulesFile)
#include "tst_rulesfile.moc"
