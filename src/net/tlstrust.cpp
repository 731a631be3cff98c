#include "tlstrust.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

namespace TlsTrust {
namespace {

constexpr const char *SslErrorsProperty = "moriwaSslErrors";

// A bundle or a folder of authorities is a few hundred small files; anything far larger is no
// such thing, and reading it must not hold the program up.
constexpr qint64 MaxAuthorityFileSize = 16 * 1024 * 1024;
constexpr int MaxAuthorityFiles = 4096;

QList<QSslCertificate> authoritiesIn(const QString &file) {
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile() || info.size() > MaxAuthorityFileSize)
        return {};
    return QSslCertificate::fromPath(file, QSsl::Pem);
}

QList<QSslCertificate> environmentAuthorities() {
    QList<QSslCertificate> found;
    const QString bundle = qEnvironmentVariable("SSL_CERT_FILE");
    if (!bundle.isEmpty() && !isSystemStore(bundle, StoreKind::Bundle))
        found = authoritiesIn(bundle);
    const QStringList folders =
        qEnvironmentVariable("SSL_CERT_DIR").split(u':', Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        if (isSystemStore(folder, StoreKind::Folder))
            continue;
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable);
        for (qsizetype i = 0; i < files.size() && i < MaxAuthorityFiles; ++i)
            found += authoritiesIn(files[i].filePath());
    }
    return found;
}

bool hasAny(const QList<int> &errors, std::initializer_list<QSslError::SslError> wanted) {
    for (const QSslError::SslError error : wanted) {
        if (errors.contains(int(error)))
            return true;
    }
    return false;
}

} // namespace

// What Qt already trusts as the system's store: the folders its own lookup reads on this kind of
// system, and the bundle the distribution builds beside the hashed files of such a folder. The
// environment often names exactly these (SSL_CERT_FILE=/etc/ssl/certs/ca-certificates.crt,
// SSL_CERT_DIR=/etc/ssl/certs); reading them again costs several hundred certificates, well over
// a hundred milliseconds before the first page and megabytes kept, for nothing.
bool isSystemStore(const QString &path, StoreKind kind) {
    static const QStringList folders = {QStringLiteral("/etc/ssl/certs"),
                                        QStringLiteral("/usr/lib/ssl/certs"),
                                        QStringLiteral("/usr/share/ssl"),
                                        QStringLiteral("/usr/local/ssl"),
                                        QStringLiteral("/var/ssl/certs"),
                                        QStringLiteral("/usr/local/ssl/certs"),
                                        QStringLiteral("/etc/openssl/certs"),
                                        QStringLiteral("/opt/openssl/certs"),
                                        QStringLiteral("/etc/ssl")};
    static const QStringList bundles = {QStringLiteral("/etc/ssl/certs/ca-certificates.crt")};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    for (const QString &known : kind == StoreKind::Folder ? folders : bundles) {
        if (QFileInfo(known).canonicalFilePath() == canonical)
            return true;
    }
    return false;
}

void addEnvironmentAuthorities() {
    static const bool added = [] {
        const QList<QSslCertificate> authorities = environmentAuthorities();
        if (authorities.isEmpty())
            return false;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(authorities);
        QSslConfiguration::setDefaultConfiguration(configuration);
        return true;
    }();
    Q_UNUSED(added);
}

void watch(QNetworkReply *reply) {
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply](const QList<QSslError> &errors) {
                         QList<int> kinds;
                         for (const QSslError &error : errors)
                             kinds.append(int(error.error()));
                         reply->setProperty(SslErrorsProperty, QVariant::fromValue(kinds));
                     });
}

Reason describeFailure(const QNetworkReply *reply) {
    const QList<int> errors = reply->property(SslErrorsProperty).value<QList<int>>();
    const QString detail = reply->errorString();
    if (hasAny(errors, {QSslError::CertificateExpired}))
        return {Reason::CertificateExpired, 0, 0, detail};
    if (hasAny(errors, {QSslError::UnableToGetLocalIssuerCertificate,
                        QSslError::UnableToGetIssuerCertificate, QSslError::SelfSignedCertificate,
                        QSslError::SelfSignedCertificateInChain, QSslError::CertificateUntrusted,
                        QSslError::UnableToVerifyFirstCertificate, QSslError::HostNameMismatch,
                        QSslError::CertificateNotYetValid}))
        return {Reason::CertificateUntrusted, 0, 0, detail};
    return {Reason::SecureConnectionFailed, 0, 0, detail};
}

} // namespace TlsTrust
