#pragma once

#include <QString>
#include <vector>

class HeadlineTree;
struct TreeNode;

// An opened headline as whoever keeps its read mark knows it: its category, its title, the line
// its category's read list names it by, and its article's address (empty for an item without
// one of its own, SiteTag).
struct OpenedHeadline {
    QString category;
    QString title;
    QString readListKey;
    QString article;

    static OpenedHeadline of(const TreeNode &headline);
    bool operator==(const OpenedHeadline &) const = default;
};

// One keeper of read marks: the read lists, an account's server.
class ReadMarkListener {
public:
    virtual ~ReadMarkListener() = default;
    // The headline is marked read in the tree; the keeper keeps the mark its own way.
    virtual void headlineRead(HeadlineTree &tree, const OpenedHeadline &headline) = 0;
};

// The one road of a read mark: opening a headline marks it read here, and every keeper is told,
// in the order they joined. The news session joins the keepers; nothing is process-wide.
class ReadMarkService {
public:
    void join(ReadMarkListener &listener);
    void leave(ReadMarkListener &listener);

    // Marks the headline read in the tree and tells the keepers.
    void markRead(HeadlineTree &tree, TreeNode *headline);

private:
    std::vector<ReadMarkListener *> m_listeners;
};
