/*
 * Decides for each connection whether it goes direct or through a proxy. Once follow() has
 * installed the factory, queryProxy() reads the environment afresh on each query and either defers
 * to the desktop's settings or lets proxyFor() choose. proxyFor() rules out loopback and listed
 * hosts before it parses a proxy address, and nothing is kept between queries.
 */
#include "systemproxy.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QStringList>

namespace SystemProxy {
namespace {

QString firstSet(const char *lower, const char *upper) {
    const QString value = qEnvironmentVariable(lower);
    return value.isEmpty() && upper ? qEnvironmentVariable(upper) : value;
}

bool isLoopback(const QString &host) {
    const QHostAddress address(host);
    return host == u"localhost" || host.endsWith(u".localhost") ||
           (!address.isNull() && address.isLoopback());
}

bool isListed(const QString &host, const QString &noProxy) {
    for (QString token : noProxy.split(u',', Qt::SkipEmptyParts)) {
        token = token.trimmed().toLower();
        if (token == u"*")
            return true;
        // "*.example.com" and ".example.com" both shrink to "example.com", which matches that host
        // and a.example.com; the dot added in the comparison keeps notexample.com out.
        if (token.startsWith(u"*."))
            token.remove(0, 1);
        if (token.startsWith(u'.'))
            token.remove(0, 1);
        if (token.endsWith(u'.'))
            token.chop(1);
        if (!token.isEmpty() && (host == token || host.endsWith(u'.' + token)))
            return true;
    }
    return false;
}

QNetworkProxy parseProxy(const QString &text) {
    // "host:port" without a scheme is an HTTP proxy.
    const QUrl url =
        QUrl::fromUserInput(text.contains(u"://") ? text : QStringLiteral("http://") + text);
    // Text without a usable host means a direct connection, not a failed one.
    if (!url.isValid() || url.host().isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const bool socks = url.scheme().startsWith(u"socks");
    QNetworkProxy proxy(socks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy, url.host(),
                        quint16(url.port(1080)), url.userName(), url.password());
    return proxy;
}

// Qt asks this for every connection the program makes.
class Factory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override {
        const Environment named = environment();
        // no_proxy alone does not count as naming a proxy.
        if (!named.namesAny())
            return systemProxyForQuery(query);
        return {proxyFor(query.url(), named)};
    }
};

} // namespace

Environment environment() {
    return {firstSet("http_proxy", nullptr), firstSet("https_proxy", "HTTPS_PROXY"),
            firstSet("no_proxy", "NO_PROXY")};
}

QNetworkProxy proxyFor(const QUrl &url, const Environment &environment) {
    const QString host = url.host().toLower();
    if (isLoopback(host) || isListed(host, environment.noProxy))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const bool secure = url.scheme() == u"https";
    // An https URL falls back to http_proxy, but an http URL goes direct when only https_proxy is
    // set.
    const QString named =
        secure && !environment.https.isEmpty() ? environment.https : environment.http;
    return named.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : parseProxy(named);
}

void follow() {
    // Qt owns the factory from here on.
    QNetworkProxyFactory::setApplicationProxyFactory(new Factory);
}

} // namespace SystemProxy
