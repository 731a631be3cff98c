/*
 * Judges whether a rule can be used and turns rules and their actions into text. refusal() checks
 * the fields in turn and returns the first fault it meets, leaving regular expressions to
 * RulePattern and splitting plain words with foldedWords(). actionNamed() searches through
 * actionName(), so both directions share one spelling.
 */
#include "rule.h"

#include "rules/rulepattern.h"
#include "text/textfold.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace RuleText {

QString actionName(Rule::Action action) {
    switch (action) {
    case Rule::Action::Hide:
        return u"hide"_s;
    case Rule::Action::Highlight:
        return u"highlight"_s;
    case Rule::Action::Notify:
        return u"notify"_s;
    }
    return {};
}

std::optional<Rule::Action> actionNamed(const QString &name) {
    for (const Rule::Action action :
         {Rule::Action::Hide, Rule::Action::Highlight, Rule::Action::Notify}) {
        // The comparison is exact: "Hide" gives nullopt.
        if (name == actionName(action))
            return action;
    }
    return std::nullopt;
}

bool isColour(const QString &text) {
    static const QRegularExpression colour(u"^#[0-9A-Fa-f]{6}$"_s);
    return colour.match(text).hasMatch();
}

QStringList foldedWords(const QString &words) {
    // Folded before the split, so blanks are looked for in the folded text. Blanks alone give an
    // empty list, which refusal() turns down.
    return TextFold::folded(words).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
}

QString refusal(const Rule &rule) {
    if (rule.words.size() > Rule::MaxWordsLength)
        return u"the words are longer than %1 characters"_s.arg(Rule::MaxWordsLength);
    if (rule.regex) {
        if (const QString why = RulePattern::refusal(rule.words); !why.isEmpty())
            return why;
    } else if (foldedWords(rule.words).isEmpty()) {
        return u"no words to look for"_s;
    }
    if (rule.sources.size() > Rule::MaxSources)
        return u"more than %1 sources"_s.arg(Rule::MaxSources);
    for (const QString &source : rule.sources) {
        if (source.trimmed().isEmpty() || source.size() > Rule::MaxSourceLength)
            return u"a source without a usable name"_s;
    }
    // Checked for a hide rule too, although line() shows no colour for it.
    if (!isColour(rule.colour))
        return u"\"%1\" is not a colour #RRGGBB"_s.arg(rule.colour.left(20));
    return {};
}

QString line(const Rule &rule) {
    // Stays empty for a hide rule, whose line then ends in a TAB; a bold highlight in "#ff0000"
    // gives "#FF0000 bold".
    QStringList drawn;
    if (rule.action != Rule::Action::Hide) {
        drawn << rule.colour.toUpper();
        if (rule.bold)
            drawn << u"bold"_s;
    }
    return QStringList{actionName(rule.action),
                       rule.words,
                       rule.regex ? u"regex"_s : u"words"_s,
                       rule.inSummary ? u"title+summary"_s : u"title"_s,
                       rule.sources.isEmpty() ? u"all sources"_s : rule.sources.join(u", "_s),
                       drawn.join(u' ')}
        .join(u'\t');
}

} // namespace RuleText
