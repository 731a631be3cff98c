#pragma once

#include "net/reason.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One article of an account's feed, as the server holds it.
struct AccountHeadline {
    // The server's own id of the article, for marking it read there; empty when the server gave
    // none that is usable (the headline is still shown, and marked read here only).
    QString id;
    QString title; // plain text on one line, never empty
    // An absolute http or https address, or empty when the article has none the program can
    // open (the headline is still shown).
    QString url;
    bool read = false; // read on the server, by this or any other client
    bool operator==(const AccountHeadline &) const = default;
};

// One feed of an account with its recent articles, newest first.
struct AccountFeed {
    QString id;
    QString title; // the feed's title on the server
    // The feed's site (the server's site_url, where it gives one): what a headline without an
    // article of its own opens. Empty when unknown.
    QString siteUrl;
    QList<AccountHeadline> headlines;
    bool moreHeadlines = false; // the server gave more than are held
    Reason failure;             // why this feed's articles could not be had; empty when they came
    bool failed() const { return !failure.isEmpty(); }
};

struct AccountContent {
    Reason failure; // why the account gave nothing at all (login refused, server down, ...)
    QList<AccountFeed> feeds;
    bool failed() const { return !failure.isEmpty(); }
};

// An aggregator account: a server that holds the user's feeds and what the user has read, for
// every client alike. One implementation per protocol; the rest of the program knows only this.
// Each request reports exactly once, later (never from inside the call), through its signal.
class Account : public QObject {
    Q_OBJECT
public:
    // Only the newest articles of a feed are held: a ticker shows recent news.
    static constexpr qsizetype MaxHeadlinesPerFeed = 200;
    // Feeds past this many are listed as failed, not fetched: one account must not hold a
    // whole refresh round for ever.
    static constexpr qsizetype MaxFeeds = 1000;

    using QObject::QObject;

    // Fetches every feed with its newest articles, read and unread. A fetch still running is
    // dropped: only the last one reports.
    virtual void fetch() = 0;
    // Marks these articles read on the server.
    virtual void markRead(const QStringList &ids) = 0;
    // Tries the login and counts the account's feeds.
    virtual void check() = 0;

Q_SIGNALS:
    void fetched(const AccountContent &content);
    // Reports a part of a markRead() call (large ones go in parts): ids that failed keep their
    // failure, so that the caller can keep them for later.
    void marked(const QStringList &ids, const Reason &failure);
    void checked(const Reason &failure, qsizetype feedCount);
    // A call to the server worked, whichever it was: the server can be reached again.
    void reached();
};
