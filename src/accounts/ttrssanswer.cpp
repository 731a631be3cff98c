#include "ttrssanswer.h"

#include "text/characterreferences.h"
#include "text/headlinetext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace TtrssAnswer {

using HeadlineText::MaxTitleLength;

namespace {

// JSON numbers and strings of digits both occur as ids across the server's versions.
QString idText(const QJsonValue &value) {
    // A number that is not whole, such as 12.5, becomes "-1", which isValidId then refuses; a
    // string that is not all digits gives an empty id, refused likewise.
    if (value.isDouble())
        return QString::number(value.toInteger(-1));
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {};
    return text;
}

// Ids are positive numbers; anything else names no article the server could mark.
bool isValidId(const QString &id) {
    return !id.isEmpty() && !id.startsWith(u'-');
}

// The length must be at least 1, because the last character kept is looked at.
QString cut(const QString &text, qsizetype length) {
    if (text.size() <= length)
        return text;
    // Never between the halves of a surrogate pair.
    return text.left(text.at(length - 1).isHighSurrogate() ? length - 1 : length);
}

} // namespace

Envelope read(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || !object.contains(u"status"_s))
        return {{}, {}, {Reason::NotTtrss}};
    const QJsonValue content = object.value(u"content"_s);
    if (object.value(u"status"_s).toInt(-1) == 0)
        return {content, {}, {}};
    const QString code = content.toObject().value(u"error"_s).toString().left(64);
    return {content, code, reasonFor(code)};
}

Reason reasonFor(const QString &errorCode) {
    if (errorCode == u"LOGIN_ERROR")
        return {Reason::LoginRefused};
    if (errorCode == u"API_DISABLED")
        return {Reason::ApiDisabled};
    if (errorCode == u"NOT_LOGGED_IN")
        return {Reason::SessionEnded};
    if (errorCode.isEmpty())
        return {Reason::ServerError};
    return {Reason::ServerReported, 0, 0, errorCode};
}

QString sessionId(const QJsonValue &content) {
    const QString id = content.toObject().value(u"session_id"_s).toString();
    // An overlong id counts as none, and the login then fails for want of a session.
    return id.size() > 1024 ? QString() : id;
}

QList<AccountFeed> feeds(const QJsonValue &content, Reason *error) {
    if (!content.isArray()) {
        *error = {Reason::FeedListNotList};
        return {};
    }
    QList<AccountFeed> list;
    for (const QJsonValue &entry : content.toArray()) {
        const QJsonObject object = entry.toObject();
        AccountFeed feed;
        feed.id = idText(object.value(u"id"_s));
        if (!isValidId(feed.id))
            continue;
        feed.title = plainTitle(object.value(u"title"_s).toString());
        if (feed.title.isEmpty())
            feed.title = HeadlineText::cleanLink(object.value(u"feed_url"_s).toString());
        if (feed.title.isEmpty())
            feed.title = QStringLiteral("#") + feed.id;
        feed.siteUrl = HeadlineText::cleanLink(object.value(u"site_url"_s).toString());
        list.append(feed);
    }
    return list;
}

QList<AccountHeadline> headlines(const QJsonValue &content, qsizetype max, Reason *error,
                                 bool *more) {
    if (!content.isArray()) {
        *error = {Reason::ArticleListNotList};
        return {};
    }
    QList<AccountHeadline> list;
    const QJsonArray entries = content.toArray();
    if (more)
        *more = entries.size() > max;
    for (const QJsonValue &entry : entries) {
        if (list.size() >= max)
            break;
        const QJsonObject object = entry.toObject();
        AccountHeadline headline;
        // An article the server cannot be told about is still the user's to read.
        headline.id = idText(object.value(u"id"_s));
        if (!isValidId(headline.id))
            headline.id.clear();
        headline.url = HeadlineText::cleanLink(object.value(u"link"_s).toString());
        headline.title = plainTitle(object.value(u"title"_s).toString());
        // A headline needs words to scroll; the address or the id stand in for a missing title.
        if (headline.title.isEmpty() && !headline.url.isEmpty())
            headline.title = cut(headline.url, MaxTitleLength);
        else if (headline.title.isEmpty())
            headline.title = headline.id.isEmpty() ? QStringLiteral("（無題）")
                                                   : QStringLiteral("#") + headline.id;
        headline.read = !object.value(u"unread"_s).toBool(true);
        list.append(headline);
    }
    return list;
}

QString plainTitle(const QString &text) {
    return HeadlineText::cleanTitle(CharacterReferences::decoded(cut(text, 4 * MaxTitleLength)));
}

} // namespace TtrssAnswer
