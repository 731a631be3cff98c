#pragma once

#include <QNetworkProxy>
#include <QString>
#include <QUrl>

// The program reaches the portal through the proxy the system names; Qt uses none unless told
// to. On Linux the environment names it (http_proxy, https_proxy, no_proxy), read the way curl
// and wget read it; without those variables the desktop's settings count.
namespace SystemProxy {

struct Environment {
    QString http;    // http_proxy
    QString https;   // https_proxy, HTTPS_PROXY
    QString noProxy; // no_proxy, NO_PROXY

    bool namesAny() const { return !http.isEmpty() || !https.isEmpty(); }
};

Environment environment();

// The proxy for the URL under those variables: none for a host that no_proxy lists (a name
// also covers its subdomains; "*" covers every host) and for the loopback address.
QNetworkProxy proxyFor(const QUrl &url, const Environment &environment);

// Installs the rule for every network request of the process.
void follow();

} // namespace SystemProxy
