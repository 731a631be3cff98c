#include "accountaddress.h"

namespace AccountAddress {

namespace {

Parsed refused(const QString &why) {
    return {QUrl(), why};
}

QString withoutTrailingSlashes(QString path) {
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The server's own path: the API below it is where the program goes, not part of its name.
QString serverPath(const QString &path) {
    QString trimmed = withoutTrailingSlashes(path);
    for (const QString &api : {QStringLiteral("/api/index.php"), QStringLiteral("/api")}) {
        if (trimmed.endsWith(api)) {
            trimmed.chop(api.size());
            break;
        }
    }
    return withoutTrailingSlashes(trimmed);
}

int defaultPort(const QString &scheme) {
    return scheme == u"https" ? 443 : 80;
}

} // namespace

Parsed parse(const QString &typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return refused(QStringLiteral("no server address"));
    const bool hasScheme = text.contains(QStringLiteral("://"));
    QUrl url(hasScheme ? text : QStringLiteral("https://") + text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        // Not echoed: what was typed may hold a password.
        return refused(QStringLiteral("not a server address"));
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return refused(QStringLiteral("only http and https servers are supported"));
    // A password in the address would end up in the accounts file.
    if (!url.userInfo().isEmpty())
        return refused(QStringLiteral("the address must not hold a user name or password"));
    if (url.hasQuery() || url.hasFragment())
        return refused(QStringLiteral("the address must not hold a query or a fragment"));
    // QUrl has made the host small already.
    url.setPath(serverPath(url.path()));
    if (url.port() == defaultPort(url.scheme()))
        url.setPort(-1);
    return {url, {}, !hasScheme};
}

QString normalised(const QString &address) {
    const Parsed parsed = parse(address);
    return parsed.error.isEmpty() ? parsed.server.toString() : address;
}

bool sameServer(const QString &one, const QString &other) {
    return normalised(one) == normalised(other);
}

QUrl below(const QUrl &server, const QString &path) {
    QUrl url = server;
    url.setPath(server.path() + u'/' + path);
    return url;
}

} // namespace AccountAddress
