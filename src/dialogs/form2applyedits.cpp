// Confirming or dropping the edits of the settings dialog.
#include "dialogs/form2.h"

#include "dialogs/colourswatch.h"
#include "dialogs/rulespane.h"
#include "dialogs/settingsdialoghost.h"
#include "platform/messagebox.h"
#include "settings/settingsfile.h"
#include "text/conversions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

QString stateText(const QCheckBox *box) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

bool Form2::ApplyEdits() {
    return applyEdits(SettingsDialogHost::Confirm::Ok);
}

bool Form2::applyEdits(SettingsDialogHost::Confirm confirm) {
    if (!Convert::isNumeric(Combo1->currentText())) {
        MessageBox::show(QStringLiteral("ニュース取得間隔には数値のみを入力してください"),
                         MessageBox::Icon::Critical);
        return false;
    }
    QString error;
    // The edits stay applied when the file cannot be written; the next save writes them.
    if (!m_host.applyEdits(editedValues(), confirm, &error))
        MessageBox::show(SettingsFile::saveFailedMessage(error), MessageBox::Icon::Critical);
    applyOtherTab();
    return true;
}

AppliedValues Form2::editedValues() const {
    const AppliedValues applied = m_host.appliedValues();
    AppliedValues edits;
    edits.tickerTextColour = Picture1[0]->colour();
    edits.barColour = Picture1[1]->colour();
    edits.settings = applied.settings; // fields no control edits stay as they are
    Settings &settings = edits.settings;
    settings.Time = Combo1->currentText(); // as typed: the ticker converts it where it uses it
    settings.TimeFlag = stateText(Check1);
    settings.NodesOpen = stateText(Check2);
    settings.ScrollSpeed = QString::number(HScroll1->value());
    settings.ScrollWidth = QString::number(HScroll2->value());
    settings.Font = PendingFont;
    editOptions(settings);
    edits.sources = editedSources();
    edits.feedTitles = applied.feedTitles;
    edits.accounts = editedAccounts();
    // A list left as it was leaves the file as it is now, whatever changed it meanwhile.
    edits.rules = Frame6->isEdited() ? Frame6->rules() : applied.rules;
    edits.rulesError = applied.rulesError;
    edits.rulesWhole = applied.rulesWhole;
    return edits;
}

void Form2::Command1_Click() {
    if (ApplyEdits())
        hide();
}

void Form2::Command5_Click() {
    applyEdits(SettingsDialogHost::Confirm::Apply);
}

void Form2::Command2_Click() {
    hide();
}

// Every close request, the close box's included, only hides the dialog.
void Form2::closeEvent(QCloseEvent *event) {
    event->ignore();
    hide();
}

// Esc is bound to no button; Enter still presses the default button.
void Form2::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
