/*
 * Carries out the rule commands and hands back an exit status with the text for both output
 * streams; nothing is printed here. Adding and removing load the rules file, change a copy of its
 * list and save that copy last, so a refusal on the way leaves the file as it was. Adding checks
 * the rule itself first, then the file, then the sources. What the file says of rules it does not
 * use goes to err even when the command succeeds.
 */
#include "rulecommand.h"

#include "accounts/accountsfile.h"
#include "feeds/accountoutcomes.h"
#include "feeds/opmlsources.h"
#include "feeds/sourceslist.h"
#include "rules/rulesfile.h"
#include "text/textfold.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace RuleCommand {
namespace {

Done failed(const QString &why) {
    return {1, QString(), u"moriwa: %1\n"_s.arg(why)};
}

// What the user may call a source by, folded, with what a rule keeps for it.
QHash<QString, QString> knownSources() {
    // Filled in order, a later name replacing an earlier one that folds to the same key: accounts
    // come last and so win over sources and folders.
    QHash<QString, QString> known;
    const auto add = [&known](const QString &name, const QString &kept) {
        if (!name.trimmed().isEmpty())
            known.insert(TextFold::folded(name.trimmed()), kept);
    };
    for (const FeedSource &source : SourcesList::configured()) {
        add(source.name, source.name);
        add(source.url, source.url);
        const QString named = OpmlSources::categoryName(source, QString());
        add(named, named);
        for (const QString &folder : source.outline.folder)
            add(folder, folder);
    }
    for (const AccountEntry &entry : AccountsFile::read().accounts) {
        add(entry.server, entry.server);
        add(AccountOutcomes::accountName(entry), entry.server);
    }
    return known;
}

// The sources as the rule keeps them; empty with *error set when one is unknown.
QStringList resolved(const QStringList &typed, const CategoryNames &fetchedCategories,
                     QString *error, QString *notes) {
    const QHash<QString, QString> known = knownSources();
    QHash<QString, QString> fetched;
    // Set at the first name the configured sources and accounts lack, so the categories are asked
    // for at most once however many names need them.
    bool asked = false;
    QStringList kept;
    for (const QString &name : typed) {
        const QString folded = TextFold::folded(name.trimmed());
        if (known.contains(folded)) {
            // value() returns a temporary, which the reference keeps alive to the end of the
            // block.
            const QString &as = known.value(folded);
            if (as != name.trimmed())
                *notes += u"moriwa: %1 is kept as %2\n"_s.arg(name, as);
            kept << as;
            continue;
        }
        // A category a feed names by its own title, or a portal page's, is known only once
        // fetched.
        if (!std::exchange(asked, true) && fetchedCategories) {
            for (const QString &category : fetchedCategories())
                fetched.insert(TextFold::folded(category), category);
        }
        if (!fetched.contains(folded)) {
            *error =
                u"unknown source \"%1\": no source, category or account has that name"_s.arg(name);
            // One unknown name drops them all. An empty list is also the answer when no source was
            // typed, so the caller has to look at *error.
            return {};
        }
        kept << fetched.value(folded);
    }
    return kept;
}

// Builds the rule from what was typed and checks it; its sources stay empty until add() resolves
// them.
std::optional<Rule> ruleOf(const Typed &typed, QString *error) {
    const auto action = RuleText::actionNamed(typed.action);
    if (!action) {
        *error = u"unknown action \"%1\": hide, highlight or notify"_s.arg(typed.action);
        return std::nullopt;
    }
    Rule rule;
    rule.action = *action;
    rule.words = typed.words;
    rule.regex = typed.regex;
    rule.inSummary = typed.inSummary;
    rule.bold = typed.bold;
    // Only a valid colour is put in upper case; anything else goes on as typed for
    // RuleText::refusal() to judge.
    if (!typed.colour.isEmpty())
        rule.colour = RuleText::isColour(typed.colour) ? typed.colour.toUpper() : typed.colour;
    if (rule.action == Rule::Action::Hide && (!typed.colour.isEmpty() || typed.bold)) {
        *error = u"a hidden headline is not drawn: --colour and --bold go with highlight or "
                 "notify"_s;
        return std::nullopt;
    }
    *error = RuleText::refusal(rule);
    if (!error->isEmpty())
        return std::nullopt;
    return rule;
}

// The file read whole, or why it cannot be changed.
std::optional<RulesFile::Content> changeable(QString *error) {
    // Saving hands over the complete list, so rules that could not be read would be missing from
    // it.
    RulesFile::Content content = RulesFile::load();
    if (!content.whole) {
        *error = RulesFile::refusal(content);
        return std::nullopt;
    }
    return content;
}

// What the file says of the rules it does not use, after the answer.
QString fileNotes(const RulesFile::Content &content) {
    return content.error.isEmpty() ? QString() : u"moriwa: %1\n"_s.arg(content.error);
}

} // namespace

Done add(const Typed &typed, const CategoryNames &fetchedCategories) {
    QString error;
    std::optional<Rule> rule = ruleOf(typed, &error);
    if (!rule)
        return failed(error);
    std::optional<RulesFile::Content> content = changeable(&error);
    if (!content)
        return failed(error);
    // Tested before the rule is appended: with MaxRules - 1 held, one more still fits.
    if (content->rules.size() >= RulesFile::MaxRules)
        return failed(u"no more than %1 rules"_s.arg(RulesFile::MaxRules));
    QString notes;
    // Left until the cheaper checks have passed, as it may have to fetch.
    rule->sources = resolved(typed.sources, fetchedCategories, &error, &notes);
    // A message here can only be from resolved(): ruleOf() leaves error empty on success, and
    // changeable() writes it only on failure.
    if (!error.isEmpty())
        return failed(error);
    QList<Rule> rules = content->rules;
    rules << *rule;
    if (!RulesFile::save(rules, &error))
        return failed(error);
    // The new size is the new rule's number: after two rules it prints 3. The rule's text goes in
    // by the last arg(), so a %1 among its words stays as it is.
    return {0, u"%1\t%2\n"_s.arg(rules.size()).arg(RuleText::line(*rule)),
            notes + fileNotes(*content)};
}

Done list() {
    const RulesFile::Content content = RulesFile::read();
    // A file not read whole gives status 1, yet the rules that were read are still listed.
    Done done{content.whole ? 0 : 1, QString(), fileNotes(content)};
    for (qsizetype i = 0; i < content.rules.size(); ++i)
        done.out += u"%1\t%2\n"_s.arg(i + 1).arg(RuleText::line(content.rules[i]));
    return done;
}

Done remove(const QString &number) {
    QString error;
    std::optional<RulesFile::Content> content = changeable(&error);
    if (!content)
        return failed(error);
    bool isNumber = false;
    const qsizetype n = number.toLongLong(&isNumber);
    // With three rules, "0", "4" and "x" are all refused.
    if (!isNumber || n < 1 || n > content->rules.size())
        return failed(
            content->rules.isEmpty()
                ? u"no rule %1: there are no rules"_s.arg(number)
                : u"no rule %1: the rules are numbered 1 to %2 (moriwa --rules)"_s.arg(number).arg(
                      content->rules.size()));
    QList<Rule> rules = content->rules;
    // The rules behind it move up: once 2 of 3 is removed, the old 3 is the new 2, so several are
    // best removed from the highest number down.
    const Rule removed = rules.takeAt(n - 1);
    if (!RulesFile::save(rules, &error))
        return failed(error);
    return {0, u"removed\t%1\n"_s.arg(RuleText::line(removed)), fileNotes(*content)};
}

} // namespace RuleCommand
