/*
 * Turns the body of a JSON Feed into a FeedContent. The body's shape is looked at first, and its
 * version, closing and depth decide whether QJsonDocument parses it at all. A parsed document goes
 * through contentOf, which hands its items one by one to an ItemReading; that resolves links
 * against the base shared by the whole feed and yields a headline or nothing. A body refused at
 * any check gives an error and no items, while odd or missing members inside a parsed one just
 * read as empty.
 */
#include "jsonfeedreader.h"

#include "feeds/feeddates.h"
#include "feeds/feedlinks.h"
#include "feeds/feedtext.h"
#include "feeds/jsonshape.h"
#include "feeds/untitledheadline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariant>
#include <initializer_list>
#include <optional>

namespace JsonFeedReader {
namespace {

// The part of an HTML content that is turned into text: well beyond a tooltip or a headline,
// small enough that a hostile feed's one long member costs little.
constexpr qsizetype MaxCollected = 64 * 1024;

FeedContent failed(const Reason &error) {
    FeedContent content;
    content.error = error;
    return content;
}

// The first text that is not empty, or an empty one when none is. Each candidate is worked out
// before the call, so a later one is computed even when an earlier one wins.
QString firstOf(std::initializer_list<QString> texts) {
    for (const QString &text : texts) {
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// A member's text; a member of another type is no text.
QString textOf(const QJsonObject &object, QLatin1StringView key) {
    return object.value(key).toString();
}

// The cut comes before the folding, so an overlong member costs no more than MaxCollected
// characters of it. The view looks into the temporary string of textOf, which lives only to the
// end of this statement.
QString plainOf(const QJsonObject &object, QLatin1StringView key) {
    return FeedText::folded(QStringView(textOf(object, key)).left(MaxCollected));
}

// Tags go before the folding, because fromHtml leaves a blank for each breaking tag:
// "<p>a</p><p>b</p>" becomes " a  b " and then folds to "a b".
QString plainOfHtml(const QJsonObject &object, QLatin1StringView key) {
    return FeedText::folded(
        FeedText::fromHtml(QStringView(textOf(object, key)).left(MaxCollected)));
}

// JSON Feed's ids are strings; some feeds write numbers.
QString idOf(const QJsonObject &item) {
    const QJsonValue id = item.value(QLatin1StringView("id"));
    if (id.isDouble())
        return id.toVariant().toString(); // 42 as "42", 4.5 as "4.5"
    return FeedText::folded(id.toString());
}

class ItemReading {
public:
    explicit ItemReading(const QUrl &base)
        : m_base(base) {}

    // The item as a headline; nullopt for one with no text and no link.
    std::optional<FeedItem> read(const QJsonObject &item) const {
        FeedItem read;
        read.title = plainOf(item, QLatin1StringView("title"));
        read.link = linkOf(item);
        const QString summary = plainOf(item, QLatin1StringView("summary"));
        // Plain content wins over HTML content. It is kept apart from the summary since an
        // untitled item's headline is made from both.
        const QString content = firstOf({plainOf(item, QLatin1StringView("content_text")),
                                         plainOfHtml(item, QLatin1StringView("content_html"))});
        read.summary = FeedReader::summarised(firstOf({summary, content}));
        read.published = FeedDates::parsed(textOf(item, QLatin1StringView("date_published")));
        // The date of change stands in only when the publishing date is missing or unreadable;
        // with neither, the date stays invalid.
        if (!read.published.isValid())
            read.published = FeedDates::parsed(textOf(item, QLatin1StringView("date_modified")));
        if (read.title.isEmpty()) {
            // Folded again: a link as a person reads it may be long, and may hold blanks.
            read.title = FeedText::folded(UntitledHeadline::of(summary, content, {}, read.link));
            if (read.title.isEmpty())
                return std::nullopt;
            // Set only for an item without a title of its own; otherwise the key stays empty and
            // the title is the key.
            read.readKey = read.link.isEmpty() ? idOf(item) : read.link;
        }
        return read;
    }

private:
    // The external address is used only when the item's own is missing or cannot be opened.
    QString linkOf(const QJsonObject &item) const {
        const QString url = FeedLinks::openable(m_base, textOf(item, QLatin1StringView("url")));
        return !url.isEmpty()
                   ? url
                   : FeedLinks::openable(m_base, textOf(item, QLatin1StringView("external_url")));
    }

    QUrl m_base;
};

FeedContent contentOf(const QJsonObject &feed, const QUrl &base) {
    FeedContent content;
    content.title = plainOf(feed, QLatin1StringView("title"));
    content.siteLink = FeedLinks::openable(base, textOf(feed, QLatin1StringView("home_page_url")));
    const ItemReading reading(base);
    const QJsonArray items = feed.value(QLatin1StringView("items")).toArray();
    for (const QJsonValue &value : items) {
        // Tested before the item is read, so exactly MaxItems items leave moreItems false. Items
        // without text do not count towards the limit.
        if (content.items.size() >= FeedReader::MaxItems) {
            content.moreItems = true;
            break;
        }
        // An element that is no object reads as an empty one, so it is counted as without text.
        if (std::optional<FeedItem> item = reading.read(value.toObject()))
            content.items.append(std::move(*item));
        else
            ++content.withoutText;
    }
    return content;
}

} // namespace

Claim claimOf(const QString &version) {
    static const QStringList prefixes{QStringLiteral("https://jsonfeed.org/version/"),
                                      QStringLiteral("http://jsonfeed.org/version/")};
    for (const QString &prefix : prefixes) {
        if (!version.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        QStringView number = QStringView(version).sliced(prefix.size());
        if (number.endsWith(u'/'))
            number.chop(1);
        // "1", "1/" and "1.1" are known; "2" and "10" are not, as the dot is part of the test.
        return number == u"1" || number.startsWith(u"1.") ? Claim::Known : Claim::Unknown;
    }
    return Claim::None;
}

FeedContent read(const QByteArray &body, const QByteArray &contentLocation, const QUrl &finalUrl) {
    const JsonShape::Shape shape = JsonShape::of(body);
    const Claim claim = claimOf(shape.version);
    // The claim is judged first, so a body that names no version is reported as that even when it
    // is also cut short or malformed.
    if (claim == Claim::None)
        return failed({Reason::JsonWithoutVersion});
    if (claim == Claim::Unknown)
        return failed({Reason::JsonVersionUnknown, 0, 0, shape.version.left(64)});
    if (!shape.closed)
        return failed({Reason::JsonBreaksOff, body.size()});
    // Nesting of exactly MaxDepth still passes.
    if (shape.depth > MaxDepth)
        return failed({Reason::JsonTooDeep, MaxDepth});
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return failed({Reason::MalformedJson, error.offset, 0, error.errorString()});
    return contentOf(document.object(), FeedLinks::documentBase(contentLocation, finalUrl));
}

} // namespace JsonFeedReader
