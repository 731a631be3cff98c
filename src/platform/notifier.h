#pragma once

#include <QObject>
#include <QString>

// The desktop's notifications as the core sees them: shown, clicked, gone. The core only
// declares the interface; the desktop library has the one over D-Bus (DBusNotifier), and
// tests put in a recording one.
class Notifier : public QObject {
    Q_OBJECT
public:
    // The program's own number for a notification it showed; 0 names none.
    using Id = quint64;

    struct Notification {
        QString title;
        QString body;
        bool clickable = false; // offers the default action, so that a click is reported
    };

    using QObject::QObject;

    // Whether a notification service answers now. Until it does, show() shows nothing.
    virtual bool isAvailable() const = 0;
    // Shows a notification; 0 when no service is there to show it.
    virtual Id show(const Notification &notification) = 0;
    // Takes a notification off the desktop (nothing when it is gone already).
    virtual void close(Id id) = 0;

Q_SIGNALS:
    void availabilityChanged(bool available);
    // The user clicked the notification (its default action).
    void activated(Notifier::Id id);
    // The notification is gone: expired, dismissed, closed, its service ended, or it could
    // not be shown at all (reason then says why).
    void closed(Notifier::Id id, const QString &reason);
};
