#include "rulepattern.h"

#include "rules/textfold.h"

#include <QList>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The pattern wrapped so that a match tells a hit from a spent budget: the empty alternative at
// the text's end always matches once the pattern has failed everywhere within the budget, so no
// match at all means the budget ran out. Patterns that match empty text are refused, so a hit
// is always a match of some length.
QString wrapped(const QString &folded) {
    return u"(*LIMIT_MATCH=%1)(?:%2)|\\z"_s.arg(RulePattern::MatchSteps).arg(folded);
}

constexpr auto Options =
    QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;

QRegularExpression compiled(const QString &pattern) {
    return QRegularExpression(wrapped(TextFold::folded(pattern)), Options);
}

// The pattern alone, under the same budget: whether it matches where the wrapped one cannot
// tell (an empty match).
QRegularExpression bounded(const QString &folded) {
    return QRegularExpression(u"(*LIMIT_MATCH=%1)(?:%2)"_s.arg(RulePattern::MatchSteps).arg(folded),
                              Options);
}

RulePattern::Result matchOf(const QRegularExpression &expression, QStringView folded) {
    const QRegularExpressionMatch match = expression.match(folded);
    if (!match.hasMatch())
        return RulePattern::Result::OverBudget;
    return match.capturedLength() > 0 ? RulePattern::Result::Match : RulePattern::Result::NoMatch;
}

// Scans the pattern for a group that holds an unbounded repetition and is itself repeated:
// "(a+)+", "(?:x*y)*", "(a|b+){2,}". Such a group tries every way of sharing the text between
// the two repetitions when a match fails, exponentially many.
class NestingScan {
public:
    explicit NestingScan(const QString &pattern)
        : m_p(pattern) {}

    bool nestsRepetitions() {
        m_groups = {false};
        for (m_i = 0; m_i < m_p.size(); ++m_i) {
            const QChar c = m_p[m_i];
            if (c == u'\\') {
                ++m_i; // an escaped character is a literal or a class, never a group
                afterAtom(false);
            } else if (c == u'[') {
                skipClass();
                afterAtom(false);
            } else if (c == u'(') {
                m_groups.append(false);
            } else if (c == u')') {
                if (m_groups.size() < 2)
                    continue; // unbalanced: the compiler refuses it
                const bool inner = m_groups.takeLast();
                if (afterAtom(inner))
                    return true;
            } else if (isQuantifierStart(m_i)) {
                continue; // a quantifier after nothing repeatable: the compiler decides
            } else {
                afterAtom(false);
            }
        }
        return false;
    }

private:
    // After an atom: whether its quantifier (if any) repeats an atom that holds a repetition.
    bool afterAtom(bool holdsRepetition) {
        const qsizetype next = m_i + 1;
        if (next >= m_p.size() || !isQuantifierStart(next))
            return false;
        const bool unbounded = readQuantifier(next);
        if (unbounded)
            m_groups.last() = true;
        return holdsRepetition && (unbounded || m_repeats);
    }

    bool isQuantifierStart(qsizetype at) const {
        const QChar c = m_p[at];
        return c == u'*' || c == u'+' || c == u'?' || (c == u'{' && countAt(at));
    }

    bool countAt(qsizetype at) const {
        const qsizetype end = m_p.indexOf(u'}', at);
        if (end < 0)
            return false;
        for (qsizetype k = at + 1; k < end; ++k) {
            if (!m_p[k].isDigit() && m_p[k] != u',')
                return false;
        }
        return end > at + 1;
    }

    // Reads the quantifier at `at`, leaving m_i on its last character; true when it repeats
    // without bound. m_repeats: whether it allows more than one repetition.
    bool readQuantifier(qsizetype at) {
        bool unbounded = false;
        m_repeats = false;
        if (m_p[at] == u'{') {
            const qsizetype end = m_p.indexOf(u'}', at);
            const QStringView count = QStringView(m_p).sliced(at + 1, end - at - 1);
            const qsizetype comma = count.indexOf(u',');
            const QStringView upper = comma < 0 ? count : count.sliced(comma + 1);
            unbounded = comma >= 0 && upper.isEmpty();
            m_repeats = unbounded || upper.toInt() > 1;
            m_i = end;
        } else {
            unbounded = m_p[at] != u'?';
            m_repeats = unbounded;
            m_i = at;
        }
        if (m_i + 1 < m_p.size() && (m_p[m_i + 1] == u'?' || m_p[m_i + 1] == u'+'))
            ++m_i; // lazy or possessive: the same repetition
        return unbounded;
    }

    void skipClass() {
        qsizetype k = m_i + 1;
        if (k < m_p.size() && m_p[k] == u'^')
            ++k;
        if (k < m_p.size() && m_p[k] == u']')
            ++k;
        for (; k < m_p.size() && m_p[k] != u']'; ++k) {
            if (m_p[k] == u'\\')
                ++k;
        }
        m_i = qMin(k, m_p.size() - 1);
    }

    const QString &m_p;
    qsizetype m_i = 0;
    QList<bool> m_groups; // per open group: whether it holds an unbounded repetition
    bool m_repeats = false;
};

// Texts that make a backtracking pattern show its cost: long runs of the characters it names,
// and of common ones, each ended by a character that makes the match fail.
QStringList probeTexts(const QString &folded) {
    QSet<QChar> characters{u'a', u'0', u' ', u'x', QChar(0x3042)};
    for (const QChar c : folded) {
        if (c.isLetterOrNumber() || c.isPunct() || c.isSpace())
            characters.insert(c);
        if (characters.size() > 64)
            break;
    }
    QStringList texts;
    for (const QChar c : std::as_const(characters))
        texts << QString(48, c) + QChar(0x1);
    QString alternating;
    for (int n = 0; n < 24; ++n) {
        for (const QChar c : std::as_const(characters))
            alternating += c;
        if (alternating.size() > 200)
            break;
    }
    texts << alternating + QChar(0x1);
    return texts;
}

} // namespace

QString RulePattern::refusal(const QString &pattern) {
    if (pattern.isEmpty())
        return u"the pattern is empty"_s;
    if (pattern.size() > MaxLength)
        return u"the pattern is longer than %1 characters"_s.arg(MaxLength);
    if (pattern.startsWith(u"(*"_s))
        return u"the pattern's own settings \"(*...)\" are not accepted"_s;
    const QString folded = TextFold::folded(pattern);
    const QRegularExpression plain(folded, QRegularExpression::UseUnicodePropertiesOption);
    if (!plain.isValid())
        return u"not a valid regular expression: %1 at character %2"_s.arg(plain.errorString())
            .arg(plain.patternErrorOffset() + 1);
    if (NestingScan(folded).nestsRepetitions())
        return u"a repeated group repeats within itself, which can take without end"_s;
    const QRegularExpression expression = compiled(pattern);
    const QRegularExpression alone = bounded(folded);
    if (!expression.isValid() || !alone.isValid())
        return u"not a valid regular expression: %1"_s.arg(expression.errorString());
    for (const QString &probe : QStringList{QString(), u"a"_s} + probeTexts(folded)) {
        const QRegularExpressionMatch match = expression.match(probe);
        if (!match.hasMatch())
            return u"the pattern takes too long on a test text (more than %1 steps)"_s.arg(
                MatchSteps);
        if (match.capturedLength() == 0 && alone.match(probe).hasMatch())
            return u"the pattern matches empty text, so it would match every headline"_s;
    }
    return {};
}

RulePattern::RulePattern(const QString &pattern)
    : m_expression(compiled(pattern)) {
    m_expression.optimize();
}

RulePattern::Result RulePattern::match(QStringView folded) const {
    return matchOf(m_expression, folded);
}
