// The settings dialog's last tab, "その他": starting the program when the user logs in.
#include "form2.h"

#include "autostart.h"
#include "form2layout.h"
#include "messagebox.h"

#include <QCheckBox>
#include <QGroupBox>

void Form2::createOtherTab() {
    Frame4 = new QGroupBox(QStringLiteral("その他"), this);
    Form2Layout::place(Frame4, 360, 600, 4335, 1455);
    Frame4->hide();
    Check3 = new QCheckBox(QStringLiteral("ログイン時に起動する"), Frame4);
    Form2Layout::place(Check3, 360, 360, 3255, 375);
    Form2Layout::widenToCaption(Check3);
}

// The check box shows whether the autostart entry exists now, whatever it showed before.
void Form2::showOtherTabState() {
    Check3->setChecked(Autostart::isOn());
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
