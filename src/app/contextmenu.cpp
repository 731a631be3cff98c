#include "contextmenu.h"

#include "trayservice.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QWidget>

ContextMenu::ContextMenu(QWidget *parent)
    : QObject(parent)
    , mnMenu(new QMenu(QStringLiteral("メニュー"), parent)) {
    mnNews = mnMenu->addMenu(QStringLiteral("ニュース(&N)"));
    mnNewsGet = mnNews->addAction(QStringLiteral("最新ニュース読み込み(&N)"));
    mnNewsLook = mnNews->addAction(QStringLiteral("ニュースを開く(&O).."));
    mnNewsLook2 = mnNews->addAction(QStringLiteral("選択ニュースを開く(&S).."));

    mnView = mnMenu->addMenu(QStringLiteral("表示(&V)"));
    mnNormal = mnView->addAction(QStringLiteral("標準(&N)"));
    mnTop = mnView->addAction(QStringLiteral("最前面(&O)"));
    mnTaskTray = mnView->addAction(QStringLiteral("タスクトレイ(&T)"));
    for (QAction *mode : {mnNormal, mnTop, mnTaskTray})
        mode->setCheckable(true);
    mnNormal->setChecked(true);
    // The two modes that carry a mark are one choice, drawn with radio marks.
    auto *modes = new QActionGroup(this);
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    modes->addAction(mnNormal);
    modes->addAction(mnTop);

    mnbd1 = mnMenu->addSeparator();
    mnConfig = mnMenu->addAction(QStringLiteral("設定(&C).."));
    mnbd2 = mnMenu->addSeparator();
    mnVersion = mnMenu->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A).."));
    mnEnd = mnMenu->addAction(QStringLiteral("終了(&X)"));
}

ContextMenu::~ContextMenu() = default;

void ContextMenu::popup(EntryPoint entry, bool headlineSelected, std::optional<QPoint> at) {
    const OpenItemStates during = PopupRules::during(entry, openItemStates(), headlineSelected);
    setOpenItemStates(during);
    // Hidden into a tray that is not there, the bar could never be brought back.
    mnTaskTray->setEnabled(TrayService::isAvailable());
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
        m_execHook(mnMenu);
    else
        mnMenu->exec(at);
}
