/*
 * Runs rules against single headlines and compares the outcome with tables of expected results.
 * Most cases build a Rule, put it in a RuleSet, narrow the set to a scope and read the mark that
 * the set gives a headline. Others go below that path, to the text folding, to the refusal check
 * or to one compiled RulePattern, so that a failure points at the layer that caused it. The
 * refusal check carries much of the weight: a refused rule is dropped from its set, so tests that
 * expect a match, or none, first make sure that the rule was accepted.
 */
#include "rules/rule.h"
#include "rules/rulepattern.h"
#include "rules/ruleset.h"
#include "text/textfold.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Makes the enums known to Qt's metatype system, through which addColumn() and QFETCH pass their
// values; order_data() has a HeadlineMark::Action column.
Q_DECLARE_METATYPE(Rule::Action)
Q_DECLARE_METATYPE(HeadlineMark::Action)

namespace {

// Sets only the fields that most rows vary. Summary, sources, colour and weight keep the defaults
// of Rule, and tests that need them set them on the returned copy.
Rule rule(const QString &words, Rule::Action action = Rule::Action::Highlight, bool regex = false) {
    Rule made;
    made.words = words;
    made.action = action;
    made.regex = regex;
    return made;
}

// The scope is resolved first, because markOf() takes what inScope() returns and not the scope
// itself. The three scope fields are the category, the source's name and its address, as the rows
// of sources_data() show.
HeadlineMark::Action actionFor(const QList<Rule> &rules, const CutHeadline &headline,
                               const HeadlineScope &scope = {u"国内"_s, u"国内"_s, {}}) {
    const RuleSet set(rules);
    return set.markOf(set.inScope(scope), headline).action;
}

} // namespace

// Which headlines a rule finds: words and patterns, whatever the case and the width, in the
// title or the summary, in the sources it names; and which rule decides among several.
class TestRuleMatching : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls a slot ending in _data once and then runs its partner for each row. The slots
    // without such a partner run a single time.
    void folding_data();
    void folding();
    void foldingAgreesWithNfkc();
    void finding_data();
    void finding();
    void refusals_data();
    void refusals();
    void budgetBoundsEveryPattern();
    void requiredText_data();
    void requiredText();
    void order_data();
    void order();
    void sources_data();
    void sources();
    void marks();
};

void TestRuleMatching::folding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");

    QTest::newRow("full-width letters") << u"ＡＢＣ"_s << u"abc"_s;
    QTest::newRow("upper case") << u"NHK News"_s << u"nhk news"_s;
    QTest::newRow("half-width katakana") << u"ﾆｭｰｽ"_s << u"ニュース"_s;
    // Each kana and its mark are two characters that become one, so these six characters fold to
    // three.
    QTest::newRow("half-width voiced marks join their kana") << u"ｶﾞｷﾞｸﾞ"_s << u"ガギグ"_s;
    QTest::newRow("half-width semi-voiced marks") << u"ﾊﾟﾋﾟﾌﾟ"_s << u"パピプ"_s;
    QTest::newRow("half-width vu") << u"ｳﾞｧｲｵﾘﾝ"_s << u"ヴァイオリン"_s;
    // ア has no voiced form to join into. The half-width mark must still become the combining mark
    // U+3099, neither dropped nor left half-width.
    QTest::newRow("a mark after a kana it cannot join") << u"ｱﾞ"_s << u"ア\u3099"_s;
    QTest::newRow("half-width punctuation")
        << u"｢ﾆｭｰｽ｣､ﾃﾚﾋﾞ･ﾗｼﾞｵ｡"_s << u"「ニュース」、テレビ・ラジオ。"_s;
    QTest::newRow("half-width kana beside full-width letters")
        << u"ＮＨＫﾆｭｰｽ"_s << u"nhkニュース"_s;
    QTest::newRow("a combining voiced mark joins its kana") << u"か\u3099"_s << u"が"_s;
    QTest::newRow("full-width digits and space") << u"２０２７年　地震"_s << u"2027年 地震"_s;
    QTest::newRow("kanji and hiragana unchanged") << u"地震のお知らせ"_s << u"地震のお知らせ"_s;
    // The last letter is σ and not the word-final ς: case folding, unlike lower-casing, gives
    // sigma one form wherever it stands.
    QTest::newRow("Greek case") << u"ΣΊΣΥΦΟΣ"_s << u"σίσυφοσ"_s;
}

void TestRuleMatching::folding() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(TextFold::folded(text), folded);
}

// The folds done by hand give what Unicode's NFKC and case folding give: every half-width kana
// alone and before each mark, every full-width ASCII character, beside kana and kanji.
void TestRuleMatching::foldingAgreesWithNfkc() {
    QStringList texts;
    // The range runs from the full-width exclamation mark to the half-width semi-voiced mark, 159
    // characters. Each gives four texts: alone, between kanji and kana, and before either mark.
    // That makes 636, and the two texts added after the loop bring it to 638.
    for (char16_t c = 0xFF01; c <= 0xFF9F; ++c) {
        texts << QString(QChar(c)) << u"地震"_s + QChar(c) + u"のニュース"_s;
        for (const char16_t mark : {char16_t(0xFF9E), char16_t(0xFF9F)})
            texts << QString(QChar(c)) + QChar(mark);
    }
    texts << u"ABC xyz 0123 !\"#$%&'()*+,-./"_s << u"\u3000"_s;
    // The expected value comes from Qt itself: compatibility forms are normalised first and case
    // is folded after, so a full-width Ａ goes by way of A to a.
    for (const QString &text : std::as_const(texts))
        QCOMPARE(TextFold::folded(text),
                 text.normalized(QString::NormalizationForm_KC).toCaseFolded());
}

void TestRuleMatching::finding_data() {
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("inSummary");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("found");

    QTest::newRow("a word") << u"地震"_s << false << false << u"東北で地震"_s << QString() << true;
    QTest::newRow("no such word") << u"地震"_s << false << false << u"大雨"_s << QString() << false;
    QTest::newRow("full-width words find half-width text")
        << u"ＡＢＣ"_s << false << false << u"abc news"_s << QString() << true;
    QTest::newRow("half-width text finds full-width words")
        << u"abc"_s << false << false << u"ＡＢＣニュース"_s << QString() << true;
    QTest::newRow("case does not count")
        << u"Apple"_s << false << false << u"APPLE 決算"_s << QString() << true;
    QTest::newRow("half-width katakana words")
        << u"ｿﾆｰ"_s << false << false << u"ソニーの新製品"_s << QString() << true;
    QTest::newRow("full-width katakana words")
        << u"ソニー"_s << false << false << u"ｿﾆｰの新製品"_s << QString() << true;
    QTest::newRow("voiced half-width kana")
        << u"ガス"_s << false << false << u"ｶﾞｽ料金"_s << QString() << true;
    QTest::newRow("every word, in any order")
        << u"速報 地震"_s << false << false << u"地震の速報"_s << QString() << true;
    QTest::newRow("one word missing")
        << u"速報 地震"_s << false << false << u"地震の情報"_s << QString() << false;
    QTest::newRow("words split at a full-width space")
        << u"速報　地震"_s << false << false << u"地震の速報"_s << QString() << true;
    QTest::newRow("the summary is not read unless asked")
        << u"地震"_s << false << false << u"ニュース"_s << u"地震がありました"_s << false;
    QTest::newRow("the summary read when asked")
        << u"地震"_s << false << true << u"ニュース"_s << u"地震がありました"_s << true;
    // Each word may be met in a different field: 速報 is only in the title and 地震 only in the
    // summary.
    QTest::newRow("words across title and summary")
        << u"速報 地震"_s << false << true << u"速報"_s << u"地震がありました"_s << true;
    QTest::newRow("a pattern") << u"^\\[PR\\]"_s << true << false << u"[PR] お得な情報"_s
                               << QString() << true;
    QTest::newRow("a pattern not at the start")
        << u"^\\[PR\\]"_s << true << false << u"情報 [PR]"_s << QString() << false;
    QTest::newRow("a pattern ignores case and width")
        << u"sports|スポーツ"_s << true << false << u"ＳＰＯＲＴＳ欄"_s << QString() << true;
    QTest::newRow("a full-width pattern")
        << u"ＡＢＣ\\d+"_s << true << false << u"abc123"_s << QString() << true;
    QTest::newRow("a pattern of classes")
        << u"\\p{Han}{2}速報"_s << true << false << u"地震速報"_s << QString() << true;
    // Here \D takes 北 and \S takes で. If folding lowered the escapes too, they would ask for a
    // digit and a space, and the title would not be found.
    QTest::newRow("a pattern's escapes keep their case")
        << u"\\D\\S地震"_s << true << false << u"東北で地震"_s << QString() << true;
    // The opposite danger: lowered to \d, the pattern would match 123.
    QTest::newRow("a capital escape is not its small one")
        << u"^\\D+$"_s << true << false << u"123"_s << QString() << false;
    QTest::newRow("a full-width parenthesis is a character")
        << u"（株）"_s << true << false << u"(株)架空"_s << QString() << true;
    // The marks must join their kana inside the pattern as they do in the text, while the bar
    // between the two words stays an operator.
    QTest::newRow("half-width kana with voiced marks in a pattern")
        << u"ｶﾞｽ|ﾃﾞﾝｷ"_s << true << false << u"ガス料金"_s << QString() << true;
    // Letters between \Q and \E are still folded, so they find A.B, but the dot there stands for
    // itself, which the next row checks.
    QTest::newRow("a quoted stretch")
        << u"\\Qa.b\\E"_s << true << false << u"A.B"_s << QString() << true;
    QTest::newRow("a quoted stretch is no pattern")
        << u"\\Qa.b\\E"_s << true << false << u"axb"_s << QString() << false;
    QTest::newRow("a pattern's alternatives stay within it")
        << u"a|b"_s << true << false << u"xyz"_s << QString() << false;
}

void TestRuleMatching::finding() {
    QFETCH(QString, words);
    QFETCH(bool, regex);
    QFETCH(bool, inSummary);
    QFETCH(QString, title);
    QFETCH(QString, summary);
    QFETCH(bool, found);

    Rule made = rule(words, Rule::Action::Highlight, regex);
    made.inSummary = inSummary;
    // Without this check a row that expects no match would also pass when the rule had been
    // refused, since a refused rule finds nothing.
    QCOMPARE(RuleText::refusal(made), QString());
    const CutHeadline headline{title, u"https://example.org/1"_s, summary};
    QCOMPARE(actionFor({made}, headline) == HeadlineMark::Action::Highlight, found);
}

void TestRuleMatching::refusals_data() {
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<QString>("reason");

    const auto pattern = [](const QString &text) { return rule(text, Rule::Action::Hide, true); };
    QTest::newRow("unbalanced") << pattern(u"(abc"_s) << u"not a valid regular expression"_s;
    // The parentheses balance in number but not in order. Wrapped in a group this would become
    // (?:a)|(b), which is valid, so the pattern has to be judged as it was typed.
    QTest::newRow("a stray parenthesis")
        << pattern(u"a)|(b"_s) << u"not a valid regular expression"_s;
    QTest::newRow("a quantifier after nothing")
        << pattern(u"*abc"_s) << u"not a valid regular expression"_s;
    QTest::newRow("nested plus") << pattern(u"(a+)+$"_s) << u"repeats within itself"_s;
    QTest::newRow("nested star in a group")
        << pattern(u"(?:x*y)*z"_s) << u"repeats within itself"_s;
    QTest::newRow("nested in a counted repetition")
        << pattern(u"(a|b+){2,}"_s) << u"repeats within itself"_s;
    QTest::newRow("nested two levels deep")
        << pattern(u"((ab)*c)+"_s) << u"repeats within itself"_s;
    // No repetition stands inside another here, so a different reason is expected. Both
    // alternatives take the same letter, so a run of n letters without a b can be tried in 2^n
    // ways, over a million for 20.
    QTest::newRow("overlapping alternatives") << pattern(u"^(a|a)*b"_s) << u"takes too long"_s;
    QTest::newRow("overlapping alternatives of a class")
        << pattern(u"^(\\w|\\d)*;"_s) << u"takes too long"_s;
    // A leading item of this kind changes the regex engine's settings instead of matching text, so
    // it is refused even though the rest of the pattern is a plain letter.
    QTest::newRow("the pattern's own limits")
        << pattern(u"(*LIMIT_MATCH=99999999)a"_s) << u"own settings"_s;
    QTest::newRow("matches empty text") << pattern(u"x?"_s) << u"matches empty text"_s;
    // A look-ahead consumes nothing, so its match has no length even where an a follows.
    QTest::newRow("only a look-ahead") << pattern(u"(?=a)"_s) << u"matches empty text"_s;
    QTest::newRow("too long") << pattern(QString(1001, u'a')) << u"longer than 1000"_s;
    // An ordinary space, a full-width one and another ordinary one: all are separators, so
    // splitting leaves no word.
    QTest::newRow("no words") << rule(u" 　 "_s) << u"no words"_s;
    Rule coloured = rule(u"地震"_s);
    coloured.colour = u"red"_s;
    QTest::newRow("a colour by name") << coloured << u"not a colour"_s;
    // An empty list of sources means every source, but a list holding a blank entry is refused and
    // not taken for that.
    Rule blankSource = rule(u"地震"_s);
    blankSource.sources = {u" "_s};
    QTest::newRow("a blank source") << blankSource << u"source"_s;
}

void TestRuleMatching::refusals() {
    // This local variable hides the helper function of the same name for the rest of the test.
    QFETCH(Rule, rule);
    QFETCH(QString, reason);
    // The reason is only a fragment of the message. An accepted rule gives an empty message, which
    // contains no fragment, so it fails here.
    QVERIFY2(RuleText::refusal(rule).contains(reason), qPrintable(RuleText::refusal(rule)));
    // A refused rule finds nothing, even when it is handed over.
    QCOMPARE(RuleSet({rule}).size(), 0);
}

// Whatever slips past the checks runs within its step budget, and a rule that keeps spending it
// is left out of the round.
void TestRuleMatching::budgetBoundsEveryPattern() {
    // The final ! keeps $ from matching, so every way of splitting the letters into runs could be
    // tried: 2^39 for the 40 letters from the first one on.
    const RulePattern nested(u"(a+)+$"_s); // refused by the checks, compiled here all the same
    // Unbounded, this match would take hours; the test's time-out stands guard. A spent budget
    // is no match.
    QVERIFY(!nested.matches(QString(40, u'a') + u'!'));
    // The same pattern still matches where the work is small, so the budget limits a match and
    // does not switch the pattern off.
    QVERIFY(nested.matches(u"aaa"_s));
}

void TestRuleMatching::requiredText_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("required");
    QTest::addColumn<QString>("matching"); // a text the pattern matches

    QTest::newRow("a literal and a class") << u"震度[5-7]"_s << u"震度"_s << u"震度6"_s;
    // Both brackets are runs of one character, and the first wins the tie. The group adds nothing,
    // as neither pr nor ad is in every match.
    QTest::newRow("escaped brackets") << u"^\\[(pr|ad)\\]"_s << u"["_s << u"[pr] x"_s;
    // The run has to end at the repeated d: the matching text has bcd but not bcde.
    QTest::newRow("the longest run") << u"a.bcd+e"_s << u"bcd"_s << u"axbcddde"_s;
    QTest::newRow("an optional character is not required")
        << u"colou?r"_s << u"colo"_s << u"color"_s;
    QTest::newRow("a counted character") << u"ab{0,2}c"_s << u"a"_s << u"ac"_s;
    // No text is common to both alternatives, so the result is empty and there is nothing to look
    // for beforehand.
    QTest::newRow("alternatives at the top") << u"foo|bar"_s << QString() << u"bar"_s;
    QTest::newRow("alternatives in a group")
        << u"(株価|為替).*急(落|騰)"_s << u"急"_s << u"為替が急騰"_s;
    // Han names a script and is not text to find. Taken as text, its three letters would beat the
    // two of 速報.
    QTest::newRow("an escape's argument") << u"\\p{Han}速報"_s << u"速報"_s << u"地震速報"_s;
    QTest::newRow("a code point") << u"\\x{41}bc"_s << u"bc"_s << u"abc"_s;
    // In extended mode the spaces are ignored, so the pattern matches ab, a text in which "a b"
    // does not occur.
    QTest::newRow("extended mode") << u"(?x) a b"_s << QString() << u"ab"_s;
    QTest::newRow("quoting") << u"\\Qa.b\\E"_s << QString() << u"a.b"_s;
    QTest::newRow("a class holding a parenthesis") << u"[(]x"_s << u"x"_s << u"(x"_s;
    QTest::newRow("a named class") << u"[[:alpha:]]x"_s << u"x"_s << u"ax"_s;
    // A ] that comes first in a class is an ordinary member, so the class ends only at the last
    // bracket and z stands outside it.
    QTest::newRow("a named class beside a bracket") << u"[][:digit:]]z"_s << u"z"_s << u"]z"_s;
}

// The text looked for before a pattern runs is in every text the pattern matches.
void TestRuleMatching::requiredText() {
    QFETCH(QString, pattern);
    QFETCH(QString, required);
    QFETCH(QString, matching);
    QCOMPARE(RuleText::refusal(rule(pattern, Rule::Action::Hide, true)), QString());
    const RulePattern compiled(pattern);
    QCOMPARE(compiled.requiredText(), required);
    // matches() is given text that is already folded, so the test folds it here. The tests that go
    // through a RuleSet hand over raw titles.
    QVERIFY(compiled.matches(TextFold::folded(matching)));
}

void TestRuleMatching::order_data() {
    QTest::addColumn<QList<Rule>>("rules");
    QTest::addColumn<HeadlineMark::Action>("action");

    const Rule hide = rule(u"地震"_s, Rule::Action::Hide);
    const Rule highlight = rule(u"地震"_s, Rule::Action::Highlight);
    const Rule notify = rule(u"地震"_s, Rule::Action::Notify);
    const Rule otherWords = rule(u"速報"_s, Rule::Action::Notify);
    const Rule none = rule(u"大雨"_s, Rule::Action::Hide);
    QTest::newRow("no rule") << QList<Rule>{} << HeadlineMark::Action::None;
    QTest::newRow("no rule finds it") << QList<Rule>{none} << HeadlineMark::Action::None;
    // The headline is 地震速報, so the last two rules both find it. Their words differ, so position
    // decides and Notify comes out, although a Hide rule follows.
    QTest::newRow("the first that finds it decides")
        << QList<Rule>{none, otherWords, hide} << HeadlineMark::Action::Notify;
    QTest::newRow("an earlier rule that finds nothing does not count")
        << QList<Rule>{none, highlight} << HeadlineMark::Action::Highlight;
    // With equal words the list order gives way to a fixed one: hide, then highlight, then notify.
    QTest::newRow("the same words: hide before highlight")
        << QList<Rule>{highlight, hide} << HeadlineMark::Action::Hide;
    QTest::newRow("the same words: highlight before notify")
        << QList<Rule>{notify, highlight} << HeadlineMark::Action::Highlight;
    QTest::newRow("the same words: hide before both")
        << QList<Rule>{notify, highlight, hide} << HeadlineMark::Action::Hide;
    // The words are the same but the places searched are not, so the two rules do not tie and the
    // earlier one decides, although this one finds the title as well.
    Rule summaryHide = hide;
    summaryHide.inSummary = true;
    QTest::newRow("other places looked in are no tie")
        << QList<Rule>{highlight, summaryHide} << HeadlineMark::Action::Highlight;
    Rule badHide = rule(u"(地震"_s, Rule::Action::Hide, true);
    QTest::newRow("a refused rule takes no part")
        << QList<Rule>{badHide, notify} << HeadlineMark::Action::Notify;
}

void TestRuleMatching::order() {
    QFETCH(QList<Rule>, rules);
    QFETCH(HeadlineMark::Action, action);
    QCOMPARE(actionFor(rules, {u"地震速報"_s, u"https://example.org/1"_s}), action);
}

void TestRuleMatching::sources_data() {
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<bool>("found");

    QTest::newRow("every source") << QStringList() << true;
    QTest::newRow("its category") << QStringList{u"スポーツ"_s} << true;
    QTest::newRow("its category, half-width") << QStringList{u"ｽﾎﾟｰﾂ"_s} << true;
    // The scope holds the name in small letters and the rule writes capitals, so case must not
    // count here either.
    QTest::newRow("its source's name") << QStringList{u"Example Sports"_s} << true;
    QTest::newRow("its source's address")
        << QStringList{u"https://example.org/sports.rss"_s} << true;
    QTest::newRow("another source") << QStringList{u"国内"_s} << false;
    QTest::newRow("one of several") << QStringList{u"国内"_s, u"スポーツ"_s} << true;
}

void TestRuleMatching::sources() {
    QFETCH(QStringList, sources);
    QFETCH(bool, found);
    // The word is in the title in every row, so only the list of sources can change the result.
    Rule made = rule(u"試合"_s, Rule::Action::Hide);
    made.sources = sources;
    const HeadlineScope scope{u"スポーツ"_s, u"example sports"_s,
                              u"https://example.org/sports.rss"_s};
    QCOMPARE(actionFor({made}, {u"今日の試合"_s, {}}, scope) == HeadlineMark::Action::Hide, found);
}

// The mark carries what the bar and the list draw.
void TestRuleMatching::marks() {
    Rule made = rule(u"地震"_s, Rule::Action::Notify);
    made.colour = u"#12abEF"_s;
    made.bold = true;
    const RuleSet set({made});
    // An empty scope is enough here, because the rule names no source and so applies to all of
    // them.
    const HeadlineMark mark = set.markOf(set.inScope({}), {u"地震"_s, {}});
    QCOMPARE(mark.action, HeadlineMark::Action::Notify);
    // The six hexadecimal digits become one number, whatever their case, with no bits set above
    // them for opacity.
    QCOMPARE(mark.colour, 0x12ABEFu);
    QVERIFY(mark.bold);
    // The result is a position in the set, so 0 means the first rule was found and must not be
    // read as no match; that is -1.
    QCOMPARE(set.ruleFinding(set.inScope({}), {u"地震"_s, {}}), 0);
    QCOMPARE(set.ruleFinding(set.inScope({}), {u"大雨"_s, {}}), -1);
}

// Needs no display: this main creates a QCoreApplication, which is enough for text and rules.
QTEST_GUILESS_MAIN(TestRuleMatching)
#include "tst_rulematching.moc"
