#pragma once

#include "settings.h"
#include "settingstarget.h"
#include "singleinstance.h"

#include <QDateTime>
#include <QWidget>

class ContextMenu;
class IntervalTimer;
class PageLoader;
class QLabel;
class QPushButton;
class QTreeView;
class TrayService;

// The bar window: owns every control, the timer, the page loader, the tray icon and the menu,
// and wires them to the subsystems. Geometry state is kept in the widgets (pixels) and read and
// written in twips.
class Form1 : public QWidget, public SettingsTarget {
    Q_OBJECT
public:
    // The notify codes of TrayIcon().
    static constexpr int NIM_ADD = 0;
    static constexpr int NIM_DELETE = 2;

    explicit Form1(const QString &baseUrl, QWidget *parent = nullptr);
    ~Form1() override;

    // Start-up. False when another copy already runs: the caller then ends the program.
    bool Load();

    void ApplyTickerFont();
    void LayOutBar();
    void CentreLabel();
    void TrayIcon(int message);

    // Window modes.
    void mnNormal_Click();
    void mnTop_Click();
    void mnTaskTray_Click();
    // The tray icon's mouse message, in the numbering of the Windows tray protocol.
    void Picture3_MouseMove(float x);
    void mnNewsGet_Click();
    void mnEnd_Click();

    WindowState windowState() const;
    const TrayService *tray() const { return m_tray; }
    const QString &BaseUrl() const { return m_baseUrl; }

    // SettingsTarget
    bool setWindowLeft(float twips) override;
    bool setWindowTop(float twips) override;
    bool setWindowWidth(float twips) override;
    bool setWindowHeight(float twips) override;
    bool setScrollTop(float twips) override;
    bool setListHeight(float twips) override;
    bool setScrollFontColor(qint32 bgr) override;
    bool setScrollBackColor(qint32 bgr) override;
    void setListOpen() override;
    void runTopMode() override;
    void runNormalMode() override;
    void placeHandles() override;

    // Controls.
    QLabel *Label1;
    QPushButton *Command1;
    QWidget *Picture1;
    QWidget *Picture2;
    QTreeView *TreeView1;
    IntervalTimer *Timer1;
    PageLoader *WebBrowser1;
    ContextMenu *m_menu;

    // State.
    Settings m_settings;
    qint16 NewsNo = 0;
    qint16 NewsCount = 0;
    QDateTime LastFetch;
    bool WindowShown = false;
    float BarHeight = 0;
    qint16 ScrollOffset = 0;

private:
    void createControls();
    void connectEvents();
    void WebBrowser1_DocumentComplete();
    void WebBrowser1_NavigateError();
    void setCaption(const QString &text);
    void setBackColour(QWidget *widget, qint32 bgr);
    void setTwipsGeometry(QWidget *widget, double left, double top, double width, double height);
    bool saveSettings(QString *error);

    QString m_baseUrl;
    SingleInstance m_instance;
    TrayService *m_tray;
};
