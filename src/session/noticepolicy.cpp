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

// The categories of the tree, those without headlines too (an empty feed is a fetch of its
// source that showed nothing).
void eachCategory(const TreeNode &node, QSet<QString> &names) {
    for (const TreeNode *child : node.children) {
        if (HeadlineTree::isHeadline(child))
            continue;
        if (child->children.empty() || HeadlineTree::isHeadline(child->children.front()))
            names.insert(child->Text);
        eachCategory(*child, names);
    }
}

} // namespace

QList<NoticePolicy::Notice> NoticePolicy::fetched(const HeadlineTree &tree, const Wanted &wanted,
                                                  bool doNotDisturb) {
    QHash<QString, Seen> now;
    QSet<QString> categories;
    for (const TreeNode *top : tree.topLevel())
        eachCategory(*top, categories);
    for (const QString &name : categories)
        now.insert(name, {});

    QList<Notice> notices;
    qsizetype more = 0;
    eachHeadline(tree, [&](const TreeNode &category, const TreeNode &headline) {
        const QString &key = HeadlineTree::readListKey(headline);
        now[category.Text].keys.insert(key);
        const auto before = m_seen.constFind(category.Text);
        if (before == m_seen.cend() || before->keys.contains(key))
            return; // a first fetch of the source, or a headline it showed before
        if (HeadlineTree::isRead(&headline) || !wanted(headline) || doNotDisturb)
            return;
        if (notices.size() == MaxPerRound) {
            ++more;
            return;
        }
        const Target target{category.Text, key, headline.Tag};
        // Told as the bar and the list draw them; found again by the names the tree keys.
        notices.append(
            {HeadlineTree::shownText(category), HeadlineTree::shownText(headline), target});
    });
    if (more > 0)
        notices.append({QStringLiteral("Moriwa"), summaryText(more), std::nullopt});

    // A source this fetch did not show is kept a few rounds: a failure is not a fetch, and the
    // next working one is compared with the last that worked.
    for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it) {
        if (now.contains(it.key()) || it->roundsAway + 1 >= MaxRoundsAway)
            continue;
        Seen away = it.value();
        ++away.roundsAway;
        now.insert(it.key(), away);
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
