/*
 * Copies an account dialog's control pointers at construction, so tests reach the live widgets;
 * the dialog must outlive the probe.
 */
#pragma once

#include "dialogs/accountdialog.h"
#include "dialogs/statusline.h"

// The tests' view of the dialog that adds an account: its controls.
class AccountDialogProbe {
public:
    explicit AccountDialogProbe(AccountDialog &dialog)
        : server(dialog.m_server)
        , user(dialog.m_user)
        , password(dialog.m_password)
        , inClear(dialog.m_inClear)
        , notKept(dialog.m_notKept)
        , status(dialog.m_status)
        , tryLogin(dialog.m_try)
        , ok(dialog.m_ok) {}

    // Only the pointer is const, so a test can still change the widget.
    QLineEdit *const server;
    QLineEdit *const user;
    QLineEdit *const password;
    QLabel *const inClear;
    QLabel *const notKept;
    QLabel *const status;
    QPushButton *const tryLogin;
    QPushButton *const ok;
};
