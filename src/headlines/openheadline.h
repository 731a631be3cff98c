#pragma once

#include <QString>

#include <functional>

class HeadlineTree;
struct TreeNode;

// Opens a headline's article in the system's browser, marks it read and rewrites its category's
// read list. When no browser can be started the user is told and nothing is marked.
void OpenHeadline(HeadlineTree &tree, TreeNode *headline, qint16 NewsCount);

// Told the address of every headline OpenHeadline opened, after it is marked read: where the
// headline came from may keep read marks of its own (an account's server). One observer; an
// empty function removes it.
void setOpenedObserver(std::function<void(const QString &url)> observer);

// Rewrites the read list of a category from the tree: the header, then the titles of the
// category's read headlines in headline order. The file is replaced whole, so a failed write
// keeps the previous list; a category that is no plain file name has no file. True when the
// file was written.
bool SaveReadList(const HeadlineTree &tree, const QString &category, qint16 NewsCount);
