/*
 * Wraps short item or entry markup in a complete feed and runs it through FeedReader::read, so
 * that a test spells out just the part it is about.
 */
#pragma once

#include "feeds/feedreader.h"

#include <QStringList>

// Helpers shared by the feed tests: feeds are written as text and read as UTF-8 bytes, items
// compared as "title|link".
namespace FeedFixtures {

inline const QUrl FinalUrl{QStringLiteral("http://example.org/feeds/news.xml")};

inline QStringList itemsOf(const FeedContent &content) {
    QStringList items;
    for (const FeedItem &item : content.items)
        items.append(item.title + u'|' + item.link);
    return items;
}

// The bytes are UTF-8 whatever encoding the text declares, so text declaring another one should
// stay within ASCII.
inline FeedContent readText(const QString &xml, const QByteArray &contentType = {},
                            const QByteArray &contentLocation = {}) {
    return FeedReader::read(xml.toUtf8(), contentType, contentLocation, FinalUrl);
}

inline QString rss(const QString &items) {
    return QStringLiteral("<rss version=\"2.0\"><channel><title>Channel</title>") + items +
           QStringLiteral("</channel></rss>");
}

// The Atom namespace is the default one, so entries need no prefix.
inline QString atom(const QString &entries) {
    return QStringLiteral("<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Feed</title>") +
           entries + QStringLiteral("</feed>");
}

inline QString atom03(const QString &entries) {
    return QStringLiteral("<feed version=\"0.3\" xmlns=\"http://purl.org/atom/ns#\"><title>Old"
                          "</title>") +
           entries + QStringLiteral("</feed>");
}

} // namespace FeedFixtures
