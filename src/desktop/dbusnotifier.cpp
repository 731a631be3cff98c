/*
 * Shows notifications through asynchronous D-Bus calls and reports clicks and closings back under
 * ids of its own. An id handed out by show() is pending until the service's reply brings a server
 * number; from then on two hashes map between the two numbers, and a queue keeps the ids in age
 * order. Incoming signals are looked up by server number and passed on under the id. When the
 * service changes owner, this state is dropped and the new owner is asked for its capabilities,
 * whose answer makes the notifier available again.
 */
#include "dbusnotifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>
#include <algorithm>
#include <utility>

namespace {

// The "…" counts towards the limit: 401 characters with a limit of 400 become 399 and the "…". If
// the 399th is a high surrogate, it goes too, leaving 398 and the "…".
QString cut(const QString &text, qsizetype limit) {
    if (text.size() <= limit)
        return text;
    qsizetype end = limit - 1;
    // Never between the two halves of a character.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + u'…';
}

// The reasons of NotificationClosed, as the freedesktop Notifications interface numbers them.
QString closedReason(uint reason) {
    switch (reason) {
    case 1:
        return QStringLiteral("expired");
    case 2:
        return QStringLiteral("dismissed");
    case 3:
        return QStringLiteral("closed");
    default:
        return QStringLiteral("gone");
    }
}

} // namespace

DBusNotifier::DBusNotifier(QObject *parent)
    : DBusNotifier(QDBusConnection::sessionBus(), parent) {}

DBusNotifier::DBusNotifier(const QDBusConnection &bus, QObject *parent)
    : Notifier(parent)
    , m_bus(bus) {
    if (!m_bus.isConnected())
        return; // no session bus: no service, for the whole run
    // Given the well-known name, the bus delivers the signals of whoever holds it now.
    m_bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
    m_watcher =
        new QDBusServiceWatcher(Service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // An owner can be replaced directly by another, so the old state goes even when
                // there is a new owner: server numbers given by the old one mean nothing to the
                // new.
                serviceGone();
                if (!newOwner.isEmpty())
                    ask();
            });
    // The watcher reports only changes of owner, so a service that is already running is found by
    // this first question.
    ask();
}

DBusNotifier::~DBusNotifier() = default;

// GetCapabilities also starts a service that the bus starts on demand.
void DBusNotifier::ask() {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DBusNotifier::answered);
}

void DBusNotifier::answered(QDBusPendingCallWatcher *watcher) {
    watcher->deleteLater();
    const QDBusPendingReply<QStringList> reply = *watcher;
    if (reply.isError()) {
        setAvailable(false);
        return;
    }
    m_capabilities = reply.value();
    setAvailable(true);
}

// Whatever the service showed went with it.
void DBusNotifier::serviceGone() {
    // The lists are emptied and availability is withdrawn before the first signal, so a slot that
    // calls back finds no stale ids, and show() returns 0. The loop runs over its own copy, which
    // such a slot cannot change.
    const std::deque<Id> followed = std::exchange(m_order, {});
    m_byServerId.clear();
    m_serverIds.clear();
    m_closeWhenShown.clear();
    setAvailable(false);
    for (Id id : followed)
        Q_EMIT closed(id, QStringLiteral("the notification service ended"));
}

void DBusNotifier::setAvailable(bool available) {
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged(available);
}

QString DBusNotifier::bodyText(const QString &body, bool markup) {
    // Cut first, escaped after: the other way round the cut could split an entity such as "&amp;".
    // The text sent may therefore be longer than MaxBodyLength.
    const QString bounded = cut(body, MaxBodyLength);
    return markup ? bounded.toHtmlEscaped() : bounded;
}

Notifier::Id DBusNotifier::show(const Notification &notification) {
    // 0 stands for "not shown"; real ids start at 1, because the counter is raised before use.
    if (!m_available)
        return 0;
    const Id id = ++m_lastId;
    // A service that reads links in a body reads markup there (dunst says only that much).
    const bool markup = m_capabilities.contains(QStringLiteral("body-markup")) ||
                        m_capabilities.contains(QStringLiteral("body-hyperlinks"));
    QStringList actions;
    if (notification.clickable)
        actions << DefaultAction << QStringLiteral("開く");
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("moriwa")}};
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // Notify's signature fixes the order and the integer types, hence the casts. The uint 0
    // replaces no earlier notification, and the -1 leaves the display time to the service.
    call << QStringLiteral("Moriwa") << uint(0) << QStringLiteral("moriwa")
         << cut(notification.title, MaxTitleLength) << bodyText(notification.body, markup)
         << actions << hints << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    m_pending.insert(id);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, id](QDBusPendingCallWatcher *w) { shown(id, w); });
    return id;
}

void DBusNotifier::shown(Id id, QDBusPendingCallWatcher *watcher) {
    watcher->deleteLater();
    m_pending.remove(id);
    const QDBusPendingReply<uint> reply = *watcher;
    // Taken out before the error check, so that a failed call leaves no id behind in the set.
    const bool closeNow = m_closeWhenShown.remove(id);
    if (reply.isError()) {
        Q_EMIT closed(id, reply.error().message());
        return;
    }
    if (closeNow) {
        closeOnServer(reply.value());
        return;
    }
    follow(id, reply.value());
}

void DBusNotifier::follow(Id id, uint serverId) {
    // With 256 followed, the next one pushes out the oldest. No closed signal is sent for that
    // one, and later clicks on it are ignored.
    if (qsizetype(m_order.size()) >= MaxFollowed)
        forget(m_order.front());
    m_order.push_back(id);
    m_serverIds.insert(id, serverId);
    m_byServerId.insert(serverId, id);
}

void DBusNotifier::forget(Id id) {
    const auto found = std::find(m_order.begin(), m_order.end(), id);
    if (found != m_order.end())
        m_order.erase(found);
    m_byServerId.remove(m_serverIds.take(id));
}

void DBusNotifier::close(Id id) {
    // CloseNotification needs the server's number, which is unknown until Notify is answered; the
    // wish is kept and shown() carries it out.
    if (m_pending.contains(id)) {
        m_closeWhenShown.insert(id);
        return;
    }
    if (m_serverIds.contains(id))
        closeOnServer(m_serverIds.value(id)); // its NotificationClosed forgets it
}

void DBusNotifier::closeOnServer(uint serverId) {
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                       QStringLiteral("CloseNotification"));
    call << serverId;
    // Nothing waits for the answer: a notification gone already is no error worth telling.
    m_bus.asyncCall(call);
}

// The signals go to every program on the bus: only the numbers this one was given count.
void DBusNotifier::actionInvoked(uint serverId, const QString &actionKey) {
    const auto found = m_byServerId.constFind(serverId);
    if (found != m_byServerId.cend() && actionKey == DefaultAction)
        Q_EMIT activated(found.value());
}

void DBusNotifier::notificationClosed(uint serverId, uint reason) {
    const auto found = m_byServerId.constFind(serverId);
    if (found == m_byServerId.cend())
        return;
    // The id is copied because forget() removes the entry that found points to. Forgetting before
    // the signal means a slot already sees the notification as gone.
    const Id id = found.value();
    forget(id);
    Q_EMIT closed(id, closedReason(reason));
}
