#pragma once

#include <QByteArray>
#include <QJsonObject>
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
    // The same user on the same server, however the address was typed or stored: one account.
    bool sameAccount(const AccountEntry &other) const;
    bool operator==(const AccountEntry &) const = default;
};

// The accounts file beside the settings file: JSON, {"accounts": [{"type", "server", "user"}]}.
// What this version does not use of it (an entry of a type a newer version knows, one it cannot
// read, keys of its own) stays in the file, where it was, at every rewrite.
namespace AccountsFile {

inline const QString TinyTinyRss = QStringLiteral("ttrss");
constexpr qsizetype MaxAccounts = 100;
constexpr qint64 MaxFileSize = 1024 * 1024;

struct Content {
    QList<AccountEntry> accounts;
    // Why some or all of the file could not be used; the accounts read are kept.
    QString error;
    // False when the file could not be read as a whole (no JSON, too large, unreadable): it is
    // kept aside, and never rewritten, since a rewrite would lose what it holds.
    bool whole = true;
    // The file as read, for the rewrite.
    QJsonObject document;
};

Content parse(const QByteArray &bytes);
// The file with these accounts, in this order, in place of the ones content used; the entries
// it did not use keep their places.
QByteArray format(const Content &content, const QList<AccountEntry> &accounts);

QString path();
// No file: no accounts and no error.
Content read();
// As read(), for a run that may write the file: one not read whole is kept as path() +
// ".unread" first.
Content load();
// Rewrites the file atomically with these accounts (see format); refused when the file is not
// read whole. Removes it when nothing is left in it.
bool save(const QList<AccountEntry> &accounts, QString *error);
// Why a file not read whole is not rewritten: the reason, and where it is kept.
QString refusal(const Content &content);
// Whether the file can be written, without changing it.
bool writable(QString *error);

} // namespace AccountsFile
