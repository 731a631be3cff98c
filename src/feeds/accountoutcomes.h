#pragma once

#include "accounts/accountset.h"
#include "feeds/sourcereading.h"

#include <QList>

// The accounts' part of a round as sources' outcomes: each feed of an account a category named
// by its title on the server, its server-side read headlines read and their read state the
// server's (SourceOutcome::keptElsewhere); an account that gave nothing a failed source named
// "user@host", with the reason, and one without its password a source of PasswordCategory whose
// reason names it. Read marks still waiting for the server are told with the
// account's categories.
namespace AccountOutcomes {

QList<SourceOutcome> of(const QList<AccountResult> &results);

// The category of the accounts whose password this run does not know: one for all of them,
// its tip naming each; the window asks for their passwords from there.
inline const QString PasswordCategory = QStringLiteral("パスワードが必要です");

// The name of an account's line among the sources and of its category when it fails.
QString accountName(const AccountEntry &entry);

// The categories an account's result gives: its feeds' titles, or its name when it failed.
QStringList categoryNames(const AccountResult &result);

} // namespace AccountOutcomes
