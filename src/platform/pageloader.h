#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// The program's only access to the network. Navigate2 starts a load and returns at once; the
// outcome arrives later as exactly one of DocumentComplete or NavigateError per call. After
// DocumentComplete, bodyHtml() holds the HTML text of the loaded page's body, decoded by its
// declared charset (HTTP header, then byte-order mark, then <meta>; Shift_JIS when none is given).
// Several loads may run at once; each reports on its own, and bodyHtml() is set to a load's body
// just before its DocumentComplete.
class PageLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 30'000;
    static constexpr qint64 DefaultSizeLimit = 32 * 1024 * 1024;
    static constexpr int DefaultRedirectLimit = 10;
    static constexpr int DefaultDeadlineMs = 120'000;

    explicit PageLoader(QObject *parent = nullptr);
    ~PageLoader() override;

    // Only http and https addresses load; any other address fails (later, like any failure).
    void Navigate2(const QString &url);

    // The body of the last completed document.
    QString bodyHtml() const { return m_bodyHtml; }
    // Why the last navigation failed, for diagnostics only.
    QString lastError() const { return m_lastError; }

    // The following take effect from the next Navigate2.
    // A transfer that receives nothing for this long fails.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // A load that has not completed this long after Navigate2 fails, however steadily its bytes
    // arrive.
    void setDeadline(int milliseconds) { m_deadlineMs = milliseconds; }
    // A body larger than this fails.
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }
    // Following more redirects than this fails (a redirect loop ends here).
    void setRedirectLimit(int redirects) { m_redirectLimit = redirects; }

Q_SIGNALS:
    void DocumentComplete();
    void NavigateError();

private:
    void watch(QNetworkReply *reply, qint64 sizeLimit);
    void finish(QNetworkReply *reply, qint64 sizeLimit);
    void startDeadline(QNetworkReply *reply, int milliseconds);
    void release(QNetworkReply *reply);
    void fail(QNetworkReply *reply, const QString &why);
    void failLater(const QString &why);

    QNetworkAccessManager *m_network;
    QString m_bodyHtml;
    QString m_lastError;
    int m_timeoutMs = DefaultTimeoutMs;
    int m_deadlineMs = DefaultDeadlineMs;
    qint64 m_sizeLimit = DefaultSizeLimit;
    int m_redirectLimit = DefaultRedirectLimit;
};
