// The settings dialog's last tab, "その他": starting the program when the user logs in, and the
// options of the bar beyond the first two tabs.
#include "dialogs/form2.h"

#include "dialogs/form2layout.h"
#include "platform/autostart.h"
#include "platform/messagebox.h"
#include "settings/settingvalues.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

void Form2::createOtherTab() {
    Frame4 = new QGroupBox(QStringLiteral("その他"), this);
    Form2Layout::place(Frame4, 360, 600, 4335, 3135);
    Frame4->hide();
    Check3 = new QCheckBox(QStringLiteral("ログイン時に起動する"), Frame4);
    Form2Layout::place(Check3, 360, 360, 3255, 375);
    Form2Layout::widenToCaption(Check3);
    Check4 = optionBox(QStringLiteral("マウスが乗ったら止める"), 780);
    Check5 = optionBox(QStringLiteral("ホイールで速度を変える"), 1200);
    Check6 = optionBox(QStringLiteral("なめらかにスクロール"), 1620);
    Label10 = new QLabel(QStringLiteral("不透明度"), Frame4);
    Form2Layout::place(Label10, 480, 2100, 1200, 300);
    Spin1 = new QSpinBox(Frame4);
    Spin1->setRange(SettingValues::MinimumOpacity, 100);
    Spin1->setSuffix(QStringLiteral("%"));
    Form2Layout::place(Spin1, 1800, 2040, 1095, 375);
    Label10->setBuddy(Spin1);
}

QCheckBox *Form2::optionBox(const QString &caption, double top) {
    auto *box = new QCheckBox(caption, Frame4);
    Form2Layout::place(box, 360, top, 3255, 375);
    Form2Layout::widenToCaption(box);
    return box;
}

// The autostart box shows whether the entry exists now, whatever it showed before; the options
// show the applied settings.
void Form2::showOtherTabState(const Settings &applied) {
    Check3->setChecked(Autostart::isOn());
    Check4->setChecked(SettingValues::pauseOnHover(applied));
    Check5->setChecked(SettingValues::wheelSpeed(applied));
    Check6->setChecked(SettingValues::smoothScroll(applied));
    Spin1->setValue(SettingValues::opacity(applied));
}

void Form2::editOptions(Settings &settings) const {
    const auto flag = [](const QCheckBox *box) {
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    settings.PauseOnHover = flag(Check4);
    settings.WheelSpeed = flag(Check5);
    settings.SmoothScroll = flag(Check6);
    settings.Opacity = QString::number(Spin1->value());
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
