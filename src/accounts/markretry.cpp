#include "markretry.h"

#include <QTimer>

MarkRetry::MarkRetry(QObject *parent)
    : QObject(parent)
    , m_timer([](int milliseconds, QObject *context, std::function<void()> due) {
        QTimer::singleShot(milliseconds, context, std::move(due));
    }) {}

int MarkRetry::delayMinutes(int failures) {
    if (failures >= 6) // 2^5 = 32 would pass the cap
        return MaximumDelayMinutes;
    return qMin(1 << qMax(failures - 1, 0), MaximumDelayMinutes);
}

// One try fails once, however many calls it took: a wait already planned stays. A wait that was
// replaced or ended before its time does nothing when its timer fires.
void MarkRetry::failed(const QString &account) {
    Row &row = m_rows[account];
    if (row.wait)
        return;
    ++row.failures;
    const quint64 wait = row.wait = ++m_lastWait;
    m_timer(delayMinutes(row.failures) * 60'000, this, [this, account, wait] {
        const auto found = m_rows.find(account);
        if (found == m_rows.end() || found->wait != wait)
            return;
        found->hurried = false;
        end(account, wait);
    });
}

void MarkRetry::succeeded(const QString &account) {
    m_rows.remove(account);
}

void MarkRetry::reached(const QString &account) {
    const auto found = m_rows.find(account);
    if (found == m_rows.end() || !found->wait || found->hurried)
        return;
    found->hurried = true;
    end(account, found->wait);
}

void MarkRetry::end(const QString &account, quint64 wait) {
    Row &row = m_rows[account];
    if (row.wait != wait)
        return;
    row.wait = 0;
    Q_EMIT due(account);
}
