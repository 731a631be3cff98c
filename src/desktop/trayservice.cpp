#include "trayservice.h"

#include <QSystemTrayIcon>

namespace {

TrayService::Click clickFor(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayService::Click::LeftButton;
    case QSystemTrayIcon::Context:
        return TrayService::Click::RightButton;
    case QSystemTrayIcon::DoubleClick:
        return TrayService::Click::LeftDoubleClick;
    case QSystemTrayIcon::MiddleClick:
        return TrayService::Click::MiddleButton;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return TrayService::Click::Other;
}

} // namespace

// Qt reports no change of the notification area; asking for it costs next to nothing.
constexpr int WatchIntervalMs = 2000;

TrayService::TrayService(const QIcon &icon, const QString &tip, QObject *parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(icon, this))
    , m_watch(new QTimer(this)) {
    m_watch->setInterval(WatchIntervalMs);
    connect(m_watch, &QTimer::timeout, this, [this] {
        if (isAvailable())
            return;
        m_watch->stop();
        Q_EMIT availabilityLost();
    });
    m_icon->setToolTip(tip);
    // Queued: the handler may pop up the menu, whose exit item removes the icon, and on X11
    // removing it destroys the very widget whose mouse event reports the click. Handled after
    // that event has returned, nothing runs on in a destroyed widget.
    connect(
        m_icon, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) { Q_EMIT clicked(clickFor(reason)); },
        Qt::QueuedConnection);
}

TrayService::~TrayService() = default;

void TrayService::add() {
    m_icon->show();
}

void TrayService::remove() {
    m_icon->hide();
}

bool TrayService::isShown() const {
    return m_icon->isVisible();
}

QString TrayService::tip() const {
    return m_icon->toolTip();
}

void TrayService::setTip(const QString &tip) {
    m_icon->setToolTip(tip);
}

bool TrayService::isAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayService::watchAvailability(bool on) {
    if (on)
        m_watch->start();
    else
        m_watch->stop();
}
