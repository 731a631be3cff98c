/*
 * Plays a feed server inside the test process: each request's JSON body is recorded, then answered
 * from the feeds the test set up. A canned answer for the op wins over everything else; after
 * that, login hands out a session id that every other op must send back. Marking an article
 * changes the same feeds that later listings and the test itself read, so a test can check what
 * reached the server.
 */
#pragma once

#include "support/scriptedserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

// Tiny Tiny RSS's JSON API as a script on a ScriptedServer: one user, sessions, feeds with
// articles, and answers that a test can replace per call.
class FakeTtrss {
public:
    struct Article {
        qint64 id = 0;
        QString title;
        QString link;
        bool unread = true;
    };
    struct Feed {
        qint64 id = 0;
        QString title;
        QList<Article> articles;
        QString siteUrl = {}; // given as site_url when set (not every server version does)
    };

    QString user = u"admin"_s;
    QString password = u"secret"_s;
    bool apiEnabled = true;
    QList<Feed> feeds;
    // An entry answers every call of its op until the test removes it.
    QHash<QString, QByteArray> replaced;   // by op: the whole HTTP answer
    bool forgetSessionsAfterFeeds = false; // once: the server ends every session mid-round
    bool neverKeepSessions = false;
    QList<QJsonObject> calls;

    // The handler keeps a pointer to this object, so the fake must stay at its address and outlive
    // the server's last request.
    explicit FakeTtrss(ScriptedServer &server) {
        server.answerBy([this](const QByteArray &request) { return respond(request); });
    }

    qsizetype count(const QString &op) const {
        return std::count_if(calls.begin(), calls.end(),
                             [&op](const QJsonObject &c) { return c.value(u"op"_s) == op; });
    }

    static QByteArray envelope(int status, const QJsonValue &content) {
        const QJsonObject object{{u"seq"_s, 0}, {u"status"_s, status}, {u"content"_s, content}};
        return httpAnswer("200 OK", QJsonDocument(object).toJson(QJsonDocument::Compact),
                          "Content-Type: text/json\r\n");
    }
    // Failures of the API still travel as HTTP 200; only status 1 and the code in the content tell
    // them apart.
    static QByteArray error(const QString &code) {
        return envelope(1, QJsonObject{{u"error"_s, code}});
    }

private:
    QByteArray respond(const QByteArray &request) {
        const QJsonObject call =
            QJsonDocument::fromJson(request.mid(request.indexOf("\r\n\r\n") + 4)).object();
        // Recorded before any check, so count() includes calls that are refused or get a canned
        // answer.
        calls.append(call);
        const QString op = call.value(u"op"_s).toString();
        // Comes before the login, so a canned login answer opens no session here.
        if (replaced.contains(op))
            return replaced.value(op);
        if (op == u"login")
            return logIn(call);
        if (!m_sessions.contains(call.value(u"sid"_s).toString()))
            return error(u"NOT_LOGGED_IN"_s);
        if (op == u"getFeeds")
            return listFeeds();
        if (op == u"getHeadlines")
            return headlines(call);
        if (op == u"updateArticle")
            return update(call);
        return error(u"UNKNOWN_METHOD"_s);
    }

    QByteArray logIn(const QJsonObject &call) {
        if (call.value(u"user"_s) != user || call.value(u"password"_s) != password)
            return error(u"LOGIN_ERROR"_s);
        if (!apiEnabled)
            return error(u"API_DISABLED"_s);
        // Numbers are not reused: after sid1 is forgotten the next login gets sid2, and sid1 stays
        // refused.
        const QString sid = u"sid%1"_s.arg(++m_lastSession);
        if (!neverKeepSessions)
            m_sessions.insert(sid);
        return envelope(0, QJsonObject{{u"session_id"_s, sid}, {u"api_level"_s, 15}});
    }

    QByteArray listFeeds() {
        QJsonArray list;
        for (const Feed &feed : feeds) {
            QJsonObject entry{{u"id"_s, feed.id}, {u"title"_s, feed.title}, {u"unread"_s, 0}};
            if (!feed.siteUrl.isEmpty())
                entry.insert(u"site_url"_s, feed.siteUrl);
            list.append(entry);
        }
        // This list still goes out whole; the next call with the old id gets NOT_LOGGED_IN.
        // Clearing the flag lets the session of a new login last.
        if (forgetSessionsAfterFeeds) {
            forgetSessionsAfterFeeds = false;
            m_sessions.clear();
        }
        return envelope(0, list);
    }

    QByteArray headlines(const QJsonObject &call) {
        QJsonArray list;
        for (const Feed &feed : feeds) {
            // An unknown feed id gives an empty list, not an error.
            if (feed.id != call.value(u"feed_id"_s).toInteger())
                continue;
            for (const Article &a : feed.articles)
                list.append(QJsonObject{{u"id"_s, a.id},
                                        {u"title"_s, a.title},
                                        {u"link"_s, a.link},
                                        {u"unread"_s, a.unread},
                                        {u"feed_id"_s, QString::number(feed.id)}});
        }
        return envelope(0, list);
    }

    QByteArray update(const QJsonObject &call) {
        const QStringList ids = call.value(u"article_ids"_s).toString().split(u',');
        int updated = 0;
        // With "31,32" both articles change, in whichever feed they are. Mode 0 marks them read,
        // any other number unread, and a match counts as updated even if it already read so.
        for (Feed &feed : feeds)
            for (Article &a : feed.articles)
                if (ids.contains(QString::number(a.id)) && call.value(u"field"_s) == 2) {
                    a.unread = call.value(u"mode"_s).toInt() != 0;
                    ++updated;
                }
        return envelope(0, QJsonObject{{u"status"_s, u"OK"_s}, {u"updated"_s, updated}});
    }

    QSet<QString> m_sessions;
    int m_lastSession = 0;
};
