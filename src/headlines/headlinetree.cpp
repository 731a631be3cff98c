/*
 * Keeps the nodes in a deque, which does not move its elements as it grows, so the raw pointers in
 * the child lists, the indexes and the selection hold until the nodes are cleared or handed over.
 * Changes of structure run under a Rebuild guard. While one is alive the setters still change
 * nodes but send no signals of their own, since rebuilt() tells the views to read everything
 * again. A key is looked up by number in m_headlines first, then in m_byKey.
 */
#include "headlinetree.h"

#include "headlines/displaytext.h"
#include "headlines/fetchstamp.h"

HeadlineTree::HeadlineTree(QObject *parent)
    : QObject(parent) {}

HeadlineTree::~HeadlineTree() = default;

void HeadlineTree::clear() {
    // The guard comes first, so that aboutToRebuild() goes out while the old nodes still exist.
    const Rebuild rebuild(*this);
    m_selected = nullptr;
    m_topLevel.clear();
    m_headlines.clear();
    m_byKey.clear();
    m_nodes.clear();
    m_keptElsewhere.clear();
    m_unshownMarks.clear();
}

bool HeadlineTree::isKeptElsewhere(const QString &categoryKey, const QString &title) const {
    if (m_keptElsewhere.isEmpty())
        return false;
    const auto found = m_keptElsewhere.constFind(categoryKey);
    return found != m_keptElsewhere.cend() && found->contains(title);
}

void HeadlineTree::takeOver(HeadlineTree &built) {
    const Rebuild rebuild(*this);
    m_selected = nullptr;
    built.m_selected = nullptr;
    // Swapping the containers moves no node, so the pointers between nodes stay right on both
    // sides. Only this tree announces the exchange; built sends no signal.
    std::swap(m_nodes, built.m_nodes);
    std::swap(m_topLevel, built.m_topLevel);
    std::swap(m_byKey, built.m_byKey);
    std::swap(m_headlines, built.m_headlines);
    std::swap(m_keptElsewhere, built.m_keptElsewhere);
    std::swap(m_unshownMarks, built.m_unshownMarks);
}

TreeNode *HeadlineTree::add(const QString &relativeKey, const NewNode &node) {
    if (relativeKey.isEmpty())
        return add(static_cast<TreeNode *>(nullptr), node);
    TreeNode *relative = this->node(relativeKey);
    return relative ? add(relative, node) : nullptr;
}

TreeNode *HeadlineTree::add(TreeNode *relative, const NewNode &node) {
    const QString &key = node.key;
    const int number = HeadlineKeys::number(key);
    if (indexed(number) || keyed(key))
        return nullptr;
    const Rebuild rebuild(*this);
    TreeNode &added = m_nodes.emplace_back();
    added.Key = key;
    added.Text = node.text;
    added.Image = node.image;
    added.Parent = relative;
    // Taken after the node is appended, so the first index is 1; the row is taken before it joins
    // its siblings, so rows start at 0.
    added.index = int(m_nodes.size());
    auto &siblings = relative ? relative->children : m_topLevel;
    added.row = int(siblings.size());
    siblings.push_back(&added);
    // Only the next number in line goes to m_headlines: after "#1" and "#2", "#3" lands at
    // position 2, while "#5" goes to m_byKey and stays there even once "#4" has come. This is why
    // a lookup tries both.
    if (number == qsizetype(m_headlines.size()) + 1)
        m_headlines.push_back(&added);
    else
        m_byKey.emplace(key, &added);
    return &added;
}

TreeNode *HeadlineTree::node(const QString &key) const {
    if (TreeNode *found = indexed(HeadlineKeys::number(key)))
        return found;
    return keyed(key);
}

TreeNode *HeadlineTree::headline(int n) const {
    if (TreeNode *found = indexed(n))
        return found;
    return keyed(headlineKey(n));
}

TreeNode *HeadlineTree::indexed(int n) const {
    return n > 0 && size_t(n) <= m_headlines.size() ? m_headlines[size_t(n - 1)] : nullptr;
}

TreeNode *HeadlineTree::keyed(const QString &key) const {
    const auto found = m_byKey.find(key);
    return found == m_byKey.end() ? nullptr : found->second;
}

TreeNode *HeadlineTree::node(int index) const {
    if (index < 1 || index > count())
        return nullptr;
    return const_cast<TreeNode *>(&m_nodes[size_t(index - 1)]);
}

void HeadlineTree::setSelectedItem(TreeNode *node) {
    if (node == m_selected)
        return;
    m_selected = node;
    if (!rebuilding())
        Q_EMIT selectionChanged(node);
}

void HeadlineTree::setExpanded(TreeNode *node, bool expanded) {
    if (!node || node->Expanded == expanded)
        return;
    node->Expanded = expanded;
    if (!rebuilding())
        Q_EMIT expansionChanged(node);
}

void HeadlineTree::expandAll() {
    for (TreeNode &n : m_nodes)
        n.Expanded = true;
    if (!rebuilding())
        Q_EMIT allExpanded();
}

void HeadlineTree::markRead(TreeNode *node) {
    if (!node)
        return;
    node->ForeColor = ReadColour;
    node->Image = NodeImage::Look;
    if (!rebuilding())
        Q_EMIT nodeChanged(node);
}

void HeadlineTree::setText(TreeNode *node, const QString &text) {
    if (!node)
        return;
    node->Text = text;
    if (!rebuilding())
        Q_EMIT nodeChanged(node);
}

void HeadlineTree::beginRebuild() {
    // The depth is raised before this signal and lowered before rebuilt(), so a slot of
    // aboutToRebuild() already runs inside the rebuild and a slot of rebuilt() outside it.
    if (m_rebuildDepth++ == 0)
        Q_EMIT aboutToRebuild();
}

void HeadlineTree::endRebuild() {
    if (--m_rebuildDepth == 0)
        Q_EMIT rebuilt();
}

HeadlineTree::Rebuild::Rebuild(HeadlineTree &tree)
    : m_tree(tree) {
    m_tree.beginRebuild();
}

HeadlineTree::Rebuild::~Rebuild() {
    m_tree.endRebuild();
}

QString HeadlineTree::tip(const TreeNode &node) {
    if (!node.ToolTip.isEmpty())
        return DisplayText::withoutControls(node.ToolTip);
    QString tip;
    if (node.Published.isValid())
        tip = shownDate(node.Published);
    // The line break goes in only between a date and a summary, so a summary alone does not start
    // with an empty line.
    if (!node.Summary.isEmpty())
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + node.Summary.text();
    return DisplayText::withoutControls(tip);
}
