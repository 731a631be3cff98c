/*
 * Runs one extraction in a fixed order: cut the page, let the sift change the categories, build
 * the tree with read marks looked up, then set the root's tip and expansion.
 */
#include "splitsource.h"

#include "headlines/displaytext.h"
#include "headlines/fetchstamp.h"
#include "headlines/headlinetree.h"
#include "headlines/pagecut.h"
#include "headlines/readmarks.h"
#include "headlines/treebuilder.h"
#include "platform/clock.h"
#include "settings/settingvalues.h"

SplitResult SplitSource(QStringView body, const QString &baseUrl, const Settings &settings,
                        HeadlineTree &tree, const CategorySift &sift) {
    // One headline past the tree tells a longer page from one that fills it.
    QList<CutCategory> categories = cutPage(body, baseUrl, MaxHeadlines + 1, MaxCategories);
    // Comes before buildTree because it edits the list in place; without a sift, full stays false.
    const bool full = sift && sift(categories);
    SplitResult result;
    result.LastFetch = Clock::now();
    // The stamp reads the clock anew.
    const QString stamp = fetchStamp(Clock::now());
    // Marks that could not be saved count too, so a failed save does not turn a read headline
    // unread here.
    ReadMarks marks(&tree.unsavedMarks());
    result.NewsCount = buildTree(
        tree, categories, rootText(stamp),
        [&marks](const QString &category, const QString &title) {
            return marks.isListed(category, title);
        },
        DisplayText::shownForm);
    if (TreeNode *root = tree.node(QStringLiteral("Root")); root && full)
        root->ToolTip = treeFullTip();
    if (SettingValues::nodesOpen(settings))
        tree.expandAll();
    result.timerInterval = SettingValues::scrollSpeed(settings);
    return result;
}
