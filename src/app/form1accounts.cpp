// The accounts as the settings dialog edits them.
#include "app/form1.h"

#include "accounts/accountsfile.h"
#include "app/baraccounts.h"
#include "net/pageloader.h"

QList<AccountEdit> Form1::appliedAccounts() const {
    QList<AccountEdit> accounts;
    for (const AccountEntry &entry : AccountsFile::load().accounts)
        accounts.append({entry, {}});
    return accounts;
}

// A changed list is written and fetched at once: a new account's password goes to this run's
// memory and the secret store, a removed account's leaves the store.
bool Form1::applyAccounts(const QList<AccountEdit> &edited, QString *error) {
    if (edited == appliedAccounts())
        return true;
    const QList<AccountEntry> before = AccountsFile::load().accounts;
    QList<AccountEntry> entries;
    for (const AccountEdit &account : edited)
        entries.append(account.entry);
    if (!AccountsFile::save(entries, error))
        return false;
    if (!m_accounts)
        m_accounts = new BarAccounts(*WebBrowser1, *m_tree, this);
    for (const AccountEdit &account : edited)
        if (!account.password.isEmpty())
            m_accounts->remember(account.entry, account.password);
    for (const AccountEntry &entry : before)
        if (!entries.contains(entry))
            m_accounts->forget(entry);
    mnNewsGet_Click();
    return true;
}
