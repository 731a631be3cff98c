#pragma once

#include <QObject>
#include <QTimer>

// A ticker started with the session often starts before the network is up, so a failed load is
// tried again by itself: after 1, 2, 4, 8 … minutes, at most 30 apart, and at once when the
// system reports that the network came back. A successful load ends the row of failures; only
// its first failure is told to the user.
class LoadRetry : public QObject {
    Q_OBJECT
public:
    static constexpr int MaximumDelayMinutes = 30;

    explicit LoadRetry(QObject *parent = nullptr);

    // A load failed; the next try waits at least atLeastSeconds (a server's Retry-After). True
    // when it is the first failure of a row.
    bool failed(qint64 atLeastSeconds = 0);
    void succeeded();

    bool isPending() const { return m_timer.isActive(); }
    int pendingDelayMs() const { return m_timer.interval(); }

    // The wait before the next try after that many failures in a row (1 or more).
    static int delayMinutes(int failures);

Q_SIGNALS:
    void retryDue();

private:
    void watchNetwork();
    void retryNowIfWaiting();

    QTimer m_timer;
    int m_failures = 0;
    bool m_watching = false;
};
