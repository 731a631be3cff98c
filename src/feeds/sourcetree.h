#pragma once

#include "feeds/sourcemerger.h"
#include "feeds/sourcereading.h"
#include "headlines/pagecut.h"
#include "headlines/readmarks.h"
#include "headlines/splitsource.h"
#include "headlines/treebuilder.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

struct Settings;
class HeadlineTree;

namespace SourceTree {

// Text after the name of a category whose source could not be fetched.
inline const QString FailedSuffix = QStringLiteral("（取得できませんでした）");

// The name a failed source's category carries: its own name, else its address's host.
QString failedName(const FeedSource &source);

// The outcomes merged (SourceMerger), with the rules when given: hiding, or marking only.
MergedSources merged(const QList<SourceOutcome> &outcomes,
                     std::shared_ptr<const RuleSet> rules = nullptr, bool hide = true);

// The tip line of a category whose rules hide some of its headlines.
QString hiddenTip(qsizetype count);

// The tree of a round, built the way SplitSource builds the tree of a page: the time recorded,
// the fetch stamp in the root, read marks given back, nodes expanded when the settings ask for
// it. A failed source's node has no headlines, says so after its name and tells why as its tip.
SplitResult build(const MergedSources &sources, const Settings &settings, HeadlineTree &tree);

// The same build a slice per step (see TreeBuild), for a window that takes one step per turn of
// its event loop: a thousand sources fill a tree of tens of thousands of headlines. A read mark
// made in the window's tree meanwhile is given to the new tree too (markedMeanwhile).
class StagedBuild {
public:
    // Read marks not saved yet are those of the window's tree.
    StagedBuild(MergedSources sources, const HeadlineTree &tree);
    StagedBuild(const StagedBuild &) = delete;
    StagedBuild &operator=(const StagedBuild &) = delete;

    // One slice; true once the tree is whole.
    bool step();
    // `key` names the headline as its read list does (HeadlineTree::readListKey).
    void markedMeanwhile(const QString &category, const QString &key);
    // The built tree becomes the window's, as build() leaves it; this build keeps the nodes the
    // window had, to be freed with it.
    SplitResult finish(const Settings &settings, HeadlineTree &tree);
    const MergedSources &sources() const { return m_sources; }
    MergedSources takeSources() { return std::move(m_sources); }

private:
    MergedSources m_sources;
    QDateTime m_started;
    ReadMarks m_marks;
    TreeBuild m_build;
    QList<std::pair<QString, QString>> m_marked; // category, read-list key
};

// A round that brought exactly the tree there is (every source unchanged): the nodes and their
// read marks stay, so the window is spared rebuilding thousands of rows for nothing; otherwise
// it ends as a rebuild does: a new time and fetch stamp, no selection, every node expanded when
// the settings ask for it.
SplitResult restamp(qint16 newsCount, const Settings &settings, HeadlineTree &tree);

// A round whose first sources filled the tree before the others answered: the tree built from
// those (`shown`) is the round's tree but for the categories of the later sources, which can hold
// no headlines, and their failures. These join the tree in place and the round ends as restamp()
// ends it, so that the window never holds two trees of tens of thousands of headlines. Nullopt
// (and the tree untouched) when the round's tree differs in any other way.
std::optional<SplitResult> extend(const MergedSources &shown, const MergedSources &sources,
                                  qint16 newsCount, const Settings &settings, HeadlineTree &tree);

// Frees an earlier round's categories a batch at a time, one batch per turn of the event loop
// (of context's thread; none once context is gone), then gives the memory back to the system:
// tens of thousands of headlines take longer to free than one turn should hold the window.
void releaseInTurns(MergedSources sources, QObject *context);

} // namespace SourceTree
