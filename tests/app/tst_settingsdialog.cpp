#include "../support/temporaryprogramfolder.h"
#include "contextmenu.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "headlinetreeview.h"
#include "intervaltimer.h"
#include "pageloader.h"
#include "pickers.h"
#include "textcodec.h"
#include "tickerlabel.h"
#include "twips.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

// The settings dialog and the about box on the real bar window.
class TestSettingsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void okKeepsTheListState_data();
    void okKeepsTheListState();
    void largerFontGrowsTheBar();
    void boldFontIsSavedAndAppliedAtTheNextStart();
    void okAfterAFailedLoadRestartsTheTicker();
    void applyRestartsTheHeadlineOkDoesNot();
    void oneAboutBox();

private:
    Form2 &openDialog();
    QString settingsLine(const QString &key) const;

    std::unique_ptr<TemporaryProgramFolder> m_folder;
    std::unique_ptr<Form1> m_form;
};

void TestSettingsDialog::init() {
    m_folder = std::make_unique<TemporaryProgramFolder>();
    m_form = std::make_unique<Form1>(QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(m_form->Load());
    m_form->show();
}

void TestSettingsDialog::cleanup() {
    m_form.reset();
    Pickers::setFontAnswer({});
    m_folder.reset();
}

Form2 &TestSettingsDialog::openDialog() {
    m_form->m_menu->mnConfig->trigger();
    return *m_form->settingsDialog();
}

QString TestSettingsDialog::settingsLine(const QString &key) const {
    QFile file(ProgramFolder::settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    for (const QString &line : TextCodec::decode(file.readAll()).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(key + u'='))
            return line;
    }
    return QStringLiteral("<no line>");
}

void TestSettingsDialog::okKeepsTheListState_data() {
    QTest::addColumn<bool>("open");
    QTest::newRow("list open") << true;
    QTest::newRow("list closed") << false;
}

void TestSettingsDialog::okKeepsTheListState() {
    QFETCH(bool, open);
    Form1 &f = *m_form;
    if (open)
        f.Command1_MouseDown(Qt::LeftButton);
    f.TreeView1->resize(f.TreeView1->width(), 200); // the bottom handle is not under it now
    openDialog().Command1_Click();
    const double handleTop = Twips::fromPixelsY(f.TreeView1->y() + f.TreeView1->height());
    QCOMPARE(f.Picture2->y(), Twips::toPixelsY(handleTop));
    const double expected = open ? handleTop + 100 : Twips::fromPixelsY(f.Label1->height()) + 30;
    QCOMPARE(f.height(), Twips::toPixelsY(expected));
    QCOMPARE(f.Command1->text(), open ? QStringLiteral("▲") : QStringLiteral("▼"));
    QVERIFY(!f.settingsDialog()->isVisible());
}

void TestSettingsDialog::largerFontGrowsTheBar() {
    Form1 &f = *m_form;
    const int before = f.Label1->height();
    Pickers::setFontAnswer([](const QFont &) {
        QFont font(QStringLiteral("IPAGothic"));
        font.setPointSizeF(24);
        return std::optional<QFont>(font);
    });
    Form2 &dialog = openDialog();
    dialog.Command4_Click();
    dialog.Command1_Click();
    QVERIFY(f.Label1->height() > before);
    const int bar = Twips::toPixelsY(f.BarHeight);
    QCOMPARE(f.BarHeight, float(Twips::fromPixelsY(f.Label1->height()) + 30));
    QCOMPARE(f.Command1->height(), bar);
    QCOMPARE(f.Command1->width(), bar);
    QCOMPARE(f.Picture1->height(), bar);
    QCOMPARE(f.TreeView1->y(), bar);
    QCOMPARE(f.Picture2->y(), f.TreeView1->y() + f.TreeView1->height());
}

void TestSettingsDialog::boldFontIsSavedAndAppliedAtTheNextStart() {
    Pickers::setFontAnswer([](const QFont &) {
        QFont font(QStringLiteral("IPAGothic"));
        font.setPointSizeF(12);
        font.setBold(true);
        return std::optional<QFont>(font);
    });
    Form2 &dialog = openDialog();
    dialog.Command4_Click();
    dialog.Command1_Click();
    QCOMPARE(settingsLine(QStringLiteral("Font")), QStringLiteral("Font=IPAGothic,12,True,False"));

    m_form.reset(); // the next start
    Form1 next(QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(next.Load());
    QVERIFY(next.Label1->font().bold());
    QVERIFY(!next.Label1->font().italic());
    QCOMPARE(next.Label1->font().pointSizeF(), 12.0);
}

void TestSettingsDialog::okAfterAFailedLoadRestartsTheTicker() {
    Form1 &f = *m_form;
    QTRY_COMPARE_WITH_TIMEOUT(f.Label1->text(), QStringLiteral("エラー"), 5000);
    QVERIFY(!f.Timer1->isRunning());
    Form2 &dialog = openDialog();
    dialog.HScroll1->setValue(120);
    dialog.Command1_Click();
    QVERIFY(f.Timer1->isRunning());
    QCOMPARE(f.Timer1->interval(), 120);
}

void TestSettingsDialog::applyRestartsTheHeadlineOkDoesNot() {
    Form1 &f = *m_form;
    Form2 &dialog = openDialog();
    f.ScrollOffset = 900;
    dialog.Command1_Click(); // OK
    QCOMPARE(f.ScrollOffset, 900);
    openDialog();
    dialog.Combo1->setEditText(QStringLiteral("45"));
    dialog.Command5_Click(); // Apply
    QCOMPARE(f.ScrollOffset, 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(settingsLine(QStringLiteral("Time")), QStringLiteral("Time=45"));
}

void TestSettingsDialog::oneAboutBox() {
    m_form->m_menu->mnVersion->trigger();
    Form3 *first = m_form->aboutBox()->window();
    QVERIFY(first && first->isVisible());
    m_form->m_menu->mnVersion->trigger();
    QCOMPARE(m_form->aboutBox()->window(), first);
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget *w) { return qobject_cast<Form3 *>(w) != nullptr; }),
             1);
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
