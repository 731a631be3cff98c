#pragma once

#include "accounts/account.h"
#include "accounts/accountsfile.h"
#include "accounts/pendingmarks.h"
#include "accounts/secretstore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class PageLoader;

// What one account gave at one fetch.
struct AccountResult {
    AccountEntry entry;
    AccountContent content;
};

// The user's accounts for one run: their entries (the accounts file, read at each fetch), each
// one's password (the secret store, else asked once a run and kept in memory), their fetches,
// and the read marks of their headlines. A mark is sent at once; when it cannot be delivered it
// is kept in the file of pending marks and sent again after the next fetch of that account
// that works, so that nothing is lost across a restart or a crash.
class AccountSet : public QObject {
    Q_OBJECT
public:
    // Asks the user for an account's password; nullopt when the user declines.
    using PasswordPrompt = std::function<std::optional<QString>(const AccountEntry &)>;

    AccountSet(PageLoader &loader, SecretStore &store, QObject *parent = nullptr);
    ~AccountSet() override;

    // Without a prompt, an account whose password is not in the store fails.
    void setPrompt(const PasswordPrompt &prompt) { m_prompt = prompt; }

    // Whether the accounts file lists any account.
    static bool anyConfigured();

    // A password the user gave for this run (the dialog that added the account); an earlier
    // one is replaced.
    void setPassword(const AccountEntry &entry, const QString &password);
    // The account is gone: its password and connection are dropped. Its undelivered marks stay
    // in their file, for the account added again.
    void forget(const AccountEntry &entry);

    // Fetches every account; reports once through fetched, in the file's order. A fetch still
    // running is dropped.
    void fetchAll();
    void cancel();

    // A headline with this address was opened: marks its articles read on their servers.
    // False when no account's headline has that address.
    bool markOpened(const QString &url);

    // The marks still waiting for their server.
    QList<PendingMark> pending() const { return m_pending; }

Q_SIGNALS:
    void fetched(const QList<AccountResult> &results);
    // A problem worth telling the user about that belongs to no headline (the pending file
    // cannot be written, ...).
    void problem(const QString &reason);

private:
    struct Member {
        AccountEntry entry;
        std::unique_ptr<Account> account; // none while its password is unknown
    };

    Member &memberFor(const AccountEntry &entry);
    void withPassword(const AccountEntry &entry, const std::function<void(QString)> &then);
    void passwordRead(const QString &key, SecretStore::Outcome outcome, const QString &secret);
    std::optional<QString> asked(const AccountEntry &entry);
    void startFetch(quint64 round, qsizetype index);
    void took(quint64 round, qsizetype index, const AccountContent &content);
    void remember(const AccountEntry &entry, const AccountContent &content);
    void deliverPending(const AccountEntry &entry);
    void marked(const QString &key, const QStringList &ids, const QString &failure);
    void keep(const QString &key, const QStringList &ids);
    void savePending();

    PageLoader &m_loader;
    SecretStore &m_store;
    PasswordPrompt m_prompt;
    QList<Member *> m_members;
    QHash<QString, QString> m_passwords; // by account key, for this run
    QSet<QString> m_declined;            // accounts the user gave no password for this run
    struct Waiting {
        AccountEntry entry;
        QList<std::function<void(QString)>> then;
    };
    QHash<QString, Waiting> m_waitingForPassword; // by account key
    QList<PendingMark> m_pending;
    // The articles behind each address of the last fetch: account key and article id.
    QHash<QString, QList<PendingMark>> m_articles;
    quint64 m_round = 0;
    QList<AccountResult> m_results;
    qsizetype m_answered = 0;
};
