#pragma once

#include "headlines/headlinemark.h"
#include "headlines/pagecut.h"
#include "rules/rule.h"
#include "rules/rulepattern.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where a headline comes from, as rules name it: its category, and its source's name and
// address (an account's feed: its server).
struct HeadlineScope {
    QString category;
    QString sourceName;
    QString sourceUrl;
};

// The rules of a round, ready to match: words folded, patterns compiled. The first rule that
// finds a headline decides what becomes of it; where several rules find the same headlines
// (the same words, regex and sources), hiding goes before highlighting before notifying, in
// whatever order they stand.
//
// A pattern's match runs under RulePattern's step budget; a rule whose pattern has taken
// MaxPatternNs in all is left out for the rest of the round (overBudget() names it), so a
// pattern slow on real headlines costs a tenth of a second, not a budget for each of 32,767
// headlines. The ones that pass the checks take microseconds a headline.
class RuleSet {
public:
    static constexpr qint64 MaxPatternNs = 100'000'000;

    // Which rules look in one scope, in order: the scope's part of the matching, done once for
    // all its headlines.
    struct InScope {
        QList<qsizetype> rules;
        bool summaries = false; // one of them reads the summaries
        bool hides = false;     // one of them hides
        bool isEmpty() const { return rules.isEmpty(); }
    };

    RuleSet() = default;
    // The rules are usable ones (RuleText::refusal is empty); a refused one is left out.
    explicit RuleSet(const QList<Rule> &rules);

    bool isEmpty() const { return m_rules.isEmpty(); }
    // Tells this set from every other of the run: the marks it gives carry it.
    quint32 serial() const { return m_serial; }
    qsizetype size() const { return m_rules.size(); }
    // Whether a rule of the set asks for notifications.
    bool notifies() const;
    InScope inScope(const HeadlineScope &scope) const;
    // What the first rule in scope that finds the headline does; no action when none does. A
    // pass over many headlines reads their summaries through one reading.
    HeadlineMark markOf(const InScope &scope, const CutHeadline &headline,
                        SummaryReading *reading = nullptr) const;
    // The index of that rule among the rules given, -1 for none.
    qsizetype ruleFinding(const InScope &scope, const CutHeadline &headline,
                          SummaryReading *reading = nullptr) const;
    // The rules left out of this round for their patterns' cost, by index.
    QList<qsizetype> overBudget() const;
    // Why such a rule was left out, in English for the command line.
    static QString overBudgetReason();

private:
    struct Compiled {
        qsizetype index = 0; // among the rules given
        QStringList words;   // folded
        RulePattern pattern;
        bool regex = false;
        bool inSummary = false;
        QStringList sources;        // folded
        HeadlineMark mark;          // of the strongest rule that finds the same headlines
        mutable qint64 spentNs = 0; // in this set's matching so far
    };
    class Texts;
    bool finds(const Compiled &rule, Texts &texts) const;
    qsizetype compiledFinding(const InScope &scope, const CutHeadline &headline,
                              SummaryReading *reading) const;

    QList<Compiled> m_rules;
    quint32 m_serial = 0;
};
