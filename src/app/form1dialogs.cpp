// The settings dialog's view of the bar window, and the two windows the menu opens.
#include "form1.h"

#include "colours.h"
#include "form2.h"
#include "form3.h"
#include "headlinetreeview.h"
#include "intervaltimer.h"
#include "programfolder.h"
#include "settingsfile.h"
#include "tickerlabel.h"
#include "twips.h"

#include <QPushButton>

void Form1::mnConfig_Click() {
    if (!m_form2)
        m_form2 = std::make_unique<Form2>(*this);
    m_form2->showWithAppliedValues();
}

void Form1::mnVersion_Click() {
    if (!m_about)
        m_about = std::make_unique<AboutBox>();
    m_about->show();
}

qint32 Form1::tickerTextColour() const {
    return Colours::fromQColor(Label1->foreColor());
}

qint32 Form1::barColour() const {
    return Colours::fromQColor(palette().color(QPalette::Window));
}

void Form1::setTickerTextColour(qint32 bgr) {
    setScrollFontColor(bgr);
}

void Form1::setBarColour(qint32 bgr) {
    setBackColour(this, bgr);
    Label1->setBackColor(Colours::toQColor(bgr));
    setBackColour(Picture1, bgr);
    setBackColour(Picture2, bgr);
}

void Form1::setTimerInterval(int milliseconds) {
    Timer1->setInterval(milliseconds);
}

float Form1::labelHeight() const {
    return float(Twips::fromPixelsY(Label1->height()));
}

float Form1::listTop() const {
    return float(Twips::fromPixelsY(TreeView1->y()));
}

float Form1::listHeight() const {
    return float(Twips::fromPixelsY(TreeView1->height()));
}

float Form1::bottomHandleTop() const {
    return float(Twips::fromPixelsY(Picture2->y()));
}

void Form1::setBottomHandleTop(float twips) {
    setScrollTop(twips);
}

void Form1::setWindowHeightKeepingPlace(float twips) {
    setWindowHeight(twips);
}

QString Form1::listCaption() const {
    return Command1->text();
}

void Form1::setListCaption(const QString &caption) {
    Command1->setText(caption);
}

bool Form1::saveSettingsFile(QString *error) {
    return saveSettings(error);
}
