#pragma once

#include <QStringView>
#include <optional>

// Which of an item's links is its article: an alternate link (or one without rel, as RSS writes
// it), then a permalink guid that is itself an absolute web address, then a related or via
// link, then a link of a relation this list does not know. Links to the item's media, its feed
// or its comments, and the links of paging and licensing, are never the article.
namespace FeedLinkRank {

enum Rank { Alternate, Guid, Related, Unknown, Ranks };

// The rank of a link whose rel attribute is `rel`; none for a relation that is never the article.
std::optional<Rank> ofRel(QStringView rel);

} // namespace FeedLinkRank
