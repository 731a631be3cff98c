// Opening the settings dialog and the events that only change its edit state.
#include "dialogs/form2.h"

#include "desktop/pickers.h"
#include "dialogs/colourswatch.h"
#include "dialogs/dialogvalues.h"
#include "dialogs/settingsdialoghost.h"
#include "dialogs/sourcespane.h"
#include "settings/colours.h"
#include "settings/tickerfont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>

namespace {

// A text the controls cannot take leaves them in the state they are created in: both check
// boxes checked, both scroll bars at 200, as the default settings have them.
constexpr bool DesignerChecked = true;
constexpr int DesignerScroll = 200;

} // namespace

void Form2::showWithAppliedValues() {
    const AppliedValues values = m_host.appliedValues();
    const Settings &applied = values.settings;
    Picture1[0]->setColour(values.tickerTextColour);
    Picture1[1]->setColour(values.barColour);
    Combo1->setEditText(applied.Time);
    Check1->setChecked(DialogValues::isChecked(applied.TimeFlag, DesignerChecked));
    Check2->setChecked(DialogValues::isChecked(applied.NodesOpen, DesignerChecked));
    HScroll1->setValue(DialogValues::scrollValue(applied.ScrollSpeed, DesignerScroll));
    HScroll2->setValue(DialogValues::scrollValue(applied.ScrollWidth, DesignerScroll));
    // Setting a state counts as a change even when it equals the old one, which Qt does not
    // signal.
    Check1_Click();
    HScroll1_Change();
    HScroll2_Change();
    PendingFont = applied.Font;
    showOtherTabState(applied);
    showSourcesTabState(values.sources, values.feedTitles);
    showAccountsState(values.accounts);
    showRulesTabState(values);
    fitSources(Frame5->isVisibleTo(this) || !values.sources.isEmpty() ||
               !values.accounts.isEmpty());
    const bool shown = isVisible();
    show();
    if (shown)
        raise();
    activateWindow();
}

void Form2::TabStrip1_Click() {
    const QString caption = TabStrip1->tabText(TabStrip1->currentIndex());
    if (caption == u"基本設定") {
        Frame1->hide();
        Frame2->show();
        Frame3->show();
        Frame4->hide();
    } else if (caption == u"色設定") {
        Frame1->show();
        Frame2->hide();
        Frame3->hide();
        Frame4->hide();
    } else if (caption == u"その他") {
        Frame1->hide();
        Frame2->hide();
        Frame3->hide();
        Frame4->show();
    }
}

// The interval can be edited only while periodic refresh is on.
void Form2::Check1_Click() {
    const bool on = Check1->isChecked();
    Combo1->setEnabled(on);
    Label5->setEnabled(on);
}

void Form2::HScroll1_Change() {
    Label8->setText(QString::number(HScroll1->value()));
    Label8->adjustSize();
}

void Form2::HScroll2_Change() {
    Label9->setText(QString::number(HScroll2->value()));
    Label9->adjustSize();
}

// The picker starts from its own colour, not the swatch's; cancelling keeps the swatch.
void Form2::Picture1_Click(int index) {
    if (index < 0 || index >= int(Picture1.size()))
        return;
    if (const auto chosen = Pickers::pickColor(); chosen && chosen->isValid())
        Picture1[index]->setColour(Colours::fromQColor(*chosen));
}

void Form2::Command3_Click(int index) {
    Picture1_Click(index);
}

// The picker always starts from the applied font, even after a font was chosen in this
// opening; cancelling keeps the pending font.
void Form2::Command4_Click() {
    const QFont preset = DialogValues::fontPreset(m_host.appliedValues().settings.Font);
    if (const auto chosen = Pickers::pickFont(preset))
        PendingFont = TickerFont::format(*chosen);
}
