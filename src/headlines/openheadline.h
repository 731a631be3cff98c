#pragma once

#include <QString>

class HeadlineTree;
struct TreeNode;

// Opens a headline's article in the system's browser, marks it read and rewrites its category's
// read list. When no browser can be started the user is told and nothing is marked. When the
// list cannot be written the mark is kept in the tree's unsaved marks, so that it survives the
// next fetch and the category's next successful save writes it; the user is told once per run
// of failed saves. A save that works also writes the marks still kept for other categories.
void OpenHeadline(HeadlineTree &tree, TreeNode *headline, qint16 NewsCount);

// Rewrites the read list of a category from the tree: the header, then the titles of the
// category's read headlines in headline order, then any marks kept unsaved for it that the tree
// does not show. The file is replaced whole, so a failed write keeps the previous list. True
// when the file was written (the category's unsaved marks are then gone); otherwise error says
// why.
bool SaveReadList(HeadlineTree &tree, const QString &category, qint16 NewsCount,
                  QString *error = nullptr);

// What the user is told when read marks could not be saved.
QString readMarksNotSavedMessage(const QString &error);
