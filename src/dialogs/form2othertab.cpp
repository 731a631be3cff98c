// The settings dialog's last tab, "その他": starting the program when the user logs in, and the
// options of the bar beyond the first two tabs.
#include "dialogs/form2.h"

#include "desktop/twips.h"
#include "dialogs/form2layout.h"
#include "platform/autostart.h"
#include "platform/messagebox.h"
#include "settings/settingvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

// Laid out by Qt: the options one under another, the values' captions in a column of their own,
// the screen's box taking the width the dialog gives.
void Form2::createOtherTab() {
    Frame4 = new QGroupBox(QStringLiteral("その他"), this);
    Form2Layout::place(Frame4, 360, 600, 4335, 3135);
    Frame4->hide();
    Check3 = optionBox(QStringLiteral("ログイン時に起動する"));
    Check4 = optionBox(QStringLiteral("マウスが乗ったら止める"));
    Check5 = optionBox(QStringLiteral("ホイールで速度を変える"));
    Check6 = optionBox(QStringLiteral("なめらかにスクロール"));
    Label10 = new QLabel(QStringLiteral("不透明度"), Frame4);
    Spin1 = new QSpinBox(Frame4);
    Spin1->setRange(SettingValues::MinimumOpacity, 100);
    Spin1->setSuffix(QStringLiteral("%"));
    Label10->setBuddy(Spin1);
    createDockControls();
    layOutOtherTab();
}

void Form2::createDockControls() {
    Label11 = new QLabel(QStringLiteral("画面の端に固定"), Frame4);
    Combo2 = new QComboBox(Frame4);
    Combo2->addItem(QStringLiteral("なし"), QString());
    Combo2->addItem(QStringLiteral("上"), SettingValues::dockText(SettingValues::DockEdge::Top));
    Combo2->addItem(QStringLiteral("下"), SettingValues::dockText(SettingValues::DockEdge::Bottom));
    Label11->setBuddy(Combo2);
    Label12 = new QLabel(QStringLiteral("画面"), Frame4);
    Combo3 = new QComboBox(Frame4);
    Combo3->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Combo3->setMinimumContentsLength(12);
    Label12->setBuddy(Combo3);
    Check7 = new QCheckBox(QStringLiteral("全画面のときは隠す"), Frame4);
}

void Form2::layOutOtherTab() {
    auto *column = new QVBoxLayout(Frame4);
    column->setSpacing(Twips::toPixelsY(30));
    for (QWidget *box : {Check3, Check4, Check5, Check6})
        column->addWidget(box);
    auto *values = new QGridLayout;
    values->setVerticalSpacing(Twips::toPixelsY(30));
    values->setHorizontalSpacing(Twips::toPixelsX(120));
    values->addWidget(Label10, 0, 0);
    values->addWidget(Spin1, 0, 1);
    values->addWidget(Label11, 1, 0);
    values->addWidget(Combo2, 1, 1);
    values->addWidget(Label12, 2, 0);
    values->addWidget(Combo3, 2, 1, 1, 2);
    values->setColumnStretch(2, 1);
    column->addLayout(values);
    column->addWidget(Check7);
    column->addStretch();
}

QCheckBox *Form2::optionBox(const QString &caption) {
    return new QCheckBox(caption, Frame4);
}

// The autostart box shows whether the entry exists now, whatever it showed before; the options
// show the applied settings.
void Form2::showOtherTabState(const Settings &applied) {
    Check3->setChecked(Autostart::isOn());
    Check4->setChecked(SettingValues::pauseOnHover(applied));
    Check5->setChecked(SettingValues::wheelSpeed(applied));
    Check6->setChecked(SettingValues::smoothScroll(applied));
    Spin1->setValue(SettingValues::opacity(applied));
    Combo2->setCurrentIndex(
        Combo2->findData(SettingValues::dockText(SettingValues::dockEdge(applied))));
    showDockScreens(applied.DockScreen);
    Check7->setChecked(SettingValues::dockFullScreenHide(applied));
}

// Every screen by its name and size. A chosen screen that is not there now stays in the list,
// marked, so that confirming the dialog keeps it for when it returns.
void Form2::showDockScreens(const QString &chosen) {
    Combo3->clear();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QSize size = screen->size();
        Combo3->addItem(
            QStringLiteral("%1 (%2×%3)").arg(screen->name()).arg(size.width()).arg(size.height()),
            screen->name());
    }
    m_barScreen = m_host.barScreenName();
    const QString shown = chosen.isEmpty() ? m_barScreen : chosen;
    if (!shown.isEmpty() && Combo3->findData(shown) < 0)
        Combo3->addItem(QStringLiteral("%1 (未接続)").arg(shown), shown);
    Combo3->setCurrentIndex(qMax(0, Combo3->findData(shown)));
    if (chosen.isEmpty())
        m_barScreen = Combo3->currentData().toString();
}

void Form2::editOptions(Settings &settings) const {
    const auto flag = [](const QCheckBox *box) {
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    settings.PauseOnHover = flag(Check4);
    settings.WheelSpeed = flag(Check5);
    settings.SmoothScroll = flag(Check6);
    settings.Opacity = QString::number(Spin1->value());
    settings.Dock = Combo2->currentData().toString();
    // The screen the bar was on stands for "no screen chosen" until another one is chosen.
    const QString screen = Combo3->currentData().toString();
    if (!(settings.DockScreen.isEmpty() && screen == m_barScreen))
        settings.DockScreen = screen;
    settings.DockFullScreenHide = flag(Check7);
}

void Form2::applyOtherTab() {
    const bool on = Check3->isChecked();
    if (!on && !Autostart::isOn())
        return;
    QString error;
    if (!Autostart::setOn(on, &error))
        MessageBox::show(QStringLiteral("ログイン時の起動を設定できませんでした。\r\n") + error,
                         MessageBox::Icon::Critical);
}
