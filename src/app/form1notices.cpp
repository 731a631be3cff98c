// The bar's side of the headlines' notifications: the service over D-Bus, what a fetch tells,
// the do-not-disturb switch, and a click on a notification.
#include "app/form1.h"

#include "app/barlayout.h"

#include "desktop/dbusnotifier.h"
#include "headlines/headlinetree.h"
#include "headlines/openheadline.h"
#include "platform/messagebox.h"
#include "platform/urlopener.h"
#include "rules/ruleset.h"
#include "session/headlinenotices.h"
#include "session/newssession.h"
#include "settings/settingsfile.h"
#include "settings/settingvalues.h"

#include <QPushButton>
#include <QUrl>
#include <utility>

void Form1::createNotices() {
    m_notices = new HeadlineNotices([] { return std::make_unique<DBusNotifier>(); }, this);
    connect(m_notices, &HeadlineNotices::headlineWanted, this, &Form1::openNoticed);
    connect(m_notices, &HeadlineNotices::listWanted, this, &Form1::showNoticedList);
    connect(m_menu, &ContextMenu::doNotDisturbChosen, this, &Form1::mnDoNotDisturb_Click);
}

// The notifications follow the rules of the round: only a notify rule makes the program look for
// the desktop's service, and the first fetch after one is set tells nothing (every headline is
// new to it).
void Form1::followNotifyRules() {
    const std::shared_ptr<const RuleSet> &rules = m_session->rules();
    const bool wanted = rules && rules->notifies();
    if (wanted == std::exchange(m_notifyWanted, wanted))
        return;
    if (!wanted) {
        m_notices->setWanted({});
        return;
    }
    m_notices->setWanted([](const TreeNode &headline) {
        return headline.Mark.action == HeadlineMark::Action::Notify;
    });
}

// Without a notify rule the service is not looked for, and nothing needs saying.
bool Form1::notificationsAvailable() const {
    return !m_notifyWanted || m_notices->isAvailable();
}

// The switch as the settings file left it.
void Form1::applyDoNotDisturb() {
    const bool on = SettingValues::doNotDisturb(m_settings);
    m_menu->markDoNotDisturb(on);
    m_notices->setDoNotDisturb(on);
}

// Kept at once, as the wheel's speed is: the switch is the user's word, not the run's.
void Form1::mnDoNotDisturb_Click(bool on) {
    m_settings.DoNotDisturb = on ? QStringLiteral("1") : QStringLiteral("0");
    applyDoNotDisturb();
    QString error;
    if (!saveSettings(&error))
        MessageBox::show(SettingsFile::saveFailedMessage(error), MessageBox::Icon::Critical);
}

// As a double-click opens it; a headline a later fetch no longer shows still has its address.
void Form1::openNoticed(const NoticePolicy::Target &target) {
    if (TreeNode *node = HeadlineNotices::find(*m_tree, target)) {
        OpenHeadline(*m_tree, node, m_session->readMarks());
        return;
    }
    const QString address =
        SiteTag::isSiteTag(target.link) ? SiteTag::siteOf(target.link) : target.link;
    if (!address.isEmpty() && !UrlOpener::open(QUrl(address, QUrl::TolerantMode)))
        MessageBox::show(QStringLiteral("ブラウザを起動できませんでした。\r\n") + address,
                         MessageBox::Icon::Critical);
}

// The summary of a fetch's other headlines: they are in the list.
void Form1::showNoticedList() {
    if (!WindowShown)
        showInMode(m_menu->isTopMarked() ? ContextMenu::Mode::Top : ContextMenu::Mode::Normal);
    if (Command1->text() == BarLayout::closedCaption())
        toggleList();
    activateWindow();
}
