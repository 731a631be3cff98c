#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class HeadlineTree;
struct TreeNode;

// Which headlines of a fetch reach the desktop as notifications. A headline is told when its
// rule says so, it is new (its source's previous fetch did not show it), and it is unread; a
// source's first fetch tells nothing, it only shows what the next one is compared with. A
// failed fetch shows nothing and is no fetch here: the next one is compared with the last that
// worked. At most MaxPerRound are told one by one, the rest in one summary.
class NoticePolicy {
public:
    static constexpr qsizetype MaxPerRound = 5;
    // A source missing from this many rounds in a row (removed, or failing) is forgotten; back
    // again, its next fetch is a first one.
    static constexpr int MaxRoundsAway = 3;

    // Where a notification leads: the headline as its category's read list names it.
    struct Target {
        QString category;
        QString readKey;
        QString link;
        bool operator==(const Target &) const = default;
    };
    struct Notice {
        QString title;
        QString body;
        std::optional<Target> target; // none for the summary
        bool operator==(const Notice &) const = default;
    };
    // Whether the headline's rule asks for a notification.
    using Wanted = std::function<bool(const TreeNode &headline)>;

    // The notices of a fetch, from the tree as it is shown after it; each source's headlines
    // become the ones the next fetch is compared with, also while nothing is told (do not
    // disturb), so that turning it off tells nothing old. The same tree given again tells
    // nothing.
    QList<Notice> fetched(const HeadlineTree &tree, const Wanted &wanted, bool doNotDisturb);

    // The summary's text for count more headlines: "ほか N 件".
    static QString summaryText(qsizetype count);
    // The headline a notice leads to in the tree shown now; nullptr when it is no longer there.
    static TreeNode *find(const HeadlineTree &tree, const Target &target);

private:
    // The headlines a source showed, by the hash of their read-list key: no text of an old tree
    // is held here, so the tree is freed in its turns as before, and a set costs 8 bytes a
    // headline. Two keys of one source that share a 64-bit hash are beyond concern.
    struct Seen {
        QSet<size_t> keys;
        int roundsAway = 0;
    };
    QHash<QString, Seen> m_seen; // by category name
};
