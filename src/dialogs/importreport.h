#pragma once

#include "feeds/sourceentry.h"

#include <QList>
#include <QString>

// What an import of an OPML file did, for its one message: how many sources were added (and how
// many of them through a site's page), and each outline not added with its reason.
class ImportReport {
public:
    enum class Cause {
        NoAddress,    // neither a feed's address nor a site's
        NotReachable, // the site's address gave no answer
        NotAFeed,     // the site answered, and declares no feed
        Listed,       // the list has the source already
        NotWeb,       // an address the program cannot fetch (not http or https)
        ListFull,     // past the list's MaxEntries
    };

    void added(bool throughSite);
    // `detail` says more of the reason (the loader's, shown as the tree shows it).
    void skipped(const SourceEntry &entry, Cause reason, const QString &detail = {});
    // Why the file was not read whole; shown after the counts.
    void setShortfall(const QString &reason) { m_shortfall = reason; }

    int addedCount() const { return m_added; }
    int skippedCount() const { return static_cast<int>(m_skips.size()); }

    // "3 件のソースを追加しました（サイトから見つけたもの 1 件）" and "2 件を追加しませんでした".
    QString text() const;
    // A line for each outline not added: its folders and name, its address, its reason.
    QString details() const;

    static QString reasonText(Cause reason);

private:
    struct Skip {
        SourceEntry entry;
        Cause reason;
        QString detail;
    };

    int m_added = 0;
    int m_throughSite = 0;
    QList<Skip> m_skips;
    QString m_shortfall;
};
