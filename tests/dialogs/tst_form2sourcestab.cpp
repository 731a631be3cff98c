#include "desktop/filepickers.h"
#include "desktop/twips.h"
#include "dialogs/form2.h"
#include "dialogs/settingsdialoghost.h"
#include "dialogs/sourcespane.h"
#include "feeds/opmlsources.h"
#include "feeds/sourcefailures.h"
#include "feeds/sourceslist.h"
#include "support/form2probe.h"
#include "support/sourcespaneprobe.h"
#include "support/temporaryprogramfolder.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

using Entries = QList<SourceEntry>;
// Test data columns travel in a QVariant, so addColumn and QFETCH need these types declared to the
// meta-type system.
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(CheckedSource)

namespace {

// Takes the edits over as the new applied values, so the next opening shows what was confirmed
// last. After a cancel the old values are still there.
class RecordingHost : public SettingsDialogHost {
public:
    AppliedValues appliedValues() const override { return applied; }
    bool applyEdits(const AppliedValues &edits, Confirm, QString *) override {
        applied = edits;
        ++applies;
        return true;
    }
    AppliedValues applied;
    int applies = 0;
};

// A stand-in for OPML: one "name|url" per line; a file without a "|" holds no list.
SourcesFormat lineFormat() {
    // Sets parse and write only; addLooksAtTheAddress adds a check of its own.
    SourcesFormat format;
    format.parse = [](const QByteArray &file, QString *error) -> std::optional<Entries> {
        // No list is an error with a text, which differs from a list that is merely empty.
        if (!file.contains('|')) {
            *error = u"no outline"_s;
            return std::nullopt;
        }
        Entries entries;
        // The piece after the last line break is empty and splits into one part, so the size test
        // drops it. A line with two bars, such as "a|b|c", has three parts and is dropped as well.
        for (const QByteArray &line : file.split('\n')) {
            const QList<QByteArray> parts = line.split('|');
            if (parts.size() == 2)
                entries.append({QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1])});
        }
        return entries;
    };
    // An unnamed source starts its line with the bar, and an empty list gives an empty file.
    format.write = [](const Entries &entries) {
        QByteArray file;
        for (const SourceEntry &entry : entries)
            file += entry.name.toUtf8() + '|' + entry.url.toUtf8() + '\n';
        return file;
    };
    return format;
}

// A has a name, B has none, and C is not in the starting list. C's port and query have to come
// through adding and importing unchanged.
const SourceEntry A{u"国内"_s, u"http://a.example/rss"_s};
const SourceEntry B{QString(), u"https://b.example/atom"_s};
const SourceEntry C{u"C"_s, u"http://c.example:8080/feed?x=1&y=2"_s};

} // namespace

// The sources tab: the list edited as the dialog's state, handed to the window by OK or Apply
// only, with OPML import (merging) and export through an injected format.
class TestForm2SourcesTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tabShowsThePaneInsideTheDialog();
    void editing_data();
    void editing();
    void confirmAndCancel();
    void importMerges();
    void importRefusesAFileWithoutList();
    void importKeepsFoldersAndLooksUpSites();
    void exportWritesTheList();
    void enterInTheAddressFieldAdds();
    void feedTitlesNameTheUnnamed();
    void aLargerDialogGivesTheListTheRoom();
    void addLooksAtTheAddress_data();
    void addLooksAtTheAddress();
    void opensWithRoomForEightSources_data();
    void opensWithRoomForEightSources();
    void theListAndTheStatusWidenWithTheDialog();
    void aRemovedRowTakesItsStatus();
    void theUsersSizeIsKept();

private:
    SourcesPane *pane() const { return m_ui->Frame5; }
    SourcesPaneProbe paneControls() const { return SourcesPaneProbe(*pane()); }
    void act(const QString &action);

    std::unique_ptr<TemporaryProgramFolder> m_folder;
    RecordingHost m_host;
    std::unique_ptr<Form2> m_dialog;
    std::unique_ptr<Form2Probe> m_ui;
};

// The new host clears the count and the list of the previous run. Its sources are set before the
// dialog opens, because opening is what copies them into the pane.
void TestForm2SourcesTab::init() {
    m_folder = std::make_unique<TemporaryProgramFolder>();
    m_host = RecordingHost();
    m_host.applied.sources = {A, B};
    m_dialog = std::make_unique<Form2>(m_host);
    m_ui = std::make_unique<Form2Probe>(*m_dialog);
    m_dialog->setSourcesFormat(lineFormat());
    m_dialog->showWithAppliedValues();
}

void TestForm2SourcesTab::cleanup() {
    // Taken down in the reverse order of init: the probe before its dialog, and the folder last.
    m_ui.reset();
    m_dialog.reset();
    m_folder.reset();
}

void TestForm2SourcesTab::tabShowsThePaneInsideTheDialog() {
    QVERIFY(!pane()->isVisible());
    m_ui->TabStrip1->setCurrentIndex(2);
    QVERIFY(pane()->isVisible());
    for (const QWidget *frame :
         {static_cast<QWidget *>(m_ui->Frame1), static_cast<QWidget *>(m_ui->Frame2),
          static_cast<QWidget *>(m_ui->Frame3), static_cast<QWidget *>(m_ui->Frame4)})
        QVERIFY(!frame->isVisible());
    // Every control lies whole inside the pane, and the pane above the dialog's buttons.
    for (const QWidget *control : pane()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(pane()->rect().contains(control->geometry()),
                 qPrintable(control->metaObject()->className()));
    QVERIFY(pane()->geometry().bottom() < m_ui->Command1->geometry().top());
    m_ui->TabStrip1->setCurrentIndex(3);
    QVERIFY(!pane()->isVisible());
    QVERIFY(m_ui->Frame4->isVisible());
    m_ui->TabStrip1->setCurrentIndex(0);
    QVERIFY(!pane()->isVisible());
    QVERIFY(m_ui->Frame2->isVisible());
}

// Actions: "add:<url>|<name>", "select:<row>", "remove", "rename:<name>", "up", "down".
void TestForm2SourcesTab::act(const QString &action) {
    const QString verb = action.section(u':', 0, 0);
    const QString arg = action.section(u':', 1);
    const SourcesPaneProbe p = paneControls();
    if (verb == u"add") {
        p.Text1->setText(arg.section(u'|', 0, 0));
        p.Text2->setText(arg.section(u'|', 1));
        p.Add->click();
    } else if (verb == u"select") {
        // Clears what earlier actions selected, so that the given row ends up as the only one. The
        // row must exist, because topLevelItem returns null outside the list.
        p.List1->clearSelection();
        p.List1->topLevelItem(arg.toInt())->setSelected(true);
    } else if (verb == u"remove") {
        p.Remove->click();
    } else if (verb == u"rename") {
        // Renaming reads the same field that gives a new source its name, so the text is entered
        // after a row was selected and just before the click.
        p.Text2->setText(arg);
        p.Rename->click();
    } else if (verb == u"up") {
        p.Up->click();
    } else if (verb == u"down") {
        p.Down->click();
    }
}

// Each row starts from A and B. The column messages counts the message boxes, one for every
// refused address.
void TestForm2SourcesTab::editing_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<Entries>("expected");
    QTest::addColumn<int>("messages");

    QTest::newRow("add with a name, trimmed")
        << QStringList{u"add: http://c.example:8080/feed?x=1&y=2 | C "_s} << Entries{A, B, C} << 0;
    QTest::newRow("add without a name") << QStringList{u"add:http://d.example/|"_s}
                                        << Entries{A, B, {QString(), u"http://d.example/"_s}} << 0;
    // The name "again" is new but the address is A's: duplicates are recognised by address alone.
    QTest::newRow("an address listed already is refused")
        << QStringList{u"add:http://a.example/rss|again"_s} << Entries{A, B} << 1;
    // The last of the three has no scheme at all and is refused like the foreign schemes.
    QTest::newRow("only http and https")
        << QStringList{u"add:file:///etc/passwd|x"_s, u"add:javascript:alert(1)|x"_s,
                       u"add:news|x"_s}
        << Entries{A, B} << 3;
    QTest::newRow("remove the selected")
        << QStringList{u"select:0"_s, u"remove"_s} << Entries{B} << 0;
    QTest::newRow("remove without selection") << QStringList{u"remove"_s} << Entries{A, B} << 0;
    QTest::newRow("rename, empty name allowed")
        << QStringList{u"select:0"_s, u"rename:"_s, u"select:1"_s, u"rename:海外"_s}
        << Entries{{QString(), A.url}, {u"海外"_s, B.url}} << 0;
    // A moves from A, B, C to B, A, C and then to B, C, A; the third step finds it at the end and
    // changes nothing. The selection has to follow the moved source for this to work.
    QTest::newRow("down to the bottom and no further")
        << QStringList{u"add:http://c.example:8080/feed?x=1&y=2|C"_s, u"select:0"_s, u"down"_s,
                       u"down"_s, u"down"_s}
        << Entries{B, C, A} << 0;
    QTest::newRow("up at the top does nothing")
        << QStringList{u"select:0"_s, u"up"_s} << Entries{A, B} << 0;
    QTest::newRow("up") << QStringList{u"select:1"_s, u"up"_s} << Entries{B, A} << 0;
}

void TestForm2SourcesTab::editing() {
    QFETCH(QStringList, actions);
    QFETCH(Entries, expected);
    QFETCH(int, messages);
    for (const QString &action : actions)
        act(action);
    QCOMPARE(pane()->entries(), expected);
    QCOMPARE(m_folder->messages.size(), messages);
    QCOMPARE(m_host.applies, 0); // nothing reaches the window before OK or Apply
}

void TestForm2SourcesTab::confirmAndCancel() {
    act(u"select:0"_s);
    act(u"remove"_s);
    m_ui->Command2->click(); // Cancel
    // Cancel drops the removal: the host was not called, and reopening fetches A and B from it
    // again.
    QCOMPARE(m_host.applies, 0);
    m_dialog->showWithAppliedValues();
    QCOMPARE(pane()->entries(), (Entries{A, B}));
    act(u"select:0"_s);
    act(u"remove"_s);
    m_ui->Command5->click(); // Apply
    QCOMPARE(m_host.applied.sources, (Entries{B}));
    // Apply leaves the dialog open with its edited list, so row 0 is now B and removing it empties
    // the list.
    act(u"select:0"_s);
    act(u"remove"_s);
    m_ui->Command1->click(); // OK: the empty list is handed over too
    // One call from Apply and one from OK.
    QCOMPARE(m_host.applies, 2);
    QVERIFY(m_host.applied.sources.isEmpty());
}

void TestForm2SourcesTab::importMerges() {
    const QString path = m_folder->filePath(u"in.opml"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("dup|http://a.example/rss\nC|http://c.example:8080/feed?x=1&y=2\n"
               "bad|file:///etc/passwd\nC again|http://c.example:8080/feed?x=1&y=2\n");
    file.close();
    FilePickers::setOpenAnswer([path] { return path; });
    paneControls().Import->click();
    QCOMPARE(pane()->entries(), (Entries{A, B, C}));
    QCOMPARE(m_folder->messages.size(), 1);
    QCOMPARE(m_folder->messages[0].text,
             u"1 件のソースを追加しました。\r\n3 件を追加しませんでした。\r\n\r\n"
             "dup http://a.example/rss: すでにあります\n"
             "bad file:///etc/passwd: http・https 以外のアドレスです\n"
             "C again http://c.example:8080/feed?x=1&y=2: すでにあります"_s);
    paneControls().Import->click(); // twice adds nothing, and says so
    QCOMPARE(pane()->entries(), (Entries{A, B, C}));
    QCOMPARE(m_folder->messages.size(), 2);
    QVERIFY(m_folder->messages[1].text.startsWith(u"0 件のソースを追加しました。"_s));
    FilePickers::setOpenAnswer([] { return QString(); }); // cancelled
    paneControls().Import->click();
    QCOMPARE(pane()->entries().size(), 3);
}

void TestForm2SourcesTab::importRefusesAFileWithoutList() {
    const QString path = m_folder->filePath(u"in.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html>not a list</html>");
    file.close();
    const QString missing = m_folder->filePath(u"missing.opml"_s);
    // Covers two failures with one message each: a file that can be read but holds no list, and
    // one that does not exist. The path is captured by value, because the answer is called later
    // from the click.
    for (const QString &chosen : {path, missing}) {
        FilePickers::setOpenAnswer([chosen] { return chosen; });
        paneControls().Import->click();
    }
    QCOMPARE(pane()->entries(), (Entries{A, B}));
    QCOMPARE(m_folder->messages.size(), 2);
    QVERIFY(m_folder->messages[0].text.startsWith(u"OPMLファイルを読み込めませんでした。"_s));
    // The parser's own error text has to reach the user inside the message.
    QVERIFY(m_folder->messages[0].text.contains(u"no outline"_s));
}

// Another reader's export: folders two levels deep, outlines with only a site's address, one
// with an empty feed address. The feeds keep their folders (shown in the list, and naming an
// unnamed feed's category); each site is looked up as a typed address is, later, and what it
// declares is added; one message counts it all and lists each outline not added, with why. An
// export writes the folders and site addresses back.
void TestForm2SourcesTab::importKeepsFoldersAndLooksUpSites() {
    const QString path = m_folder->filePath(u"reader.opml"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"(<opml version="2.0"><body><outline text="News"><outline text="JP">
        <outline text="国内" title="Domestic" xmlUrl="http://jp.example/rss" htmlUrl="http://jp.example/"/>
        </outline><outline xmlUrl="http://w.example/feed"/></outline><outline text="Blogs">
        <outline text="Site" htmlUrl="http://site.example/"/>
        <outline text="Page" htmlUrl="http://page.example/"/>
        <outline text="Gone" htmlUrl="http://gone.example/"/>
        <outline text="Again" htmlUrl="http://again.example/"/>
        <outline text="Empty" xmlUrl=""/></outline></body></opml>)");
    file.close();
    const QHash<QString, CheckedSource> sites{
        {u"http://site.example/"_s,
         {{u"http://site.example/feed.xml"_s}, u"Site feed"_s, {}, true}},
        {u"http://page.example/"_s,
         {{}, u"Page"_s, Reason{Reason::NotAFeed, 0, 0, u"an HTML page"_s}, true}},
        {u"http://gone.example/"_s,
         {{}, {}, Reason{Reason::Unreached, 0, 0, u"Connection refused"_s}, false}},
        {u"http://again.example/"_s, {{A.url}, {}, {}, true}},
    };
    SourcesFormat format = SourcesList::format();
    QStringList asked;
    format.check = [&asked, sites](const QString &url, SourcesFormat::Checked done) {
        asked.append(url);
        QTimer::singleShot(0, [done, checked = sites.value(url)] { done(checked); });
    };
    m_dialog->setSourcesFormat(format);
    FilePickers::setOpenAnswer([path] { return path; });
    const SourcesPaneProbe p = paneControls();
    p.Import->click();
    QVERIFY(!p.Import->isEnabled()); // until the sites have answered
    QTRY_COMPARE(m_folder->messages.size(), 1);
    QVERIFY(p.Import->isEnabled());
    QCOMPARE(asked, (QStringList{u"http://site.example/"_s, u"http://page.example/"_s,
                                 u"http://gone.example/"_s, u"http://again.example/"_s}));
    const Entries imported{
        A,
        B,
        {u"国内"_s,
         u"http://jp.example/rss"_s,
         {{u"News"_s, u"JP"_s}, u"http://jp.example/"_s, {{u"title"_s, u"Domestic"_s}}}},
        {QString(), u"http://w.example/feed"_s, {{u"News"_s}}},
        {u"Site"_s, u"http://site.example/feed.xml"_s, {{u"Blogs"_s}, u"http://site.example/"_s}},
    };
    QCOMPARE(pane()->entries(), imported);
    QCOMPARE(p.List1->topLevelItem(2)->text(2), u"News / JP"_s);
    QCOMPARE(p.List1->topLevelItem(3)->text(0), u"News"_s); // the name that applies, greyed
    const QStringList message = m_folder->messages[0].text.split(u"\r\n"_s);
    QCOMPARE(message.mid(0, 3),
             (QStringList{u"3 件のソースを追加しました（サイトから見つけたもの 1 件）。"_s,
                          u"4 件を追加しませんでした。"_s, QString()}));
    QCOMPARE(message[3].split(u'\n'),
             (QStringList{u"Blogs / Empty: アドレスがありません"_s,
                          u"Blogs / Page http://page.example/: フィードではありません"_s,
                          u"Blogs / Gone http://gone.example/: 接続できません"_s,
                          u"Blogs / Again http://a.example/rss: すでにあります"_s}));

    const QString out = m_folder->filePath(u"out.opml"_s);
    FilePickers::setSaveAnswer([out] { return out; });
    p.Export->click();
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const OpmlList back = OpmlSources::read(written.readAll());
    QCOMPARE(back.sources.size(), 5);
    QCOMPARE(back.sources[2].outline, imported[2].outline);
    QCOMPARE(back.sources[4].outline, imported[4].outline);
    // Renamed, a source drops the other reader's title, which named it otherwise.
    act(u"select:2"_s);
    act(u"rename:国内ニュース"_s);
    QCOMPARE(pane()->entries()[2].outline.attributes, (QList<std::pair<QString, QString>>{}));
    QCOMPARE(pane()->entries()[2].outline.folder, imported[2].outline.folder);
}

void TestForm2SourcesTab::exportWritesTheList() {
    const QString path = m_folder->filePath(u"out.opml"_s);
    FilePickers::setSaveAnswer([path] { return path; });
    paneControls().Export->click();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("国内|http://a.example/rss\n|https://b.example/atom\n"));
    // A folder that cannot take the file is reported; nothing else changes.
    FilePickers::setSaveAnswer([this] { return m_folder->filePath(u"no/such/dir/out.opml"_s); });
    paneControls().Export->click();
    QCOMPARE(m_folder->messages.size(), 2);
    QCOMPARE(m_folder->messages[0].text, u"2 件のソースを書き出しました: "_s + path);
    QCOMPARE(m_folder->messages[1].icon, MessageBox::Icon::Critical);
    QCOMPARE(m_host.applies, 0);
}

// Enter in the address field means 追加 there; the dialog stays open and hands nothing over.
void TestForm2SourcesTab::enterInTheAddressFieldAdds() {
    // The tab is opened first, since a field in a hidden pane cannot take the focus. If Return
    // reached the OK button instead, the dialog would close and the host would count a call.
    m_ui->TabStrip1->setCurrentIndex(2);
    const SourcesPaneProbe p = paneControls();
    p.Text1->setFocus();
    QTest::keyClicks(p.Text1, u"http://d.example/feed"_s);
    QTest::keyClick(p.Text1, Qt::Key_Return);
    QCOMPARE(pane()->entries(), (Entries{A, B, {QString(), u"http://d.example/feed"_s}}));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_host.applies, 0);
}

// An unnamed source shows its feed's title, greyed, as the name that applies; the list keeps it
// unnamed, and an export names it by that title, in a file that gets its suffix.
void TestForm2SourcesTab::feedTitlesNameTheUnnamed() {
    // Titles are keyed by address. A has one too, but its own name wins, so "not shown" must not
    // appear.
    m_host.applied.feedTitles = {{B.url, u"Bee Weekly"_s}, {A.url, u"not shown"_s}};
    // init opened the dialog before these titles existed, so it has to be opened again to read
    // them.
    m_dialog->showWithAppliedValues();
    const SourcesPaneProbe p = paneControls();
    QCOMPARE(p.List1->topLevelItem(0)->text(0), A.name);
    QCOMPARE(p.List1->topLevelItem(1)->text(0), u"Bee Weekly"_s);
    QVERIFY(p.List1->topLevelItem(1)->foreground(0) != p.List1->topLevelItem(0)->foreground(0));
    QCOMPARE(pane()->entries(), (Entries{A, B}));
    act(u"select:1"_s);
    // The name field stays empty although the list shows a title, so the title is not mistaken for
    // a name the user gave.
    QCOMPARE(p.Text2->text(), QString());

    const QString chosen = m_folder->filePath(u"mine"_s);
    FilePickers::setSaveAnswer([chosen] { return chosen; });
    p.Export->click();
    // The chosen path ends in "mine" without a suffix, and the file is expected as "mine.opml".
    QFile file(chosen + u".opml"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray("国内|http://a.example/rss\nBee Weekly|https://b.example/atom\n"));
    m_ui->Command1->click();
    // Confirming hands B back unnamed: the title went into the exported file but not into the
    // stored sources.
    QCOMPARE(m_host.applied.sources, (Entries{A, B}));
}

void TestForm2SourcesTab::aLargerDialogGivesTheListTheRoom() {
    m_ui->TabStrip1->setCurrentIndex(2);
    const SourcesPaneProbe p = paneControls();
    const QSize list = p.List1->size();
    m_dialog->resize(m_dialog->size() + QSize(200, 120));
    // The whole gain of 200 by 120 pixels goes to the list, so the controls around it may move but
    // not grow at its cost.
    QCOMPARE(p.List1->size(), list + QSize(200, 120));
    for (const QWidget *control : pane()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(pane()->rect().contains(control->geometry()),
                 qPrintable(control->metaObject()->className()));
    QVERIFY(pane()->geometry().bottom() < m_ui->Command1->geometry().top());
    QVERIFY(m_ui->Command1->geometry().bottom() < m_dialog->height());
    // The other frames stay anchored at the top left; at 96 dots per inch this corner is at 24,
    // 40.
    QCOMPARE(m_ui->Frame1->geometry().topLeft(),
             QPoint(Twips::toPixelsX(360), Twips::toPixelsY(600)));
}

// 追加 looks at the address first: a feed is added as it is, a site's page by the feed it
// declares (the others offered in its place), a page without one not at all, and an address
// that cannot be reached as typed, one the server says is not there not at all; one line says
// which. A feed found through its site's page is stored under the name the list shows, the
// page's; a feed itself keeps following its own title.
void TestForm2SourcesTab::addLooksAtTheAddress_data() {
    QTest::addColumn<CheckedSource>("checked");
    QTest::addColumn<QString>("added"); // the address added; empty: none
    QTest::addColumn<QString>("name");  // the name stored, and shown
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("others");

    const QString site = u"http://site.example/"_s;
    const QString f1 = u"http://site.example/atom.xml"_s;
    const QString f2 = u"http://site.example/rss.xml"_s;
    const auto missing = [](int status) { return Reason{Reason::HttpStatus, status}; };
    QTest::newRow("a feed") << CheckedSource{{site}, u"Site"_s, {}, true} << site << QString()
                            << u"フィードを追加しました: "_s + site << false;
    QTest::newRow("a page with two feeds")
        << CheckedSource{{f1, f2}, u"Site"_s, {}, true} << f1 << u"Site"_s
        << u"このページのフィードを追加しました: "_s + f1 << true;
    QTest::newRow("a page without feeds")
        << CheckedSource{{}, {}, Reason{Reason::NotAFeed, 0, 0, u"an HTML page"_s}, true}
        << QString() << QString() << u"フィードが見つかりませんでした: "_s + site << false;
    QTest::newRow("no answer") << CheckedSource{{}, {}, Reason{Reason::TimedOut}, false} << site
                               << QString() << u"確認できないまま追加しました（応答がありません）"_s
                               << false;
    QTest::newRow("not found") << CheckedSource{{}, {}, missing(404), false, 404} << QString()
                               << QString() << u"追加しませんでした: HTTP 404"_s << false;
    QTest::newRow("gone") << CheckedSource{{}, {}, missing(410), false, 410} << QString()
                          << QString() << u"追加しませんでした: HTTP 410"_s << false;
    QTest::newRow("a server error")
        << CheckedSource{{}, {}, missing(503), false, 503} << site << QString()
        << u"確認できないまま追加しました（HTTP 503）"_s << false;
}

void TestForm2SourcesTab::addLooksAtTheAddress() {
    QFETCH(CheckedSource, checked);
    QFETCH(QString, added);
    QFETCH(QString, name);
    QFETCH(QString, status);
    QFETCH(bool, others);
    SourcesFormat format = lineFormat();
    QString asked;
    format.check = [&asked, checked](const QString &url, SourcesFormat::Checked done) {
        asked = url;
        done(checked);
    };
    m_dialog->setSourcesFormat(format);
    m_ui->TabStrip1->setCurrentIndex(2);
    act(u"add:http://site.example/|"_s);
    QCOMPARE(asked, u"http://site.example/"_s);
    Entries expected{A, B};
    if (!added.isEmpty())
        expected.append({name, added});
    QCOMPARE(pane()->entries(), expected);
    const QTreeWidget *list = pane()->findChild<QTreeWidget *>();
    if (!name.isEmpty())
        QCOMPARE(list->topLevelItem(list->topLevelItemCount() - 1)->text(0), name);
    QStringList texts;
    for (const QLabel *label : pane()->findChildren<QLabel *>())
        texts << label->toolTip(); // the whole line; the label itself may elide it
    QVERIFY2(texts.contains(status), qPrintable(texts.join(u" | "_s)));
    QVERIFY(m_folder->messages.isEmpty());
    QComboBox *choice = pane()->findChild<QComboBox *>();
    QVERIFY(choice);
    QCOMPARE(choice->isVisible(), others);
    if (!others)
        return;
    choice->setCurrentIndex(1); // the page's other feed in place of the first
    QCOMPARE(pane()->entries().back().url, checked.feeds[1]);
    QCOMPARE(pane()->entries().size(), 3);
}

namespace {

Entries manySources(int count) {
    Entries entries;
    for (int i = 0; i < count; ++i)
        entries.append({u"東都新聞ニュース %1"_s.arg(i),
                        u"http://127.0.0.1:19211/feeds/tokyo-%1.xml"_s.arg(i)});
    return entries;
}

// The row lies whole inside the list's viewport, and each of its texts in its column.
bool shownWhole(QTreeWidget *list, int row) {
    const QTreeWidgetItem *item = list->topLevelItem(row);
    if (!list->viewport()->rect().contains(list->visualItemRect(item))) {
        qWarning() << list->viewport()->rect() << list->visualItemRect(item);
        return false;
    }
    for (int column = 0; column < 2; ++column) {
        const int text = list->fontMetrics().horizontalAdvance(item->text(column));
        if (text + 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2 >
            list->columnWidth(column)) {
            qWarning() << "column" << column << text << list->columnWidth(column);
            return false;
        }
    }
    return true;
}

} // namespace

// Without sources the dialog opens at its design size on its first tab; once the sources tab
// shows (or the list holds sources when it opens) it has room for eight sources, their names and
// addresses whole, within the screen.
void TestForm2SourcesTab::opensWithRoomForEightSources_data() {
    QTest::addColumn<int>("sources");
    QTest::addColumn<bool>("viaTab"); // the tab chosen after opening
    QTest::newRow("no sources, then the tab") << 0 << true;
    QTest::newRow("ten sources") << 10 << false;
    QTest::newRow("ten sources, on the tab") << 10 << true;
}

void TestForm2SourcesTab::opensWithRoomForEightSources() {
    QFETCH(int, sources);
    QFETCH(bool, viaTab);
    cleanup();
    init();
    m_host.applied.sources.clear();
    RecordingHost host;
    host.applied.sources = manySources(sources);
    Form2 dialog(host);
    Form2Probe ui(dialog);
    dialog.showWithAppliedValues();
    if (sources == 0)
        QCOMPARE(dialog.size(), QSize(Twips::toPixelsX(5085), Twips::toPixelsY(4605)));
    if (viaTab)
        ui.TabStrip1->setCurrentIndex(2);
    else
        dialog.showSourcesTab();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    SourcesPaneProbe p(*ui.Frame5);
    for (const SourceEntry &entry : manySources(8 - sources))
        new QTreeWidgetItem(p.List1, {entry.name, entry.url});
    for (int row = 0; row < 8; ++row)
        QVERIFY2(shownWhole(p.List1, row), qPrintable(QString::number(row)));
    QVERIFY(dialog.screen()->availableGeometry().size().boundedTo(dialog.size()) == dialog.size());
    for (const QWidget *control : ui.Frame5->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY(ui.Frame5->rect().contains(control->geometry()));
    QVERIFY(ui.Frame5->geometry().bottom() < ui.Command1->geometry().top());
}

// The designed tabs stay where they are; the list, its columns, the status line and the fields
// take the room, and the three buttons keep to the bottom-right corner.
void TestForm2SourcesTab::theListAndTheStatusWidenWithTheDialog() {
    m_ui->TabStrip1->setCurrentIndex(2);
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    const SourcesPaneProbe p = paneControls();
    QLabel *status = nullptr;
    for (QLabel *label : pane()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->text().isEmpty())
            status = label;
    QVERIFY(status);
    const QSize list = p.List1->size();
    const int statusWidth = status->width();
    const int nameColumn = p.List1->columnWidth(0);
    const QPoint frame = m_ui->Frame2->pos();
    const QPoint fromCorner = QPoint(m_dialog->width(), m_dialog->height()) - m_ui->Command5->pos();
    m_dialog->resize(m_dialog->size() + QSize(300, 200));
    QCOMPARE(p.List1->size(), list + QSize(300, 200));
    QCOMPARE(status->width(), statusWidth + 300);
    QVERIFY(p.List1->columnWidth(0) > nameColumn);
    QCOMPARE(p.Text1->width() > 0, true);
    QCOMPARE(QPoint(m_dialog->width(), m_dialog->height()) - m_ui->Command5->pos(), fromCorner);
    QCOMPARE(m_ui->Frame2->pos(), frame);
    for (const QWidget *control : pane()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY(pane()->rect().contains(control->geometry()));
    m_ui->TabStrip1->setCurrentIndex(3);
    for (const QWidget *control : m_ui->Frame4->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(m_ui->Frame4->rect().contains(control->geometry()),
                 qPrintable(control->metaObject()->className()));
}

// What adding a row found is shown while that row is selected and leaves with it, the page's
// other feeds too; the row added after it keeps its own.
void TestForm2SourcesTab::aRemovedRowTakesItsStatus() {
    const QString f1 = u"http://site.example/atom.xml"_s;
    const QString f2 = u"http://site.example/rss.xml"_s;
    const QString other = u"http://other.example/feed"_s;
    SourcesFormat format = lineFormat();
    format.check = [&](const QString &url, SourcesFormat::Checked done) {
        done(url == other ? CheckedSource{{other}, u"Other"_s, {}, true}
                          : CheckedSource{{f1, f2}, u"Site"_s, {}, true});
    };
    m_dialog->setSourcesFormat(format);
    m_ui->TabStrip1->setCurrentIndex(2);
    QComboBox *choice = pane()->findChild<QComboBox *>();
    const auto statuses = [this] {
        QStringList texts;
        for (const QLabel *label : pane()->findChildren<QLabel *>())
            if (!label->toolTip().isEmpty())
                texts << label->toolTip();
        return texts;
    };
    act(u"add:http://site.example/|"_s);
    act(u"add:http://other.example/feed|"_s);
    QCOMPARE(statuses(), QStringList{u"フィードを追加しました: "_s + other});
    QVERIFY(!choice->isVisible());
    act(u"select:2"_s);
    QCOMPARE(statuses(), QStringList{u"このページのフィードを追加しました: "_s + f1});
    QVERIFY(choice->isVisible());
    act(u"remove"_s);
    QCOMPARE(pane()->entries().size(), 3);
    QCOMPARE(statuses(), QStringList{u"フィードを追加しました: "_s + other}); // the next row's
    QVERIFY(!choice->isVisible());
    choice->setCurrentIndex(1); // the removed row's choice changes no other row
    QCOMPARE(pane()->entries().back().url, other);
    act(u"remove"_s);
    QVERIFY(statuses().isEmpty());
}

// A size the user gives is the size of the next opening, in this run and the next; the design
// size, or one the dialog chose, writes nothing.
void TestForm2SourcesTab::theUsersSizeIsKept() {
    const QString kept = m_folder->filePath(u"moriwa-dialog.ini"_s);
    m_dialog->hide();
    QVERIFY(!QFile::exists(kept));
    m_dialog->showWithAppliedValues();
    const QSize given = m_dialog->size() + QSize(40, 30);
    m_dialog->resize(given);
    m_ui->Command2->click(); // Cancel keeps the size all the same
    QVERIFY(QFile::exists(kept));
    m_dialog->showWithAppliedValues();
    QCOMPARE(m_dialog->size(), given);
    RecordingHost host;
    Form2 next(host);
    QCOMPARE(next.size(), given);
    next.showSourcesTab();
    QCOMPARE(next.size(), given); // the user's size, not the opening size
}

QTEST_MAIN(TestForm2SourcesTab)
#include "tst_form2sourcestab.moc"
