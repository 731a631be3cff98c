// The options beyond the bar's first settings: opacity, pausing under the pointer, the wheel
// as a speed control, and the keyboard.
#include "app/form1.h"

#include "app/contextmenu.h"
#include "app/headlinetreeview.h"
#include "app/tickerlabel.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "settings/settingsfile.h"
#include "settings/settingvalues.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace {

constexpr int WheelStepMs = 10; // per notch of the wheel
constexpr int SlowestMs = 1000;
constexpr int FastestMs = 10;

bool asksForMenu(const QKeyEvent *event) {
    return event->key() == Qt::Key_Menu ||
           (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
}

bool isEnter(const QKeyEvent *event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// Only a value other than the window's present one is set, so a bar at full opacity never
// touches the window system's opacity at all.
void Form1::applyOpacity() {
    const qreal opacity = SettingValues::opacity(m_settings) / 100.0;
    if (!qFuzzyCompare(windowOpacity(), opacity))
        setWindowOpacity(opacity);
}

void Form1::enterEvent(QEnterEvent *event) {
    m_pointerOnBar = true;
    QWidget::enterEvent(event);
}

void Form1::leaveEvent(QEvent *event) {
    m_pointerOnBar = false;
    QWidget::leaveEvent(event);
}

// Each notch away from the user makes the ticker 10 ms a step faster, towards the user slower;
// the new speed is in force at once and saved as Apply would save it.
void Form1::wheelEvent(QWheelEvent *event) {
    if (!SettingValues::wheelSpeed(m_settings)) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    m_wheelDelta += event->angleDelta().y();
    const int notches = m_wheelDelta / QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0)
        return;
    m_wheelDelta -= notches * QWheelEvent::DefaultDeltasPerStep;
    const int speed = qBound(
        FastestMs, SettingValues::scrollSpeed(m_settings) - notches * WheelStepMs, SlowestMs);
    m_settings.ScrollSpeed = QString::number(speed);
    if (Timer1->isRunning()) // a stopped ticker (a load under way) stays stopped
        Timer1->setInterval(speed);
    QString error;
    if (!saveSettings(&error))
        MessageBox::show(SettingsFile::saveFailedMessage(error), MessageBox::Icon::Critical);
}

// Enter opens the ticker's headline, as a double-click on it does; the menu key and Shift+F10
// open the menu at the bar.
void Form1::keyPressEvent(QKeyEvent *event) {
    if (isEnter(event)) {
        Label1_DblClick();
    } else if (asksForMenu(event)) {
        m_menu->popup(EntryPoint::Bar, false, mapToGlobal(Label1->geometry().center()));
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void Form1::popupTreeMenu(const QPoint &at) {
    m_menu->popup(EntryPoint::Tree, HeadlineTree::isHeadline(m_tree->selectedItem()), at);
}
