#pragma once

#include "accounts/accountsfile.h"

#include <QList>
#include <QString>

// An account as the settings dialog edits it: one already set up (no password), or one added in
// this dialog with the password typed, which the bar keeps in the secret store when the edits
// come into force. The password lives in memory only.
struct AccountEdit {
    AccountEntry entry;
    QString password;
    bool operator==(const AccountEdit &) const = default;
};
