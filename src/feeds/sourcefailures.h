#pragma once

#include "net/reason.h"

#include <QString>

// The short Japanese tip the window shows for why a source gave no headlines, or only some of
// them, like the rest of its texts; made here from the reasons' kinds (the command line's English
// is ReasonText's).
namespace SourceFailures {

// The tip for one reason: "HTTP 404", "接続できません", "フィードではありません".
QString tip(const Reason &reason);
// The tip for a source that gave nothing: its first reason's, and a line for the read marks that
// wait for its account's server when its reasons name them.
QString tip(const Reasons &failure);
// The tip for what an answered source leaves out: a line for each of the reasons.
QString shortfallTip(const Reasons &reasons);

// A category's tip with its line of waiting marks for this count (none for 0) in place of the
// one it had.
QString withMarksWaiting(const QString &tip, qsizetype count);

} // namespace SourceFailures
