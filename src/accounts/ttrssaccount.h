#pragma once

#include "accounts/account.h"
#include "accounts/ttrssanswer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <functional>

class PageLoader;
struct FetchResult;

// An account on a Tiny Tiny RSS server, through its JSON API (POST <server>/api/) and the
// program's page loader, so its answers have the same time-outs and size limits as pages. The
// session id and the password are held in memory only. A session that the server has ended is
// logged into again once per call.
class TinyTinyRssAccount : public Account {
    Q_OBJECT
public:
    static constexpr int MaxParallel = 4;
    static constexpr qsizetype MarkBatch = 100; // articles per updateArticle call

    TinyTinyRssAccount(PageLoader &loader, const QUrl &server, const QString &user,
                       const QString &password, QObject *parent = nullptr);

    void fetch() override;
    void markRead(const QStringList &ids) override;
    void check() override;

private:
    using Done = std::function<void(const TtrssAnswer::Envelope &)>;
    struct Call {
        Call(const QJsonObject &request, const Done &then)
            : body(request)
            , done(then) {}
        QJsonObject body;
        Done done; // none for the login itself
        bool retried = false;
        QString session; // the session it was sent with
    };

    void send(const Call &call);
    void post(const Call &call);
    void logIn();
    void loggedIn(const TtrssAnswer::Envelope &answer);
    void answered(const FetchResult &result);
    void listed(quint64 round, const TtrssAnswer::Envelope &answer);
    void pump();
    void took(quint64 round, qsizetype index, const TtrssAnswer::Envelope &answer);
    void reportWhenDone();

    PageLoader &m_loader;
    QUrl m_api;
    QString m_user;
    QString m_password;
    QString m_session;
    bool m_loggingIn = false;
    QList<Call> m_waiting;           // for the session
    QHash<quint64, Call> m_inFlight; // by fetch id
    // The running fetch.
    quint64 m_round = 0;
    AccountContent m_content;
    qsizetype m_next = 0;
    qsizetype m_answered = 0;
    int m_running = 0;
};
