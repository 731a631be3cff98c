#pragma once

#include <QString>
#include <QUrl>

// The server address of an account as the user typed it, and what the program sends to.
namespace AccountAddress {

struct Parsed {
    QUrl server;               // scheme, host, port and path; no user, query or fragment
    QString error;             // why the typed text is no server address; empty when it is one
    bool schemeChosen = false; // no scheme was typed: https was chosen for it
    bool inClear() const { return server.scheme() == u"http"; }
};

// "rss.example.org/tt-rss" becomes https://rss.example.org/tt-rss: the password travels over
// TLS unless the user typed "http://" himself. Anything but http and https, an address with a
// user name or password in it, a query or a fragment is refused. One server has one address
// however it was typed: the host in small letters, without the scheme's own port, without a
// trailing "/" and without the API's path ("…/tt-rss/api/" is "…/tt-rss").
Parsed parse(const QString &typed);

// An address as typed or as stored by any version, the way parse writes it; the text as it is
// when it is no server address.
QString normalised(const QString &address);
// Whether two such addresses name the same server.
bool sameServer(const QString &one, const QString &other);

// The address of the server's API below the server address (Tiny Tiny RSS: "<server>/api/").
QUrl below(const QUrl &server, const QString &path);

} // namespace AccountAddress
