#include "feeds/sourcetree.h"
#include "headlines/headlinetree.h"
#include "headlines/readlist.h"
#include "headlines/readliststore.h"
#include "platform/programfolder.h"
#include "settings/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Rule rule(const QString &words, Rule::Action action) {
    Rule made;
    made.words = words;
    made.action = action;
    return made;
}

std::shared_ptr<const RuleSet> rulesOf(const QList<Rule> &rules) {
    return std::make_shared<const RuleSet>(rules);
}

SourceOutcome feed(const QString &name, const QStringList &titles) {
    CutCategory category{name, {}};
    for (const QString &title : titles)
        category.headlines.append({title, u"https://example.org/"_s + title});
    return {{name, u"https://example.org/"_s + name}, {category}, {}, true, {}};
}

QStringList titlesOf(const QList<CutHeadline> &headlines) {
    QStringList titles;
    for (const CutHeadline &headline : headlines)
        titles << headline.title;
    return titles;
}

bool writeReadList(const QString &category, const QStringList &titles) {
    QFile file(ReadList::pathFor(category));
    const QByteArray bytes = ReadList::format(category, titles);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Hiding happens where the sources are merged, before anything is counted: the tree, its
// limit, the headline count and the tips agree, and a hidden headline's read mark stays.
class TestRuleHiding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        ProgramFolder::setPath(m_dir->path());
    }
    void cleanup() { ProgramFolder::setPath({}); }
    void hiddenHeadlinesAreNeitherShownNorCounted();
    void hiddenHeadlinesTakeNoRoomInTheTree();
    void readMarksOfHiddenHeadlinesStay();
    void marksAreCarriedToTheTreeAndGoWithTheirRule();
    void markingOnlyKeepsEveryHeadlineInItsPlace();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRuleHiding::hiddenHeadlinesAreNeitherShownNorCounted() {
    const auto rules = rulesOf({rule(u"ＰＲ"_s, Rule::Action::Hide)});
    const QList<SourceOutcome> outcomes{feed(u"国内"_s, {u"地震"_s, u"[PR] 広告"_s, u"大雨"_s}),
                                        feed(u"海外"_s, {u"pr 特集"_s})};
    const MergedSources merged = SourceTree::merged(outcomes, rules);
    QCOMPARE(merged.categories.size(), 2);
    QCOMPARE(titlesOf(merged.categories[0].headlines), (QStringList{u"地震"_s, u"大雨"_s}));
    QCOMPARE(titlesOf(merged.categories[0].hidden), QStringList{u"[PR] 広告"_s});
    QVERIFY(merged.categories[1].headlines.isEmpty());
    HeadlineTree tree;
    const SplitResult result = SourceTree::build(merged, Settings(), tree);
    QCOMPARE(result.NewsCount, 2);
    QCOMPARE(tree.node(u"#2"_s)->Text, u"大雨"_s);
    QVERIFY(!tree.node(u"#3"_s));
    QCOMPARE(tree.node(u"国内"_s)->ToolTip, u"ルールで隠した見出し 1 件"_s);
    QCOMPARE(tree.node(u"海外"_s)->ToolTip, u"ルールで隠した見出し 1 件"_s);
    // A category with nothing hidden has no tip of the rules'.
    const MergedSources none =
        SourceTree::merged(outcomes, rulesOf({rule(u"x"_s, Rule::Action::Hide)}));
    SourceTree::build(none, Settings(), tree);
    QCOMPARE(tree.node(u"国内"_s)->ToolTip, QString());
}

// A source whose first headlines are hidden still fills the tree with the ones after them.
void TestRuleHiding::hiddenHeadlinesTakeNoRoomInTheTree() {
    QStringList titles;
    for (int i = 0; i < 10; ++i)
        titles << u"広告 %1"_s.arg(i);
    for (qsizetype i = 0; i < MaxHeadlines; ++i)
        titles << u"見出し %1"_s.arg(i);
    const QList<SourceOutcome> outcomes{feed(u"A"_s, titles)};
    const MergedSources plain = SourceTree::merged(outcomes);
    QVERIFY(plain.treeFull);
    QCOMPARE(plain.categories[0].headlines.size(), MaxHeadlines);
    const MergedSources hiding =
        SourceTree::merged(outcomes, rulesOf({rule(u"広告"_s, Rule::Action::Hide)}));
    QVERIFY(!hiding.treeFull);
    QVERIFY(!hiding.shortfalls.contains(u"A"_s));
    QCOMPARE(hiding.categories[0].headlines.size(), MaxHeadlines);
    QCOMPARE(hiding.categories[0].headlines.last().title, titles.last());
    QCOMPARE(hiding.categories[0].hidden.size(), 10);
}

// The read list keeps the mark of a hidden headline, which the feed still has: removing the rule
// brings it back grey.
void TestRuleHiding::readMarksOfHiddenHeadlinesStay() {
    QVERIFY(writeReadList(u"国内"_s, {u"[PR] 広告"_s, u"地震"_s}));
    const QList<SourceOutcome> outcomes{feed(u"国内"_s, {u"地震"_s, u"[PR] 広告"_s, u"大雨"_s})};
    HeadlineTree tree;
    const SplitResult result = SourceTree::build(
        SourceTree::merged(outcomes, rulesOf({rule(u"広告"_s, Rule::Action::Hide)})), Settings(),
        tree);
    QVERIFY(HeadlineTree::isRead(tree.node(u"#1"_s)));
    // Opening another headline rewrites the read list whole: the hidden one's mark is in it.
    tree.markRead(tree.node(u"#2"_s));
    QString error;
    QVERIFY2(SaveReadList(tree, u"国内"_s, result.NewsCount, &error), qPrintable(error));
    HeadlineTree again;
    SourceTree::build(SourceTree::merged(outcomes), Settings(), again);
    QCOMPARE(again.node(u"#2"_s)->Text, u"[PR] 広告"_s);
    QVERIFY(HeadlineTree::isRead(again.node(u"#2"_s)));
    QVERIFY(HeadlineTree::isRead(again.node(u"#3"_s)));
}

void TestRuleHiding::marksAreCarriedToTheTreeAndGoWithTheirRule() {
    Rule highlight = rule(u"地震"_s, Rule::Action::Highlight);
    highlight.colour = u"#0080FF"_s;
    highlight.bold = true;
    const QList<SourceOutcome> outcomes{feed(u"国内"_s, {u"地震"_s, u"大雨"_s})};
    MergedSources merged = SourceTree::merged(outcomes, rulesOf({highlight}));
    HeadlineTree tree;
    SourceTree::build(merged, Settings(), tree);
    QCOMPARE(tree.node(u"#1"_s)->Mark,
             (HeadlineMark{HeadlineMark::Action::Highlight, true, 0x0080FF}));
    QVERIFY(!tree.node(u"#2"_s)->Mark.isSet());
    // What a round kept of a source (for its 304 answers) carries the marks; merged again with
    // no rule in scope, they go.
    const SourceOutcome kept{outcomes[0].source, merged.categories, {}, true, {}};
    Rule elsewhere = highlight;
    elsewhere.sources = {u"海外"_s};
    for (const auto &rules : {std::shared_ptr<const RuleSet>(), rulesOf({elsewhere})}) {
        const MergedSources again = SourceTree::merged({kept}, rules);
        QVERIFY(!again.categories[0].headlines[0].mark.isSet());
        QVERIFY(again != merged); // the tree is built again, without the highlight
    }
}

// `--list --all`: the headlines a rule hides stay in their places, marked.
void TestRuleHiding::markingOnlyKeepsEveryHeadlineInItsPlace() {
    const auto rules =
        rulesOf({rule(u"広告"_s, Rule::Action::Hide), rule(u"地震"_s, Rule::Action::Notify)});
    const MergedSources all =
        SourceTree::merged({feed(u"国内"_s, {u"地震"_s, u"広告"_s, u"大雨"_s})}, rules, false);
    const QList<CutHeadline> &headlines = all.categories[0].headlines;
    QCOMPARE(titlesOf(headlines), (QStringList{u"地震"_s, u"広告"_s, u"大雨"_s}));
    QCOMPARE(headlines[0].mark.action, HeadlineMark::Action::Notify);
    QCOMPARE(headlines[1].mark.action, HeadlineMark::Action::Hide);
    QCOMPARE(headlines[2].mark.action, HeadlineMark::Action::None);
    QVERIFY(all.categories[0].hidden.isEmpty());
}

QTEST_MAIN(TestRuleHiding)
#include "tst_rulehiding.moc"
