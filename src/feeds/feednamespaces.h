#pragma once

#include <QStringView>

// The families of feeds, and the namespaces the elements of the two in XML are read from.
enum class FeedFamily {
    None, // not a feed
    Rss,  // RSS 0.91/0.92/2.0 (<rss>), RSS 0.90 and 1.0 (<rdf:RDF>): items are <item>
    Atom, // Atom 0.3 and 1.0 (<feed>): items are <entry>
    Json, // JSON Feed 1.0 and 1.1 (a JSON object whose "version" says so): items are "items"
};

namespace FeedNamespaces {

constexpr QStringView Rdf = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr QStringView Rss090 = u"http://my.netscape.com/rdf/simple/0.9/";
constexpr QStringView Rss10 = u"http://purl.org/rss/1.0/";
constexpr QStringView Atom03 = u"http://purl.org/atom/ns#";
constexpr QStringView Atom10 = u"http://www.w3.org/2005/Atom";
constexpr QStringView DublinCore = u"http://purl.org/dc/elements/1.1/";
constexpr QStringView Media = u"http://search.yahoo.com/mrss/";

// The family of a document whose root element has this namespace and local name.
FeedFamily familyOfRoot(QStringView namespaceUri, QStringView localName);
// Whether an element of namespace `uri` is one of the feed's own: no namespace, a namespace of
// its family, or the namespace of its root element.
bool isOwn(FeedFamily family, QStringView rootNamespace, QStringView uri);

} // namespace FeedNamespaces
