#pragma once

#include "accounts/accountedit.h"
#include "net/pageloader.h"

#include <QDialog>
#include <functional>
#include <memory>

class Account;
class QLabel;
class QLineEdit;
class QPushButton;
class SecretStore;
class StatusLine;

// "アカウント追加..": the server address, user name and password of a Tiny Tiny RSS account,
// with a button that tries the login and says in one line whether it worked and how many feeds
// the account has. An address the user typed with "http://" is said in one line to carry the
// password in clear. Where no secret store answers, a line says that the password is not kept
// and is asked for once a run.
class AccountDialog : public QDialog {
    Q_OBJECT
public:
    using StoreMaker = std::function<std::unique_ptr<SecretStore>()>;

    explicit AccountDialog(QWidget *parent = nullptr);
    ~AccountDialog() override;

    // The secret store the dialog asks whether it is there; the desktop's unless replaced
    // (tests). None: nothing is asked.
    static void setStoreMaker(StoreMaker make);

    // What was typed, once the dialog was accepted.
    AccountEdit account() const;

private:
    friend class AccountDialogProbe; // the tests' view of the controls

    void edited();
    void tryLogin();
    void tried(const Reason &failure, qsizetype feeds);
    void askStore();

    QLineEdit *m_server;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLabel *m_inClear;
    QLabel *m_notKept;    // no secret store: the password is asked for once a run
    StatusLine *m_status; // the login try's answer
    QPushButton *m_try;
    QPushButton *m_ok;
    PageLoader m_loader;
    std::unique_ptr<Account> m_check;
    std::unique_ptr<SecretStore> m_store;
};
