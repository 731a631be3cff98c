#include "contextmenu.h"

#include "desktop/trayservice.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QWidget>

namespace {

QAction *separator(QObject *parent) {
    auto *action = new QAction(parent);
    action->setSeparator(true);
    return action;
}

} // namespace

// The items exist from the start, since the window keeps its state in them (the mode marks);
// the menus that show them are made at the first opening, as most runs never open one.
ContextMenu::ContextMenu(QWidget *parent)
    : QObject(parent)
    , mnNewsGet(new QAction(QStringLiteral("最新ニュース読み込み(&N)"), this))
    , mnNewsLook(new QAction(QStringLiteral("ニュースを開く(&O).."), this))
    , mnNewsLook2(new QAction(QStringLiteral("選択ニュースを開く(&S).."), this))
    , mnPassword(new QAction(QStringLiteral("パスワードを入力(&P).."), this))
    , mnNormal(new QAction(QStringLiteral("標準(&N)"), this))
    , mnTop(new QAction(QStringLiteral("最前面(&O)"), this))
    , mnTaskTray(new QAction(QStringLiteral("タスクトレイ(&T)"), this))
    , mnbd3(separator(this))
    , mnDoNotDisturb(new QAction(QStringLiteral("通知しない(&D)"), this))
    , mnbd1(separator(this))
    , mnConfig(new QAction(QStringLiteral("設定(&C).."), this))
    , mnbd2(separator(this))
    , mnVersion(new QAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A).."), this))
    , mnEnd(new QAction(QStringLiteral("終了(&X)"), this))
    , m_owner(parent) {
    for (QAction *mode : {mnNormal, mnTop, mnTaskTray})
        mode->setCheckable(true);
    mnNormal->setChecked(true);
    mnPassword->setVisible(false);
    mnDoNotDisturb->setCheckable(true);
    // The two modes that carry a mark are one choice, drawn with radio marks.
    auto *modes = new QActionGroup(this);
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    modes->addAction(mnNormal);
    modes->addAction(mnTop);
    connectItems();
}

void ContextMenu::connectItems() {
    connect(mnNewsGet, &QAction::triggered, this, &ContextMenu::newsGetChosen);
    connect(mnNewsLook, &QAction::triggered, this, &ContextMenu::newsLookChosen);
    connect(mnNewsLook2, &QAction::triggered, this, &ContextMenu::newsLook2Chosen);
    connect(mnPassword, &QAction::triggered, this, &ContextMenu::passwordChosen);
    connect(mnNormal, &QAction::triggered, this, &ContextMenu::normalChosen);
    connect(mnTop, &QAction::triggered, this, &ContextMenu::topChosen);
    connect(mnTaskTray, &QAction::triggered, this, [this] {
        // The tray mode carries no mark: the mark stays on the mode the window returns to.
        mnTaskTray->setChecked(false);
        Q_EMIT taskTrayChosen();
    });
    connect(mnDoNotDisturb, &QAction::triggered, this, &ContextMenu::doNotDisturbChosen);
    connect(mnConfig, &QAction::triggered, this, &ContextMenu::configChosen);
    connect(mnVersion, &QAction::triggered, this, &ContextMenu::versionChosen);
    connect(mnEnd, &QAction::triggered, this, &ContextMenu::endChosen);
}

void ContextMenu::markMode(Mode mode) {
    mnNormal->setChecked(mode == Mode::Normal);
    mnTop->setChecked(mode == Mode::Top);
    mnTaskTray->setChecked(false);
}

bool ContextMenu::isTopMarked() const {
    return mnTop->isChecked();
}

void ContextMenu::markDoNotDisturb(bool on) {
    mnDoNotDisturb->setChecked(on);
}

bool ContextMenu::isDoNotDisturbMarked() const {
    return mnDoNotDisturb->isChecked();
}

QMenu *ContextMenu::menu() {
    if (mnMenu)
        return mnMenu;
    mnMenu = new QMenu(QStringLiteral("メニュー"), m_owner);
    mnNews = mnMenu->addMenu(QStringLiteral("ニュース(&N)"));
    // The headlines' notifications are news too: their switch closes the news submenu.
    mnNews->addActions({mnNewsGet, mnNewsLook, mnNewsLook2, mnPassword, mnbd3, mnDoNotDisturb});
    mnView = mnMenu->addMenu(QStringLiteral("表示(&V)"));
    mnView->addActions({mnNormal, mnTop, mnTaskTray});
    mnMenu->addActions({mnbd1, mnConfig, mnbd2, mnVersion, mnEnd});
    return mnMenu;
}

ContextMenu::~ContextMenu() = default;

void ContextMenu::popup(EntryPoint entry, bool headlineSelected, std::optional<QPoint> at) {
    const OpenItemStates during = PopupRules::during(entry, openItemStates(), headlineSelected);
    setOpenItemStates(during);
    // Hidden into a tray that is not there, the bar could never be brought back.
    mnTaskTray->setEnabled(TrayService::isAvailable());
    mnPassword->setVisible(m_passwordWanted && m_passwordWanted());
    exec(at.value_or(QCursor::pos()));
    setOpenItemStates(PopupRules::after(entry, during));
}

OpenItemStates ContextMenu::openItemStates() const {
    return {mnNewsLook->isVisible(), mnNewsLook2->isVisible(), mnNewsLook2->isEnabled()};
}

void ContextMenu::setOpenItemStates(const OpenItemStates &states) {
    mnNewsLook->setVisible(states.newsLookVisible);
    mnNewsLook2->setVisible(states.newsLook2Visible);
    mnNewsLook2->setEnabled(states.newsLook2Enabled);
}

void ContextMenu::exec(const QPoint &at) {
    if (m_execHook)
        m_execHook(menu());
    else
        menu()->exec(at);
}
