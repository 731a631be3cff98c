#pragma once

#include <QObject>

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

    // Opens the menu at the cursor and returns when it has closed.
    void popupFromTray();
    void popupFromBar();

    QMenu *mnMenu;
    QMenu *mnNews;
    QAction *mnNewsGet;
    QAction *mnNewsLook;
    QAction *mnNewsLook2;
    QMenu *mnView;
    QAction *mnNormal;
    QAction *mnTop;
    QAction *mnTaskTray;
    QAction *mnbd1;
    QAction *mnConfig;
    QAction *mnbd2;
    QAction *mnVersion;
    QAction *mnEnd;

private:
    void exec();
};
