#include "noticepolicy.h"

#include "headlines/headlinetree.h"

namespace {

// Calls visit(category, headline) for each headline of the tree, in the tree's order.
template <typename Visit> void eachHeadline(const TreeNode &node, Visit &visit) {
    for (TreeNode *child : node.children) {
        if (HeadlineTree::isHeadline(child))
            visit(node, *child);
        else
            eachHeadline(*child, visit);
    }
}

template <typename Visit> void eachHeadline(const HeadlineTree &tree, Visit visit) {
    for (const TreeNode *top : tree.topLevel())
        eachHeadline(*top, visit);
}

// Calls visit(category) for each category of the tree, those without headlines too (an empty
// feed is a fetch of its source that showed nothing): the nodes below the root whose children
// are headlines.
template <typename Visit> void eachCategory(const TreeNode &node, Visit &visit) {
    for (const TreeNode *child : node.children) {
        if (HeadlineTree::isHeadline(child))
            continue;
        if (child->children.empty() || HeadlineTree::isHeadline(child->children.front()))
            visit(*child);
        eachCategory(*child, visit);
    }
}

} // namespace

QList<NoticePolicy::Notice> NoticePolicy::fetched(const HeadlineTree &tree, const Wanted &wanted,
                                                  bool doNotDisturb) {
    QHash<QString, Seen> now;
    now.reserve(m_seen.size());
    QList<Notice> notices;
    qsizetype more = 0;
    const auto fetchedCategory = [&](const TreeNode &category) {
        Seen &seen = now[category.Text];
        seen.keys.reserve(seen.keys.size() + qsizetype(category.children.size()));
        const auto before = m_seen.constFind(category.Text);
        // None: a first fetch of the source, which only shows what the next is compared with.
        const QSet<size_t> *shown = before == m_seen.cend() ? nullptr : &before->keys;
        for (const TreeNode *headline : category.children) {
            if (!HeadlineTree::isHeadline(headline))
                continue;
            const QString &key = HeadlineTree::readListKey(*headline);
            const size_t hash = qHash(key);
            seen.keys.insert(hash);
            if (!shown || shown->contains(hash) || doNotDisturb || HeadlineTree::isRead(headline) ||
                !wanted(*headline))
                continue;
            if (notices.size() == MaxPerRound) {
                ++more;
                continue;
            }
            // Told as the bar and the list draw them; found again by the names the tree keeps.
            notices.append({HeadlineTree::shownText(category), HeadlineTree::shownText(*headline),
                            Target{category.Text, key, headline->Tag}});
        }
    };
    for (const TreeNode *top : tree.topLevel())
        eachCategory(*top, fetchedCategory);
    if (more > 0)
        notices.append({QStringLiteral("Moriwa"), summaryText(more), std::nullopt});

    // A source this fetch did not show is kept a few rounds: a failure is not a fetch, and the
    // next working one is compared with the last that worked.
    for (auto it = m_seen.begin(); it != m_seen.end(); ++it) {
        if (now.contains(it.key()) || it->roundsAway + 1 >= MaxRoundsAway)
            continue;
        Seen &away = now[it.key()];
        away.keys = std::move(it->keys);
        away.roundsAway = it->roundsAway + 1;
    }
    m_seen = std::move(now);
    return notices;
}

QString NoticePolicy::summaryText(qsizetype count) {
    return QStringLiteral("ほか %1 件").arg(count);
}

TreeNode *NoticePolicy::find(const HeadlineTree &tree, const Target &target) {
    TreeNode *found = nullptr;
    eachHeadline(tree, [&](const TreeNode &category, TreeNode &headline) {
        if (!found && category.Text == target.category &&
            HeadlineTree::readListKey(headline) == target.readKey)
            found = &headline;
    });
    return found;
}
