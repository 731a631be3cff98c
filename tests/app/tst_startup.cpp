/*
 * Starts the main form in a fresh program folder for each run and checks its window, tray icon,
 * menu marks, messages and settings file. A test writes the settings file first if it needs one,
 * since loading the form reads it, then starts the form and calls its handlers directly instead of
 * waiting for real clicks or timer ticks. Inner widgets and state are read through Form1Probe, and
 * message boxes are read back from the list that the temporary folder keeps.
 */
#include "app/contextmenu.h"
#include "app/form1.h"
#include "desktop/trayservice.h"
#include "desktop/twips.h"
#include "desktop/zorder.h"
#include "net/pageloader.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "support/form1probe.h"
#include "support/temporaryprogramfolder.h"
#include "text/textcodec.h"

#include "app/headlinetreeview.h"
#include "app/tickerlabel.h"
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Nothing listens on port 9 of the loopback address: the first load fails quickly.
const QString unreachablePortal = QStringLiteral("http://127.0.0.1:9");

// Returns a double so that comparisons with values such as 4035.0 have the same type on both
// sides.
double twipsX(int pixels) {
    return Twips::fromPixelsX(pixels);
}

} // namespace

// Qt Test runs the private slots one by one, and each row of a _data slot as a run of its own,
// with init() before and cleanup() after it. No run therefore sees the settings file or the
// messages of an earlier one.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void withoutSettingsFile();
    void withSettingsFile_data();
    void withSettingsFile();
    void sizesTheWindowRefuses_data();
    void sizesTheWindowRefuses();
    void secondInstanceIsRefused();
    void trayButtons_data();
    void trayButtons();
    void trayModeKeepsTheMark();
    void trayModeNeedsATray();
    void navigationError();
    void tickInTheTrayHidesTheLabel();
    void refreshStopsTheTicker();
    void exitSavesAndRemovesTheIcon();
    void exitReportsAFailedSave();
    void closeFromTheSystemExitsTheSameWay();

private:
    QString settingsPath() const { return ProgramFolder::settingsPath(); }
    void writeSettings(const QByteArray &content);
    std::unique_ptr<Form1> startForm();

    // Outlives the form of a test: the form is a local, destroyed when the test function returns,
    // and cleanup() drops the folder after that.
    std::unique_ptr<TemporaryProgramFolder> m_folder;
};

void TestStartup::init() {
    m_folder = std::make_unique<TemporaryProgramFolder>();
}

void TestStartup::cleanup() {
    m_folder.reset();
}

// Writes the bytes exactly as given, so callers supply the CR LF themselves. The file is closed
// when the function returns, which puts the content on disk before a form loads it.
void TestStartup::writeSettings(const QByteArray &content) {
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Shows the form only if Load() accepts the start; a refused form is still returned, hidden. The
// caller owns it. Settings must be written before this call.
std::unique_ptr<Form1> TestStartup::startForm() {
    auto form = std::make_unique<Form1>(unreachablePortal);
    if (form->Load())
        form->show();
    return form;
}

void TestStartup::withoutSettingsFile() {
    auto form = startForm();
    Form1Probe p(*form);
    QCOMPARE(twipsX(form->width()), 4035.0);
    QCOMPARE(p.Label1->text(), QStringLiteral("ニュース取得中"));
    const QFont font = p.Label1->font();
    QCOMPARE(font.family(), QStringLiteral("ＭＳ ゴシック"));
    QCOMPARE(font.pointSizeF(), 11.0);
    QVERIFY(!font.bold() && !font.italic());
    // The bar is the label's height in twips plus 30. At 15 twips to the pixel that is two pixels
    // more than the label.
    QCOMPARE(p.BarHeight, float(Twips::fromPixelsY(p.Label1->height()) + 30));
    QCOMPARE(p.Command1->height(), Twips::toPixelsY(p.BarHeight));
    QCOMPARE(p.Command1->width(), p.Command1->height());
    QCOMPARE(p.Picture1->height(), Twips::toPixelsY(p.BarHeight));
    QCOMPARE(p.listPane->y(), Twips::toPixelsY(p.BarHeight));
    // The caption's place is worked out in twips and turned into pixels last. With a 4035 twip
    // window and a caption of 105 pixels (1575 twips) it is 2017.5 - 787.5 = 1230 twips, or 82
    // pixels.
    const double centre = twipsX(form->width()) / 2 - twipsX(p.Label1->captionWidth()) / 2;
    QCOMPARE(p.Label1->captionLeft(), Twips::toPixelsX(centre));
    QVERIFY(p.menu.mnNormal->isChecked());
    QVERIFY(!p.menu.mnTop->isChecked());
    QVERIFY(!ZOrder::isTopmost(form.get()));
    QCOMPARE(p.NewsNo, qint16(1));
    QVERIFY(p.WindowShown);
    // An interval of 0 means that the ticker is stopped; no headline has arrived yet.
    QCOMPARE(p.Timer1->interval(), 0);
    QVERIFY(form->tray()->isShown());
    // Starting without a settings file does not create one; saving happens on exit.
    QVERIFY(!QFile::exists(settingsPath()));
}

void TestStartup::withSettingsFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("top");
    QTest::addColumn<QString>("font"); // family,points,bold,italic as applied
    QTest::addColumn<QString>("caption");

    QTest::newRow("View=Top") << QByteArray("View=Top\r\n") << true
                              << "ＭＳ ゴシック,11,False,False"
                              << "▼";
    QTest::newRow("font as the picker writes it")
        << QByteArray("Font=IPAGothic,14,True,False\r\n") << false << "IPAGothic,14,True,False"
        << "▼";
    // The flags are also read as numbers: 0 is false and -1 is true, so this row gives a font that
    // is italic but not bold.
    QTest::newRow("font as numbers")
        << QByteArray("Font=IPAGothic,9.75,0,-1\r\n") << false << "IPAGothic,9.75,False,True"
        << "▼";
    // A font line is taken whole or not at all: the family stays at the default too, although
    // IPAGothic could be read.
    QTest::newRow("font with too few parts keeps the default")
        << QByteArray("Font=IPAGothic,14\r\n") << false << "ＭＳ ゴシック,11,False,False"
        << "▼";
    QTest::newRow("font with a bad size keeps the default")
        << QByteArray("Font=IPAGothic,big,0,0\r\n") << false << "ＭＳ ゴシック,11,False,False"
        << "▼";
    QTest::newRow("list open") << QByteArray("OpenFlag=True\r\nView=Normal\r\n") << false
                               << "ＭＳ ゴシック,11,False,False"
                               << "▲";
}

void TestStartup::withSettingsFile() {
    QFETCH(QByteArray, content);
    QFETCH(bool, top);
    QFETCH(QString, font);
    QFETCH(QString, caption);

    writeSettings(content);
    auto form = startForm();
    Form1Probe p(*form);
    QCOMPARE(p.menu.mnTop->isChecked(), top);
    QCOMPARE(p.menu.mnNormal->isChecked(), !top);
    QCOMPARE(ZOrder::isTopmost(form.get()), top);
    QVERIFY(form->isVisible());
    const QFont f = p.Label1->font();
    // Rebuilds the font in the form used by the rows. QString::number writes 11.0 as "11" and 9.75
    // as "9.75", which is why the rows hold the sizes that way.
    QCOMPARE(QStringList({f.family(), QString::number(f.pointSizeF()), f.bold() ? "True" : "False",
                          f.italic() ? "True" : "False"})
                 .join(u','),
             font);
    // The bar must be measured after the font from the file is applied, or a 14 point caption
    // would sit in a bar sized for 11 points.
    QCOMPARE(p.BarHeight, float(Twips::fromPixelsY(p.Label1->height()) + 30));
    QCOMPARE(p.Command1->text(), caption);
}

void TestStartup::sizesTheWindowRefuses_data() {
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<bool>("refused");
    QTest::newRow("height 0") << QByteArray("WindowHeight=0") << true;
    QTest::newRow("negative height") << QByteArray("WindowHeight=-30") << true;
    QTest::newRow("width 0") << QByteArray("WindowWidth=0") << true;
    // At 15 twips to the pixel, 5 twips is a third of a pixel. Together with the row of 15 twips
    // below, this marks the smallest width accepted.
    QTest::newRow("less than a pixel") << QByteArray("WindowWidth=5") << true;
    QTest::newRow("the designer height") << QByteArray("WindowHeight=225") << false;
    QTest::newRow("one pixel") << QByteArray("WindowWidth=15") << false;
}

// A size the window cannot show is refused like any bad value: the window keeps a size it can
// show, the line after it (the stay-on-top mode) still applies, and the file as it was is kept
// beside it.
void TestStartup::sizesTheWindowRefuses() {
    QFETCH(QByteArray, size);
    QFETCH(bool, refused);
    // The size line comes first, so a reader that stopped at the bad value would leave the window
    // without its stay-on-top mark.
    writeSettings(size + "\r\nView=Top\r\n");
    auto form = startForm();
    QVERIFY(Form1Probe(*form).menu.mnTop->isChecked());
    QVERIFY(form->width() > 0 && form->height() > 0);
    QVERIFY(form->isVisible());
    QCOMPARE(QFile::exists(ProgramFolder::settingsPath() + QStringLiteral(".bak")), refused);
}

void TestStartup::secondInstanceIsRefused() {
    // Holds the instance for the whole test, so the form below finds it taken.
    SingleInstance first;
    QVERIFY(first.acquire());
    writeSettings("View=Top\r\n");
    // Taken after the settings file is written, and with hidden entries, so that any file the
    // refused start added or removed shows up in the comparison at the end.
    const QStringList before = QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden);

    Form1 second(unreachablePortal);
    QVERIFY(!second.Load());
    QCOMPARE(m_folder->messages.size(), 1);
    QCOMPARE(m_folder->messages[0].text, QStringLiteral("既に起動しています。"));
    QCOMPARE(m_folder->messages[0].icon, MessageBox::Icon::None);
    QVERIFY(!second.isVisible());
    QVERIFY(!second.tray()->isShown());
    QVERIFY(!Form1Probe(second).menu.mnTop->isChecked()); // the settings were not read
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

void TestStartup::trayButtons_data() {
    using Click = TrayService::Click;
    QTest::addColumn<QList<Click>>("clicks");
    QTest::addColumn<bool>("visible");

    QTest::newRow("left button hides") << QList<Click>{Click::LeftButton} << false;
    QTest::newRow("left button twice shows again")
        << QList<Click>{Click::LeftButton, Click::LeftButton} << true;
    QTest::newRow("double-click, middle button and others do nothing")
        << QList<Click>{Click::LeftDoubleClick, Click::MiddleButton, Click::Other} << true;
    // A double-click arrives as a press followed by a double-click. The press hides the window and
    // the second event must not bring it back.
    QTest::newRow("double-click after a press toggles once")
        << QList<Click>{Click::LeftButton, Click::LeftDoubleClick} << false;
}

void TestStartup::trayButtons() {
    QFETCH(QList<TrayService::Click>, clicks);
    QFETCH(bool, visible);
    auto form = startForm();
    Form1Probe p(*form);
    for (TrayService::Click click : clicks)
        form->Picture3_MouseMove(click);
    QCOMPARE(form->isVisible(), visible);
    QCOMPARE(p.WindowShown, visible);
}

// Going to the tray is not a mode of its own in the menu: the stay-on-top mark survives it, and
// the window is topmost again when a click restores it.
void TestStartup::trayModeKeepsTheMark() {
    auto form = startForm();
    Form1Probe p(*form);
    form->mnTop_Click();
    form->mnTaskTray_Click();
    QVERIFY(!form->isVisible());
    QVERIFY(!p.WindowShown);
    QVERIFY(!p.menu.mnTaskTray->isChecked());
    form->Picture3_MouseMove(TrayService::Click::LeftButton);
    QVERIFY(form->isVisible());
    QVERIFY(p.menu.mnTop->isChecked());
    QVERIFY(ZOrder::isTopmost(form.get()));
}

void TestStartup::trayModeNeedsATray() {
    auto form = startForm();
    Form1Probe p(*form);
    QVERIFY(!TrayService::isAvailable()); // the offscreen platform has no notification area
    // Starts empty, so a menu that never opened fails the comparison instead of passing as
    // disabled.
    std::optional<bool> enabled;
    p.menu.setExecHook([&](QMenu *) { enabled = p.menu.mnTaskTray->isEnabled(); });
    form->Label1_MouseDown(Qt::RightButton);
    QCOMPARE(enabled, std::optional<bool>(false));
}

void TestStartup::navigationError() {
    auto form = startForm();
    Form1Probe p(*form);
    // Hidden first, to prove that the error brings the caption back and does not merely change its
    // text.
    p.Label1->hide();
    // Raises the signal by hand, so the result does not depend on when the real load fails.
    Q_EMIT p.WebBrowser1->NavigateError();
    QCOMPARE(p.Label1->text(), QStringLiteral("エラー"));
    QVERIFY(!p.Label1->isCaptionHidden());
    const double centre = twipsX(form->width()) / 2 - twipsX(p.Label1->captionWidth()) / 2;
    QCOMPARE(p.Label1->captionLeft(), Twips::toPixelsX(centre));
    QCOMPARE(m_folder->messages.size(), 1);
    QCOMPARE(
        m_folder->messages[0].text,
        QStringLiteral("データ取得できません\r\nインターネットに繋がっているか確認してください"));
    QCOMPARE(m_folder->messages[0].icon, MessageBox::Icon::Critical);
}

void TestStartup::tickInTheTrayHidesTheLabel() {
    auto form = startForm();
    Form1Probe p(*form);
    Q_EMIT p.WebBrowser1->NavigateError(); // "エラー" shown, no headlines
    form->mnTaskTray_Click();
    form->Timer1_Timer();
    QVERIFY(p.Label1->isCaptionHidden());
    form->Picture3_MouseMove(TrayService::Click::LeftButton);
    QVERIFY(form->isVisible());
    QVERIFY(p.Label1->isCaptionHidden()); // no stale caption when the window comes back
}

void TestStartup::refreshStopsTheTicker() {
    auto form = startForm();
    Form1Probe p(*form);
    // Puts the ticker in the state it has while a headline scrolls, so that the zero interval and
    // the replaced text below can come only from the refresh.
    p.Timer1->setInterval(200);
    p.Label1->setText(QStringLiteral("【 国内】見出し"));
    form->mnNewsGet_Click();
    QCOMPARE(p.Timer1->interval(), 0);
    QVERIFY(!p.Timer1->isRunning());
    QCOMPARE(p.Label1->text(), QStringLiteral("ニュース取得中"));
}

void TestStartup::exitSavesAndRemovesTheIcon() {
    auto form = startForm();
    form->mnTop_Click();
    form->mnEnd_Click();
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = TextCodec::decode(file.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 17); // sixteen lines, each with CR LF
    // The position of a line is checked as well as its text: the width is the third line and the
    // mode the fifteenth. The width has gone from twips to pixels and back unchanged, as 4035 is
    // exactly 269 pixels.
    QCOMPARE(lines[2], QStringLiteral("WindowWidth=4035"));
    QCOMPARE(lines[14], QStringLiteral("View=Top"));
    QVERIFY(m_folder->messages.isEmpty());
    QVERIFY(!form->isVisible());
    QVERIFY(!form->tray()->isShown());
}

void TestStartup::exitReportsAFailedSave() {
    // A folder where the settings file should be: no save can replace it. The start says so at
    // once, in the box of the failed saves, and goes on with the defaults; exit tells it again.
    QVERIFY(QDir().mkpath(settingsPath()));
    auto form = startForm();
    QCOMPARE(m_folder->messages.size(), 1);
    QCOMPARE(m_folder->messages[0].icon, MessageBox::Icon::Critical);
    QCOMPARE(m_folder->messages[0].text,
             QStringLiteral("設定ファイルを保存できませんでした。\r\n") +
                 QDir::toNativeSeparators(settingsPath()) +
                 QStringLiteral(" はフォルダです。既定の設定で続けます。"));
    QCOMPARE(form->width(), Twips::toPixelsX(4035));
    form->mnEnd_Click();
    QCOMPARE(m_folder->messages.size(), 2);
    QCOMPARE(m_folder->messages[1].icon, MessageBox::Icon::Critical);
    QVERIFY(m_folder->messages[1].text.startsWith(
        QStringLiteral("設定ファイルを保存できませんでした。")));
    // The failed save must leave the folder in place, and the icon still has to go: a save error
    // does not stop the exit.
    QVERIFY(QFileInfo(settingsPath()).isDir());
    QVERIFY(!form->tray()->isShown());
}

// Closes through Qt's own close path instead of the menu item. The start writes no settings file,
// so its presence afterwards shows that the close saved it.
void TestStartup::closeFromTheSystemExitsTheSameWay() {
    auto form = startForm();
    form->close();
    QVERIFY(QFile::exists(settingsPath()));
    QVERIFY(!form->tray()->isShown());
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
