// The first start of an installed program: the welcome before anything is fetched, and the
// first fetch once the user has chosen where headlines come from.
#include "app/form1.h"

#include "app/tickerlabel.h"
#include "dialogs/form2.h"
#include "platform/firststart.h"
#include "session/newssession.h"

#include <QEvent>
#include <QTextStream>
#include <QTimer>
#include <functional>
#include <utility>

namespace {

// Calls back when the watched window is hidden by the program or the user (not when it is
// minimised, which the window system also reports as hiding).
class HideWatch : public QObject {
public:
    HideWatch(QObject *watched, std::function<void()> hidden)
        : QObject(watched)
        , m_hidden(std::move(hidden)) {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            m_hidden();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_hidden;
};

} // namespace

void Form1::startFirstFetch() {
    if (!FirstStart::welcomes()) {
        m_session->fetch();
        return;
    }
    // Shown once the bar is on screen, so that it opens above the bar.
    QTimer::singleShot(0, this, &Form1::showWelcome);
}

// The welcome is remembered as soon as it shows: a run that ends before a choice (a crash, the
// session's end) does not greet the user again.
void Form1::showWelcome() {
    QString error;
    if (!FirstStart::remember(&error))
        QTextStream(stderr) << "moriwa: " << error
                            << "; the welcome will be shown again at the next start\n";
    m_welcome = std::make_unique<WelcomeWindow>();
    connect(m_welcome.get(), &WelcomeWindow::chosen, this, [this](WelcomeWindow::Choice choice) {
        // The choice is taken after the window's own handler has returned: the import's file
        // chooser and the settings dialog must not run inside it.
        QTimer::singleShot(0, this, [this, choice] { welcomeChosen(choice); });
    });
    m_welcome->show();
    m_welcome->raise();
    m_welcome->activateWindow();
}

void Form1::welcomeChosen(WelcomeWindow::Choice choice) {
    m_welcome.reset();
    if (choice == WelcomeWindow::Choice::ShowPortal) {
        m_session->fetch();
        return;
    }
    // Nothing is fetched while the user adds feeds: the bar says where they are added, and the
    // first fetch comes with them (OK or Apply) or, when none were added, with the dialog's
    // closing, from the portal as without the welcome.
    m_firstFetchWaits = true;
    m_pointsToSources = true;
    setCaption(FeedsHint);
    CentreLabel();
    openSourcesTab();
    if (choice == WelcomeWindow::Choice::AddFeed)
        m_form2->focusSourceAddress();
    else
        m_form2->importSources();
}

// A dialog already open keeps the edits in it: it only comes forward, on the sources tab.
void Form1::openSourcesTab() {
    if (m_form2 && m_form2->isVisible()) {
        m_form2->raise();
        m_form2->activateWindow();
    } else {
        mnConfig_Click();
    }
    const QString watchName = QStringLiteral("firstFetchWatch");
    if (!m_form2->findChild<QObject *>(watchName, Qt::FindDirectChildrenOnly)) {
        auto *watch = new HideWatch(
            m_form2.get(), [this] { QTimer::singleShot(0, this, &Form1::fetchIfFirstWaits); });
        watch->setObjectName(watchName);
    }
    m_form2->showSourcesTab();
}

void Form1::fetchIfFirstWaits() {
    if (m_firstFetchWaits && m_form2 && !m_form2->isVisible())
        mnNewsGet_Click();
}
