#pragma once

#include "net/reason.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// A load that hands back the bytes as sent, for callers that decide themselves what the body
// is (feeds). The validators, when given, make the request conditional.
struct FetchRequest {
    QString url;
    QByteArray ifNoneMatch;     // an ETag from an earlier answer
    QByteArray ifModifiedSince; // a Last-Modified from an earlier answer
};

struct FetchResult {
    quint64 id = 0;
    Reason error;             // empty when the server answered with a body or with 304
    bool notModified = false; // 304: the earlier answer still holds; bytes are empty
    QByteArray bytes;         // unpacked when sent with gzip
    QByteArray contentType;
    QByteArray contentLocation;
    QByteArray etag;
    QByteArray lastModified;
    QUrl finalUrl;         // after redirects
    int status = 0;        // the HTTP status of the last answer; 0 when none came
    QByteArray retryAfter; // the Retry-After header of a failed answer, as sent
};

// The program's only access to the network. Navigate2 starts a load and returns at once; the
// outcome arrives later as exactly one of DocumentComplete or NavigateError per call. After
// DocumentComplete, bodyHtml() holds the HTML text of the loaded page's body, decoded by its
// declared charset (HTTP header, then byte-order mark, then <meta>; Shift_JIS when none is given).
// Several loads may run at once; each reports on its own, and bodyHtml() is set to a load's body
// just before its DocumentComplete. fetch() is the same load for callers that want the bytes and
// the response headers (and may ask for them conditionally); it reports through Fetched only.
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

    // Starts a load whose outcome arrives as one Fetched with the returned id, under the same
    // limits as Navigate2; never DocumentComplete or NavigateError.
    quint64 fetch(const FetchRequest &request);
    // The same for an API call: a POST of `body` as `contentType`, reported through Fetched.
    quint64 post(const QString &url, const QByteArray &contentType, const QByteArray &body);

    // Ends a fetch() still under way; nothing is reported for it.
    void cancel(quint64 id);

    // The body of the last completed document.
    QString bodyHtml() const { return m_bodyHtml; }
    // Why the last navigation failed, for diagnostics only.
    Reason lastError() const { return m_lastError; }
    // The HTTP status and the Retry-After header of the last failed navigation (0 and empty
    // when the server gave none).
    int lastStatus() const { return m_lastStatus; }
    QByteArray lastRetryAfter() const { return m_lastRetryAfter; }

    // The following take effect from the next Navigate2.
    // A transfer that receives nothing for this long fails, on every hop of its redirects.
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
    void Fetched(const FetchResult &result);

private:
    struct Post {
        QByteArray contentType; // none: a GET
        QByteArray body;
    };
    quint64 startFetch(const FetchRequest &request, const Post &post);
    QNetworkReply *start(const QUrl &address, const FetchRequest &conditions,
                         const Post &post = {});
    void watch(QNetworkReply *reply, qint64 sizeLimit);
    void complete(QNetworkReply *reply, const QByteArray &bytes);
    void finish(QNetworkReply *reply, qint64 sizeLimit);
    void startDeadline(QNetworkReply *reply, int milliseconds);
    void startIdleTimer(QNetworkReply *reply, int milliseconds);
    void release(QNetworkReply *reply);
    void fail(QNetworkReply *reply, const Reason &why);
    void failLater(const Reason &why);

    QNetworkAccessManager *m_network;
    QString m_bodyHtml;
    Reason m_lastError;
    int m_lastStatus = 0;
    QByteArray m_lastRetryAfter;
    int m_timeoutMs = DefaultTimeoutMs;
    int m_deadlineMs = DefaultDeadlineMs;
    qint64 m_sizeLimit = DefaultSizeLimit;
    int m_redirectLimit = DefaultRedirectLimit;
    quint64 m_lastFetchId = 0;
};
