#pragma once

#include "net/reason.h"

#include <QString>

class QNetworkReply;

// Which authorities the loader trusts, and what it says when a server's certificate fails.
namespace TlsTrust {

// Adds the authorities OpenSSL's tools read from SSL_CERT_FILE (a bundle) and SSL_CERT_DIR
// (folders, ":"-separated) to Qt's default TLS configuration, beside the system's: behind a
// company's proxy that is how its own authority is trusted, and Qt reads neither. The system's
// own store, which Qt trusts already, is not read again. Only the first call does anything.
void addEnvironmentAuthorities();

// Whether a bundle or folder the environment names is the system's store that Qt reads itself.
enum class StoreKind { Bundle, Folder };
bool isSystemStore(const QString &path, StoreKind kind);

// Keeps the certificate faults a reply meets, for describeFailure().
void watch(QNetworkReply *reply);

// The reason for a failed handshake: "the server's certificate has expired (...)", "... is not
// trusted (...)", or "the secure connection failed (...)".
Reason describeFailure(const QNetworkReply *reply);

} // namespace TlsTrust
