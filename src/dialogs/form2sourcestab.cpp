// The settings dialog's tab "ソース": the sources list, edited in a pane of its own.
#include "dialogs/form2.h"

#include "dialogs/form2layout.h"
#include "dialogs/sourcespane.h"

#include <QTabBar>

void Form2::createSourcesTab() {
    Frame5 = new SourcesPane(this);
    Form2Layout::place(Frame5, 360, 600, 4335, 3135);
    // Hidden by hand, because the handler below runs only when the current tab changes.
    Frame5->hide();
    // The pane takes the place of the other tabs' frames while its tab is selected.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) {
        // The tab is recognised by its caption, so its position in the strip can change without
        // touching this code.
        const bool sources = TabStrip1->tabText(index) == SourcesTabCaption;
        Frame5->setVisible(sources);
        // Leaving the tab only hides the pane; this handler does not bring the other frames back.
        if (!sources)
            return;
        fitSources(true);
        for (QWidget *frame : {static_cast<QWidget *>(Frame1), static_cast<QWidget *>(Frame2),
                               static_cast<QWidget *>(Frame3), static_cast<QWidget *>(Frame4)})
            frame->hide();
    });
}

void Form2::showSourcesTab() {
    for (int i = 0; i < TabStrip1->count(); ++i) {
        // Selecting the tab fires currentChanged and so runs the handler above; if the tab is
        // already the current one, nothing is fired.
        if (TabStrip1->tabText(i) == SourcesTabCaption)
            TabStrip1->setCurrentIndex(i);
    }
}

void Form2::focusSourceAddress() {
    // The order matters: the pane has to be visible before a field in it can take the keyboard
    // focus.
    showSourcesTab();
    activateWindow();
    Frame5->focusAddress();
}

void Form2::importSources() {
    showSourcesTab();
    Frame5->importFile();
}

void Form2::setSourcesFormat(SourcesFormat format) {
    Frame5->setFormat(std::move(format));
}

void Form2::showSourcesTabState(const QList<SourceEntry> &sources,
                                const QHash<QString, QString> &feedTitles) {
    Frame5->setEntries(sources, feedTitles);
}

void Form2::showAccountsState(const QList<AccountEdit> &accounts) {
    Frame5->setAccounts(accounts);
}

QList<AccountEdit> Form2::editedAccounts() const {
    return Frame5->accounts();
}

QList<SourceEntry> Form2::editedSources() const {
    return Frame5->entries();
}
