#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The feeds a web page declares in its head, the way browsers and feed readers find them:
// <link rel="alternate" type="application/rss+xml" href="..."> (Atom and RDF alike).
namespace FeedDiscovery {

// A page that declares more than this many feeds is not read further.
constexpr qsizetype MaxFeeds = 20;

struct Declared {
    QString title;     // the page's <title> as plain text; may be empty
    QStringList feeds; // absolute http or https addresses in the page's order, each once
};

// `html` is the page as text; relative addresses resolve against its <base href>, else
// `pageUrl`. Only the head is read: feeds are declared there, and a page's body may be large.
Declared declared(QStringView html, const QUrl &pageUrl);

} // namespace FeedDiscovery
