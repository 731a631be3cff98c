// The rules tab's counts: how many of the current headlines each rule decides, counted with the
// same matching as a fetch uses. One count follows a burst of edits (it waits for the event loop
// to come round), not every keystroke: the edit dialog changes the list only when it closes. The
// count itself goes in slices of SliceMs: a summary is read back from its file when a rule looks
// in it, and 32,767 of them take far longer than a frame. An edit meanwhile starts it again.
#include "dialogs/rulespane.h"

#include "rules/ruleset.h"

#include <QElapsedTimer>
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

// How often the clock is read within a slice.
constexpr qsizetype HeadlinesBetweenClocks = 64;

} // namespace

void RulesPane::scheduleCount() {
    m_pass.reset();
    m_countPending = true;
    m_countTimer->start(0);
}

// One timer takes the next step, whatever it is: a count to start, or a slice of one.
void RulesPane::countStep() {
    if (m_countPending)
        startCount();
    else
        countSlice();
}

void RulesPane::startCount() {
    m_countPending = false;
    auto pass = std::make_unique<CountPass>();
    pass->counts = QList<qsizetype>(m_rules.size(), 0);
    if (m_headlines && !m_rules.isEmpty()) {
        pass->set = RuleSet(m_rules);
        pass->deciding = decidingRules(m_rules);
        pass->samples = m_headlines();
    }
    m_pass = std::move(pass);
    countSlice();
}

void RulesPane::countSlice() {
    if (!m_pass)
        return;
    CountPass &pass = *m_pass;
    QElapsedTimer slice;
    slice.start();
    qsizetype sinceClock = 0;
    while (pass.sample < pass.samples.size()) {
        const HeadlineSample &sample = pass.samples[pass.sample];
        if (!pass.scoped) {
            pass.scope = pass.set.inScope(sample.scope);
            pass.scoped = true;
        }
        if (pass.scope.isEmpty() || pass.headline >= sample.headlines.size()) {
            ++pass.sample;
            pass.headline = 0;
            pass.scoped = false;
            continue;
        }
        const qsizetype found = pass.set.ruleFinding(pass.scope, sample.headlines[pass.headline++]);
        if (found >= 0)
            ++pass.counts[pass.deciding[found]];
        if (++sinceClock >= HeadlinesBetweenClocks) {
            sinceClock = 0;
            if (slice.elapsed() >= SliceMs) {
                m_countTimer->start(0);
                return;
            }
        }
    }
    m_counts = std::move(pass.counts);
    m_pass.reset();
    showCounts();
}

void RulesPane::showCounts() {
    for (int row = 0; row < List1->topLevelItemCount(); ++row) {
        const bool known = row < m_counts.size() && !isCounting();
        List1->topLevelItem(row)->setText(CountColumn,
                                          known ? QString::number(m_counts[row]) : QString());
    }
}
