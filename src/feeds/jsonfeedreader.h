#pragma once

#include "feeds/feedreader.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// Reads a JSON Feed (1.0 and 1.1: an object whose "version" is https://jsonfeed.org/version/1
// or /1.1) with Qt's JSON reader, into what an RSS or Atom feed gives: the same item cap, titles
// folded and bounded, links http or https only.
namespace JsonFeedReader {

// A JSON Feed is shallow (an item's authors are five levels down); a deeper document is
// hostile, and is not handed to the reader at all.
constexpr qsizetype MaxDepth = 64;

enum class Claim {
    None,    // not a JSON Feed's version
    Known,   // a version this reader reads: 1, 1.0, 1.1 and later 1.x, which only add members
    Unknown, // a JSON Feed version of another major number
};

// What the document's top-level "version" member says it is.
Claim claimOf(const QString &version);

// The feed, or none of it: a JSON Feed cut short or malformed gives no items and an error.
// `contentLocation` and `finalUrl` give the base of relative links, as for FeedReader::read.
// The body is UTF-8, as JSON is, whatever charset a Content-Type names.
FeedContent read(const QByteArray &body, const QByteArray &contentLocation, const QUrl &finalUrl);

} // namespace JsonFeedReader
