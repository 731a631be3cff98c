#pragma once

#include "accounts/accountset.h"
#include "accounts/secretstore.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class HeadlineTree;
class PageLoader;
class QWidget;

// The bar's accounts: the desktop's secret store, the password asked in a dialog once a run
// where the store has none, every opened headline of an account marked read on its server, and
// the tips of the account's categories kept saying how many of its marks wait for the server.
class BarAccounts : public QObject {
    Q_OBJECT
public:
    BarAccounts(PageLoader &loader, HeadlineTree &tree, QWidget *window);
    ~BarAccounts() override;

    AccountSet &set() { return m_set; }

    // An account added in the settings dialog: its password for this run, and for the next
    // ones in the secret store.
    void remember(const AccountEntry &entry, const QString &password);
    // An account removed in the settings dialog: its password leaves the store.
    void forget(const AccountEntry &entry);

private:
    std::optional<QString> askPassword(const AccountEntry &entry);
    void noteCategories(const QList<AccountResult> &results);
    void showWaiting(const QString &key);

    HeadlineTree &m_tree;
    QWidget *m_window;
    QHash<QString, QStringList> m_categories; // by account key, of its last fetch
    KeychainSecretStore m_store;
    AccountSet m_set;
};
