#pragma once

#include "accounts/accountset.h"
#include "accounts/secretstore.h"
#include "headlines/readmarkservice.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class HeadlineTree;
class PageLoader;

// The accounts of a session: the desktop's secret store, every opened headline of an account
// marked read on its server (a keeper of read marks), and the tips of the account's categories
// kept saying how many of its marks wait for the server. Where the store has no password, the
// account waits, without holding back the round, until the user gives one (remember).
class SessionAccounts : public QObject, public ReadMarkListener {
    Q_OBJECT
public:
    // tree, when given, is the one whose categories' tips tell of the waiting marks.
    SessionAccounts(PageLoader &loader, HeadlineTree *tree, QObject *parent = nullptr);

    AccountSet &set() { return m_set; }
    const AccountSet &set() const { return m_set; }
    // An account added in the settings dialog, or one whose missing password the user gave: its
    // password for this run, and for the next ones in the secret store where there is one.
    void remember(const AccountEntry &entry, const QString &password);
    // An account removed in the settings dialog: its password leaves the store.
    void forget(const AccountEntry &entry);

    void headlineRead(HeadlineTree &tree, const OpenedHeadline &headline) override;

private:
    void noteCategories(const QList<AccountResult> &results);
    void showWaiting(const QString &key);

    HeadlineTree *m_tree;
    QHash<QString, QStringList> m_categories; // by account key, of its last fetch
    KeychainSecretStore m_store;
    AccountSet m_set;
};
