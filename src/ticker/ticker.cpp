#include "ticker.h"

#include "headlines/displaytext.h"
#include "headlines/headlinetree.h"
#include "settings/settings.h"
#include "settings/settingvalues.h"
#include "text/conversions.h"
#include "ticker/tickerbar.h"

#include <QLoggingCategory>
#include <chrono>

namespace {

// Off unless asked for (QT_LOGGING_RULES="moriwa.startup.info=true"): the first step that puts
// a headline on the bar, on the monotonic clock, so that a benchmark can count start-up to it.
Q_LOGGING_CATEGORY(startupTrace, "moriwa.startup", QtWarningMsg)

void noteFirstStep() {
    // Only the first step asks, so the ticks after it pay one test of a flag.
    static bool noted = false;
    if (noted)
        return;
    noted = true;
    if (!startupTrace().isInfoEnabled())
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    qCInfo(startupTrace, "first caption placed at %.6f s (monotonic)",
           std::chrono::duration<double>(now).count());
}

constexpr qint64 MinuteMs = 60'000;
constexpr qint64 EpochJulianDay = 2'440'588; // 1970-01-01

// The minutes of the clock the date-time reads, counted from the start of the Julian calendar.
// Local time holds its date and time as the clock shows them; a fixed offset from UTC (what the
// program's own clock gives, read on every tick) comes out by arithmetic, without building them.
qint64 clockMinutes(const QDateTime &t) {
    const Qt::TimeSpec zone = t.timeSpec();
    if (zone != Qt::UTC && zone != Qt::OffsetFromUTC)
        return t.date().toJulianDay() * 1440 + t.time().hour() * 60 + t.time().minute();
    const qint64 local = t.toMSecsSinceEpoch() + qint64(t.offsetFromUtc()) * 1000;
    const qint64 minutes = local / MinuteMs - (local % MinuteMs < 0 ? 1 : 0);
    return EpochJulianDay * 1440 + minutes;
}

} // namespace

bool Ticker::refreshIsDue(const Settings &settings, const QDateTime &now) const {
    // An interval below one minute would reload the page on every tick after each fetch.
    const qint16 interval = SettingValues::time(settings);
    if (!SettingValues::timeFlag(settings) || interval < 1 || !LastFetch.isValid())
        return false;
    // At least the interval, not exactly it: a machine that slept (or a process that was
    // stopped) through the due minute still refreshes when it wakes. A clock set back by the
    // interval or more counts the same way.
    const qint64 minutes = minuteDifference(LastFetch, now);
    return (minutes < 0 ? -minutes : minutes) >= interval;
}

// The headline to show, or nullptr when the tree has none. A number the tree lacks (the last
// fetch gave fewer headlines) starts again from the first headline.
const TreeNode *Ticker::currentHeadline(const HeadlineTree &tree) {
    if (const TreeNode *node = tree.headline(NewsNo))
        return node;
    if (NewsCount < 1)
        return nullptr;
    NewsNo = 1;
    ScrollOffset = 0;
    return tree.headline(NewsNo);
}

void Ticker::endPass(TickerBar &bar) {
    NewsNo = NewsNo >= NewsCount ? 1 : qint16(NewsNo + 1);
    if (bar.isTopMode())
        bar.reassertTopmost();
    ScrollOffset = 0;
}

qint64 minuteDifference(const QDateTime &from, const QDateTime &to) {
    return clockMinutes(to) - clockMinutes(from);
}

QString tickerCaption(const QString &category, const QString &title) {
    return QStringLiteral("【 ") + DisplayText::drawn(category) + QStringLiteral("】") +
           DisplayText::drawn(title);
}

const QString &Ticker::caption(const QString &category, const QString &title) {
    if (m_caption.isNull() || category != m_captionCategory || title != m_captionTitle) {
        m_captionCategory = category;
        m_captionTitle = title;
        m_caption = tickerCaption(category, title);
    }
    return m_caption;
}

// A refresh that stops the bar leaves it due; one that lets the bar scroll on restarts the
// interval (refreshStarted), and the step goes on.
void Ticker::advance(const Settings &settings, const HeadlineTree &tree, TickerBar &bar,
                     const QDateTime &now) {
    if (refreshIsDue(settings, now)) {
        bar.refresh();
        if (refreshIsDue(settings, now))
            return;
    }
    bar.setLabelVisible(false);
    const TreeNode *node = currentHeadline(tree);
    if (!node)
        return;
    show(*node, bar);
    noteFirstStep();
    ScrollOffset += SettingValues::scrollWidth(settings);
    if (bar.labelWidth() + bar.windowWidth() - float(ScrollOffset) < 0)
        endPass(bar);
}

void Ticker::show(const TreeNode &node, TickerBar &bar) {
    bar.setCaption(caption(node.Parent ? HeadlineTree::shownText(*node.Parent) : QString(),
                           HeadlineTree::shownText(node)));
    bar.setLabelLeft(bar.windowWidth() - float(ScrollOffset));
    bar.setLabelVisible(true);
    m_headlineShown = true;
}

void Ticker::hold(const Settings &settings, const HeadlineTree &tree, TickerBar &bar,
                  const QDateTime &now) {
    if (refreshIsDue(settings, now)) {
        bar.refresh();
        if (refreshIsDue(settings, now))
            return;
    }
    if (m_headlineShown)
        return;
    const TreeNode *node = currentHeadline(tree);
    if (!node)
        return;
    // At the left edge: the whole headline can be read while it stands.
    ScrollOffset = qint32(bar.windowWidth());
    bar.setLabelVisible(false);
    show(*node, bar);
}

void Ticker::showClicked(const TreeNode *node) {
    if (!HeadlineTree::isHeadline(node))
        return;
    if (const auto number = Convert::toInt16(QString(node->Key).remove(u'#')))
        NewsNo = *number;
}

void Ticker::fetched(qint16 newsCount, const QDateTime &at) {
    NewsCount = newsCount;
    LastFetch = at;
    m_headlineShown = false;
}

void Ticker::start(const QDateTime &now) {
    NewsNo = 1;
    LastFetch = now;
}

bool Ticker::isShown(const TreeNode *node) const {
    return node && node->Parent && HeadlineTree::shownText(*node) == m_captionTitle &&
           HeadlineTree::shownText(*node->Parent) == m_captionCategory;
}

void Ticker::replaced(qint16 newsCount, const QDateTime &at, const HeadlineTree &tree) {
    NewsCount = newsCount;
    LastFetch = at;
    if (!m_headlineShown || isShown(tree.headline(NewsNo)))
        return;
    for (int n = 1; n <= newsCount; ++n) {
        if (isShown(tree.headline(n))) {
            NewsNo = qint16(n);
            return;
        }
    }
    ScrollOffset = 0;
}
