#include "treebuilder.h"

#include "headlines/headlinetree.h"

#include <QLocale>

QString categoryKey(const QString &name) {
    if (name.isEmpty() || name.startsWith(u'#') || name == u"Root")
        return u'>' + name;
    return name;
}

QString headlineTip(const CutHeadline &headline) {
    QString tip;
    if (headline.published.isValid())
        tip = QLocale::system().toString(headline.published.toLocalTime(), QLocale::ShortFormat);
    if (!headline.summary.isEmpty())
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + headline.summary;
    return tip;
}

namespace {

TreeNode *categoryNode(HeadlineTree &tree, TreeNode *root, const QString &name,
                       const ShownForm &shownForm) {
    const QString key = categoryKey(name);
    if (TreeNode *existing = tree.node(key))
        return existing;
    TreeNode *node = tree.add(root, {.key = key, .text = name, .image = NodeImage::ImageData});
    node->Bold = true;
    if (shownForm)
        node->Shown = shownForm(name);
    return node;
}

} // namespace

qint16 buildTree(HeadlineTree &tree, const QList<CutCategory> &categories, const QString &rootText,
                 const ReadListLookup &isListed, const ShownForm &shownForm,
                 const QString &rootImage) {
    const HeadlineTree::Rebuild rebuild(tree);
    tree.clear();
    qsizetype headlines = 0;
    for (const CutCategory &category : categories)
        headlines += category.headlines.size();
    tree.reserve(qMin(headlines, MaxHeadlines));
    TreeNode *root =
        tree.add(nullptr, {.key = QStringLiteral("Root"), .text = rootText, .image = rootImage});
    root->Bold = true;
    int n = 1; // at most MaxHeadlines + 1
    for (const CutCategory &category : categories) {
        TreeNode *parent = categoryNode(tree, root, category.name, shownForm);
        for (const CutHeadline &headline : category.headlines) {
            if (n > MaxHeadlines)
                break;
            // Category keys never begin with "#", so the headline's key is always free.
            TreeNode *node = tree.add(parent, {.key = HeadlineTree::headlineKey(n),
                                               .text = headline.title,
                                               .image = NodeImage::ImageData});
            node->Tag = headline.url;
            node->ToolTip = headlineTip(headline);
            if (shownForm)
                node->Shown = shownForm(headline.title);
            if (isListed && isListed(category.name, headline.title))
                tree.markRead(node);
            ++n;
        }
    }
    return qint16(n - 1);
}
