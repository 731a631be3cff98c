/*
 * Reads rules from a JSON file and writes them back around the entries and keys it does not use.
 * Reading turns each array entry into a rule and a reason for refusing it, empty when it is
 * usable, and keeps the parsed document beside the usable rules. Saving reads the file afresh,
 * judges its entries again in the same way and lays the new rules over the places of the used
 * ones. A file that fails as a whole comes back with whole set to false, and that flag is what
 * stops a save.
 */
#include "rulesfile.h"

#include "platform/programfolder.h"
#include "platform/sidefile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace RulesFile {
namespace {

const QString RulesKey = u"rules"_s;
const QString TitleOnly = u"title"_s;
const QString WithSummary = u"title+summary"_s;

// A rule as the entry gives it; why it cannot be used when it cannot.
std::pair<Rule, QString> ruleOf(const QJsonValue &value) {
    if (!value.isObject())
        return {{}, u"not an object"_s};
    const QJsonObject object = value.toObject();
    Rule rule;
    const auto action = RuleText::actionNamed(object.value(u"action"_s).toString());
    if (!action)
        return {{}, u"no action hide, highlight or notify"_s};
    rule.action = *action;
    const QJsonValue words = object.value(u"words"_s);
    if (!words.isString())
        return {{}, u"no words"_s};
    rule.words = words.toString();
    rule.regex = object.value(u"regex"_s).toBool(false);
    // The default stands in for a missing key and for a value that is no string: "in": 5 reads as
    // the title only, while "in": "body" is refused below.
    const QString in = object.value(u"in"_s).toString(TitleOnly);
    if (in != TitleOnly && in != WithSummary)
        return {{}, u"\"in\" is neither \"title\" nor \"title+summary\""_s};
    rule.inSummary = in == WithSummary;
    const QJsonValue sources = object.value(u"sources"_s);
    // A missing list is fine and leaves the rule without sources; null is neither undefined nor an
    // array, so it is refused.
    if (!sources.isUndefined() && !sources.isArray())
        return {{}, u"\"sources\" is not a list"_s};
    for (const QJsonValue &source : sources.toArray())
        rule.sources << source.toString();
    rule.colour = object.value(u"colour"_s).toString(Rule::DefaultColour);
    rule.bold = object.value(u"bold"_s).toBool(false);
    return {rule, RuleText::refusal(rule)};
}

QJsonObject objectOf(const Rule &rule) {
    QJsonObject object{{u"action"_s, RuleText::actionName(rule.action)},
                       {u"words"_s, rule.words},
                       {u"regex"_s, rule.regex},
                       {u"in"_s, rule.inSummary ? WithSummary : TitleOnly},
                       {u"sources"_s, QJsonArray::fromStringList(rule.sources)}};
    // A hide rule is written without colour and bold; ruleOf() fills in the defaults when it reads
    // the entry back.
    if (rule.action != Rule::Action::Hide) {
        object.insert(u"colour"_s, rule.colour);
        object.insert(u"bold"_s, rule.bold);
    }
    return object;
}

Content notWhole(const QString &why) {
    Content content;
    content.error = why;
    content.whole = false;
    return content;
}

// The entries in file order: each one's rule, and whether it is used.
struct Entry {
    Rule rule;
    QString refusal;
};

// Gives exactly one entry per array item, in the same order, so format() can use one index for
// both lists. Only usable rules count towards MaxRules: with 1000 used, the next usable one is
// refused, but entries refused before it took no place.
QList<Entry> entriesOf(const QJsonArray &list) {
    QList<Entry> entries;
    qsizetype used = 0;
    for (const QJsonValue &value : list) {
        auto [rule, refusal] = ruleOf(value);
        if (refusal.isEmpty() && used >= MaxRules)
            refusal = u"past the first %1 rules"_s.arg(MaxRules);
        if (refusal.isEmpty())
            ++used;
        entries.append({rule, refusal});
    }
    return entries;
}

} // namespace

Content parse(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return notWhole(
            u"not readable JSON (%1 at byte %2)"_s.arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        return notWhole(u"not a JSON object"_s);
    const QJsonValue list = document.object().value(RulesKey);
    // A document without the key passes as an empty list, so a file holding only other keys is
    // still whole.
    if (!list.isUndefined() && !list.isArray())
        return notWhole(u"\"rules\" is not a list"_s);
    Content content;
    content.document = document.object();
    QStringList notes;
    const QList<Entry> entries = entriesOf(list.toArray());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Entries are numbered from 1 for the reader, and the notes stop at 20 to keep the message
        // short.
        if (entries[i].refusal.isEmpty())
            content.rules.append(entries[i].rule);
        else if (notes.size() < 20)
            notes << u"entry %1: %2"_s.arg(i + 1).arg(entries[i].refusal);
    }
    const qsizetype refused = entries.size() - content.rules.size();
    // With 25 refused entries the message counts 25, lists 20 and ends in an ellipsis. All three
    // texts go into one arg() call, so a percent sign and digit inside a note is not taken for a
    // place to fill.
    if (refused > 0)
        content.error = u"%1 not used, kept in the file (%2%3)"_s.arg(
            refused == 1 ? u"1 rule"_s : u"%1 rules"_s.arg(refused), notes.join(u"; "_s),
            refused > notes.size() ? u"; …"_s : QString());
    return content;
}

QByteArray format(const Content &content, const QList<Rule> &rules) {
    const QJsonArray old = content.document.value(RulesKey).toArray();
    // Judged again from the document, since content.rules does not tell where the refused entries
    // stood.
    const QList<Entry> entries = entriesOf(old);
    // A rule the file holds keeps its entry as written, with any keys of its own, wherever it
    // moves to.
    QList<bool> taken(entries.size(), false);
    const auto entryFor = [&](const Rule &rule) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // An entry is handed out once, so two equal rules in the new list get two different
            // entries, or a fresh one when the file holds only one.
            if (!taken[i] && entries[i].refusal.isEmpty() && entries[i].rule == rule) {
                taken[i] = true;
                return old[i];
            }
        }
        return QJsonValue(objectOf(rule));
    };
    QJsonArray list;
    // Say the file holds A, X and B, with X refused, and the new rules are B, C and D. B takes the
    // first place with its entry as written, X stays second, C takes the third and D is added at
    // the end. With B alone, the third place is dropped.
    qsizetype next = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The place of a used rule is taken by the next rule of the new list.
        if (!entries[i].refusal.isEmpty())
            list.append(old[i]);
        else if (next < rules.size())
            list.append(entryFor(rules[next++]));
    }
    for (; next < rules.size(); ++next)
        list.append(entryFor(rules[next]));
    QJsonObject document = content.document;
    document.insert(RulesKey, list);
    // The key was inserted just above, so a size of 1 means that nothing else is in the document.
    // Refused entries or other top-level keys keep the file alive.
    if (list.isEmpty() && document.size() == 1)
        return {};
    // Kept within what the next read takes: a file of many long rules goes compact.
    const QByteArray indented = QJsonDocument(document).toJson(QJsonDocument::Indented);
    return indented.size() <= MaxFileSize ? indented
                                          : QJsonDocument(document).toJson(QJsonDocument::Compact);
}

QString path() {
    return ProgramFolder::filePath(FileName);
}

Content read() {
    const QString file = path();
    const SideFile::Read read = SideFile::read(file, MaxFileSize);
    // The default content counts as whole, so a first save can create the file.
    if (!read.present)
        return {};
    Content content = read.error.isEmpty() ? parse(read.bytes) : notWhole(read.error);
    if (!content.error.isEmpty() && read.error.isEmpty())
        content.error = u"%1: %2"_s.arg(file, content.error);
    return content;
}

Content load() {
    Content content = read();
    // Refused single rules do not matter here: their entries are in the document and survive a
    // rewrite.
    if (content.whole)
        return content;
    // Only a file read whole can be written back with nothing lost.
    QString problem;
    // Whether the copy succeeds changes only the message; whole stays false, so save() refuses
    // either way.
    if (SideFile::keepAside(path(), &problem))
        content.error += u"; the file as it was is kept as %1"_s.arg(SideFile::asidePath(path()));
    else
        content.error += u"; it could not be kept aside (%1)"_s.arg(problem);
    return content;
}

bool save(const QList<Rule> &rules, QString *error) {
    // Works from the file as it is now, not as the caller once read it, so refused entries and
    // extra keys added by hand in between are kept. The usable rules are replaced by the caller's
    // list.
    const Content content = load();
    if (!content.whole) {
        if (error)
            *error = refusal(content);
        return false;
    }
    const QByteArray bytes = format(content, rules);
    return SideFile::saveBounded(path(), bytes, MaxFileSize, error);
}

QString refusal(const Content &content) {
    return u"%1; no rule is added or removed until the file is mended or deleted"_s.arg(
        content.error);
}

} // namespace RulesFile
