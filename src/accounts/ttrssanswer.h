#pragma once

#include "accounts/account.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

// The answers of Tiny Tiny RSS's JSON API, read as pure functions of their bytes. Every answer
// is an envelope {"seq": n, "status": 0 or 1, "content": ...}; status 1 carries
// {"error": "CODE"}.
namespace TtrssAnswer {

struct Envelope {
    QJsonValue content;
    QString errorCode; // the server's code when status is 1 ("LOGIN_ERROR", "NOT_LOGGED_IN", ...)
    Reason failure;    // empty when the call worked
    bool failed() const { return !failure.isEmpty(); }
    bool sessionExpired() const { return errorCode == u"NOT_LOGGED_IN"; }
};

Envelope read(const QByteArray &bytes);

// The reason for a server's error code.
Reason reasonFor(const QString &errorCode);

// The session id of a login answer; empty when there is none.
QString sessionId(const QJsonValue &content);

// The feeds of a getFeeds answer, in the server's order, without their headlines, each with its
// site where the server names one (site_url; not every version does). Entries that are no feed
// (no id) are skipped; a content that is no list is an error.
QList<AccountFeed> feeds(const QJsonValue &content, Reason *error);

// The first `max` articles of a getHeadlines answer; `more` (when given) says whether there were
// more. An article without a usable id is kept with an empty one.
QList<AccountHeadline> headlines(const QJsonValue &content, qsizetype max, Reason *error,
                                 bool *more = nullptr);

// A title for the bar: the server writes titles with character references, so they are decoded;
// then the headline rule (HeadlineText::cleanTitle) makes it one line. Links are cleaned by
// HeadlineText::cleanLink, as feeds' links are.
QString plainTitle(const QString &text);

} // namespace TtrssAnswer
