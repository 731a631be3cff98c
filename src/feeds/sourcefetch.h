#pragma once

#include "feeds/sourcereading.h"
#include "net/pageloader.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

class AccountSet;

// Fetches every source of a list through the page loader, a few at a time, and reports once
// when each has answered or failed, with the outcomes in the list's order. Each source's ETag
// and Last-Modified are kept for the run and sent with its next fetch; a 304 gives that
// source's last outcome again.
class SourceFetch : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxParallel = 4;

    explicit SourceFetch(PageLoader &loader, QObject *parent = nullptr);
    ~SourceFetch() override;

    // Starts a round over these sources. A round still running is dropped: its answers that
    // arrive later are not reported, and its fetches still count against MaxParallel.
    void start(const QList<FeedSource> &sources);
    bool isRunning() const { return m_answered < m_outcomes.size() || m_accountsRunning; }
    // Drops the running round, if any, as a new round would; nothing more is reported for it.
    void cancel();
    // From the next round on, these accounts' feeds follow the sources' outcomes (none: no
    // accounts).
    void setAccounts(AccountSet *accounts);

Q_SIGNALS:
    void finished(const QList<SourceOutcome> &outcomes);

private:
    struct Remembered {
        QByteArray etag;
        QByteArray lastModified;
        QList<CutCategory> categories;
        bool isFeed = false;
        QString feedTitle;
    };
    struct Pending {
        quint64 round = 0;
        qsizetype index = 0;
    };

    void pump();
    void take(const FetchResult &result);
    void readNext();
    void reportLater();
    SourceOutcome outcomeOf(const FeedSource &source, const FetchResult &result);
    void remember(const QString &url, const FetchResult &result, const SourceOutcome &outcome);

    PageLoader &m_loader;
    QList<SourceOutcome> m_outcomes; // of the current round
    qsizetype m_next = 0;            // the next source of the round to start
    qsizetype m_answered = 0;
    quint64 m_round = 0;
    QHash<quint64, Pending> m_pending;       // by fetch id, of every round
    QHash<QString, Remembered> m_remembered; // by address
    struct Unread {
        FetchResult result;
        qsizetype index = 0;
    };
    QList<Unread> m_unread; // answers of the current round not read yet, in arrival order
    QTimer m_reader;
    // The accounts' part of the round.
    void accountsFetched(const QList<SourceOutcome> &outcomes);
    AccountSet *m_accounts = nullptr;
    bool m_accountsRunning = false;
    QList<SourceOutcome> m_accountOutcomes;
};
