#pragma once

#include <QString>

class QNetworkReply;

// Which authorities the loader trusts, and what it says when a server's certificate fails.
namespace TlsTrust {

// Adds the authorities OpenSSL's tools read from SSL_CERT_FILE (a bundle) and SSL_CERT_DIR
// (folders, ":"-separated) to Qt's default TLS configuration, beside the system's: behind a
// company's proxy that is how its own authority is trusted, and Qt reads neither. Only the first
// call does anything.
void addEnvironmentAuthorities();

// Keeps the certificate faults a reply meets, for describeFailure().
void watch(QNetworkReply *reply);

// The reason for a failed handshake: "the server's certificate has expired (...)", "... is not
// trusted (...)", or "the secure connection failed (...)".
QString describeFailure(const QNetworkReply *reply);

} // namespace TlsTrust
