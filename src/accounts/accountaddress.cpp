/*
 * Turns typed text into a normalized server URL or a reason for refusing it, and builds request
 * addresses below that URL. Both halves depend on the path having no slash at its end.
 */
#include "accountaddress.h"

namespace AccountAddress {

namespace {

Parsed refused(const QString &why) {
    return {QUrl(), why};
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
    QString path = url.path();
    // "/rss//" becomes "/rss" and "/" becomes empty, so below() with "api/" gives "/rss/api/" or
    // "/api/", without a doubled slash.
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path);
    return {url, {}};
}

QUrl below(const QUrl &server, const QString &path) {
    QUrl url = server;
    url.setPath(server.path() + u'/' + path);
    return url;
}

} // namespace AccountAddress
