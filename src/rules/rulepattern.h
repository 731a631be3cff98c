#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

// A rule's regular expression, compiled for matching folded texts (TextFold) and bounded in run
// time: every match runs under a step budget of PCRE2's (LIMIT_MATCH), so no pattern can hold
// the program (a spent budget counts as no match), and patterns known to blow up (a repeated
// group that repeats within itself, as "(a+)+") or to go past the budget on test texts are
// refused before they are used.
class RulePattern {
public:
    // At most this many characters of pattern.
    static constexpr qsizetype MaxLength = 1000;
    // PCRE2's match limit for one text: a few hundred microseconds at the most.
    static constexpr int MatchSteps = 50'000;

    // Why the pattern (as typed) cannot be used; empty when it can.
    static QString refusal(const QString &pattern);

    RulePattern() = default;
    // The pattern as typed; check it with refusal() first.
    explicit RulePattern(const QString &pattern);

    // Whether the pattern finds a match in the folded text within its budget.
    bool matches(QStringView folded) const;
    // The text every match holds, looked for before the pattern is run; empty: none known.
    const QString &requiredText() const { return m_required; }
    // The pattern as compiled, without the search for the required text first.
    const QRegularExpression &expression() const { return m_expression; }

private:
    QRegularExpression m_expression;
    QString m_required;
};
