/*
 * Walks a page's text from tag to tag, without building a document, and gathers the title and feed
 * links of its head. run() hops to the next "<" and tag() reads from there, returning where to go
 * on, or -1 to stop with what was found so far. take() acts on each opening tag as it is met, so a
 * base element changes only the links after it.
 */
#include "feeddiscovery.h"

#include "feeds/feedlinks.h"
#include "feeds/feedtext.h"
#include "text/characterreferences.h"
#include "text/headlinetext.h"

#include <QHash>

namespace FeedDiscovery {
namespace {

using Attributes = QHash<QString, QString>;

// Case and parameters do not count: "Application/RSS+XML; charset=utf-8" gives
// "application/rss+xml".
QString mediaTypeOf(QStringView type) {
    return type.split(u';').first().trimmed().toString().toLower();
}

bool isFeedType(const QString &type) {
    return type == u"application/rss+xml" || type == u"application/atom+xml" ||
           type == u"application/rdf+xml" || type == u"application/feed+json";
}

bool hasToken(QStringView list, QStringView token) {
    for (QStringView part : list.split(u' ', Qt::SkipEmptyParts)) {
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

class HeadScan {
public:
    HeadScan(QStringView html, const QUrl &pageUrl)
        : m_html(html)
        , m_base(pageUrl) {}

    Declared run() {
        qsizetype pos = 0;
        // One tag adds at most one link, so a check between tags is enough to hold the cap. JSON
        // links do not count towards it.
        while (m_found.feeds.size() < MaxFeeds) {
            const qsizetype open = m_html.indexOf(u'<', pos);
            if (open < 0)
                break;
            pos = tag(open);
            if (pos < 0)
                break;
        }
        return std::move(m_found);
    }

private:
    // Reads the tag at m_html[open] == '<'; the position after it, or -1 where the head ends.
    qsizetype tag(qsizetype open) {
        if (m_html.sliced(open).startsWith(u"<!--")) {
            // Links inside a comment are skipped with it; a comment that never closes ends the
            // scan.
            const qsizetype end = m_html.indexOf(u"-->", open + 4);
            return end < 0 ? -1 : end + 3;
        }
        qsizetype i = open + 1;
        const bool closing = i < m_html.size() && m_html[i] == u'/';
        if (closing)
            ++i;
        const qsizetype nameStart = i;
        while (i < m_html.size() && m_html[i].isLetterOrNumber())
            ++i;
        const QString name = m_html.sliced(nameStart, i - nameStart).toString().toLower();
        // An opening body tag ends the head too, for pages that leave out the head's closing tag.
        if (name == u"body" || (closing && name == u"head"))
            return -1;
        Attributes attributes;
        const qsizetype end = readAttributes(i, attributes);
        if (!closing)
            take(name, attributes, end);
        return end;
    }

    // Reads name=value pairs up to the tag's ">"; the position after it.
    qsizetype readAttributes(qsizetype i, Attributes &attributes) const {
        const qsizetype size = m_html.size();
        while (i < size && m_html[i] != u'>') {
            if (m_html[i].isSpace() || m_html[i] == u'/') {
                ++i;
                continue;
            }
            // The character here is no blank, "/" or ">", so each round moves on, even at a stray
            // "=", which gives an empty name.
            const qsizetype nameStart = i;
            while (i < size && !m_html[i].isSpace() && m_html[i] != u'=' && m_html[i] != u'>')
                ++i;
            const QString name = m_html.sliced(nameStart, i - nameStart).toString().toLower();
            while (i < size && m_html[i].isSpace())
                ++i;
            QString value;
            if (i < size && m_html[i] == u'=') {
                ++i;
                while (i < size && m_html[i].isSpace())
                    ++i;
                i = readValue(i, value);
            }
            // The first of repeated attributes wins. Decoding turns "?a=1&amp;b=2" into
            // "?a=1&b=2".
            if (!attributes.contains(name))
                attributes.insert(name, CharacterReferences::decoded(value));
        }
        // In a tag cut off by the end of the text, i is already size; the limit keeps the result
        // valid for sliced().
        return qMin(i + 1, size);
    }

    // A ">" inside quotes belongs to the value, and an unclosed quote takes the rest of the text.
    // An unquoted value keeps its slashes: href=/feed/ gives "/feed/".
    qsizetype readValue(qsizetype i, QString &value) const {
        const qsizetype size = m_html.size();
        if (i < size && (m_html[i] == u'"' || m_html[i] == u'\'')) {
            const QChar quote = m_html[i];
            const qsizetype close = m_html.indexOf(quote, i + 1);
            const qsizetype end = close < 0 ? size : close;
            value = m_html.sliced(i + 1, end - i - 1).toString();
            return qMin(end + 1, size);
        }
        const qsizetype start = i;
        while (i < size && !m_html[i].isSpace() && m_html[i] != u'>')
            ++i;
        value = m_html.sliced(start, i - start).toString();
        return i;
    }

    void take(const QString &name, const Attributes &attributes, qsizetype end) {
        // Only the first base with an href counts; a relative one resolves against the page's
        // address.
        if (name == u"base" && attributes.contains(QStringLiteral("href")) && !m_baseSeen) {
            m_baseSeen = true;
            m_base = FeedLinks::withXmlBase(m_base, attributes.value(QStringLiteral("href")));
        } else if (name == u"link") {
            takeLink(attributes);
        } else if (name == u"title" && m_found.title.isEmpty()) {
            // Without a closing tag the title would run to the end of the page, so the text is cut
            // before it is decoded.
            const qsizetype close = m_html.indexOf(u"</title", end, Qt::CaseInsensitive);
            const QStringView text = m_html.sliced(end, (close < 0 ? m_html.size() : close) - end);
            m_found.title = FeedText::folded(
                CharacterReferences::decoded(text.left(HeadlineText::MaxTitleLength * 4)));
        }
    }

    void takeLink(const Attributes &attributes) {
        const QString rel = attributes.value(QStringLiteral("rel"));
        // "alternate stylesheet" names another style sheet, not a feed.
        if (!hasToken(rel, u"alternate") || hasToken(rel, u"stylesheet"))
            return;
        const QString type = mediaTypeOf(attributes.value(QStringLiteral("type")));
        const bool json = type == u"application/json";
        if (!json && !isFeedType(type))
            return;
        QStringList &list = json ? m_found.jsonLinks : m_found.feeds;
        // Duplicates are told after resolving, so two spellings of one address count once.
        const QString feed = FeedLinks::openable(m_base, attributes.value(QStringLiteral("href")));
        if (!feed.isEmpty() && !list.contains(feed) && (!json || list.size() < MaxJsonLinks))
            list.append(feed);
    }

    QStringView m_html;
    QUrl m_base;
    bool m_baseSeen = false;
    Declared m_found;
};

} // namespace

Declared declared(QStringView html, const QUrl &pageUrl) {
    return HeadScan(html, pageUrl).run();
}

} // namespace FeedDiscovery
