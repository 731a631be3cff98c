/*
 * Talks to a Tiny Tiny RSS server's JSON API: it lists the feeds, gets their headlines a few at a
 * time, marks articles read and checks a login. Each request is a Call that passes through send,
 * which holds it back until a login has given a session, then post, which files it under the
 * loader's id. The loader's reply comes back through answered, which runs the Call's done. A fetch
 * goes from listed through pump and took to one fetched signal, and its round number makes late
 * answers of an earlier fetch harmless.
 */
#include "ttrssaccount.h"

#include "accounts/accountaddress.h"
#include "net/pageloader.h"

#include <QJsonDocument>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace {

// Eighteen digits always fit in the signed 64-bit number idValue makes, whose largest value has
// nineteen. Digits alone also mean that an id cannot break the comma-separated list markRead
// sends.
bool isArticleId(const QString &id) {
    if (id.isEmpty() || id.size() > 18)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The server's ids are numbers; one that is not is sent back as the server gave it.
QJsonValue idValue(const QString &id) {
    return isArticleId(id) ? QJsonValue(id.toLongLong()) : QJsonValue(id);
}

TtrssAnswer::Envelope failure(const Reason &why) {
    return {{}, {}, why};
}

} // namespace

TinyTinyRssAccount::TinyTinyRssAccount(PageLoader &loader, const QUrl &server, const QString &user,
                                       const QString &password, QObject *parent)
    : Account(parent)
    , m_loader(loader)
    , m_api(AccountAddress::below(server, u"api/"_s))
    , m_user(user)
    , m_password(password) {
    connect(&m_loader, &PageLoader::Fetched, this, &TinyTinyRssAccount::answered);
}

void TinyTinyRssAccount::fetch() {
    const quint64 round = ++m_round;
    m_content = {};
    m_next = m_answered = m_running = 0;
    send({{{u"op"_s, u"getFeeds"_s}, {u"cat_id"_s, -3}},
          [this, round](const TtrssAnswer::Envelope &answer) { listed(round, answer); }});
}

// Each id given comes back in a marked signal, with its batch or among the refused. An empty list
// sends nothing and signals nothing.
void TinyTinyRssAccount::markRead(const QStringList &ids) {
    QStringList batch;
    QStringList refused;
    const auto flush = [this, &batch] {
        if (batch.isEmpty())
            return;
        const QJsonObject body{{u"op"_s, u"updateArticle"_s},
                               {u"article_ids"_s, batch.join(u',')},
                               {u"mode"_s, 0},
                               {u"field"_s, 2}};
        // The batch is captured by value: the shared one is cleared just below, long before the
        // answer comes.
        send({body, [this, batch](const TtrssAnswer::Envelope &answer) {
                  Q_EMIT marked(batch, answer.failure);
              }});
        batch.clear();
    };
    for (const QString &id : ids) {
        if (!isArticleId(id)) {
            refused.append(id);
            continue;
        }
        batch.append(id);
        if (batch.size() == MarkBatch)
            flush();
    }
    // The last batch is usually not full, so the loop has not sent it.
    flush();
    if (!refused.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, refused] { Q_EMIT marked(refused, {Reason::NotArticleId}); },
            Qt::QueuedConnection);
}

void TinyTinyRssAccount::check() {
    send({{{u"op"_s, u"getFeeds"_s}, {u"cat_id"_s, -3}},
          [this](const TtrssAnswer::Envelope &answer) {
              Reason error = answer.failure;
              // Reading the feeds can itself set the error, so it is tested again before the count
              // is reported.
              const qsizetype count =
                  error.isEmpty() ? TtrssAnswer::feeds(answer.content, &error).size() : 0;
              Q_EMIT checked(error, error.isEmpty() ? count : 0);
          }});
}

void TinyTinyRssAccount::send(const Call &call) {
    if (m_session.isEmpty()) {
        m_waiting.append(call);
        logIn();
        return;
    }
    post(call);
}

void TinyTinyRssAccount::post(const Call &call) {
    QJsonObject body = call.body;
    // A Call without done is the login itself, which has no session to send yet.
    if (call.done)
        body.insert(u"sid"_s, m_session);
    Call sent = call;
    // Noted so that answered can tell whether an expired session is still the current one.
    sent.session = m_session;
    const quint64 id = m_loader.post(m_api.toString(), "application/json",
                                     QJsonDocument(body).toJson(QJsonDocument::Compact));
    m_inFlight.insert(id, sent);
}

void TinyTinyRssAccount::logIn() {
    if (m_loggingIn)
        return;
    m_loggingIn = true;
    post({{{u"op"_s, u"login"_s}, {u"user"_s, m_user}, {u"password"_s, m_password}}, {}});
}

void TinyTinyRssAccount::loggedIn(const TtrssAnswer::Envelope &answer) {
    m_loggingIn = false;
    TtrssAnswer::Envelope outcome = answer;
    if (!outcome.failed()) {
        m_session = TtrssAnswer::sessionId(answer.content);
        if (m_session.isEmpty())
            outcome = failure({Reason::NoSession});
    }
    // The list is emptied before any Call runs, so that one queued by a done waits for the next
    // login instead of changing the list being walked.
    const QList<Call> waiting = std::exchange(m_waiting, {});
    for (const Call &call : waiting) {
        if (outcome.failed())
            call.done(outcome);
        else
            post(call);
    }
}

void TinyTinyRssAccount::answered(const FetchResult &result) {
    const auto found = m_inFlight.constFind(result.id);
    if (found == m_inFlight.cend())
        return;
    Call call = *found;
    // Taken out before done runs, since done may send again and so change the table.
    m_inFlight.erase(found);
    const TtrssAnswer::Envelope answer =
        result.error.isEmpty() ? TtrssAnswer::read(result.bytes) : failure(result.error);
    if (!answer.failed())
        Q_EMIT reached();
    if (!call.done) {
        loggedIn(answer);
        return;
    }
    // The server forgets sessions (a time-out, a restart, a purge): log in once more and ask
    // again, but only once, so that a server that never keeps a session cannot loop.
    if (answer.sessionExpired() && !call.retried) {
        // Calls running side by side can all find the same session expired. The first clears it
        // and starts a login; a later one must not throw away the new session that login gave.
        if (call.session == m_session)
            m_session.clear();
        call.retried = true;
        send(call);
        return;
    }
    call.done(answer);
}

void TinyTinyRssAccount::listed(quint64 round, const TtrssAnswer::Envelope &answer) {
    if (round != m_round)
        return;
    Reason error = answer.failure;
    if (error.isEmpty())
        m_content.feeds = TtrssAnswer::feeds(answer.content, &error);
    if (!error.isEmpty()) {
        m_content = {error, {}};
        Q_EMIT fetched(m_content);
        return;
    }
    // Feeds past the limit stay in the list with a failure, but are never asked for headlines.
    for (qsizetype i = MaxFeeds; i < m_content.feeds.size(); ++i)
        m_content.feeds[i].failure = {Reason::TooManyFeeds, MaxFeeds};
    pump();
    reportWhenDone();
}

void TinyTinyRssAccount::pump() {
    const quint64 round = m_round;
    const qsizetype count = std::min(m_content.feeds.size(), MaxFeeds);
    // Fills the free places: with MaxParallel requests running nothing is sent, and each answer
    // frees one place for the next feed.
    for (; m_running < MaxParallel && m_next < count; ++m_next, ++m_running) {
        const qsizetype index = m_next;
        const QJsonObject body{{u"op"_s, u"getHeadlines"_s},
                               {u"feed_id"_s, idValue(m_content.feeds.at(index).id)},
                               {u"limit"_s, MaxHeadlinesPerFeed},
                               {u"view_mode"_s, u"all_articles"_s},
                               {u"show_excerpt"_s, false},
                               {u"show_content"_s, false},
                               {u"include_attachments"_s, false}};
        send({body, [this, round, index](const TtrssAnswer::Envelope &answer) {
                  took(round, index, answer);
              }});
    }
}

void TinyTinyRssAccount::took(quint64 round, qsizetype index, const TtrssAnswer::Envelope &answer) {
    if (round != m_round)
        return;
    // Touched only after the round check, since fetch has set the counters back to zero for the
    // new round.
    --m_running;
    // A feed that failed counts as answered too, so that it cannot hold back the report.
    ++m_answered;
    AccountFeed &feed = m_content.feeds[index];
    feed.failure = answer.failure;
    if (!feed.failed())
        feed.headlines = TtrssAnswer::headlines(answer.content, MaxHeadlinesPerFeed, &feed.failure,
                                                &feed.moreHeadlines);
    pump();
    reportWhenDone();
}

void TinyTinyRssAccount::reportWhenDone() {
    // Without feeds this is 0 < 0, so an empty list is reported at once.
    if (m_answered < std::min(m_content.feeds.size(), MaxFeeds))
        return;
    Q_EMIT fetched(m_content);
}
