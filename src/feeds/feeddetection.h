#pragma once

#include "feeds/feednamespaces.h"

#include <QByteArray>
#include <QString>

// Telling a feed from a portal page by its root element, or a JSON Feed by its version.
namespace FeedDetection {

struct Detected {
    FeedFamily family = FeedFamily::None;
    QString root; // the root element's qualified name (at most 64 characters); empty: none
    QString what; // for a body that is no feed: what it is instead, in a few words
};

// The family of the body: an XML document whose root element is <rss>, <rdf:RDF> (in the RDF
// namespace, any prefix) or <feed>, whatever precedes it; a JSON object whose top-level
// "version" names JSON Feed 1.x, whatever the Content-Type says (feeds are served as
// application/feed+json, application/json and text/plain alike), even when the rest of it is cut
// or malformed; FeedFamily::None for anything else.
Detected detect(const QByteArray &body, const QByteArray &contentType = {});
inline FeedFamily familyOf(const QByteArray &body, const QByteArray &contentType = {}) {
    return detect(body, contentType).family;
}
inline bool isFeed(const QByteArray &body, const QByteArray &contentType = {}) {
    return familyOf(body, contentType) != FeedFamily::None;
}

} // namespace FeedDetection
