#pragma once

#include <QString>

class HeadlineTree;

// The tag of a headline whose feed item has no article of its own. A headline must have a
// non-empty tag; this one carries the address of the feed's site, which is what opening it
// opens, or nothing, and then opening it only marks it read. No address begins like it.
namespace SiteTag {
QString make(const QString &siteLink);
bool isSiteTag(const QString &tag);
// The site's address of such a tag (may be empty); empty for any other tag.
QString siteOf(const QString &tag);
// The item's own article address: the tag itself unless it is a site tag.
QString articleOf(const QString &tag);
} // namespace SiteTag

class ReadMarkService;
struct TreeNode;

// Opens a headline's article in the system's browser (for a site tag, the site, or nothing), then
// marks it read through the read marks' road, whose keepers (the read lists, an account's server)
// keep the mark. When no browser can be started the user is told and nothing is marked.
void OpenHeadline(HeadlineTree &tree, TreeNode *headline, ReadMarkService &marks);
