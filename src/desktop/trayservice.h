#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>

class QSystemTrayIcon;

// The notification-area icon and the clicks on it.
class TrayService : public QObject {
    Q_OBJECT
public:
    // What a click on the icon was: a left press shows or hides the bar, a right press (or the
    // menu key) asks for the menu; the others do nothing.
    enum class Click { LeftButton, RightButton, LeftDoubleClick, MiddleButton, Other };

    TrayService(const QIcon &icon, const QString &tip, QObject *parent = nullptr);
    ~TrayService() override;

    void add();
    void remove();
    bool isShown() const;
    QString tip() const;
    void setTip(const QString &tip);

    // Whether a notification area runs to hold the icon.
    static bool isAvailable();
    // While on, availabilityLost() is sent once the notification area is gone: a window hidden
    // into it could then never be brought back.
    void watchAvailability(bool on);

Q_SIGNALS:
    void clicked(TrayService::Click click);
    void availabilityLost();

private:
    QSystemTrayIcon *m_icon;
    QTimer *m_watch;
};
