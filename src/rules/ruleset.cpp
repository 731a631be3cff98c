/*
 * Prepares a list of rules for matching and judges headlines with them. Construction folds or
 * compiles each usable rule and settles its mark; inScope() then picks the rules that look at one
 * source, and the finding methods walk that selection in order and stop at the first hit. The
 * positions in a scope point into the set that made it, so a scope is not to be used with another
 * set. Matching is const yet adds to the time a pattern has spent, so earlier headlines can decide
 * which rules still run for later ones.
 */
#include "ruleset.h"

#include <algorithm>

#include "text/textfold.h"

#include <QElapsedTimer>
#include <optional>

namespace {

HeadlineMark::Action markAction(Rule::Action action) {
    switch (action) {
    case Rule::Action::Hide:
        return HeadlineMark::Action::Hide;
    case Rule::Action::Highlight:
        return HeadlineMark::Action::Highlight;
    case Rule::Action::Notify:
        return HeadlineMark::Action::Notify;
    }
    return HeadlineMark::Action::None;
}

HeadlineMark markOfRule(const Rule &rule) {
    HeadlineMark mark;
    mark.action = markAction(rule.action);
    if (rule.action != Rule::Action::Hide) {
        mark.bold = rule.bold;
        // mid(1) drops the leading sign, so "#FF0000" is read as hexadecimal FF0000, which is
        // 16711680.
        mark.colour = rule.colour.mid(1).toUInt(nullptr, 16);
    }
    return mark;
}

// Hide before highlight before notify: the enumeration's order.
bool stronger(Rule::Action a, Rule::Action b) {
    return int(a) < int(b);
}

bool inSources(const QStringList &sources, const QStringList &names) {
    for (const QString &source : sources) {
        if (names.contains(source))
            return true;
    }
    return false;
}

} // namespace

// Refusals are worked out for the whole list first, once per rule, because the search for the
// strongest rule below also looks at rules further down.
RuleSet::RuleSet(const QList<Rule> &rules) {
    static quint32 sets = 0;
    m_serial = ++sets;
    QList<bool> usable;
    for (const Rule &rule : rules)
        usable.append(RuleText::refusal(rule).isEmpty());
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const Rule &rule = rules[i];
        if (!usable[i])
            continue;
        Compiled compiled;
        // The index counts refused rules too: of three rules with the second refused, the compiled
        // ones stand at 0 and 1 but carry 0 and 2.
        compiled.index = i;
        compiled.regex = rule.regex;
        compiled.inSummary = rule.inSummary;
        if (rule.regex)
            compiled.pattern = RulePattern(rule.words);
        else
            compiled.words = RuleText::foldedWords(rule.words);
        for (const QString &source : rule.sources)
            compiled.sources << TextFold::folded(source.trimmed());
        // The rule takes over the mark but keeps its place: with notify at 0 and hide at 1 for the
        // same words, both get the hide mark, and the rule at 0 already hides. An equal action
        // replaces nothing, so of two such highlights the first shows its own colour.
        const Rule *strongest = &rule;
        for (qsizetype j = 0; j < rules.size(); ++j) {
            if (usable[j] && rules[j].findsAsOne(rule) &&
                stronger(rules[j].action, strongest->action))
                strongest = &rules[j];
        }
        compiled.mark = markOfRule(*strongest);
        m_rules.append(std::move(compiled));
    }
}

// Asks the settled marks, so a notify rule that took over a hide mark does not count.
bool RuleSet::notifies() const {
    return std::any_of(m_rules.cbegin(), m_rules.cend(), [](const Compiled &rule) {
        return rule.mark.action == HeadlineMark::Action::Notify;
    });
}

RuleSet::InScope RuleSet::inScope(const HeadlineScope &scope) const {
    InScope in;
    if (m_rules.isEmpty())
        return in;
    const QStringList names{TextFold::folded(scope.category), TextFold::folded(scope.sourceName),
                            TextFold::folded(scope.sourceUrl)};
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        const Compiled &rule = m_rules[i];
        // A rule without sources looks everywhere; otherwise one of its sources must equal the
        // category, name or address as a whole, not just occur in it.
        if (!rule.sources.isEmpty() && !inSources(rule.sources, names))
            continue;
        in.rules.append(i);
        in.summaries = in.summaries || rule.inSummary;
        in.hides = in.hides || rule.mark.action == HeadlineMark::Action::Hide;
    }
    return in;
}

// A headline's texts as rules read them, folded once; the summary read only when a rule needs
// it and the title alone does not decide.
class RuleSet::Texts {
public:
    Texts(const CutHeadline &headline, SummaryReading *reading)
        : m_headline(headline)
        , m_reading(reading)
        , m_title(TextFold::folded(headline.title)) {}

    const QString &title() const { return m_title; }
    const QString &withSummary() {
        if (m_withSummary)
            return *m_withSummary;
        const StoredSummary &stored = m_headline.summary;
        const QString summary = stored.isEmpty() ? QString()
                                : m_reading      ? m_reading->text(stored)
                                                 : stored.text();
        // The line break keeps a word from matching across the join: title "ab" and summary "cd"
        // do not hold "bc".
        m_withSummary = summary.isEmpty() ? m_title : m_title + u'\n' + TextFold::folded(summary);
        return *m_withSummary;
    }

private:
    const CutHeadline &m_headline;
    SummaryReading *m_reading;
    QString m_title;
    std::optional<QString> m_withSummary;
};

namespace {

// Words may stand in any order and inside longer words; an empty list is held by every text.
bool holdsEvery(QStringView text, const QStringList &words) {
    for (const QString &word : words) {
        if (!text.contains(word))
            return false;
    }
    return true;
}

} // namespace

bool RuleSet::finds(const Compiled &rule, Texts &texts) const {
    if (!rule.regex) {
        if (holdsEvery(texts.title(), rule.words))
            return true;
        // Searches both texts together, so one word may stand in the title and another in the
        // summary.
        return rule.inSummary && holdsEvery(texts.withSummary(), rule.words);
    }
    // Checked before the match, so the match that crosses the limit still runs to its end and its
    // result counts. After that the headline simply passes on to the next rule.
    if (rule.spentNs >= MaxPatternNs)
        return false;
    const QString &text = rule.inSummary ? texts.withSummary() : texts.title();
    // Started after the text is ready, so reading and folding a summary is not charged to the
    // pattern.
    QElapsedTimer timer;
    timer.start();
    const bool found = rule.pattern.matches(text);
    rule.spentNs += timer.nsecsElapsed();
    return found;
}

qsizetype RuleSet::compiledFinding(const InScope &scope, const CutHeadline &headline,
                                   SummaryReading *reading) const {
    if (scope.isEmpty())
        return -1;
    Texts texts(headline, reading);
    for (const qsizetype i : scope.rules) {
        if (finds(m_rules[i], texts))
            return i;
    }
    return -1;
}

qsizetype RuleSet::ruleFinding(const InScope &scope, const CutHeadline &headline,
                               SummaryReading *reading) const {
    const qsizetype found = compiledFinding(scope, headline, reading);
    return found < 0 ? -1 : m_rules[found].index;
}

HeadlineMark RuleSet::markOf(const InScope &scope, const CutHeadline &headline,
                             SummaryReading *reading) const {
    const qsizetype found = compiledFinding(scope, headline, reading);
    HeadlineMark mark = found < 0 ? HeadlineMark() : m_rules[found].mark;
    // Set even when no rule was found, so the mark also tells which set judged the headline and
    // left it alone.
    mark.judge = m_serial;
    return mark;
}

QList<qsizetype> RuleSet::overBudget() const {
    QList<qsizetype> spent;
    for (const Compiled &rule : m_rules) {
        // The same limit as in finds(); rules of plain words are never timed and stay at 0.
        if (rule.spentNs >= MaxPatternNs)
            spent.append(rule.index);
    }
    return spent;
}

QString RuleSet::overBudgetReason() {
    return QStringLiteral("its pattern took more than %1 ms and was left out for the rest of "
                          "this fetch")
        .arg(MaxPatternNs / 1'000'000);
}
