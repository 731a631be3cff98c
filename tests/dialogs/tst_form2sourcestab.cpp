#include "desktop/filepickers.h"
#include "desktop/twips.h"
#include "dialogs/form2.h"
#include "dialogs/settingsdialoghost.h"
#include "dialogs/sourcespane.h"
#include "support/form2probe.h"
#include "support/sourcespaneprobe.h"
#include "support/temporaryprogramfolder.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

using Entries = QList<SourceEntry>;
Q_DECLARE_METATYPE(Entries)

namespace {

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
    SourcesFormat format;
    format.parse = [](const QByteArray &file, QString *error) -> std::optional<Entries> {
        if (!file.contains('|')) {
            *error = u"no outline"_s;
            return std::nullopt;
        }
        Entries entries;
        for (const QByteArray &line : file.split('\n')) {
            const QList<QByteArray> parts = line.split('|');
            if (parts.size() == 2)
                entries.append({QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1])});
        }
        return entries;
    };
    format.write = [](const Entries &entries) {
        QByteArray file;
        for (const SourceEntry &entry : entries)
            file += entry.name.toUtf8() + '|' + entry.url.toUtf8() + '\n';
        return file;
    };
    return format;
}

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
    void exportWritesTheList();

private:
    SourcesPane *pane() const { return m_ui->Frame5; }
    SourcesPaneProbe paneControls() const { return SourcesPaneProbe(*pane()); }
    void act(const QString &action);

    std::unique_ptr<TemporaryProgramFolder> m_folder;
    RecordingHost m_host;
    std::unique_ptr<Form2> m_dialog;
    std::unique_ptr<Form2Probe> m_ui;
};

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
    m_ui.reset();
    m_dialog.reset();
    m_folder.reset();
}

void TestForm2SourcesTab::tabShowsThePaneInsideTheDialog() {
    QCOMPARE(m_dialog->size(), QSize(Twips::toPixelsX(5085), Twips::toPixelsY(4605)));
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
        p.List1->clearSelection();
        p.List1->topLevelItem(arg.toInt())->setSelected(true);
    } else if (verb == u"remove") {
        p.Remove->click();
    } else if (verb == u"rename") {
        p.Text2->setText(arg);
        p.Rename->click();
    } else if (verb == u"up") {
        p.Up->click();
    } else if (verb == u"down") {
        p.Down->click();
    }
}

void TestForm2SourcesTab::editing_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<Entries>("expected");
    QTest::addColumn<int>("messages");

    QTest::newRow("add with a name, trimmed")
        << QStringList{u"add: http://c.example:8080/feed?x=1&y=2 | C "_s} << Entries{A, B, C} << 0;
    QTest::newRow("add without a name") << QStringList{u"add:http://d.example/|"_s}
                                        << Entries{A, B, {QString(), u"http://d.example/"_s}} << 0;
    QTest::newRow("an address listed already is refused")
        << QStringList{u"add:http://a.example/rss|again"_s} << Entries{A, B} << 1;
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
    QCOMPARE(m_host.applies, 0);
    m_dialog->showWithAppliedValues();
    QCOMPARE(pane()->entries(), (Entries{A, B}));
    act(u"select:0"_s);
    act(u"remove"_s);
    m_ui->Command5->click(); // Apply
    QCOMPARE(m_host.applied.sources, (Entries{B}));
    act(u"select:0"_s);
    act(u"remove"_s);
    m_ui->Command1->click(); // OK: the empty list is handed over too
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
    paneControls().Import->click(); // twice adds nothing
    QCOMPARE(pane()->entries(), (Entries{A, B, C}));
    QVERIFY(m_folder->messages.isEmpty());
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
    for (const QString &chosen : {path, missing}) {
        FilePickers::setOpenAnswer([chosen] { return chosen; });
        paneControls().Import->click();
    }
    QCOMPARE(pane()->entries(), (Entries{A, B}));
    QCOMPARE(m_folder->messages.size(), 2);
    QVERIFY(m_folder->messages[0].text.startsWith(u"OPMLファイルを読み込めませんでした。"_s));
    QVERIFY(m_folder->messages[0].text.contains(u"no outline"_s));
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
    QCOMPARE(m_folder->messages.size(), 1);
    QCOMPARE(m_host.applies, 0);
}

QTEST_MAIN(TestForm2SourcesTab)
#include "tst_form2sourcestab.moc"
