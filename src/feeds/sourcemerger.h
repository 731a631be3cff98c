#pragma once

#include "feeds/sourcereading.h"
#include "headlines/pagecut.h"
#include "headlines/storedsummary.h"
#include "headlines/treebuilder.h"
#include "rules/ruleset.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <utility>

// The categories of a round of sources, in the list's order: a name that several sources share
// gathers their headlines under its first place. A failed source keeps its place as an empty
// category, with the reason.
struct MergedSources {
    QList<CutCategory> categories;
    QHash<QString, QString> failures; // category name -> why its source gave nothing, in short
    // category name -> what its sources leave out, in short: a line for each reason
    QHash<QString, QString> shortfalls;
    // category key -> titles read elsewhere (on an account's server)
    QHash<QString, QSet<QString>> readElsewhere;
    // category key -> titles whose read state their server keeps (SourceOutcome::keptElsewhere);
    // a title that a source without a server shows in the same category is not among them
    QHash<QString, QSet<QString>> keptElsewhere;
    bool allFailed = false;
    bool treeFull = false; // a source had more headlines than the tree took

    bool operator==(const MergedSources &) const = default;
};

// Gathers a round's outcomes, one source after another in the list's order, into the
// categories of one tree: at most MaxCategories categories and MaxHeadlines headlines, the
// first ones in that order.
//
// With rules, each headline is marked by the first rule that finds it, and the ones a rule hides
// go to their category's hidden list before anything is counted: they take no room in the tree
// (at most MaxHidden are kept, for their read marks). Marking only (`hide` false) keeps them
// among the others, marked, for a listing of every headline.
class SourceMerger {
public:
    // The most hidden headlines a round keeps.
    static constexpr qsizetype MaxHidden = MaxHeadlines;

    SourceMerger() = default;
    explicit SourceMerger(std::shared_ptr<const RuleSet> rules, bool hide = true)
        : m_rules(std::move(rules))
        , m_hide(hide) {}

    // Adds the next source's outcome. Returns its categories as far as they were taken: a
    // category cut at the tree's limit keeps the headlines taken, one left out whole keeps its
    // name alone, and the lists taken whole stay shared with the outcome's. What an outcome
    // leaves out, its own shortfall and the tree's limit, is noted against its categories.
    QList<CutCategory> add(const SourceOutcome &outcome);
    // How many more headlines the tree can hold.
    qsizetype room() const { return MaxHeadlines - m_headlines; }
    MergedSources take();

private:
    qsizetype addCategory(const CutCategory &category);
    qsizetype addMarked(const CutCategory &category, const RuleSet::InScope &scope,
                        QList<CutHeadline> *taken);
    qsizetype placeOf(const QString &name);
    void fail(const FeedSource &source, const Reasons &why);
    void waitForPassword(const SourceOutcome &outcome);
    void noteShortfall(const QString &name, const Reasons &reasons);
    void noteKeptElsewhere(const QString &name, const QSet<QString> &titles);

    std::shared_ptr<const RuleSet> m_rules;
    bool m_hide = true;
    qsizetype m_hidden = 0;
    SummaryReading m_summaries; // for the rules that read them
    MergedSources m_result;
    QHash<QString, qsizetype> m_places; // by category key
    qsizetype m_headlines = 0;
    bool m_anyOutcome = false;
    bool m_anyAnswered = false;
    std::pair<Reasons, QString> m_lastShortfall; // reasons, and their tip
};
