/*
 * Checks the settings file in both directions. FileRead() puts option texts into a Settings and
 * window values into a SettingsTarget, here a recorder of the calls, and FileSave() writes a
 * Settings and a WindowState back as lines. A known line that cannot be used is set aside by its
 * number and makes FileRead() keep a copy of the file, while unknown lines travel in
 * Settings::UnknownLines to the next save. Several tests therefore read, save from the recorder's
 * state and compare the bytes. The text encoding is a global setting, which init() puts to CP932
 * before each test.
 */
#include "recordingtarget.h"
#include "settings/settingsfile.h"
#include "support/seams.h"
#include "support/unprivileged.h"
#include "text/textcodec.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fields that differ from the defaults, as "Field=value" texts.
QStringList changedFields(const Settings &s) {
    // The texts come in the order of the add() calls, not of the file, and the expected lists have
    // to follow it. A value equal to its default is left out, even when a line of the file gave
    // it.
    const Settings d;
    QStringList out;
    auto add = [&](const char *name, const QString &value, const QString &def) {
        if (value != def)
            out << QString::fromLatin1(name) + QLatin1Char('=') + value;
    };
    add("TimeFlag", s.TimeFlag, d.TimeFlag);
    add("Time", s.Time, d.Time);
    add("ScrollSpeed", s.ScrollSpeed, d.ScrollSpeed);
    add("ScrollWidth", s.ScrollWidth, d.ScrollWidth);
    add("NodesOpen", s.NodesOpen, d.NodesOpen);
    add("Font", s.Font, d.Font);
    add("PauseOnHover", s.PauseOnHover, d.PauseOnHover);
    add("WheelSpeed", s.WheelSpeed, d.WheelSpeed);
    add("SmoothScroll", s.SmoothScroll, d.SmoothScroll);
    add("Opacity", s.Opacity, d.Opacity);
    add("Dock", s.Dock, d.Dock);
    add("DockScreen", s.DockScreen, d.DockScreen);
    add("DockFullScreenHide", s.DockFullScreenHide, d.DockFullScreenHide);
    add("DoNotDisturb", s.DoNotDisturb, d.DoNotDisturb);
    return out;
}

// The marker for a missing file lets read() require that no backup was made.
QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The sixteen lines with the defaults and a window at (1200, -45).
const char *const defaultFile = "WindowLeft=1200\r\nWindowTop=-45\r\nWindowWidth=4035\r\n"
                                "WindowHeight=225\r\nScrollTop=4920\r\nScrollFontColor=16777215\r\n"
                                "ScrollBackColor=12582912\r\nScrollSpeed=200\r\nScrollWidth=200\r\n"
                                "ListHeight=4695\r\nOpenFlag=False\r\nTimeFlag=1\r\nTime=120\r\n"
                                "NodesOpen=1\r\nView=Normal\r\nFont=";

// A user's own values, none of them a default.
Settings userSettings() {
    // Because each of these differs from its default, a value lost on the way through a file shows
    // up in the comparison.
    Settings s;
    s.TimeFlag = QStringLiteral("0");
    s.Time = QStringLiteral("45");
    s.ScrollSpeed = QStringLiteral("10");
    s.ScrollWidth = QStringLiteral("1000");
    s.NodesOpen = QStringLiteral("0");
    s.Font = QStringLiteral("IPAGothic,14,True,False");
    s.Opacity = QStringLiteral("55");
    return s;
}

WindowState userWindow() {
    // The values go by position: left, top, width, height, scroll top, list height, the two
    // colours, list open, top mode. Reordering the members of WindowState would shift them without
    // an error wherever the types convert.
    return {-300, 75, 6000.5f, 5400, 5300, 4000, 0x123456, 0x00FF00, true, true};
}

// The user's file as the program writes it, as lines without their ends.
QStringList userLines() {
    QStringList lines =
        SettingsFile::format(userSettings(), userWindow()).split(QStringLiteral("\r\n"));
    // The text ends with CR LF, so the split leaves an empty piece at the end. Without it there
    // are seventeen lines: the sixteen that are always written and Opacity, which is not at its
    // default.
    lines.removeLast();
    return lines;
}

// The user's file with the line of each key in keys as the defaults give it.
QString userFileWithDefaults(const QStringList &keys) {
    // Gives the file that a save should produce after the lines of keys were refused. For "Time"
    // the user's Time=45 becomes the default Time=120 and the other lines stay as they were.
    const QStringList defaults =
        SettingsFile::format(Settings(), WindowState()).split(QStringLiteral("\r\n"));
    QStringList lines = userLines();
    for (QString &line : lines) {
        for (const QString &key : keys) {
            // The = belongs to the comparison: without it the key Time would also take the
            // TimeFlag line.
            if (line.startsWith(key + u'='))
                line = defaults.filter(QRegularExpression(u'^' + key + u'=')).value(0);
        }
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The new line goes in as raw bytes and is not encoded, so a caller can put in a NUL, or line ends
// that turn one line into several.
QByteArray withLine(const QString &key, const QByteArray &line) {
    QList<QByteArray> lines;
    for (const QString &l : userLines())
        lines << (l.startsWith(key + u'=') ? line : TextCodec::encode(l));
    return lines.join("\r\n") + "\r\n";
}

// Gives the first two lines of defaultFile; the other fields stay at their defaults.
WindowState movedWindow() {
    WindowState w;
    w.left = 1200;
    w.top = -45;
    return w;
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TextCodec::setEncoding(TextCodec::Encoding::Cp932); }
    void cleanup() { resetSeams(); }
    void read_data();
    void read();
    void readMissingFile();
    void saveBytes();
    void saveValues_data();
    void saveValues();
    void roundTrip();
    void optionLines_data();
    void optionLines();
    void failedSaveKeepsOldFile();
    void hostileFile_data();
    void hostileFile();
    void oversizedFileIsNotRead();
    void unknownKeysKept();
};

// calls is the exact order in which the target was called, fields follows the order of
// changedFields(), and aside lists line numbers counted from 1 and joined by commas.
void TestSettingsFile::read_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("aside"); // the numbers of the lines set aside

    // The handles are placed even when no line asked for anything, so "handles" ends the calls of
    // each row.
    QTest::newRow("empty file: only the handles")
        << QByteArray() << QStringList{"handles"} << QStringList{} << "";
    // The target is called in the order of the lines, top before left here, not in the order in
    // which a save writes them.
    QTest::newRow("window lines in file order")
        << QByteArray("WindowTop=30\r\nWindowLeft=11.25\r\nWindowWidth=6000\r\nWindowHeight=300"
                      "\r\nScrollTop=100\r\nListHeight=2000\r\n")
        << QStringList{"top 30",        "left 11.25",      "width 6000", "height 300",
                       "scrolltop 100", "listheight 2000", "handles"}
        << QStringList{} << "";
    // 2.5 lies midway between 2 and 3 and goes to the even 2; rounding halves up would give 3.
    QTest::newRow("colours round half to even")
        << QByteArray("ScrollFontColor=2.5\r\nScrollBackColor=255\r\n")
        << QStringList{"fore 2", "back 255", "handles"} << QStringList{} << "";
    // The first three lines are set aside and the three after them still apply, so a refusal does
    // not end the reading.
    QTest::newRow("texts their users cannot take are refused")
        << QByteArray("ScrollSpeed=fast\r\nScrollWidth=-3\r\nTimeFlag=x\r\nTime=90\r\n"
                      "NodesOpen=0\r\nFont=IPAGothic,14,True,False\r\n")
        << QStringList{"handles"}
        << QStringList{"Time=90", "NodesOpen=0", "Font=IPAGothic,14,True,False"} << "1,2,3";
    // Accepted values are kept as typed: "1.0" and " 1 " with its spaces come back unchanged, not
    // turned into 1.
    QTest::newRow("forms the program has always taken")
        << QByteArray("ScrollSpeed=1\r\nScrollWidth=32767\r\nTimeFlag=0\r\nTime=-5\r\n"
                      "NodesOpen=1.0\r\nFont=IPAGothic,14,1,0\r\nOpacity=5\r\n"
                      "SmoothScroll= 1 \r\nDockFullScreenHide=False\r\n")
        << QStringList{"handles"}
        << QStringList{"TimeFlag=0",        "Time=-5",       "ScrollSpeed=1",
                       "ScrollWidth=32767", "NodesOpen=1.0", "Font=IPAGothic,14,1,0",
                       "SmoothScroll= 1 ",  "Opacity=5",     "DockFullScreenHide=False"}
        << "";
    // Together with the row before, this fixes the edges: a speed of 1 is taken, 0 and 65536 are
    // not; a step of 32767 is taken, 0 and 32768 are not.
    QTest::newRow("speed and step out of their users' range")
        << QByteArray("ScrollSpeed=0\r\nScrollSpeed=65536\r\nScrollWidth=0\r\n"
                      "ScrollWidth=32768\r\nTime=32768\r\n")
        << QStringList{"handles"} << QStringList{} << "1,2,3,4,5";
    // NodesOpen takes 1.0 in the row above but not the word True, and an empty WheelSpeed is
    // refused, not read as 0.
    QTest::newRow("truth values and numbers of the options")
        << QByteArray("PauseOnHover=on\r\nWheelSpeed=\r\nSmoothScroll=yes\r\nOpacity=half\r\n"
                      "DockFullScreenHide=maybe\r\nNodesOpen=True\r\n")
        << QStringList{"handles"} << QStringList{} << "1,2,3,4,5,6";
    // The three lines fail in turn on the missing parts, on a size that is no number and on a flag
    // that is no truth value.
    QTest::newRow("font that does not read")
        << QByteArray("Font=IPAGothic,14\r\nFont=IPAGothic,big,0,0\r\nFont=A,11,0,maybe\r\n")
        << QStringList{"handles"} << QStringList{} << "1,2,3";
    // The refused second line does not put the speed back to its default: the 50 of the first line
    // stays.
    QTest::newRow("a refused line leaves an earlier one's value")
        << QByteArray("ScrollSpeed=50\r\nScrollSpeed=abc\r\n") << QStringList{"handles"}
        << QStringList{"ScrollSpeed=50"} << "2";
    QTest::newRow("bad number on a window line costs only that line")
        << QByteArray("Time=5\r\nWindowLeft=abc\r\nNodesOpen=0\r\n") << QStringList{"handles"}
        << QStringList{"Time=5", "NodesOpen=0"} << "2";
    // 99999999999 is far above 2147483647, the most that the target's 32-bit colour can hold.
    QTest::newRow("out of range colour costs only that line")
        << QByteArray("ScrollFontColor=99999999999\r\nTime=5\r\n") << QStringList{"handles"}
        << QStringList{"Time=5"} << "1";
    QTest::newRow("colour that is a name")
        << QByteArray("ScrollBackColor=red\r\nScrollFontColor=255\r\n")
        << QStringList{"fore 255", "handles"} << QStringList{} << "1";
    // -5000 reads well as a number; it is the target that returns false, and that alone sets the
    // line aside. The recorder tests the sign before it records, so the refused call is not in the
    // list.
    QTest::newRow("value the window refuses costs only that line")
        << QByteArray("WindowWidth=-5000\r\nTime=5\r\nWindowWidth=6000\r\n")
        << QStringList{"width 6000", "handles"} << QStringList{"Time=5"} << "1";
    QTest::newRow("empty lines are skipped")
        << QByteArray("WindowLeft=100\r\n\r\n\r\nWindowTop=200\r\n")
        << QStringList{"left 100", "top 200", "handles"} << QStringList{} << "";
    QTest::newRow("LF ends a line") << QByteArray("Time=5\nNodesOpen=0\n") << QStringList{"handles"}
                                    << QStringList{"Time=5", "NodesOpen=0"} << "";
    QTest::newRow("LF-only file with window lines")
        << QByteArray("WindowLeft=100\nWindowTop=200\n")
        << QStringList{"left 100", "top 200", "handles"} << QStringList{} << "";
    // The LF ends the first line and the CR ends an empty one, which is skipped.
    QTest::newRow("LF CR is two line ends")
        << QByteArray("Time=5\n\rNodesOpen=0\r\n") << QStringList{"handles"}
        << QStringList{"Time=5", "NodesOpen=0"} << "";
    QTest::newRow("lone CR ends a line")
        << QByteArray("Time=5\rNodesOpen=0\r") << QStringList{"handles"}
        << QStringList{"Time=5", "NodesOpen=0"} << "";
    // The NUL is added as a single character, since inside one literal it would end the text at
    // that point.
    QTest::newRow("NUL costs its line")
        << QByteArray("Time=5") + '\0' + "0\r\nNodesOpen=0\r\n"
        << QStringList{"handles"} << QStringList{"NodesOpen=0"} << "1";
    // Case and spaces count, so the first four lines are unknown keys. They are not faults, and so
    // no line number is expected.
    QTest::newRow("keys are exact; the others are kept, not set aside")
        << QByteArray("time=5\r\nTime =6\r\n TimeFlag=0\r\nWINDOWLEFT=x\r\nTime=90\r\n")
        << QStringList{"handles"} << QStringList{"Time=90"} << "";
    QTest::newRow("unknown line without = is kept, not set aside")
        << QByteArray("[Moriwa]\r\nTime=7\r\n") << QStringList{"handles"} << QStringList{"Time=7"}
        << "";
    // Without its = a known key is set aside, while the unknown line of the row before was just
    // kept.
    QTest::newRow("known option without =")
        << QByteArray("Opacity\r\nTime=7\r\n") << QStringList{"handles"} << QStringList{"Time=7"}
        << "1";
    QTest::newRow("Time alone costs only that line")
        << QByteArray("Time=5\r\nTime\r\nNodesOpen=0\r\n") << QStringList{"handles"}
        << QStringList{"Time=5", "NodesOpen=0"} << "2";
    QTest::newRow("empty value is refused; the reading goes on")
        << QByteArray("Time=\r\nNodesOpen=0\r\n") << QStringList{"handles"}
        << QStringList{"NodesOpen=0"} << "1";
    // The one line is both used and reported: the font becomes A,11,0,0, and the cut-off "=B" is
    // why the line is set aside.
    QTest::newRow("second = cuts the value, and the rest is set aside")
        << QByteArray("Font=A,11,0,0=B\r\n") << QStringList{"handles"}
        << QStringList{"Font=A,11,0,0"} << "1";
    // Only the exact word Top gives top mode. The small-letter and the empty value run normal
    // mode, and neither is set aside.
    QTest::newRow("View values") << QByteArray("View=Top\r\nView=top\r\nView=Normal\r\nView=\r\n")
                                 << QStringList{"top-mode", "normal-mode", "normal-mode",
                                                "normal-mode", "handles"}
                                 << QStringList{} << "";
    QTest::newRow("OpenFlag values: only True opens, a word other than False is refused")
        << QByteArray("OpenFlag=true\r\nOpenFlag=True\r\nOpenFlag=False\r\nOpenFlag=1\r\n")
        << QStringList{"open", "handles"} << QStringList{} << "1,4";
    QTest::newRow("later line wins") << QByteArray("Time=5\r\nTime=6\r\n") << QStringList{"handles"}
                                     << QStringList{"Time=6"} << "";
    // The file holds the name as CP932 bytes, and the expected text is the same name in Unicode.
    QTest::newRow("CP932 font name")
        << QByteArray("Font=\x82\x6c\x82\x72 \x96\xbe\x92\xa9,12,0,0\r\n") << QStringList{"handles"}
        << QStringList{QString::fromUtf8("Font=ＭＳ 明朝,12,0,0")} << "";
}

void TestSettingsFile::read() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, fields);
    QFETCH(QString, aside);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moriwa.ini"));
    QVERIFY(writeBytes(path, content));
    Settings settings;
    RecordingTarget target;
    // One call fills settings and drives target; what could not be used comes back only in the
    // returned reading.
    const SettingsReading reading = FileRead(path, settings, target);
    QCOMPARE(target.calls, calls);
    QCOMPARE(changedFields(settings), fields);
    QStringList numbers;
    for (const SettingsFile::SetAside &line : reading.applied.setAside)
        numbers << QString::number(line.lineNumber);
    QCOMPARE(numbers.join(u','), aside);
    // The file as it was is kept exactly when something in it was set aside.
    QCOMPARE(fileBytes(SettingsFile::backupPath(path)),
             aside.isEmpty() ? QByteArray("<missing>") : content);
}

void TestSettingsFile::readMissingFile() {
    Settings settings;
    RecordingTarget target;
    FileRead(QStringLiteral("/nonexistent/moriwa.ini"), settings, target);
    // Without a file not even the handles are placed, unlike with an empty one.
    QVERIFY(target.calls.isEmpty());
    QCOMPARE(settings, Settings());
}

void TestSettingsFile::saveBytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moriwa.ini"));
    QVERIFY(FileSave(path, Settings(), movedWindow()));
    // "ＭＳ ゴシック" in CP932, then the sizes, then the final CR LF.
    const QByteArray expected =
        QByteArray(defaultFile) + "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e,11,0,0\r\n";
    QCOMPARE(fileBytes(path), expected);
    // Sixteen lines, each with its own end; options at their defaults add none.
    QCOMPARE(fileBytes(path).count("\r\n"), 16);
}

void TestSettingsFile::saveValues_data() {
    QTest::addColumn<float>("width");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("top");
    QTest::addColumn<QString>("expected"); // lines 3, 11 and 15

    // The fraction of 4035.5 has to be written, while the whole number 28800 in the next row gets
    // no decimal point.
    QTest::newRow("fraction, open, top")
        << 4035.5f << true << true << "WindowWidth=4035.5|OpenFlag=True|View=Top";
    QTest::newRow("large, closed, normal")
        << 28800.0f << false << false << "WindowWidth=28800|OpenFlag=False|View=Normal";
}

void TestSettingsFile::saveValues() {
    QFETCH(float, width);
    QFETCH(bool, open);
    QFETCH(bool, top);
    QFETCH(QString, expected);
    WindowState w;
    w.width = width;
    w.listOpen = open;
    w.topMode = top;
    const QStringList lines = SettingsFile::format(Settings(), w).split(QStringLiteral("\r\n"));
    QCOMPARE(QStringList({lines[2], lines[10], lines[14]}).join(u'|'), expected);
}

void TestSettingsFile::roundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moriwa.ini"));
    Settings saved;
    saved.TimeFlag = QStringLiteral("0");
    saved.Time = QStringLiteral("45");
    saved.ScrollSpeed = QStringLiteral("10");
    saved.ScrollWidth = QStringLiteral("1000");
    saved.NodesOpen = QStringLiteral("0");
    saved.Font = QStringLiteral("ＭＳ 明朝,12,True,False");
    WindowState w{-300, 75, 6000.5f, 5400, 5300, 4000, 0x123456, 0x00FF00, true, true};
    QVERIFY(FileSave(path, saved, w));

    Settings read;
    RecordingTarget target;
    FileRead(path, read, target);
    QCOMPARE(read, saved);
    // The calls follow the order of the written lines, which is why the list height comes after
    // the colours. Colours are written in decimal: 0x123456 is 1193046 and 0x00FF00 is 65280.
    const QStringList expected{"left -300",      "top 75",       "width 6000.5", "height 5400",
                               "scrolltop 5300", "fore 1193046", "back 65280",   "listheight 4000",
                               "open",           "top-mode",     "handles"};
    QCOMPARE(target.calls, expected);
}

void TestSettingsFile::optionLines_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line"); // after the sixteen; empty: none
    QTest::newRow("all at their defaults") << ""
                                           << ""
                                           << "";
    QTest::newRow("pause on hover") << "PauseOnHover"
                                    << "1"
                                    << "PauseOnHover=1";
    QTest::newRow("wheel speed") << "WheelSpeed"
                                 << "1"
                                 << "WheelSpeed=1";
    QTest::newRow("smooth scrolling") << "SmoothScroll"
                                      << "1"
                                      << "SmoothScroll=1";
    QTest::newRow("opacity") << "Opacity"
                             << "55"
                             << "Opacity=55";
    // 100 is the default, so setting it explicitly must leave no line behind; the row above shows
    // that 55 does.
    QTest::newRow("opacity at its default") << "Opacity"
                                            << "100"
                                            << "";
    QTest::newRow("docked at the top") << "Dock"
                                       << "Top"
                                       << "Dock=Top";
    QTest::newRow("docked at the bottom") << "Dock"
                                          << "Bottom"
                                          << "Dock=Bottom";
    QTest::newRow("a chosen screen") << "DockScreen"
                                     << "HDMI-1"
                                     << "DockScreen=HDMI-1";
    QTest::newRow("full screen does not hide") << "DockFullScreenHide"
                                               << "0"
                                               << "DockFullScreenHide=0";
    QTest::newRow("full screen hides: the default") << "DockFullScreenHide"
                                                    << "1"
                                                    << "";
    QTest::newRow("do not disturb") << "DoNotDisturb"
                                    << "1"
                                    << "DoNotDisturb=1";
    QTest::newRow("notifications: the default") << "DoNotDisturb"
                                                << "0"
                                                << "";
}

// Options are written after the sixteen lines only when set, and read back from there.
void TestSettingsFile::optionLines() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, line);
    Settings saved;
    // Pairs each option's name with a pointer to its member, so that a data row can choose the
    // field by a text.
    const std::pair<const char *, QString Settings::*> fields[] = {
        {"PauseOnHover", &Settings::PauseOnHover},
        {"WheelSpeed", &Settings::WheelSpeed},
        {"SmoothScroll", &Settings::SmoothScroll},
        {"Opacity", &Settings::Opacity},
        {"Dock", &Settings::Dock},
        {"DockScreen", &Settings::DockScreen},
        {"DockFullScreenHide", &Settings::DockFullScreenHide},
        {"DoNotDisturb", &Settings::DoNotDisturb}};
    // Sets the one member whose name the row gives. The first row names none, so saved keeps its
    // defaults.
    for (const auto &[name, member] : fields) {
        if (field == QLatin1StringView(name))
            saved.*member = value;
    }
    QStringList lines = SettingsFile::format(saved, WindowState()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString()); // the last line ends with CR LF too
    // An option at its default is not written, which leaves the sixteen lines; a set one adds
    // exactly one more.
    QCOMPARE(lines.size(), line.isEmpty() ? 16 : 17);
    if (!line.isEmpty())
        QCOMPARE(lines.last(), line);

    Settings read;
    RecordingTarget target;
    // takeLast() removed the empty piece, so the joined text has no final line end: the option
    // line has to be read without one.
    QCOMPARE(SettingsFile::apply(lines.join(QStringLiteral("\r\n")), read, target).setAsideCount,
             0);
    QCOMPARE(changedFields(read), changedFields(saved));
}

void TestSettingsFile::failedSaveKeepsOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moriwa.ini"));
    QVERIFY(writeBytes(path, "Time=5\r\n"));
    // The folder loses its write permission, so no new file can be made in it and none replaced.
    // Others may still read and enter it, for the sake of the account that the check below runs
    // under.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Permission bits do not hold back a privileged user such as root, so the save has to run
    // without those rights or it would succeed.
    const auto saved = runUnprivileged([&] {
        QString error;
        const bool ok = FileSave(path, Settings(), WindowState(), &error);
        // True stands for both bad outcomes, a save that succeeded and one that failed without a
        // message, so the test expects false.
        return ok || error.isEmpty(); // a failure must say why
    });
    // Write permission has to come back before the test ends, or the temporary folder could not be
    // removed.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An empty optional is not equal to false, so a check that gave no answer fails as well.
    QCOMPARE(saved, std::optional<bool>(false));
    QCOMPARE(fileBytes(path), QByteArray("Time=5\r\n"));
    // Hidden files are listed too, so that a temporary file left by the failed save would be seen
    // under a dotted name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"moriwa.ini"});
}

// Hand-edited files: what reading applies, what the next save writes back, and that every other
// value of the user's survives; the file as it was is kept beside it when anything was set aside.
void TestSettingsFile::hostileFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lostKeys"); // back at their defaults after the save
    QTest::addColumn<bool>("keptAside");
    QTest::addColumn<QString>("tail"); // written after the known lines

    // The file just as a save would write it; the rows below damage one part of it or change its
    // line ends.
    const QByteArray user =
        TextCodec::encode(userLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QTest::newRow("as saved") << user << QStringList{} << false << "";
    // The other lines stay the user's own, so lostKeys names the one value that may fall back to
    // its default.
    QTest::newRow("negative width")
        << withLine("WindowWidth", "WindowWidth=-5000") << QStringList{"WindowWidth"} << true << "";
    QTest::newRow("left not a number")
        << withLine("WindowLeft", "WindowLeft=abc") << QStringList{"WindowLeft"} << true << "";
    QTest::newRow("colour by name") << withLine("ScrollFontColor", "ScrollFontColor=red")
                                    << QStringList{"ScrollFontColor"} << true << "";
    QTest::newRow("key without =") << withLine("Time", "Time") << QStringList{"Time"} << true << "";
    // The literal is split after \0 because \05 would read as a single octal escape. The length is
    // given because of the NUL: six characters of "Time=4", the NUL and the 5 make 8.
    QTest::newRow("NUL in a value") << withLine("Time", QByteArray("Time=4\0"
                                                                   "5",
                                                                   8))
                                    << QStringList{"Time"} << true << "";
    // The inserted bytes begin with a line end, which puts an empty line before Time=45. The save
    // does not write it back, and nothing counts as lost.
    QTest::newRow("empty line in the middle")
        << withLine("Time", "\r\nTime=45") << QStringList{} << false << "";
    // The foreign line stands before Time when read and comes back after the known lines when
    // saved, hence the tail.
    QTest::newRow("line of another program")
        << withLine("Time", "[Moriwa]\r\nTime=45") << QStringList{} << false << "[Moriwa]\r\n";
    QTest::newRow("speed not a number")
        << withLine("ScrollSpeed", "ScrollSpeed=abc") << QStringList{"ScrollSpeed"} << true << "";
    QTest::newRow("interval out of range")
        << withLine("Time", "Time=99999") << QStringList{"Time"} << true << "";
    QTest::newRow("refresh flag a word")
        << withLine("TimeFlag", "TimeFlag=off") << QStringList{"TimeFlag"} << true << "";
    QTest::newRow("font without its sizes")
        << withLine("Font", "Font=IPAGothic") << QStringList{"Font"} << true << "";
    // replace() changes the array it is called on, so each variant of the line ends starts from
    // its own copy.
    QByteArray lf = user;
    QTest::newRow("LF line ends") << lf.replace("\r\n", "\n") << QStringList{} << false << "";
    QByteArray cr = user;
    QTest::newRow("CR line ends") << cr.replace("\r\n", "\r") << QStringList{} << false << "";
    QByteArray mixed = user;
    QTest::newRow("LF and CR LF mixed")
        << mixed.replace("Time=45\r\n", "Time=45\n") << QStringList{} << false << "";
    // Cuts the last CR LF; the save puts it back, so the result is the same as for the untouched
    // file.
    QTest::newRow("no final line end") << user.chopped(2) << QStringList{} << false << "";
    // Two refusals in one file: both keys fall back, and the copy kept aside must hold the file
    // with both bad lines.
    QTest::newRow("two refused lines")
        << withLine("WindowHeight", "WindowHeight=-1")
               .replace("ScrollBackColor=65280", "ScrollBackColor=blue")
        << QStringList{"WindowHeight", "ScrollBackColor"} << true << "";
}

void TestSettingsFile::hostileFile() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lostKeys);
    QFETCH(bool, keptAside);
    QFETCH(QString, tail);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moriwa.ini"));
    const QString backup = SettingsFile::backupPath(path);
    QVERIFY(writeBytes(path, content));
    // A copy from an earlier run stands there already. It must be replaced when a line is set
    // aside and left untouched when none is.
    QVERIFY(writeBytes(backup, "an older copy"));
    Settings settings;
    RecordingTarget target;
    const SettingsReading reading = FileRead(path, settings, target);
    QCOMPARE(reading.setAnythingAside(), keptAside);
    QCOMPARE(target.calls.last(), QStringLiteral("handles"));
    // The state holds only what the recorder accepted, so a refused window value is saved as its
    // default.
    QVERIFY(FileSave(path, settings, target.state));
    // The whole file is compared, so a value that was lost without being named in lostKeys fails
    // here.
    QCOMPARE(TextCodec::decode(fileBytes(path)), userFileWithDefaults(lostKeys) + tail);
    QCOMPARE(fileBytes(backup), keptAside ? content : QByteArray("an older copy"));
    // Just the settings file and its copy; a temporary file left by the save would make three.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A file far larger than any the program writes is not read (every setting at its default), and
// is kept aside whole.
void TestSettingsFile::oversizedFileIsNotRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moriwa.ini"));
    // The good first line shows whether a part of the file was read after all: Time would then be
    // 5 and not its default. With these 8 bytes the file is 8 over the limit.
    QByteArray content = "Time=5\r\n";
    content += QByteArray(SettingsFile::MaxFileSize, 'x');
    QVERIFY(writeBytes(path, content));
    Settings settings;
    RecordingTarget target;
    const SettingsReading reading = FileRead(path, settings, target);
    QVERIFY(reading.tooLarge);
    QCOMPARE(settings, Settings());
    // The window is still set up, as with an empty file.
    QCOMPARE(target.calls, QStringList{"handles"});
    QCOMPARE(reading.backup, SettingsFile::backupPath(path));
    QCOMPARE(fileBytes(reading.backup), content);
    QVERIFY(reading.notes(path).contains(u"larger than"));
}

// A newer version's keys, wherever they stand, survive a run of this one: written back after the
// known lines in their order, named once when read, and no copy of the file is made for them.
void TestSettingsFile::unknownKeysKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moriwa.ini"));
    QStringList lines = userLines();
    // The foreign lines go in near the top, in the middle and at the end, so that gathering them
    // after the known lines is visible.
    lines.insert(3, QStringLiteral("TickerShadow=2"));
    lines.insert(9, QStringLiteral("[Moriwa]"));
    lines.append(QStringLiteral("time=5"));
    // The join leaves no final line end, so time=5 is also a last line without one.
    QVERIFY(writeBytes(path, TextCodec::encode(lines.join(QStringLiteral("\r\n")))));
    const QStringList unknown{"TickerShadow=2", "[Moriwa]", "time=5"};
    // The first run reads the lines scattered, the second as the first wrote them. Both must give
    // the same three, so a save neither doubles nor drops any.
    for (int run = 0; run < 2; ++run) {
        Settings settings;
        RecordingTarget target;
        const SettingsReading reading = FileRead(path, settings, target);
        QVERIFY(!reading.setAnythingAside());
        QCOMPARE(settings.UnknownLines, unknown);
        // One note for each of the three lines, though none of them counts as set aside.
        QCOMPARE(reading.notes(path).count(u"not a setting of this version"), 3);
        QVERIFY(FileSave(path, settings, target.state));
        QCOMPARE(QString::fromUtf8(fileBytes(path)),
                 (userLines() + unknown).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    QVERIFY(!QFile::exists(SettingsFile::backupPath(path)));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
