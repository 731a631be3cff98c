#include "pageloader.h"

#include "net/gzipbody.h"
#include "net/pagedecoding.h"
#include "net/tlstrust.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

const QString DeadlineName = QStringLiteral("moriwa-load-deadline");
const QString IdleTimerName = QStringLiteral("moriwa-transfer-timeout");
// The id of a fetch() on its reply; a Navigate2 reply has none.
constexpr const char *FetchIdProperty = "moriwaFetchId";

quint64 fetchIdOf(const QNetworkReply *reply) {
    return reply->property(FetchIdProperty).toULongLong();
}

// Validators and header values are echoed back to servers and held per source: a server that
// sends an endless one must not grow what the program keeps.
constexpr qsizetype MaxHeaderValue = 4096;

QByteArray boundedHeader(const QNetworkReply *reply, const char *name) {
    const QByteArray value = reply->rawHeader(name).trimmed();
    return value.size() > MaxHeaderValue ? QByteArray() : value;
}

bool isNotModified(const QNetworkReply *reply) {
    return fetchIdOf(reply) != 0 &&
           reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 304;
}

bool isWebAddress(const QUrl &url) {
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
}

Reason tooLarge(qint64 sizeLimit) {
    return {Reason::TooLarge, sizeLimit};
}

// A short reason for a reply that Qt reports as failed.
Reason describe(const QNetworkReply *reply) {
    switch (reply->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        return TlsTrust::describeFailure(reply);
    case QNetworkReply::OperationCanceledError:
        // The loader never cancels a reply it still listens to, so this is the transfer time-out.
        return {Reason::TimedOut};
    case QNetworkReply::TooManyRedirectsError:
        return {Reason::TooManyRedirects};
    default:
        return {Reason::Unreached, 0, 0, reply->errorString()};
    }
}

// Why a finished reply brings no page, judged before its body is read: a reply that Qt ended
// itself (the transfer time-out) is closed, and reading it would only draw a warning.
Reason problemWith(const QNetworkReply *reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const Reason badStatus{Reason::HttpStatus, status};
    if (status >= 400)
        return badStatus;
    if (isNotModified(reply))
        return {};
    if (reply->error() != QNetworkReply::NoError)
        return describe(reply);
    // A redirect that could not be followed (it names no target) is no page either.
    if (status < 200 || status >= 300)
        return badStatus;
    return {};
}

// The page as the server meant it, or why it cannot be had: Qt accepts a gzip stream cut short as
// a whole page, so the loader asks for gzip itself and unpacks it here.
GzipBody::Unpacked unpackedBody(const QNetworkReply *reply, const QByteArray &body,
                                qint64 sizeLimit) {
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (encoding.isEmpty() || encoding == "identity")
        return {body, {}};
    if (encoding == "gzip" || encoding == "x-gzip")
        return GzipBody::unpack(body, sizeLimit);
    return {{}, {Reason::UnknownEncoding, 0, 0, QString::fromLatin1(encoding.left(64))}};
}

} // namespace

PageLoader::PageLoader(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this)) {
    TlsTrust::addEnvironmentAuthorities();
}

PageLoader::~PageLoader() = default;

void PageLoader::Navigate2(const QString &url) {
    const QUrl address(url);
    if (!isWebAddress(address)) {
        failLater({Reason::NotWebAddress, 0, 0, url});
        return;
    }
    start(address, {});
}

quint64 PageLoader::fetch(const FetchRequest &request) {
    return startFetch(request, {});
}

quint64 PageLoader::post(const QString &url, const QByteArray &contentType,
                         const QByteArray &body) {
    return startFetch({url, {}, {}}, {contentType, body});
}

quint64 PageLoader::startFetch(const FetchRequest &request, const Post &post) {
    const quint64 id = ++m_lastFetchId;
    const QUrl address(request.url);
    if (!isWebAddress(address)) {
        const Reason why{Reason::NotWebAddress, 0, 0, request.url};
        QMetaObject::invokeMethod(
            this,
            [this, id, why] {
                FetchResult result;
                result.id = id;
                result.error = why;
                Q_EMIT Fetched(result);
            },
            Qt::QueuedConnection);
        return id;
    }
    QNetworkReply *reply = start(address, request, post);
    reply->setProperty(FetchIdProperty, id);
    return id;
}

QNetworkReply *PageLoader::start(const QUrl &address, const FetchRequest &conditions,
                                 const Post &post) {
    QNetworkRequest request(address);
    request.setTransferTimeout(m_timeoutMs);
    // Never from https down to http, and never to anything but http or https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_redirectLimit);
    // Named here, so that Qt hands over the body as sent and the loader can tell a whole
    // compressed page from one cut short.
    request.setRawHeader("Accept-Encoding", "gzip");
    if (!conditions.ifNoneMatch.isEmpty())
        request.setRawHeader("If-None-Match", conditions.ifNoneMatch);
    if (!conditions.ifModifiedSince.isEmpty())
        request.setRawHeader("If-Modified-Since", conditions.ifModifiedSince);
    QNetworkReply *reply = nullptr;
    if (post.contentType.isEmpty()) {
        reply = m_network->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, post.contentType);
        reply = m_network->post(request, post.body);
    }
    watch(reply, m_sizeLimit);
    startDeadline(reply, m_deadlineMs);
    startIdleTimer(reply, m_timeoutMs);
    return reply;
}

void PageLoader::cancel(quint64 id) {
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>()) {
        if (fetchIdOf(reply) == id) {
            release(reply);
            reply->abort();
        }
    }
}

void PageLoader::startIdleTimer(QNetworkReply *reply, int milliseconds) {
    // Qt's own transfer time-out guards only the first request: after a redirect the next hop
    // could wait for ever (up to the deadline). This one starts again with every sign of life,
    // on every hop.
    auto *idle = new QTimer(reply);
    idle->setObjectName(IdleTimerName);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, this, [this, reply] { fail(reply, {Reason::TimedOut}); });
    const auto alive = [idle] { idle->start(); };
    connect(reply, &QNetworkReply::metaDataChanged, idle, alive);
    connect(reply, &QNetworkReply::downloadProgress, idle, alive);
    connect(reply, &QNetworkReply::redirected, idle, alive);
    connect(reply, &QNetworkReply::encrypted, idle, alive);
    idle->start(milliseconds);
}

void PageLoader::startDeadline(QNetworkReply *reply, int milliseconds) {
    // The transfer time-out restarts with every byte, so a server that trickles would keep a
    // load open for ever; this limit holds for the whole load, redirects included.
    auto *deadline = new QTimer(reply);
    deadline->setObjectName(DeadlineName);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, reply, milliseconds] {
        fail(reply, {Reason::NotInTime, milliseconds});
    });
    deadline->start(milliseconds);
}

void PageLoader::watch(QNetworkReply *reply, qint64 sizeLimit) {
    TlsTrust::watch(reply);
    // The declared length refuses an over-large page before its bytes arrive; the count of bytes
    // received catches pages that declare no length or a false one.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, sizeLimit] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > sizeLimit)
            fail(reply, tooLarge(sizeLimit));
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, sizeLimit] {
        if (reply->bytesAvailable() > sizeLimit)
            fail(reply, tooLarge(sizeLimit));
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, sizeLimit] { finish(reply, sizeLimit); });
}

void PageLoader::finish(QNetworkReply *reply, qint64 sizeLimit) {
    const Reason problem = problemWith(reply);
    if (!problem.isEmpty()) {
        fail(reply, problem);
        return;
    }
    if (isNotModified(reply)) {
        complete(reply, {});
        return;
    }
    const QByteArray body = reply->readAll();
    if (body.size() > sizeLimit) {
        fail(reply, tooLarge(sizeLimit));
        return;
    }
    const GzipBody::Unpacked page = unpackedBody(reply, body, sizeLimit);
    if (!page.error.isEmpty()) {
        fail(reply, page.error);
        return;
    }
    complete(reply, page.bytes);
}

void PageLoader::complete(QNetworkReply *reply, const QByteArray &bytes) {
    const quint64 id = fetchIdOf(reply);
    if (id == 0) {
        const QString html = PageDecoding::decode(bytes, reply->rawHeader("Content-Type"));
        if (const Reason cut = PageDecoding::incompleteness(html); !cut.isEmpty()) {
            fail(reply, cut);
            return;
        }
        release(reply);
        m_bodyHtml = PageDecoding::bodyOf(html);
        Q_EMIT DocumentComplete();
        return;
    }
    FetchResult result;
    result.id = id;
    result.notModified = isNotModified(reply);
    if (!result.notModified)
        result.bytes = bytes;
    result.contentType = boundedHeader(reply, "Content-Type");
    result.contentLocation = boundedHeader(reply, "Content-Location");
    result.etag = boundedHeader(reply, "ETag");
    result.lastModified = boundedHeader(reply, "Last-Modified");
    result.finalUrl = reply->url();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    release(reply);
    Q_EMIT Fetched(result);
}

void PageLoader::release(QNetworkReply *reply) {
    // Stop listening first: aborting emits finished(), which must not report a second time.
    disconnect(reply, nullptr, this, nullptr);
    for (const QString &name : {DeadlineName, IdleTimerName}) {
        if (auto *timer = reply->findChild<QTimer *>(name))
            timer->stop();
    }
    reply->deleteLater();
}

void PageLoader::fail(QNetworkReply *reply, const Reason &why) {
    const quint64 id = fetchIdOf(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray retryAfter = boundedHeader(reply, "Retry-After");
    release(reply);
    reply->abort();
    if (id != 0) {
        FetchResult result;
        result.id = id;
        result.error = why;
        result.status = status;
        result.retryAfter = retryAfter;
        Q_EMIT Fetched(result);
        return;
    }
    m_lastError = why;
    m_lastStatus = status;
    m_lastRetryAfter = retryAfter;
    Q_EMIT NavigateError();
}

void PageLoader::failLater(const Reason &why) {
    // Queued, so that the caller's Navigate2 has returned before it hears of the failure.
    QMetaObject::invokeMethod(
        this,
        [this, why] {
            m_lastError = why;
            m_lastStatus = 0;
            m_lastRetryAfter.clear();
            Q_EMIT NavigateError();
        },
        Qt::QueuedConnection);
}
