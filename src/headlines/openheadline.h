#pragma once

#include <QString>

class HeadlineTree;
struct TreeNode;

// Opens a headline's article in the system's browser, marks it read and rewrites its category's
// read list. When no browser can be started the user is told and nothing is marked.
void OpenHeadline(HeadlineTree &tree, TreeNode *headline, qint16 NewsCount);

// Rewrites the read list of a category from the tree: the header, then the titles of the
// category's read headlines in headline order. The file is replaced whole, so a failed write
// keeps the previous list; a category that is no plain file name has no file. True when the
// file was written.
bool SaveReadList(const HeadlineTree &tree, const QString &category, qint16 NewsCount);
