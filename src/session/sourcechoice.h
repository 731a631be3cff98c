#pragma once

#include "feeds/opmlsources.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a round fetches, chosen in one place for the bar and the listing: the portal page alone
// (no sources file, no accounts), the sources and the accounts (an account is a source: with
// accounts and no sources file, the accounts alone), or nothing, when a list that could not be
// read leaves no source at all (that is no reason to show the portal instead).
struct SourceChoice {
    enum class Kind { Portal, Sources, Unreadable };

    Kind kind = Kind::Portal;
    QList<FeedSource> sources; // of the sources file, or the addresses given
    bool withAccounts = false;
    QString sourcesError;      // why the sources file was not read whole; empty when it was
    QString accountsError;     // why some or all of the accounts file could not be used
    bool accountsWhole = true; // false: the accounts file could not be read as a whole

    // The files read anew (read only: the round's own reading keeps a file that cannot be used
    // aside), so that a list edited by hand counts from the next fetch. Addresses given (the
    // command line's) are fetched alone, without the files.
    static SourceChoice read(const QStringList &addresses = {});
};
