#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// One headline rule as the user wrote it: what it looks for (words, or a regular expression),
// where (the title, or the title and the summary), in which sources, and what it does with a
// headline it finds.
struct Rule {
    enum class Action { Hide, Highlight, Notify };
    static constexpr qsizetype MaxWordsLength = 1000;
    static constexpr qsizetype MaxSources = 100;
    static constexpr qsizetype MaxSourceLength = 2048;
    // Drawn when the user chose no colour.
    static inline const QString DefaultColour = QStringLiteral("#FF0000");

    // Plain words, each to be found (case and width do not count), or a regular expression.
    QString words;
    bool regex = false;
    bool inSummary = false; // the summary too, not only the title
    // The categories, sources (by name or address) and accounts (by server) it looks in; empty:
    // every one.
    QStringList sources;
    Action action = Action::Highlight;
    QString colour = DefaultColour; // "#RRGGBB", for highlight and notify
    bool bold = false;

    bool operator==(const Rule &) const = default;
    // The same headlines found, whatever is done with them.
    bool findsAsOne(const Rule &other) const {
        return words == other.words && regex == other.regex && inSummary == other.inSummary &&
               sources == other.sources;
    }
};

namespace RuleText {

// "hide", "highlight", "notify": the file's and the command line's words.
QString actionName(Rule::Action action);
std::optional<Rule::Action> actionNamed(const QString &name);

// Whether the text is a colour as rules write it: "#" and six hexadecimal digits.
bool isColour(const QString &text);

// Why the rule cannot be used; empty when it can.
QString refusal(const Rule &rule);

// The words of plain words: split at blanks (full-width ones too), folded.
QStringList foldedWords(const QString &words);

// One line of the listing: the action, the words, where and in which sources it looks, how it
// is drawn, TAB-separated.
QString line(const Rule &rule);

} // namespace RuleText
