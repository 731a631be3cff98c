/*
 * Checks a headline tree against the rules in the header and answers with the text of the first
 * one broken. The root is checked first because the later steps take it as given. Then each number
 * up to newsCount is looked up, and last the whole tree is walked to find headlines that those
 * lookups would not meet.
 */
#include "treeinvariants.h"

#include "headlines/headlinetree.h"
#include "headlines/treebuilder.h"

namespace {

bool isCategory(const TreeNode *node, const TreeNode *root) {
    return node && node->Parent == root && !HeadlineTree::isHeadline(node);
}

QString rootViolation(const HeadlineTree &tree) {
    const TreeNode *root = tree.node(QStringLiteral("Root"));
    if (!root || root->Parent || tree.topLevel().size() != 1 || tree.topLevel().front() != root)
        return QStringLiteral("the root is not the one top-level node");
    if (tree.node(1) != root || HeadlineTree::isHeadline(root))
        return QStringLiteral("the root is not the first node or has a Tag");
    return {};
}

} // namespace

QString treeInvariantViolation(const HeadlineTree &tree, int newsCount) {
    if (const QString why = rootViolation(tree); !why.isEmpty())
        return why;
    if (newsCount < 0 || newsCount > MaxHeadlines)
        return QStringLiteral("NewsCount %1 is out of range").arg(newsCount);
    const TreeNode *root = tree.node(1);
    for (int n = 1; n <= newsCount; ++n) {
        const TreeNode *node = tree.headline(n);
        if (!HeadlineTree::isHeadline(node))
            return QStringLiteral("#%1 is missing or no headline").arg(n);
        if (!isCategory(node->Parent, root))
            return QStringLiteral("#%1 is not under a category").arg(n);
    }
    int headlines = 0;
    for (int i = 1; i <= tree.count(); ++i) {
        const TreeNode *node = tree.node(i);
        if (tree.node(node->Key) != node)
            return QStringLiteral("node %1 is not found by its key").arg(i);
        headlines += HeadlineTree::isHeadline(node) ? 1 : 0;
    }
    // The numbers 1 to newsCount have each proved to be a headline, so a larger total means a
    // stray one: with newsCount 3 and one more tagged node, the walk counts 4.
    if (headlines != newsCount)
        return QStringLiteral("%1 headlines but NewsCount %2").arg(headlines).arg(newsCount);
    return {};
}
