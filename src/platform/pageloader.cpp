#include "pageloader.h"

#include "gzipbody.h"
#include "pagedecoding.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

const QString DeadlineName = QStringLiteral("moriwa-load-deadline");

bool isWebAddress(const QUrl &url) {
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
}

QString tooLarge(qint64 sizeLimit) {
    return QStringLiteral("the page is larger than %1 bytes").arg(sizeLimit);
}

// A short reason for a reply that Qt reports as failed.
QString describe(const QNetworkReply *reply) {
    switch (reply->error()) {
    case QNetworkReply::OperationCanceledError:
        // The loader never cancels a reply it still listens to, so this is the transfer time-out.
        return QStringLiteral("the server sent nothing within the time-out");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("too many redirects (a redirect loop?)");
    default:
        return reply->errorString();
    }
}

// Why a finished reply brings no page, judged before its body is read: a reply that Qt ended
// itself (the transfer time-out) is closed, and reading it would only draw a warning.
QString problemWith(const QNetworkReply *reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString badStatus = QStringLiteral("the server answered with HTTP status %1").arg(status);
    if (status >= 400)
        return badStatus;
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
    return {{},
            QStringLiteral("the page comes in an unknown encoding: %1")
                .arg(QString::fromLatin1(encoding.left(64)))};
}

} // namespace

PageLoader::PageLoader(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this)) {}

PageLoader::~PageLoader() = default;

void PageLoader::Navigate2(const QString &url) {
    const QUrl address(url);
    if (!isWebAddress(address)) {
        failLater(QStringLiteral("not an http or https address: %1").arg(url));
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(m_timeoutMs);
    // Never from https down to http, and never to anything but http or https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_redirectLimit);
    // Named here, so that Qt hands over the body as sent and the loader can tell a whole
    // compressed page from one cut short.
    request.setRawHeader("Accept-Encoding", "gzip");
    QNetworkReply *reply = m_network->get(request);
    watch(reply, m_sizeLimit);
    startDeadline(reply, m_deadlineMs);
}

void PageLoader::startDeadline(QNetworkReply *reply, int milliseconds) {
    // The transfer time-out restarts with every byte, so a server that trickles would keep a
    // load open for ever; this limit holds for the whole load, redirects included.
    auto *deadline = new QTimer(reply);
    deadline->setObjectName(DeadlineName);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, reply, milliseconds] {
        fail(reply, QStringLiteral("the page did not arrive within %1 ms").arg(milliseconds));
    });
    deadline->start(milliseconds);
}

void PageLoader::watch(QNetworkReply *reply, qint64 sizeLimit) {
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
    const QString problem = problemWith(reply);
    if (!problem.isEmpty()) {
        fail(reply, problem);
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
    const QByteArray contentType = reply->rawHeader("Content-Type");
    release(reply);
    m_bodyHtml = PageDecoding::bodyOf(PageDecoding::decode(page.bytes, contentType));
    Q_EMIT DocumentComplete();
}

void PageLoader::release(QNetworkReply *reply) {
    // Stop listening first: aborting emits finished(), which must not report a second time.
    disconnect(reply, nullptr, this, nullptr);
    if (auto *deadline = reply->findChild<QTimer *>(DeadlineName))
        deadline->stop();
    reply->deleteLater();
}

void PageLoader::fail(QNetworkReply *reply, const QString &why) {
    release(reply);
    reply->abort();
    m_lastError = why;
    Q_EMIT NavigateError();
}

void PageLoader::failLater(const QString &why) {
    // Queued, so that the caller's Navigate2 has returned before it hears of the failure.
    QMetaObject::invokeMethod(
        this,
        [this, why] {
            m_lastError = why;
            Q_EMIT NavigateError();
        },
        Qt::QueuedConnection);
}
