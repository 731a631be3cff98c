#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>

class QSystemTrayIcon;

// The notification-area icon. Clicks on it are reported as the mouse-message numbers of the
// Windows tray protocol, so the window's handler reads the same on every platform.
class TrayService : public QObject {
    Q_OBJECT
public:
    enum MouseMessage {
        MouseMove = 512,
        LeftButtonDown = 513,
        LeftButtonDoubleClick = 515,
        RightButtonDown = 516,
        MiddleButtonDown = 519,
    };

    TrayService(const QIcon &icon, const QString &tip, QObject *parent = nullptr);
    ~TrayService() override;

    void add();
    void remove();
    bool isShown() const;

    // Whether a notification area runs to hold the icon.
    static bool isAvailable();
    // While on, availabilityLost() is sent once the notification area is gone: a window hidden
    // into it could then never be brought back.
    void watchAvailability(bool on);

Q_SIGNALS:
    void mouseMessage(int message);
    void availabilityLost();

private:
    QSystemTrayIcon *m_icon;
    QTimer *m_watch;
};
