#pragma once

#include "feeds/sourcereading.h"
#include "headlines/pagecut.h"
#include "headlines/splitsource.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

struct Settings;
class HeadlineTree;

// The categories of a round of sources, in the list's order: a name that several sources share
// gathers their headlines under its first place. A failed source keeps its place as an empty
// category, with the reason.
struct MergedSources {
    QList<CutCategory> categories;
    QHash<QString, QString> failures; // category name -> why its source gave nothing, in short
    // category key -> titles read elsewhere (on an account's server)
    QHash<QString, QSet<QString>> readElsewhere;
    bool allFailed = false;

    bool operator==(const MergedSources &) const = default;
};

namespace SourceTree {

// Text after the name of a category whose source could not be fetched.
inline const QString FailedSuffix = QStringLiteral("（取得できませんでした）");

// The name a failed source's category carries: its own name, else its address's host.
QString failedName(const FeedSource &source);

MergedSources merged(const QList<SourceOutcome> &outcomes);

// The tree of a round, built the way SplitSource builds the tree of a page: the time recorded,
// the fetch stamp in the root, read marks given back, nodes expanded when the settings ask for
// it. A failed source's node has no headlines, says so after its name and tells why as its tip.
SplitResult build(const MergedSources &sources, const Settings &settings, HeadlineTree &tree);

// A round that brought exactly the tree there is (every source unchanged): the nodes and their
// read marks stay, so the window is spared rebuilding thousands of rows for nothing; otherwise
// it ends as a rebuild does: a new time and fetch stamp, no selection, every node expanded when
// the settings ask for it.
SplitResult restamp(qint16 newsCount, const Settings &settings, HeadlineTree &tree);

} // namespace SourceTree
