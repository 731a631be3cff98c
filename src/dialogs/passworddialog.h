#pragma once

#include "accounts/accountsfile.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the password of an account whose password this run does not know: "user@host のパス
// ワード:", a hidden field, OK and Cancel. It never blocks: the bar scrolls on while it is open,
// and it deletes itself once closed. OK reports the password through given; Cancel leaves the
// account without one.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(const AccountEntry &entry, QWidget *parent = nullptr);

    const AccountEntry &entry() const { return m_entry; }

Q_SIGNALS:
    void given(const AccountEntry &entry, const QString &password);

private:
    friend class PasswordDialogProbe; // the tests' view of the controls

    void done(int result) override;

    AccountEntry m_entry;
    QLineEdit *m_password;
    QPushButton *m_ok;
};
