#include "sourcechoice.h"

#include "accounts/accountsfile.h"
#include "feeds/sourceslist.h"

SourceChoice SourceChoice::read(const QStringList &addresses) {
    SourceChoice choice;
    if (!addresses.isEmpty()) {
        for (const QString &address : addresses)
            choice.sources.append({QString(), address});
        choice.kind = Kind::Sources;
        return choice;
    }
    const SourcesList::Configured configured = SourcesList::read();
    choice.sources = configured.sources;
    choice.sourcesError = configured.error;
    const AccountsFile::Content accounts = AccountsFile::read();
    choice.withAccounts = !accounts.accounts.isEmpty();
    choice.accountsError = accounts.error;
    choice.accountsWhole = accounts.whole;
    const bool unreadable = !configured.error.isEmpty() || !accounts.whole;
    if (!choice.sources.isEmpty() || choice.withAccounts)
        choice.kind = Kind::Sources;
    else
        choice.kind = unreadable ? Kind::Unreadable : Kind::Portal;
    return choice;
}
