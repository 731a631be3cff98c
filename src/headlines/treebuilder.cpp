/*
 * Builds a tree with a root, category nodes below it and headline nodes below those. The TreeBuild
 * constructor makes the root; step() then walks the categories, keeping its place in m_category,
 * m_headline, m_parent and m_n so that the next call goes on where the last one stopped.
 * buildTree() runs one TreeBuild to its end and hands the result to the caller's tree.
 */
#include "treebuilder.h"

#include "headlines/headlinetree.h"

#include <QLocale>
#include <limits>

QString treeFullTip() {
    return QStringLiteral("一覧に入る %1 件を超えた見出しは表示していません").arg(MaxHeadlines);
}

QString categoryKey(const QString &name) {
    // A category "#5" gets the key ">#5", so it cannot meet the fifth headline's key.
    if (name.isEmpty() || name.startsWith(u'#') || name == u"Root")
        return u'>' + name;
    return name;
}

TreeNode *categoryNode(HeadlineTree &tree, TreeNode *root, const QString &name,
                       const ShownForm &shownForm) {
    const QString key = categoryKey(name);
    if (TreeNode *existing = tree.node(key))
        return existing;
    // Only the key carries the ">" prefix; the node's text stays the plain name.
    TreeNode *node = tree.add(root, {.key = key, .text = name, .image = NodeImage::ImageData});
    node->Bold = true;
    if (shownForm)
        node->Shown = shownForm(name);
    return node;
}

qint16 buildTree(HeadlineTree &tree, const QList<CutCategory> &categories, const QString &rootText,
                 const ReadListLookup &isListed, const ShownForm &shownForm,
                 const QString &rootImage) {
    const HeadlineTree::Rebuild rebuild(tree);
    TreeBuild build(categories, rootText, isListed, shownForm, rootImage);
    // With no slice limit one call finishes the tree, so its result needs no check.
    build.step(std::numeric_limits<qsizetype>::max());
    tree.takeOver(build.tree());
    return build.count();
}

TreeBuild::TreeBuild(const QList<CutCategory> &categories, const QString &rootText,
                     ReadListLookup isListed, ShownForm shownForm, const QString &rootImage)
    : m_categories(categories)
    , m_isListed(std::move(isListed))
    , m_shownForm(std::move(shownForm)) {
    const qsizetype headlines = headlineCount(categories);
    m_tree.reserve(qMin(headlines, MaxHeadlines));
    m_root =
        m_tree.add(nullptr, {.key = QStringLiteral("Root"), .text = rootText, .image = rootImage});
    m_root->Bold = true;
    // Decided from the whole count before any headline is added: 32768 set the tip, 32767 do not.
    if (headlines > MaxHeadlines)
        m_root->ToolTip = treeFullTip();
}

// Each category visited and each headline costs one of `nodes`, and the check comes before any
// change, so a refused node is the next call's first. With step(2), a category of three headlines
// gets its node and #1, then #2 and #3, and the second call returns true.
bool TreeBuild::step(qsizetype nodes) {
    qsizetype added = 0;
    // The resets run only after a finished category; a return from inside leaves m_parent set, so
    // the resumed category is not charged again.
    for (; m_category < m_categories.size(); ++m_category, m_headline = 0, m_parent = nullptr) {
        const CutCategory &category = m_categories[m_category];
        if (!m_parent) {
            if (added++ >= nodes)
                return false;
            m_parent = categoryNode(m_tree, m_root, category.name, m_shownForm);
        }
        // At the limit this stops with m_headline at the first headline left out; later categories
        // still get their nodes.
        for (; m_headline < category.headlines.size() && m_n <= MaxHeadlines; ++m_headline) {
            if (added++ >= nodes)
                return false;
            const CutHeadline &headline = category.headlines[m_headline];
            // Category keys never begin with "#", so the headline's key is always free.
            TreeNode *node = m_tree.add(m_parent, {.key = HeadlineTree::headlineKey(m_n),
                                                   .text = headline.title,
                                                   .image = NodeImage::ImageData});
            node->Tag = headline.url;
            node->Summary = headline.summary;
            node->Published = headline.published;
            node->ReadKey = headline.readKey;
            node->Mark = headline.mark;
            if (m_shownForm)
                node->Shown = m_shownForm(headline.title);
            // The lookup takes the category's plain name, not its node key.
            if (m_isListed && m_isListed(category.name, headline.readListKey()))
                m_tree.markRead(node);
            ++m_n;
        }
        keepUnshownMarks(category);
    }
    return true;
}

// The headlines past the tree's limit and those a rule hides are not shown, but their read marks
// stay in the category's read list: they are marks of headlines the feed still has.
void TreeBuild::keepUnshownMarks(const CutCategory &category) {
    if (!m_isListed)
        return;
    // Goes on from where step() stopped; when all were shown, nothing is left here.
    for (; m_headline < category.headlines.size(); ++m_headline) {
        const QString &key = category.headlines[m_headline].readListKey();
        if (m_isListed(category.name, key))
            m_tree.keepUnshownMark(category.name, key);
    }
    for (const CutHeadline &headline : category.hidden) {
        if (m_isListed(category.name, headline.readListKey()))
            m_tree.keepUnshownMark(category.name, headline.readListKey());
    }
}
