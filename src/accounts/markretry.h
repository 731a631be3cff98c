#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// When the read marks an account's server did not take are sent again: after 1, 2, 4 … minutes
// of failures in a row, at most 30 apart, and at once when another call to that server works
// (once a wait: a server that answers other calls but refuses the marks is not asked at each of
// them). The waits run on a timer that tests replace, so no test waits for minutes.
class MarkRetry : public QObject {
    Q_OBJECT
public:
    static constexpr int MaximumDelayMinutes = 30;
    // Calls `due` after that many milliseconds, in the context's thread; QTimer::singleShot by
    // default.
    using Timer =
        std::function<void(int milliseconds, QObject *context, std::function<void()> due)>;

    explicit MarkRetry(QObject *parent = nullptr);

    void setTimer(Timer timer) { m_timer = std::move(timer); }

    // The wait after that many failures in a row (1 or more).
    static int delayMinutes(int failures);

    // A delivery to the account failed, or its server could not be reached: the next one is
    // planned, unless it is already.
    void failed(const QString &account);
    // The account's server took marks: the row of failures ends.
    void succeeded(const QString &account);
    // A call to the account's server worked: a delivery that waits is due now.
    void reached(const QString &account);

Q_SIGNALS:
    void due(const QString &account);

private:
    struct Row {
        int failures = 0;
        quint64 wait = 0; // the wait under way; 0: none
        bool hurried = false;
    };
    void end(const QString &account, quint64 wait);

    Timer m_timer;
    QHash<QString, Row> m_rows; // by account key
    quint64 m_lastWait = 0;
};
