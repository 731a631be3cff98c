#pragma once

#include "accounts/account.h"
#include "accounts/accountsfile.h"
#include "accounts/markretry.h"
#include "accounts/pendingmarks.h"
#include "accounts/secretstore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <utility>

class PageLoader;

// What one account gave at one fetch.
struct AccountResult {
    AccountEntry entry;
    AccountContent content;
    qsizetype waitingMarks = 0; // read marks opened here that its server has not taken yet
    bool answered = false;      // in this round, whether it worked or not
};

// A headline of an account that was opened: its article's address, or for an article without
// one, its feed's title and its own.
struct OpenedArticle {
    QString url;
    QString feedTitle = {};
    QString title = {};
};

// The user's accounts for one run: their entries (the accounts file, read at each fetch), each
// one's password (the secret store, else given by the user once a run and kept in memory; an
// account whose password is not known fails at once with Reason::NoPassword, so that it holds
// back no fetch), their fetches,
// and the read marks of their headlines. A mark is kept in the file of pending marks and sent at
// once; when it cannot be delivered it is sent again on the MarkRetry's schedule, at once when
// another call to that server works, and after each fetch of that account that works, so that
// nothing is lost across a restart or a crash. Until its server takes it, a mark shows its
// article read in the account's fetches.
class AccountSet : public QObject {
    Q_OBJECT
public:
    AccountSet(PageLoader &loader, SecretStore &store, QObject *parent = nullptr);
    ~AccountSet() override;

    // A password the user gave for this run (the dialog that added the account, or the one that
    // asks for a missing password); an earlier one is replaced.
    void setPassword(const AccountEntry &entry, const QString &password);
    // The account is gone: its password and connection are dropped. Its undelivered marks stay
    // in their file, for the account added again.
    void forget(const AccountEntry &entry);

    // Fetches every account; reports once through fetched, in the file's order. A fetch still
    // running is dropped.
    void fetchAll();
    void cancel();
    // Ends the fetch under way: the accounts that answered keep what they gave, the others fail
    // with this reason. Each account is its own outcome.
    QList<AccountResult> cut(const Reason &reason);

    // A headline was opened: marks its articles read on their servers. False when it is no
    // account's headline.
    bool markOpened(const OpenedArticle &opened);

    // Replaces the timer of the retries (tests).
    void setRetryTimer(MarkRetry::Timer timer) { m_retry.setTimer(std::move(timer)); }

    // The marks still waiting for their server; of one account (by its key).
    QList<PendingMark> pending() const { return m_pending; }
    qsizetype waitingFor(const QString &key) const;
    // The accounts of the file whose password this run does not know: neither the secret store
    // nor the user gave one, or the server refused the one given. In the file's order.
    QList<AccountEntry> withoutPassword() const;

Q_SIGNALS:
    void fetched(const QList<AccountResult> &results);
    // A problem worth telling the user about that belongs to no headline (the pending file
    // cannot be written, ...).
    void problem(const QString &reason);
    // The file of pending marks could not be written: the marks are kept for this run only.
    // Once a row of failures, until a save works again.
    void marksNotSaved(const QString &reason);
    // The number of an account's marks that wait for its server changed.
    void waitingChanged(const QString &key);

private:
    struct Member {
        AccountEntry entry;
        std::unique_ptr<Account> account; // none while its password is unknown
    };

    Member &memberFor(const AccountEntry &entry);
    void withPassword(const AccountEntry &entry, const std::function<void(QString)> &then);
    void passwordRead(const QString &key, SecretStore::Outcome outcome, const QString &secret);
    void passwordRefused(const AccountEntry &entry, AccountContent &content);
    void startFetch(quint64 round, qsizetype index);
    void took(quint64 round, qsizetype index, const AccountContent &content);
    void remember(const AccountEntry &entry, const AccountContent &content);
    void deliverPending(const QString &key);
    void send(const QString &key, const QStringList &ids);
    Account *accountOf(const QString &key) const;
    void showPendingRead(const QString &key, AccountContent &content) const;
    void marked(const QString &key, const QStringList &ids, const Reason &failure);
    void keep(const QString &key, const QStringList &ids);
    void savePending();

    PageLoader &m_loader;
    SecretStore &m_store;
    QList<Member *> m_members;
    QHash<QString, QString> m_passwords; // by account key, for this run
    // The accounts whose password is missing, by key: the store is not asked again this run.
    QHash<QString, AccountEntry> m_missing;
    QList<AccountEntry> m_entries; // the accounts file's, at the last fetch
    struct Waiting {
        AccountEntry entry;
        QList<std::function<void(QString)>> then;
    };
    QHash<QString, Waiting> m_waitingForPassword; // by account key
    QList<PendingMark> m_pending;
    // The articles behind each address of the last fetch: account key and article id; those
    // without an address by their feed's title and their own.
    QHash<QString, QList<PendingMark>> m_articles;
    QHash<std::pair<QString, QString>, QList<PendingMark>> m_withoutAddress;
    QSet<std::pair<QString, QString>> m_sending; // account key and id of marks on their way
    MarkRetry m_retry;
    quint64 m_round = 0;
    QList<AccountResult> m_results;
    qsizetype m_answered = 0;
    bool m_saveFailing = false;
};
