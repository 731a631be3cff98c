// Confirming or dropping the edits of the settings dialog.
#include "form2.h"

#include "barlayout.h"
#include "colourswatch.h"
#include "conversions.h"
#include "messagebox.h"
#include "settingsdialoghost.h"
#include "settingsfile.h"
#include "settingvalues.h"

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
    if (!Convert::isNumeric(Combo1->currentText())) {
        MessageBox::show(QStringLiteral("ニュース取得間隔には数値のみを入力してください"),
                         MessageBox::Icon::Critical);
        return false;
    }
    m_host.setTickerTextColour(Picture1[0]->colour());
    m_host.setBarColour(Picture1[1]->colour());
    Settings &settings = m_host.settings();
    settings.Time = Combo1->currentText(); // as typed: the ticker converts it where it uses it
    settings.TimeFlag = stateText(Check1);
    settings.NodesOpen = stateText(Check2);
    settings.ScrollSpeed = QString::number(HScroll1->value());
    settings.ScrollWidth = QString::number(HScroll2->value());
    // This also starts a ticker that a failed load left standing.
    m_host.setTimerInterval(SettingValues::scrollSpeed(settings));
    settings.Font = PendingFont;
    m_host.ApplyTickerFont();
    m_host.LayOutBar();
    placeBottomHandleUnderList();
    layOutListHeight();
    saveSettingsFile();
    return true;
}

// LayOutBar may have moved the list; the bottom handle follows its bottom edge.
void Form2::placeBottomHandleUnderList() {
    m_host.setBottomHandleTop(m_host.listTop() + m_host.listHeight());
}

// The window takes the height of its list state again, from the new label height and handle
// top; the state itself is kept.
void Form2::layOutListHeight() {
    const auto closedHeight = [this] { return BarLayout::closedHeight(m_host.labelHeight()); };
    const auto openHeight = [this] { return BarLayout::openHeight(m_host.bottomHandleTop()); };
    if (m_host.listCaption() == BarLayout::closedCaption()) {
        m_host.setWindowHeightKeepingPlace(openHeight());
        m_host.setWindowHeightKeepingPlace(closedHeight());
        m_host.setListCaption(BarLayout::closedCaption());
    } else {
        m_host.setWindowHeightKeepingPlace(closedHeight());
        m_host.setWindowHeightKeepingPlace(openHeight());
        m_host.setListCaption(BarLayout::openCaption());
    }
}

// The edits stay applied when the file cannot be written; the next save writes them.
void Form2::saveSettingsFile() {
    QString error;
    if (!m_host.saveSettingsFile(&error))
        MessageBox::show(SettingsFile::saveFailedMessage(error), MessageBox::Icon::Critical);
}

void Form2::Command1_Click() {
    if (ApplyEdits())
        hide();
}

void Form2::Command5_Click() {
    if (ApplyEdits())
        m_host.resetScrollOffset();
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
