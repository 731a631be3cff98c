#include "trayservice.h"

#include <QSystemTrayIcon>

namespace {

int messageFor(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayService::LeftButtonDown;
    case QSystemTrayIcon::Context:
        return TrayService::RightButtonDown;
    case QSystemTrayIcon::DoubleClick:
        return TrayService::LeftButtonDoubleClick;
    case QSystemTrayIcon::MiddleClick:
        return TrayService::MiddleButtonDown;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return TrayService::MouseMove;
}

} // namespace

TrayService::TrayService(const QIcon &icon, const QString &tip, QObject *parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(icon, this)) {
    m_icon->setToolTip(tip);
    // Queued: the handler may pop up the menu, whose exit item removes the icon, and on X11
    // removing it destroys the very widget whose mouse event reports the click. Handled after
    // that event has returned, nothing runs on in a destroyed widget.
    connect(
        m_icon, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
            Q_EMIT mouseMessage(messageFor(reason));
        },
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
