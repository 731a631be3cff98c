/*
 * Tells from the root element which family a feed belongs to, and which namespaces count as that
 * family's own when its elements are matched.
 */
#include "feednamespaces.h"

namespace FeedNamespaces {

FeedFamily familyOfRoot(QStringView namespaceUri, QStringView localName) {
    if (localName == u"rss")
        return FeedFamily::Rss;
    // RDF is a general format, so this name needs its namespace too; rss and feed match in any.
    if (localName == u"RDF" && namespaceUri == Rdf)
        return FeedFamily::Rss;
    if (localName == u"feed")
        return FeedFamily::Atom;
    return FeedFamily::None;
}

bool isOwn(FeedFamily family, QStringView rootNamespace, QStringView uri) {
    if (uri.isEmpty() || uri == rootNamespace)
        return true;
    if (family == FeedFamily::Rss)
        return uri == Rss090 || uri == Rss10;
    if (family == FeedFamily::Atom)
        return uri == Atom03 || uri == Atom10;
    return false;
}

} // namespace FeedNamespaces
