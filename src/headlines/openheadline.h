#pragma once

#include <QString>

#include <functional>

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

struct TreeNode;

// Opens a headline's article in the system's browser (for a site tag, the site, or nothing), marks
// it read and rewrites its category's read list. When no browser can be started the user is told
// and nothing is marked. When the list cannot be written the mark is kept in the tree's unsaved
// marks, so that it survives the next fetch and the category's next successful save writes it;
// the user is told once per run of failed saves. A save that works also writes the marks still
// kept for other categories. A headline whose read state a server keeps
// (HeadlineTree::isKeptElsewhere) leaves the read list alone: the observer hands its mark on.
void OpenHeadline(HeadlineTree &tree, TreeNode *headline, qint16 NewsCount);

// Told of every headline OpenHeadline opened, after it is marked read: where the headline came
// from may keep read marks of its own (an account's server). One observer; an empty function
// removes it.
void setOpenedObserver(std::function<void(const TreeNode &headline)> observer);

// Rewrites the read list of a category from the tree: the header, then the titles of the
// category's read headlines in headline order (the read key of one that has it), then any marks
// kept unsaved for it that the tree does not show. The file is replaced whole, so a failed write
// keeps the previous list. True when the file was written (the category's unsaved marks are then
// gone); otherwise error says why.
bool SaveReadList(HeadlineTree &tree, const QString &category, qint16 NewsCount,
                  QString *error = nullptr);

// What the user is told when read marks could not be saved.
QString readMarksNotSavedMessage(const QString &error);
