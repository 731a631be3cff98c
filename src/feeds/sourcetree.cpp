/*
 * Turns a round's source outcomes into the headline tree, either by a full build or by a smaller
 * change to the tree on show. merged() gathers the outcomes, and a StagedBuild then fills a tree
 * of its own in steps, so the shown tree stays as it is until finish() swaps the new one in.
 * extend() is the cheaper path for a round that merely appends empty categories, and restamp() the
 * one that changes no headlines. The build and extend() both pass through markFailures(), which
 * puts failures, shortfalls and hidden counts into names and tips. releaseInTurns() frees an old
 * round's lists bit by bit from the event loop.
 */
#include "sourcetree.h"

#include "feeds/sourcefailures.h"
#include "headlines/displaytext.h"
#include "headlines/fetchstamp.h"
#include "headlines/headlinetree.h"
#include "headlines/readmarks.h"
#include "headlines/treebuilder.h"
#include "platform/clock.h"
#include "platform/processtuning.h"
#include "settings/settingvalues.h"

#include <QTimer>
#include <memory>

namespace SourceTree {
namespace {

// A failed source's category shows why in its tip, and so does one whose sources answered but
// left something out; the tip is made afresh, so marking a tree again changes nothing.
void markFailures(HeadlineTree &tree, const MergedSources &sources) {
    for (auto it = sources.failures.cbegin(); it != sources.failures.cend(); ++it) {
        // Failures are listed by category name while nodes are found by key, hence the conversion.
        TreeNode *node = tree.node(categoryKey(it.key()));
        if (!node)
            continue;
        // A name another source filled keeps its plain text: its headlines are there.
        if (node->children.empty()) {
            // Built from the name rather than from the node's present text, so a second marking
            // does not append the suffix twice. Shown is derived from Text and has to follow it.
            node->Text = it.key() + FailedSuffix;
            node->Shown = DisplayText::shownForm(node->Text);
        }
    }
    // A set, because one name can have a failure, a shortfall and hidden headlines at once: its
    // tip is then written once with all of them.
    QSet<QString> tipped;
    for (const auto *names : {&sources.failures, &sources.shortfalls}) {
        for (auto it = names->cbegin(); it != names->cend(); ++it)
            tipped.insert(it.key());
    }
    QHash<QString, qsizetype> hidden;
    for (const CutCategory &category : sources.categories) {
        if (!category.hidden.isEmpty()) {
            hidden.insert(category.name, category.hidden.size());
            tipped.insert(category.name);
        }
    }
    for (const QString &name : std::as_const(tipped)) {
        TreeNode *node = tree.node(categoryKey(name));
        if (!node)
            continue;
        QStringList lines;
        for (const QString &line :
             {sources.failures.value(name), sources.shortfalls.value(name),
              hidden.contains(name) ? hiddenTip(hidden.value(name)) : QString()}) {
            if (!line.isEmpty())
                lines << line;
        }
        // Replaces the whole tip, one line per reason: failure first, then shortfall, then the
        // hidden count.
        node->ToolTip = lines.join(u'\n');
    }
    if (TreeNode *root = tree.node(QStringLiteral("Root")); root && sources.treeFull)
        root->ToolTip = treeFullTip();
}

// About two milliseconds of freeing.
constexpr qsizetype ReleasedPerTurn = 4096;

// Frees whole categories from the end until the turn's quota is reached, then queues itself for
// the rest. With 3000, 2000 and 10 headlines, the 10 and the 2000 go first (2010, below 4096),
// then the 3000, so a turn can overshoot by one category. An empty category counts as 1, which
// bounds a long run of them too.
void releaseBatch(std::shared_ptr<QList<CutCategory>> categories, QObject *context) {
    qsizetype released = 0;
    while (!categories->isEmpty() && released < ReleasedPerTurn) {
        released += qMax<qsizetype>(1, categories->last().headlines.size());
        categories->removeLast();
    }
    if (categories->isEmpty()) {
        ProcessTuning::releaseFreeMemory();
        return;
    }
    // The timer is tied to the context: if that is destroyed first, no further turn runs and the
    // shared list goes with the dropped callback.
    QTimer::singleShot(0, context, [categories, context] { releaseBatch(categories, context); });
}

// Whether a category's titles, by category key, hold this one; most rounds have none at all.
bool holds(const QHash<QString, QSet<QString>> &titles, const QString &category,
           const QString &title) {
    if (titles.isEmpty())
        return false;
    const auto found = titles.constFind(categoryKey(category));
    return found != titles.cend() && found->contains(title);
}

bool isReadElsewhere(const MergedSources &sources, const QString &category, const QString &title) {
    return holds(sources.readElsewhere, category, title);
}

bool isKeptElsewhere(const MergedSources &sources, const QString &category, const QString &title) {
    return holds(sources.keptElsewhere, category, title);
}

// Nodes are numbered from 1, so the count itself is a valid index.
bool allExpanded(const HeadlineTree &tree) {
    for (int i = 1; i <= tree.count(); ++i) {
        if (!tree.node(i)->Expanded)
            return false;
    }
    return true;
}

} // namespace

// A failed source delivered no title, so its name comes from the source entry alone.
QString failedName(const FeedSource &source) {
    return OpmlSources::categoryName(source, QString());
}

QString hiddenTip(qsizetype count) {
    return QStringLiteral("ルールで隠した見出し %1 件").arg(count);
}

MergedSources merged(const QList<SourceOutcome> &outcomes, std::shared_ptr<const RuleSet> rules,
                     bool hide) {
    SourceMerger merger(std::move(rules), hide);
    for (const SourceOutcome &outcome : outcomes)
        merger.add(outcome);
    return merger.take();
}

SplitResult build(const MergedSources &sources, const Settings &settings, HeadlineTree &tree) {
    StagedBuild staged(sources, tree);
    while (!staged.step()) {
    }
    return staged.finish(settings, tree);
}

namespace {

// About three milliseconds of adding.
constexpr qsizetype NodesPerStep = 4096;

} // namespace

// Pages among the sources hold HTML text; feed titles are plain already, and decoding them once
// more only undoes the double escaping some feeds have.
StagedBuild::StagedBuild(MergedSources sources, const HeadlineTree &tree)
    : m_sources(std::move(sources))
    , m_started(Clock::now())
    , m_marks(&tree.unsavedMarks())
    , m_build(
          m_sources.categories, rootText(fetchStamp(m_started)),
          [this](const QString &category, const QString &key) {
              // Where a server keeps the read state, a read list has no say.
              if (isKeptElsewhere(m_sources, category, key))
                  return isReadElsewhere(m_sources, category, key);
              return m_marks.isListed(category, key) || isReadElsewhere(m_sources, category, key);
          },
          DisplayText::shownForm, NodeImage::Program) {}

// True once the tree is complete; until then the caller has to call again before finish().
bool StagedBuild::step() {
    return m_build.step(NodesPerStep);
}

// The staged tree may already hold this headline as unread, so the mark is kept and replayed by
// finish().
void StagedBuild::markedMeanwhile(const QString &category, const QString &key) {
    m_marked.append({category, key});
}

SplitResult StagedBuild::finish(const Settings &settings, HeadlineTree &tree) {
    HeadlineTree &built = m_build.tree();
    markFailures(built, m_sources);
    for (const auto &[category, key] : std::as_const(m_marked)) {
        if (const TreeNode *parent = built.node(categoryKey(category))) {
            // No early exit: a category can hold several headlines with the same key, and all of
            // them become read.
            for (TreeNode *node : parent->children) {
                if (HeadlineTree::readListKey(*node) == key)
                    built.markRead(node);
            }
        }
    }
    // Failures and late marks are applied before the swap, so the shown tree receives them
    // together with the new nodes. Expanding comes after it, since it has to act on the new nodes.
    tree.takeOver(built);
    tree.setKeptElsewhere(m_sources.keptElsewhere);
    if (SettingValues::nodesOpen(settings))
        tree.expandAll();
    SplitResult result;
    // The time the build was started, the same one the root's text shows, not the time it ended.
    result.LastFetch = m_started;
    result.NewsCount = m_build.count();
    result.timerInterval = SettingValues::scrollSpeed(settings);
    return result;
}

namespace {

// True when the new round begins with exactly the shown categories and whatever follows is empty:
// A, B then A, B, C passes if C has no headlines, shown or hidden. The size is tested first
// because first(kept) needs at least that many entries.
bool onlyAddsEmptyCategories(const MergedSources &shown, const MergedSources &sources) {
    const qsizetype kept = shown.categories.size();
    if (sources.categories.size() < kept || sources.readElsewhere != shown.readElsewhere ||
        sources.keptElsewhere != shown.keptElsewhere ||
        sources.categories.first(kept) != shown.categories)
        return false;
    // A later category's hidden headlines keep their read marks only through a build.
    for (qsizetype i = kept; i < sources.categories.size(); ++i) {
        if (!sources.categories[i].headlines.isEmpty() || !sources.categories[i].hidden.isEmpty())
            return false;
    }
    return true;
}

} // namespace

// Gives no value, with the tree untouched, when the change is more than added empty categories;
// the caller then needs a full build.
std::optional<SplitResult> extend(const MergedSources &shown, const MergedSources &sources,
                                  qint16 newsCount, const Settings &settings, HeadlineTree &tree) {
    TreeNode *root = tree.node(QStringLiteral("Root"));
    if (!root || !onlyAddsEmptyCategories(shown, sources))
        return std::nullopt;
    // Stays in scope to the end of the function, so it spans the new nodes, their marks and the
    // restamp.
    const HeadlineTree::Rebuild rebuild(tree);
    for (qsizetype i = shown.categories.size(); i < sources.categories.size(); ++i)
        categoryNode(tree, root, sources.categories[i].name, DisplayText::shownForm);
    markFailures(tree, sources);
    return restamp(newsCount, settings, tree);
}

// Just the category lists are freed in turns; the round's other tables go at once. The first batch
// waits for the event loop, so this call returns quickly.
void releaseInTurns(MergedSources sources, QObject *context) {
    auto categories = std::make_shared<QList<CutCategory>>(std::move(sources.categories));
    sources = {};
    QTimer::singleShot(0, context, [categories, context] { releaseBatch(categories, context); });
}

SplitResult restamp(qint16 newsCount, const Settings &settings, HeadlineTree &tree) {
    SplitResult result;
    result.LastFetch = Clock::now();
    tree.setText(tree.node(QStringLiteral("Root")), rootText(fetchStamp(Clock::now())));
    tree.setSelectedItem(nullptr);
    // Expanding is skipped when every node is open already.
    if (SettingValues::nodesOpen(settings) && !allExpanded(tree))
        tree.expandAll();
    result.NewsCount = newsCount;
    result.timerInterval = SettingValues::scrollSpeed(settings);
    return result;
}

} // namespace SourceTree
