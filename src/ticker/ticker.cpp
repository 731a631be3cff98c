#include "ticker.h"

#include "headlines/displaytext.h"
#include "headlines/headlinetree.h"
#include "settings/settings.h"
#include "settings/settingvalues.h"
#include "text/conversions.h"
#include "ticker/tickerbar.h"

namespace {

qint64 clockMinutes(const QDateTime &t) {
    return t.date().toJulianDay() * 1440 + t.time().hour() * 60 + t.time().minute();
}

bool refreshIsDue(const TickerFields &f, const Settings &settings, const QDateTime &now) {
    // An interval below one minute would reload the page on every tick after each fetch.
    const qint16 interval = SettingValues::time(settings);
    if (!SettingValues::timeFlag(settings) || interval < 1 || !f.LastFetch.isValid())
        return false;
    // At least the interval, not exactly it: a machine that slept (or a process that was
    // stopped) through the due minute still refreshes when it wakes. A clock set back by the
    // interval or more counts the same way.
    const qint64 minutes = minuteDifference(f.LastFetch, now);
    return (minutes < 0 ? -minutes : minutes) >= interval;
}

// The headline to show, or nullptr when the tree has none. A number the tree lacks (the last
// fetch gave fewer headlines) starts again from the first headline.
const TreeNode *currentHeadline(TickerFields &f, const HeadlineTree &tree) {
    if (const TreeNode *node = tree.headline(f.NewsNo))
        return node;
    if (f.NewsCount < 1)
        return nullptr;
    f.NewsNo = 1;
    f.ScrollOffset = 0;
    return tree.headline(f.NewsNo);
}

void endPass(TickerFields &f, TickerBar &bar) {
    f.NewsNo = f.NewsNo >= f.NewsCount ? 1 : qint16(f.NewsNo + 1);
    if (bar.isTopMode())
        bar.reassertTopmost();
    f.ScrollOffset = 0;
}

} // namespace

qint64 minuteDifference(const QDateTime &from, const QDateTime &to) {
    return clockMinutes(to) - clockMinutes(from);
}

QString tickerCaption(const QString &category, const QString &title) {
    return QStringLiteral("【 ") + DisplayText::drawn(category) + QStringLiteral("】") +
           DisplayText::drawn(title);
}

namespace {

// The caption changes with the headline, not with the tick: while the category and the title
// read the same, the tick hands on the caption it made before (a shared copy, no allocation).
const QString &cachedCaption(const QString &category, const QString &title) {
    static QString lastCategory;
    static QString lastTitle;
    static QString caption;
    if (caption.isNull() || category != lastCategory || title != lastTitle) {
        lastCategory = category;
        lastTitle = title;
        caption = tickerCaption(category, title);
    }
    return caption;
}

} // namespace

void advanceTicker(TickerFields f, const Settings &settings, const HeadlineTree &tree,
                   TickerBar &bar, const QDateTime &now) {
    if (refreshIsDue(f, settings, now)) {
        bar.refresh();
        return;
    }
    bar.setLabelVisible(false);
    const TreeNode *node = currentHeadline(f, tree);
    if (!node)
        return;
    bar.setCaption(cachedCaption(node->Parent ? HeadlineTree::shownText(*node->Parent) : QString(),
                                 HeadlineTree::shownText(*node)));
    bar.setLabelLeft(bar.windowWidth() - float(f.ScrollOffset));
    bar.setLabelVisible(true);

    f.ScrollOffset += SettingValues::scrollWidth(settings);
    if (bar.labelWidth() + bar.windowWidth() - float(f.ScrollOffset) < 0)
        endPass(f, bar);
}

void holdTicker(TickerFields f, const Settings &settings, TickerBar &bar, const QDateTime &now) {
    if (refreshIsDue(f, settings, now))
        bar.refresh();
}

void showClickedHeadline(const TreeNode *node, qint16 &NewsNo) {
    if (!HeadlineTree::isHeadline(node))
        return;
    if (const auto number = Convert::toInt16(QString(node->Key).remove(u'#')))
        NewsNo = *number;
}
