#pragma once

#include "platform/notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// The desktop's notification service (org.freedesktop.Notifications) over the session bus.
// Every call is asynchronous, so a service that is slow or gone never holds the window. The
// service is there once it has answered GetCapabilities, and is followed as it comes and goes.
class DBusNotifier : public Notifier {
    Q_OBJECT
public:
    static inline const QString Service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString Path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString Interface = QStringLiteral("org.freedesktop.Notifications");
    // The key of the action a click on the notification's body invokes.
    static inline const QString DefaultAction = QStringLiteral("default");
    // A title or a body is cut to this many characters ("…" after): a notification is a line
    // or two, and a feed's text reaches the desktop bounded.
    static constexpr qsizetype MaxTitleLength = 200;
    static constexpr qsizetype MaxBodyLength = 400;
    // Notifications followed for a click; past it the oldest is forgotten, for a service that
    // never says that one is gone.
    static constexpr qsizetype MaxFollowed = 256;

    explicit DBusNotifier(QObject *parent = nullptr);
    DBusNotifier(const QDBusConnection &bus, QObject *parent);
    ~DBusNotifier() override;

    bool isAvailable() const override { return m_available; }
    Id show(const Notification &notification) override;
    void close(Id id) override;

    // What the service said it can do (its GetCapabilities), e.g. "actions", "body-markup",
    // "body-hyperlinks".
    const QStringList &capabilities() const { return m_capabilities; }
    // The body as it is sent: with markup escaped where the service reads markup, so that a
    // headline's "<" or "&" is shown as itself and never becomes a link or a picture.
    static QString bodyText(const QString &body, bool markup);

private Q_SLOTS:
    // QDBusConnection::connect takes a slot's name, so these two are slots.
    void actionInvoked(uint serverId, const QString &actionKey);
    void notificationClosed(uint serverId, uint reason);

private:
    void ask();
    void answered(QDBusPendingCallWatcher *watcher);
    void serviceGone();
    void setAvailable(bool available);
    void shown(Id id, QDBusPendingCallWatcher *watcher);
    void follow(Id id, uint serverId);
    void forget(Id id);
    void closeOnServer(uint serverId);

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher = nullptr;
    bool m_available = false;
    QStringList m_capabilities;
    Id m_lastId = 0;
    QHash<uint, Id> m_byServerId;
    QHash<Id, uint> m_serverIds;
    std::deque<Id> m_order;    // the followed ones, oldest first
    QSet<Id> m_closeWhenShown; // closed before the service gave its number
    QSet<Id> m_pending;        // asked for, not answered yet
};
