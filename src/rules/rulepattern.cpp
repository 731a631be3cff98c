#include "rulepattern.h"

#include "text/textfold.h"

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

// ASCII characters with a meaning in a pattern: they end a run of text to fold.
bool isSyntax(QChar c) {
    return c.unicode() < 0x80 && QStringView(u"\\^$.|?*+()[]{}").contains(c);
}

// An escape as typed, with its argument when it takes one in brackets ("\\p{Han}", "\\k<name>")
// and all of a quoted stretch ("\\Q...\\E"): none of it is folded.
qsizetype escapeEnd(const QString &pattern, qsizetype at) {
    if (at + 1 >= pattern.size())
        return pattern.size();
    const QChar kind = pattern[at + 1];
    if (kind == u'Q') {
        const qsizetype end = pattern.indexOf(u"\\E"_s, at + 2);
        return end < 0 ? pattern.size() : end + 2;
    }
    const qsizetype open = at + 2;
    if (open < pattern.size() && kind.isLetter() && QStringView(u"{<'").contains(pattern[open])) {
        const QChar close = pattern[open] == u'{' ? u'}' : pattern[open] == u'<' ? u'>' : u'\'';
        const qsizetype end = pattern.indexOf(close, open);
        return end < 0 ? pattern.size() : end + 1;
    }
    return at + 2;
}

// A group's opening as typed ("(?i)", "(?<name>", "(?:"): its letters are options and names.
qsizetype groupHeaderEnd(const QString &pattern, qsizetype at) {
    qsizetype k = at + 1;
    if (k >= pattern.size() || pattern[k] != u'?')
        return k;
    for (++k; k < pattern.size(); ++k) {
        const QChar c = pattern[k];
        if (c == u':' || c == u')' || c == u'>' || c == u'\'')
            return k + 1;
        if (!c.isLetterOrNumber() && c != u'-' && c != u'<' && c != u'P' && c != u'=' &&
            c != u'!' && c != u'^' && c != u'_')
            return k;
    }
    return k;
}

// The pattern in the form headlines are matched in: its text folded as TextFold folds
// headlines (a run at a time, so that a half-width kana joins its voiced mark), its syntax
// untouched, and a character that folds into syntax ("（" into "(") kept a plain character.
QString foldedPattern(const QString &pattern) {
    QString result;
    result.reserve(pattern.size());
    QString run;
    const auto endRun = [&] {
        for (const QChar c : TextFold::folded(run)) {
            if (isSyntax(c))
                result += u'\\';
            result += c;
        }
        run.clear();
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (!isSyntax(c)) {
            run += c;
            ++i;
            continue;
        }
        endRun();
        const qsizetype end = c == u'\\'  ? escapeEnd(pattern, i)
                              : c == u'(' ? groupHeaderEnd(pattern, i)
                                          : i + 1;
        result += QStringView(pattern).sliced(i, end - i);
        i = end;
    }
    endRun();
    return result;
}

// The pattern alone, under the same budget, for matching headlines: the alternative that tells
// a spent budget would keep PCRE2 from skipping to where a match can start, and cost four times
// as much. A spent budget is no match.
QRegularExpression bounded(const QString &folded) {
    return QRegularExpression(u"(*LIMIT_MATCH=%1)(?:%2)"_s.arg(RulePattern::MatchSteps).arg(folded),
                              Options);
}

// Where the character class opened at `at` ends: its "]", past escapes, a "]" standing first, and
// named classes ("[:alpha:]") within it.
qsizetype classEndAt(const QString &p, qsizetype at) {
    qsizetype k = at + 1;
    if (k < p.size() && p[k] == u'^')
        ++k;
    if (k < p.size() && p[k] == u']')
        ++k;
    for (; k < p.size() && p[k] != u']'; ++k) {
        if (p[k] == u'\\') {
            ++k;
        } else if (p[k] == u'[' && k + 1 < p.size() && QStringView(u":.=").contains(p[k + 1])) {
            const qsizetype end = p.indexOf(QString(p[k + 1]) + u']', k + 2);
            if (end > 0)
                k = end + 1;
        }
    }
    return qMin(k, p.size() - 1);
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

    void skipClass() { m_i = classEndAt(m_p, m_i); }

    const QString &m_p;
    qsizetype m_i = 0;
    QList<bool> m_groups; // per open group: whether it holds an unbounded repetition
    bool m_repeats = false;
};

// The longest run of plain characters that every match of the pattern holds, as far as a simple
// look tells ("震度" of "震度[5-7]", "[" of "^\\[(pr|ad)\\]"): a text without it cannot match,
// which a search for it tells in a fraction of a match's time. Empty when there is none, or the
// pattern's form is past this look (alternatives at the top, extended mode, quoting).
class RequiredText {
public:
    explicit RequiredText(const QString &pattern)
        : m_p(pattern) {}

    QString longest() {
        if (m_p.contains(u"\\Q"_s) || hasTopAlternative() || hasExtendedMode())
            return {};
        for (m_i = 0; m_i < m_p.size(); ++m_i)
            step();
        endRun();
        return m_best;
    }

private:
    void step() {
        const QChar c = m_p[m_i];
        if (c == u'(' || c == u'[') {
            endRun();
            m_i = c == u'(' ? groupEnd(m_i) : classEnd(m_i);
            skipQuantifier();
        } else if (c == u'\\' && m_i + 1 < m_p.size() && !m_p[m_i + 1].isLetterOrNumber()) {
            ++m_i;
            literal(m_p[m_i]);
        } else if (c == u'\\') {
            endRun(); // a class or an escape: skip it and what it takes
            m_i = qMin(m_i + 1, m_p.size() - 1);
            if (m_i + 1 < m_p.size() && m_p[m_i + 1] == u'{')
                m_i = qMax(m_i, m_p.indexOf(u'}', m_i));
            else
                while (m_i + 1 < m_p.size() && isHexDigit(m_p[m_i + 1]))
                    ++m_i;
            skipQuantifier();
        } else if (QStringView(u".^$*+?{}|)").contains(c)) {
            endRun();
        } else {
            literal(c);
        }
    }

    // A character that every match holds, unless a quantifier lets it go.
    void literal(QChar c) {
        const qsizetype next = m_i + 1;
        if (next < m_p.size() && (m_p[next] == u'?' || m_p[next] == u'*' || m_p[next] == u'{')) {
            endRun();
            skipQuantifier();
            return;
        }
        m_run += c;
        if (next < m_p.size() && m_p[next] == u'+') {
            endRun();
            skipQuantifier();
        }
    }

    void skipQuantifier() {
        const qsizetype next = m_i + 1;
        if (next >= m_p.size())
            return;
        if (m_p[next] == u'{') {
            const qsizetype end = m_p.indexOf(u'}', next);
            m_i = end < 0 ? m_p.size() : end;
        } else if (m_p[next] == u'?' || m_p[next] == u'*' || m_p[next] == u'+') {
            m_i = next;
        } else {
            return;
        }
        if (m_i + 1 < m_p.size() && (m_p[m_i + 1] == u'?' || m_p[m_i + 1] == u'+'))
            ++m_i;
    }

    void endRun() {
        if (m_run.size() > m_best.size())
            m_best = m_run;
        m_run.clear();
    }

    static bool isHexDigit(QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    qsizetype classEnd(qsizetype at) const { return classEndAt(m_p, at); }

    qsizetype groupEnd(qsizetype at) const {
        int depth = 0;
        for (qsizetype k = at; k < m_p.size(); ++k) {
            if (m_p[k] == u'\\')
                ++k;
            else if (m_p[k] == u'[')
                k = classEnd(k);
            else if (m_p[k] == u'(')
                ++depth;
            else if (m_p[k] == u')' && --depth == 0)
                return k;
        }
        return m_p.size() - 1;
    }

    bool hasTopAlternative() const {
        for (qsizetype k = 0; k < m_p.size(); ++k) {
            if (m_p[k] == u'\\')
                ++k;
            else if (m_p[k] == u'[')
                k = classEnd(k);
            else if (m_p[k] == u'(')
                k = groupEnd(k);
            else if (m_p[k] == u'|')
                return true;
        }
        return false;
    }

    // "(?x)" and its kin let blanks and comments stand between the characters.
    bool hasExtendedMode() const {
        for (qsizetype k = m_p.indexOf(u"(?"_s); k >= 0; k = m_p.indexOf(u"(?"_s, k + 2)) {
            for (qsizetype f = k + 2; f < m_p.size() && (m_p[f].isLetter() || m_p[f] == u'-');
                 ++f) {
                if (m_p[f] == u'x')
                    return true;
            }
        }
        return false;
    }

    const QString &m_p;
    qsizetype m_i = 0;
    QString m_run;
    QString m_best;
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
    const QString folded = foldedPattern(pattern);
    const QRegularExpression plain(folded, QRegularExpression::UseUnicodePropertiesOption);
    if (!plain.isValid())
        return u"not a valid regular expression: %1 at character %2"_s.arg(plain.errorString())
            .arg(plain.patternErrorOffset() + 1);
    if (NestingScan(folded).nestsRepetitions())
        return u"a repeated group repeats within itself, which can take without end"_s;
    const QRegularExpression expression(wrapped(folded), Options);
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
    : m_expression(bounded(foldedPattern(pattern)))
    , m_required(RequiredText(foldedPattern(pattern)).longest()) {
    m_expression.optimize();
}

bool RulePattern::matches(QStringView folded) const {
    if (!m_required.isEmpty() && !folded.contains(m_required))
        return false;
    return m_expression.match(folded).hasMatch();
}
