#pragma once

#include "accounts/accountset.h"
#include "accounts/secretstore.h"

#include <QObject>

class PageLoader;
class QWidget;

// The bar's accounts: the desktop's secret store, the password asked in a dialog once a run
// where the store has none, and every opened headline of an account marked read on its server.
class BarAccounts : public QObject {
    Q_OBJECT
public:
    BarAccounts(PageLoader &loader, QWidget *window);
    ~BarAccounts() override;

    AccountSet &set() { return m_set; }

private:
    std::optional<QString> askPassword(const AccountEntry &entry);

    QWidget *m_window;
    KeychainSecretStore m_store;
    AccountSet m_set;
};
