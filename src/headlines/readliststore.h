#pragma once

#include "headlines/readmarkservice.h"

#include <QString>
#include <functional>

class HeadlineTree;

// The read lists as a keeper of read marks: a headline read rewrites its category's list. When
// the list cannot be written the mark is kept in the tree's unsaved marks, so that it survives
// the next fetch and the category's next successful save writes it; the user is told once per
// run of failed saves. A save that works also writes the marks still kept for other categories.
// A headline whose read state a server keeps (HeadlineTree::isKeptElsewhere) leaves the list
// alone.
class ReadListStore : public ReadMarkListener {
public:
    // newsCount gives the number of headlines of the tree at the time of a save.
    explicit ReadListStore(std::function<qint16()> newsCount)
        : m_newsCount(std::move(newsCount)) {}

    void headlineRead(HeadlineTree &tree, const OpenedHeadline &headline) override;

private:
    std::function<qint16()> m_newsCount;
};

// Rewrites the read list of a category from the tree: the header, then the titles of the
// category's read headlines in headline order (the read key of one that has it), then the marks
// of the headlines the last fetch had but the tree does not show (HeadlineTree::unshownMarks),
// then any marks kept unsaved for it that the tree does not show. Marks of headlines the fetch no
// longer had go. The file is replaced whole, so a failed write keeps the previous list. True
// when the file was written (the category's unsaved marks are then gone); otherwise error says
// why.
bool SaveReadList(HeadlineTree &tree, const QString &category, qint16 NewsCount,
                  QString *error = nullptr);

// What the user is told when read marks could not be saved.
QString readMarksNotSavedMessage(const QString &error);
