#include "splitsource.h"

#include "characterreferences.h"
#include "clock.h"
#include "fetchstamp.h"
#include "headlinetree.h"
#include "pagecut.h"
#include "readmarks.h"
#include "settingvalues.h"
#include "treebuilder.h"

namespace {

// A page's titles and names are HTML text: "&amp;" means "&". They are shown decoded; the text
// itself stays as the page has it, which is what the read lists hold.
QString shownForm(const QString &html) {
    if (!html.contains(u'&'))
        return {};
    QString shown = CharacterReferences::decoded(html);
    return shown == html ? QString() : shown;
}

} // namespace

SplitResult SplitSource(QStringView body, const QString &baseUrl, const Settings &settings,
                        HeadlineTree &tree) {
    const QList<CutCategory> categories = cutPage(body, baseUrl, MaxHeadlines, MaxCategories);
    SplitResult result;
    result.LastFetch = Clock::now();
    // The stamp reads the clock anew.
    const QString stamp = fetchStamp(Clock::now());
    ReadMarks marks;
    result.NewsCount = buildTree(
        tree, categories, rootText(stamp),
        [&marks](const QString &category, const QString &title) {
            return marks.isListed(category, title);
        },
        shownForm);
    if (SettingValues::nodesOpen(settings))
        tree.expandAll();
    result.timerInterval = SettingValues::scrollSpeed(settings);
    return result;
}
