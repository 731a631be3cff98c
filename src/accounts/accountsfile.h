#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One account as the user set it up: which protocol, which server, which user. Never the
// password, which only the secret store holds.
struct AccountEntry {
    QString type;   // "ttrss" (Tiny Tiny RSS)
    QString server; // as AccountAddress::parse gave it, e.g. "https://rss.example.org/tt-rss"
    QString user;
    // Names the account in the secret store and in the file of marks still to be sent.
    QString key() const { return user + u'@' + server; }
    bool operator==(const AccountEntry &) const = default;
};

// The accounts file beside the settings file: JSON, {"accounts": [{"type", "server", "user"}]}.
namespace AccountsFile {

inline const QString TinyTinyRss = QStringLiteral("ttrss");
constexpr qsizetype MaxAccounts = 100;
constexpr qint64 MaxFileSize = 1024 * 1024;

struct Content {
    QList<AccountEntry> accounts;
    // Why some or all of the file could not be used; the accounts read are kept.
    QString error;
};

Content parse(const QByteArray &bytes);
QByteArray format(const QList<AccountEntry> &accounts);

QString path();
// No file: no accounts and no error.
Content load();
// Written atomically; an empty list removes the file.
bool save(const QList<AccountEntry> &accounts, QString *error);

} // namespace AccountsFile
