/*
 * Maps a link's rel value to its rank as the item's article, ignoring case and surrounding spaces.
 */
#include "feedlinkrank.h"

#include <QString>
#include <array>

namespace FeedLinkRank {

std::optional<Rank> ofRel(QStringView rel) {
    QString name = rel.trimmed().toString().toLower();
    // Atom also lets a relation be written as the IANA registry's address.
    static const QString registry = QStringLiteral("http://www.iana.org/assignments/relation/");
    // With the prefix removed, the long form of "self" is treated just like the short one.
    if (name.startsWith(registry))
        name.remove(0, registry.size());
    if (name.isEmpty() || name == u"alternate")
        return Alternate;
    if (name == u"related" || name == u"via")
        return Related;
    static constexpr std::array<QStringView, 12> never{
        u"enclosure", u"self",    u"edit",  u"edit-media", u"replies", u"hub",
        u"license",   u"payment", u"first", u"last",       u"next",    u"previous"};
    for (QStringView other : never) {
        if (name == other)
            return std::nullopt;
    }
    // A relation not listed still gets a rank, the last one, so such a link remains a candidate.
    return Unknown;
}

} // namespace FeedLinkRank
