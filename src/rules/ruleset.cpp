#include "ruleset.h"

#include "rules/textfold.h"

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

RuleSet::RuleSet(const QList<Rule> &rules) {
    QList<bool> usable;
    for (const Rule &rule : rules)
        usable.append(RuleText::refusal(rule).isEmpty());
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const Rule &rule = rules[i];
        if (!usable[i])
            continue;
        Compiled compiled;
        compiled.index = i;
        compiled.regex = rule.regex;
        compiled.inSummary = rule.inSummary;
        if (rule.regex)
            compiled.pattern = RulePattern(rule.words);
        else
            compiled.words = RuleText::foldedWords(rule.words);
        for (const QString &source : rule.sources)
            compiled.sources << TextFold::folded(source.trimmed());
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

RuleSet::InScope RuleSet::inScope(const HeadlineScope &scope) const {
    InScope in;
    if (m_rules.isEmpty())
        return in;
    const QStringList names{TextFold::folded(scope.category), TextFold::folded(scope.sourceName),
                            TextFold::folded(scope.sourceUrl)};
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        const Compiled &rule = m_rules[i];
        if (!rule.sources.isEmpty() && !inSources(rule.sources, names))
            continue;
        in.rules.append(i);
        in.summaries = in.summaries || rule.inSummary;
        in.hides = in.hides || rule.mark.action == HeadlineMark::Action::Hide;
    }
    return in;
}

bool RuleSet::finds(const Compiled &rule, QStringView title, QStringView withSummary) const {
    const QStringView text = rule.inSummary ? withSummary : title;
    if (!rule.regex) {
        for (const QString &word : rule.words) {
            if (!text.contains(word))
                return false;
        }
        return true;
    }
    if (rule.overBudget >= MaxOverBudget)
        return false;
    switch (rule.pattern.match(text)) {
    case RulePattern::Result::Match:
        return true;
    case RulePattern::Result::NoMatch:
        return false;
    case RulePattern::Result::OverBudget:
        ++rule.overBudget;
        return false;
    }
    return false;
}

qsizetype RuleSet::compiledFinding(const InScope &scope, const CutHeadline &headline) const {
    if (scope.isEmpty())
        return -1;
    const QString title = TextFold::folded(headline.title);
    QString withSummary;
    if (scope.summaries) {
        const QString summary = headline.summary.isEmpty() ? QString() : headline.summary.text();
        withSummary = summary.isEmpty() ? title : title + u'\n' + TextFold::folded(summary);
    }
    for (const qsizetype i : scope.rules) {
        if (finds(m_rules[i], title, withSummary))
            return i;
    }
    return -1;
}

qsizetype RuleSet::ruleFinding(const InScope &scope, const CutHeadline &headline) const {
    const qsizetype found = compiledFinding(scope, headline);
    return found < 0 ? -1 : m_rules[found].index;
}

HeadlineMark RuleSet::markOf(const InScope &scope, const CutHeadline &headline) const {
    const qsizetype found = compiledFinding(scope, headline);
    return found < 0 ? HeadlineMark() : m_rules[found].mark;
}

QList<qsizetype> RuleSet::overBudget() const {
    QList<qsizetype> spent;
    for (const Compiled &rule : m_rules) {
        if (rule.overBudget >= MaxOverBudget)
            spent.append(rule.index);
    }
    return spent;
}

QString RuleSet::overBudgetReason() {
    return QStringLiteral("its pattern took too long on %1 headlines and was left out of this "
                          "fetch")
        .arg(MaxOverBudget);
}
