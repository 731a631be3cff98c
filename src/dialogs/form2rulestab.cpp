// The settings dialog's tab "ルール", the last one, so that the designed tabs keep their
// places: the headline rules, edited in a pane of their own.
#include "dialogs/form2.h"

#include "dialogs/form2layout.h"
#include "dialogs/rulespane.h"

#include <QGroupBox>
#include <QTabBar>

void Form2::createRulesTab() {
    TabStrip1->addTab(RulesTabCaption);
    Frame6 = new RulesPane(this);
    Form2Layout::place(Frame6, 360, 600, 4335, 3135);
    Frame6->hide();
    Frame6->setHeadlines([this] { return m_host.currentHeadlines(); });
    // The pane takes the place of the other tabs' frames while its tab is selected.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) {
        const bool rules = TabStrip1->tabText(index) == RulesTabCaption;
        Frame6->setVisible(rules);
        if (!rules)
            return;
        fitSources(true);
        for (QWidget *frame : {static_cast<QWidget *>(Frame1), static_cast<QWidget *>(Frame2),
                               static_cast<QWidget *>(Frame3), static_cast<QWidget *>(Frame4)})
            frame->hide();
    });
}

void Form2::showRulesTab() {
    for (int i = 0; i < TabStrip1->count(); ++i) {
        if (TabStrip1->tabText(i) == RulesTabCaption)
            TabStrip1->setCurrentIndex(i);
    }
}

// The counts are taken from the headlines of this opening.
void Form2::showRulesTabState(const AppliedValues &values) {
    Frame6->setSourceNames(m_host.ruleSourceNames());
    Frame6->setNotificationsAvailable(m_host.notificationsAvailable());
    Frame6->setRules(values.rules, values.rulesError, values.rulesWhole);
}
