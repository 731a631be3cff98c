// Times the headline rules against a full tree: 32,767 headlines in 1,000 categories, matched by
// a set of rules a user might keep (words, patterns, rules for one source, one reading the
// summaries), alone and inside the merge of the sources that hides and marks. Prints min and
// median of several runs, in milliseconds.
//
// Usage: bench_rules [runs]   (default 15)

#include "feeds/sourcetree.h"
#include "headlines/treebuilder.h"
#include "rules/ruleset.h"
#include "text/textfold.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Builds one fixed set of sources and one rule set, then times each stage over them, from folding
// titles alone to merging with rules. The stages share both, and the source list is const, so each
// run meets the same unjudged headlines. The timed work writes its counts into variables of main,
// which are printed after the timing line they belong to. Only the last merge works on another
// input, a copy whose categories have already been through a merger.
constexpr int Categories = 1000;

// Titles as feeds give them: mostly kanji and kana, some with full-width or half-width letters
// and kana (which take the normalising road), some in English.
QString title(qsizetype n) {
    // Six headlines in a row take the six forms in turn, and the number appended keeps every title
    // distinct.
    switch (n % 6) {
    case 0:
        return u"政府が新たな方針を発表、関係者に波紋 %1"_s.arg(n);
    case 1:
        return u"ＮＨＫ　２０２７年の番組改編を発表 %1"_s.arg(n);
    case 2:
        return u"ｿﾆｰ、新型ゲーム機の価格を改定 %1"_s.arg(n);
    case 3:
        return u"Fictional observatory spots a comet near Jupiter %1"_s.arg(n);
    case 4:
        return u"東北地方で震度３の地震、津波の心配なし %1"_s.arg(n);
    default:
        return u"【速報】プロ野球、延長戦の末にサヨナラ勝ち %1"_s.arg(n);
    }
}

QList<SourceOutcome> outcomes() {
    QList<SourceOutcome> all;
    // Rounded up so that the categories can hold the whole limit: 32,767 / 1000 + 1 = 33. At 33
    // each, 992 categories are full, the next takes the last 31, and the outer loop stops there.
    const qsizetype perCategory = MaxHeadlines / Categories + 1;
    qsizetype n = 0;
    for (int c = 0; c < Categories && n < MaxHeadlines; ++c) {
        CutCategory category{u"カテゴリ%1"_s.arg(c), {}};
        // n runs on across categories while h starts again in each. Summaries go to every fourth
        // n, so they meet only the title forms 0, 4 and 2.
        for (qsizetype h = 0; h < perCategory && n < MaxHeadlines; ++h, ++n)
            category.headlines.append(
                {title(n), u"https://example.org/%1/%2"_s.arg(c).arg(h),
                 n % 4 == 0 ? StoredSummary(u"記事の要約。関係者によると詳細は未定。"_s)
                            : StoredSummary()});
        // Each source gets exactly one category, named like the source itself; the loops in main
        // read categories[0] and rely on it.
        all.append({{category.name, u"https://example.org/feed%1.rss"_s.arg(c)},
                    {category},
                    {},
                    true,
                    {}});
    }
    return all;
}

Rule rule(const QString &words, Rule::Action action, bool regex = false) {
    Rule made;
    made.words = words;
    made.action = action;
    made.regex = regex;
    return made;
}

// Twenty rules, the last ones finding nothing, so every headline meets most of them.
QList<Rule> rules() {
    // Some words differ from the titles in width or case, such as nhk against ＮＨＫ and ソニー against
    // ｿﾆｰ, so they can match only when both sides are folded alike.
    QList<Rule> set{rule(u"［ＰＲ］"_s, Rule::Action::Hide),
                    rule(u"広告"_s, Rule::Action::Hide),
                    rule(u"プロ野球 速報"_s, Rule::Action::Hide),
                    rule(u"地震"_s, Rule::Action::Notify),
                    rule(u"津波警報"_s, Rule::Action::Notify),
                    rule(u"nhk"_s, Rule::Action::Highlight),
                    rule(u"ソニー"_s, Rule::Action::Highlight),
                    rule(u"comet"_s, Rule::Action::Highlight),
                    rule(u"^\\[(pr|ad)\\]"_s, Rule::Action::Hide, true),
                    rule(u"震度[５-７]"_s, Rule::Action::Notify, true),
                    rule(u"\\b(apple|google|microsoft)\\b"_s, Rule::Action::Highlight, true),
                    rule(u"(株価|為替).*急(落|騰)"_s, Rule::Action::Highlight, true)};
    // The summaries say 詳細は未定, so this rule has to read them and still finds nothing.
    Rule summary = rule(u"詳細は不明"_s, Rule::Action::Highlight);
    summary.inSummary = true;
    set << summary;
    // Thirteen rules are in the set by now, so this adds seven, each limited to one of the first
    // seven categories.
    for (int i = 0; set.size() < 20; ++i) {
        Rule oneSource = rule(u"言葉%1"_s.arg(i), Rule::Action::Hide);
        oneSource.sources = {u"カテゴリ%1"_s.arg(i)};
        set << oneSource;
    }
    return set;
}

struct Timing {
    double min = 0;
    double median = 0;
};

Timing timed(int runs, const std::function<void()> &work) {
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms << double(timer.nsecsElapsed()) / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    // With 15 runs the median is the eighth value; with an even number it is the upper of the two
    // middle ones.
    return {ms.first(), ms[ms.size() / 2]};
}

void print(const char *what, Timing timing) {
    std::printf("%-58s min %8.2f ms   median %8.2f ms\n", what, timing.min, timing.median);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    const QList<SourceOutcome> sources = outcomes();
    // Made once, outside the timings, and shared with the mergers, so compiling the patterns
    // counts only in the last measurement.
    const auto set = std::make_shared<const RuleSet>(rules());
    qsizetype headlines = 0;
    for (const SourceOutcome &outcome : sources)
        headlines += headlineCount(outcome.categories);
    std::printf("%lld headlines in %lld categories, %lld rules, %d runs\n",
                static_cast<long long>(headlines), static_cast<long long>(sources.size()),
                static_cast<long long>(set->size()), runs);

    qsizetype found = 0;
    print("folding every title", timed(runs, [&] {
              for (const SourceOutcome &outcome : sources)
                  for (const CutHeadline &headline : outcome.categories[0].headlines)
                      found += TextFold::folded(headline.title).size();
          }));
    print("matching all rules against every headline", timed(runs, [&] {
              // Drops the folded lengths and the previous run's count, so the number printed below
              // is that of a single run.
              found = 0;
              SummaryReading reading;
              for (const SourceOutcome &outcome : sources) {
                  const CutCategory &category = outcome.categories[0];
                  // The scope is worked out once per source and reused for all its headlines, as
                  // it depends only on the names and the address.
                  const RuleSet::InScope scope =
                      set->inScope({category.name, outcome.source.name, outcome.source.url});
                  for (const CutHeadline &headline : category.headlines)
                      found += set->markOf(scope, headline, &reading).isSet();
              }
          }));
    std::printf("  %lld headlines found by a rule\n", static_cast<long long>(found));
    // The baseline for the next timing: the difference between the two is what the rules add to a
    // merge.
    print("merging the sources, no rules", timed(runs, [&] { SourceTree::merged(sources); }));
    qsizetype hidden = 0;
    print("merging the sources with the rules (hide and mark)", timed(runs, [&] {
              const MergedSources merged = SourceTree::merged(sources, set);
              hidden = 0;
              for (const CutCategory &category : merged.categories)
                  hidden += category.hidden.size();
          }));
    std::printf("  %lld headlines hidden\n", static_cast<long long>(hidden));
    // The round's end merges again what each source's answer was merged into: judged already.
    QList<SourceOutcome> judged = sources;
    {
        // Judging happens here, outside the timing, and the merger is gone before the last merge
        // is measured.
        SourceMerger merger(set);
        for (SourceOutcome &outcome : judged)
            outcome.categories = merger.add(outcome);
    }
    print("the round's last merge, of sources judged as they answered",
          timed(runs, [&] { SourceTree::merged(judged, set); }));
    print("making the rule set (checks and compiles the patterns)",
          timed(runs, [&] { RuleSet again(rules()); }));
    return 0;
}
