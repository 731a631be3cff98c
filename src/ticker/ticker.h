#pragma once

#include <QDateTime>
#include <QString>

class HeadlineTree;
class TickerBar;
struct Settings;
struct TreeNode;

// The ticker: which headline the bar shows (NewsNo of the NewsCount the last fetch gave), how
// far its text has moved (ScrollOffset), when the headlines were fetched (LastFetch), and the
// steps of Timer1 that move them on. The window holds one and gives it the bar and the tree;
// only the ticker's own methods change its state.
class Ticker {
public:
    // One tick: either the periodic refresh, or one step of the current headline through the
    // bar, moving on to the next headline once the text has left it.
    void advance(const Settings &settings, const HeadlineTree &tree, TickerBar &bar,
                 const QDateTime &now);
    // A tick while the ticker is held (the pointer rests on the bar): the headline stays where
    // it is, but the periodic refresh still comes when due. When the bar does not show a
    // headline yet (a fetch has just ended, and the bar still says so), it shows the current one
    // at once, standing at the bar's left edge, from where it moves on once the hold ends.
    void hold(const Settings &settings, const HeadlineTree &tree, TickerBar &bar,
              const QDateTime &now);
    // A fetch has ended with that many headlines at that time: the bar shows what the fetch left
    // there, not a headline.
    void fetched(qint16 newsCount, const QDateTime &at);
    // A click on a headline node makes it the one shown from the next tick on.
    void showClicked(const TreeNode *node);
    // A refresh that leaves the bar scrolling began: the next one is due an interval from now.
    void refreshStarted(const QDateTime &now) { LastFetch = now; }
    // Such a refresh brought the tree: the headline on the bar goes on where it is in the new
    // tree, and when the tree no longer has it, the headline of its number starts its pass.
    void replaced(qint16 newsCount, const QDateTime &at, const HeadlineTree &tree);
    // The start: the first headline comes first, and the periodic refresh counts from `now`
    // until the first fetch ends.
    void start(const QDateTime &now);
    // The headline on the bar begins its pass again from the bar's right edge.
    void restartPass() { ScrollOffset = 0; }

    qint16 newsNo() const { return NewsNo; }
    qint16 newsCount() const { return NewsCount; }
    qint32 scrollOffset() const { return ScrollOffset; }
    const QDateTime &lastFetch() const { return LastFetch; }

private:
    friend class TickerProbe; // the tests' view of the state

    // The state, by the design's names.
    qint16 NewsNo = 0;
    qint16 NewsCount = 0;
    // Twips the text has moved since its headline began. Wider than a 16-bit count, so that a
    // long headline in a large font on a wide bar still finishes its pass.
    qint32 ScrollOffset = 0;
    QDateTime LastFetch;

    bool refreshIsDue(const Settings &settings, const QDateTime &now) const;
    const TreeNode *currentHeadline(const HeadlineTree &tree);
    void endPass(TickerBar &bar);
    void show(const TreeNode &node, TickerBar &bar);
    const QString &caption(const QString &category, const QString &title);
    bool isShown(const TreeNode *node) const;

    // The caption changes with the headline, not with the tick: while the category and the
    // title read the same, the tick hands on the caption it made before (a shared copy).
    QString m_captionCategory;
    QString m_captionTitle;
    QString m_caption;
    bool m_headlineShown = false;
};

// The number of whole-minute boundaries of the clock from one time to the other; negative when
// `to` is earlier.
qint64 minuteDifference(const QDateTime &from, const QDateTime &to);

// The caption of a headline: "【 " + category + "】" + title, each as far as it is drawn.
QString tickerCaption(const QString &category, const QString &title);
