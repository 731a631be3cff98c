#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The feeds a web page declares in its head, the way browsers and feed readers find them:
// <link rel="alternate" type="application/rss+xml" href="..."> (Atom, RDF and JSON Feed's
// application/feed+json alike). Links of type application/json are kept apart: JSON Feeds are
// often declared so, but so is many a site's programming interface.
namespace FeedDiscovery {

// A page that declares more than this many feeds is not read further.
constexpr qsizetype MaxFeeds = 20;
// Of its application/json links, only the first few are kept: each one is a fetch to tell.
constexpr qsizetype MaxJsonLinks = 3;

struct Declared {
    QString title;     // the page's <title> as plain text; may be empty
    QStringList feeds; // absolute http or https addresses in the page's order, each once
    // The application/json alternates, the same way: feeds only if they answer a JSON Feed.
    QStringList jsonLinks = {};
};

// `html` is the page as text; relative addresses resolve against its <base href>, else
// `pageUrl`. Only the head is read: feeds are declared there, and a page's body may be large.
Declared declared(QStringView html, const QUrl &pageUrl);

} // namespace FeedDiscovery
