// The rules tab's counts: how many of the current headlines each rule decides, counted with the
// same matching as a fetch uses. One count follows a burst of edits (it waits for the event loop
// to come round), not every keystroke: the edit dialog changes the list only when it closes.
#include "dialogs/rulespane.h"

#include "rules/ruleset.h"

#include <QTimer>
#include <QTreeWidget>

namespace {

// Among rules that find the same headlines, the one whose action is done: hiding before
// highlighting before notifying, the first of them in the list.
QList<qsizetype> decidingRules(const QList<Rule> &rules) {
    QList<qsizetype> deciding(rules.size());
    for (qsizetype i = 0; i < rules.size(); ++i) {
        deciding[i] = i;
        for (qsizetype j = 0; j < rules.size(); ++j) {
            if (rules[j].findsAsOne(rules[i]) &&
                int(rules[j].action) < int(rules[deciding[i]].action))
                deciding[i] = j;
        }
    }
    return deciding;
}

} // namespace

void RulesPane::scheduleCount() {
    if (m_countPending)
        return;
    m_countPending = true;
    QTimer::singleShot(0, this, &RulesPane::count);
}

void RulesPane::count() {
    m_countPending = false;
    m_counts = QList<qsizetype>(m_rules.size(), 0);
    if (m_headlines && !m_rules.isEmpty()) {
        const RuleSet set(m_rules);
        const QList<qsizetype> deciding = decidingRules(m_rules);
        for (const HeadlineSample &sample : m_headlines()) {
            const RuleSet::InScope scope = set.inScope(sample.scope);
            if (scope.isEmpty())
                continue;
            for (const CutHeadline &headline : sample.headlines) {
                if (const qsizetype found = set.ruleFinding(scope, headline); found >= 0)
                    ++m_counts[deciding[found]];
            }
        }
    }
    showCounts();
}

void RulesPane::showCounts() {
    for (int row = 0; row < List1->topLevelItemCount(); ++row) {
        const bool known = row < m_counts.size() && !m_countPending;
        List1->topLevelItem(row)->setText(CountColumn,
                                          known ? QString::number(m_counts[row]) : QString());
    }
}
