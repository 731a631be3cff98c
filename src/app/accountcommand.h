#pragma once

#include <QString>

class SecretStore;

// `moriwa --add-account SERVER USER` and `moriwa --remove-account SERVER USER`, for scripts and
// a first set-up over ssh. Need a QCoreApplication and no display.
namespace AccountCommand {

struct Done {
    int status = 0; // 0 when it worked, 1 otherwise
    QString out;
    QString err; // the reason, one line
};

// Tries the login with the password (read by the caller from standard input, never from an
// argument or the environment), then keeps the password in the store and the account in the
// accounts file. Refused before the password is sent when the account is there already (the
// same user on the same server, however typed) or the accounts file cannot be read whole or
// written. Over http a line of err says that the password travels unencrypted.
Done add(const QString &server, const QString &user, const QString &password, SecretStore &store);

// Removes the account (its address typed any way) from the accounts file and its password from
// the store. Its read marks that still wait for the server stay, for the account added again.
Done remove(const QString &server, const QString &user, SecretStore &store);

// One line of standard input without its line end, at most 4 KiB; a password never comes from
// anywhere else.
QString passwordFromStandardInput();

} // namespace AccountCommand
