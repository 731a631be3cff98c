#pragma once

#include "app/popuprules.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

// The program's one menu. It never shows as a menu bar, only as a popup at the cursor; each
// place that opens it hides the items that do not apply there and restores them afterwards.
class ContextMenu : public QObject {
    Q_OBJECT
public:
    explicit ContextMenu(QWidget *parent);
    ~ContextMenu() override;

    // Adjusts the open items for the place, opens the menu at the cursor (or, asked for from
    // the keyboard, at a point of the place), returns when it has closed and puts the items back.
    void popup(EntryPoint entry, bool headlineSelected = false,
               std::optional<QPoint> at = std::nullopt);

    OpenItemStates openItemStates() const;

    // The window modes' marks: one of 標準 and 最前面 is marked; the tray mode carries none.
    enum class Mode { Normal, Top };
    void markMode(Mode mode);
    bool isTopMarked() const;
    // "Do not disturb": its mark, which the user sets and clears by choosing it.
    void markDoNotDisturb(bool on);
    bool isDoNotDisturbMarked() const;

    // Whether some account waits for its password: the menu then offers to give it.
    void setPasswordWanted(std::function<bool()> wanted) { m_passwordWanted = std::move(wanted); }

Q_SIGNALS:
    // An item was chosen (or triggered from the keyboard).
    void newsGetChosen();
    void newsLookChosen();
    void newsLook2Chosen();
    void passwordChosen();
    void normalChosen();
    void topChosen();
    void taskTrayChosen();
    void doNotDisturbChosen(bool on);
    void configChosen();
    void versionChosen();
    void endChosen();

private:
    friend class ContextMenuProbe; // the tests' view of the items, and the menu as it would open

    QMenu *menu();
    void connectItems();
    void setOpenItemStates(const OpenItemStates &states);
    void exec(const QPoint &at);

    QAction *mnNewsGet;
    QAction *mnNewsLook;
    QAction *mnNewsLook2;
    QAction *mnPassword; // shown only while an account waits for its password
    QAction *mnNormal;
    QAction *mnTop;
    QAction *mnTaskTray;
    QAction *mnbd3;
    QAction *mnDoNotDisturb;
    QAction *mnbd1;
    QAction *mnConfig;
    QAction *mnbd2;
    QAction *mnVersion;
    QAction *mnEnd;

    QWidget *m_owner;
    // The menu and its two submenus, made at the first opening.
    QMenu *mnMenu = nullptr;
    QMenu *mnNews = nullptr;
    QMenu *mnView = nullptr;
    // Tests see the menu as it would open instead of blocking in it (ContextMenuProbe).
    std::function<void(QMenu *)> m_execHook;
    std::function<bool()> m_passwordWanted;
};
