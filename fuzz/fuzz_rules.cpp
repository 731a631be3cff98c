// Feeds arbitrary files to the rules file's reading, and arbitrary patterns and texts to the
// rules' folding and matching.

#include "fuzzcheck.h"
#include "rules/rulepattern.h"
#include "rules/ruleset.h"
#include "rules/rulesfile.h"
#include "text/textfold.h"

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// What the file gives is usable, bounded, and written back as it was read.
void checkFile(const QByteArray &bytes) {
    const RulesFile::Content content = RulesFile::parse(bytes);
    fuzzCheck(content.rules.size() <= RulesFile::MaxRules, u"more rules than the bound"_s);
    for (const Rule &rule : content.rules)
        fuzzCheck(RuleText::refusal(rule).isEmpty(), u"a refused rule in use"_s);
    if (!content.whole)
        return;
    const RulesFile::Content again = RulesFile::parse(RulesFile::format(content, content.rules));
    fuzzCheck(again.rules == content.rules, u"a rewrite changed the rules"_s);
}

// The first line a pattern, the rest a text: a pattern that is taken matches within its budget,
// and the text it holds is in every text it matches.
void checkPattern(const QString &input) {
    const qsizetype line = input.indexOf(u'\n');
    const QString pattern = line < 0 ? input : input.left(line);
    const QString text = TextFold::folded(line < 0 ? input : input.mid(line + 1));
    fuzzCheck(TextFold::folded(text) == text, u"folding a folded text changed it"_s);
    if (!RuleText::refusal({pattern, true, false, {}, Rule::Action::Hide}).isEmpty())
        return;
    const RulePattern compiled(pattern);
    if (compiled.expression().match(text).hasMatch())
        fuzzCheck(text.contains(compiled.requiredText()),
                  u"a match without the text looked for first: "_s + compiled.requiredText());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkFile(bytes);
    checkPattern(QString::fromUtf8(bytes.left(4096)));
    return 0;
}
