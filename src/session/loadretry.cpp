#include "loadretry.h"

#include <QNetworkInformation>

LoadRetry::LoadRetry(QObject *parent)
    : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LoadRetry::retryDue);
}

int LoadRetry::delayMinutes(int failures) {
    if (failures >= 6) // 2^5 = 32 would pass the cap
        return MaximumDelayMinutes;
    return qMin(1 << qMax(failures - 1, 0), MaximumDelayMinutes);
}

bool LoadRetry::failed(qint64 atLeastSeconds) {
    ++m_failures;
    m_timer.start(int(qMax(qint64(delayMinutes(m_failures)) * 60, atLeastSeconds) * 1000));
    watchNetwork();
    return m_failures == 1;
}

void LoadRetry::succeeded() {
    m_failures = 0;
    m_timer.stop();
}

// Loaded on the first failure only: a program whose loads succeed never pays for the backend.
void LoadRetry::watchNetwork() {
    if (m_watching)
        return;
    m_watching = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return; // no backend here: the timer alone retries
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                if (reachability == QNetworkInformation::Reachability::Online)
                    retryNowIfWaiting();
            });
}

void LoadRetry::retryNowIfWaiting() {
    if (!isPending())
        return;
    m_timer.stop();
    Q_EMIT retryDue();
}
