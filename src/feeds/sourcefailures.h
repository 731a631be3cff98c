#pragma once

#include <QString>

// Why a source gave no headlines, or only some of them, in the two forms the program shows: the
// English reason of the loader and the reader (the command line's stderr, as command-line tools
// write), and a short Japanese tip for the window, like the rest of its texts.
namespace SourceFailures {

// The reason for an answer that is no feed and no portal page: "not a feed (an HTML page)".
QString notAFeed(const QString &what);

// The tip the tree shows for a reason: "HTTP 404", "接続できません", "フィードではありません".
QString tip(const QString &reason);

// The reasons a source that answered is shown only in part: a feed longer than the items held,
// a list longer than the tree holds.
QString moreItems(qsizetype held);
QString treeFull(); // past the tree's MaxHeadlines
// Items of a feed with no text of any kind and no link, which give no headline.
QString withoutText(qsizetype left);
// A feed that was read whole and gives no headline at all (it has no items).
QString noItems();
// The reasons with one more, "; " between them; a reason already there is not added again.
QString withReason(const QString &reasons, const QString &reason);
// The tip for what an answered source leaves out: a line for each of the reasons.
QString shortfallTip(const QString &reasons);

// The note that read marks opened here still wait for their account's server, told with the
// account's reasons: "3 read marks wait to be sent to the server".
QString marksWaiting(qsizetype count);
bool isMarksWaiting(const QString &reason);
// A category's tip with its line of waiting marks for this count (none for 0) in place of the
// one it had.
QString withMarksWaiting(const QString &tip, qsizetype count);

} // namespace SourceFailures
