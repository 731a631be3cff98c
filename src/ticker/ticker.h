#pragma once

#include <QDateTime>

class HeadlineTree;
class TickerBar;
struct Settings;
struct TreeNode;

// The main window's fields that the tick reads and moves on.
struct TickerFields {
    qint16 &NewsNo;
    const qint16 &NewsCount;
    // Twips the text has moved since its headline began. Wider than a 16-bit count, so that a
    // long headline in a large font on a wide bar still finishes its pass.
    qint32 &ScrollOffset;
    const QDateTime &LastFetch;
};

// One tick of Timer1: either the periodic refresh, or one step of the current headline through
// the bar, moving on to the next headline once the text has left it.
void advanceTicker(TickerFields fields, const Settings &settings, const HeadlineTree &tree,
                   TickerBar &bar, const QDateTime &now);

// A tick while the ticker is held (the pointer rests on the bar): the headline stays where it
// is, but the periodic refresh still comes when due.
void holdTicker(TickerFields fields, const Settings &settings, TickerBar &bar,
                const QDateTime &now);

// A click on a headline node makes it the one shown from the next tick on.
void showClickedHeadline(const TreeNode *node, qint16 &NewsNo);

// The number of whole-minute boundaries of the clock from one time to the other; negative when
// `to` is earlier.
qint64 minuteDifference(const QDateTime &from, const QDateTime &to);

// The caption of a headline: "【 " + category + "】" + title, each as far as it is drawn.
QString tickerCaption(const QString &category, const QString &title);
