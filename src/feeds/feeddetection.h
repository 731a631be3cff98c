#pragma once

#include "feeds/feednamespaces.h"

#include <QByteArray>

// Telling a feed from a portal page by its root element.
namespace FeedDetection {

// The family of the body: an XML document whose root element is <rss>, <rdf:RDF> (in the RDF
// namespace, any prefix) or <feed>; FeedFamily::None for anything else.
FeedFamily familyOf(const QByteArray &body, const QByteArray &contentType = {});
inline bool isFeed(const QByteArray &body, const QByteArray &contentType = {}) {
    return familyOf(body, contentType) != FeedFamily::None;
}

} // namespace FeedDetection
