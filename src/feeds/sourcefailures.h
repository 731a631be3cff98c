#pragma once

#include <QString>

// Why a source gave no headlines, in the two forms the program shows: the English reason of the
// loader and the reader (the command line's stderr, as command-line tools write), and a short
// Japanese tip for the window, like the rest of its texts.
namespace SourceFailures {

// The reason for an answer that is no feed and no portal page: "not a feed (an HTML page)".
QString notAFeed(const QString &what);

// The tip the tree shows for a reason: "HTTP 404", "接続できません", "フィードではありません".
QString tip(const QString &reason);

} // namespace SourceFailures
