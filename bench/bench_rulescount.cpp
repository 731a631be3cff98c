// The rules tab's count: the time from a changed list of rules to every rule's count shown, over
// 32,767 headlines in 100 categories (titles of about 40 characters, a summary of about 200 for
// each), for 20 rules of words and patterns, some in the summaries, some in chosen sources. The
// count runs once after each edit, in slices between which the event loop runs: the time to the
// counts shown, and the longest the dialog is held at a time.
// Usage: bench_rulescount [rounds]
#include "dialogs/rulespane.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Headlines = 32'767;
constexpr int Categories = 100;

QList<HeadlineSample> headlines() {
    QList<HeadlineSample> samples;
    for (int c = 0; c < Categories; ++c) {
        const QString name = QStringLiteral("カテゴリ%1").arg(c);
        samples.append(
            HeadlineSample{{name, name, QStringLiteral("http://127.0.0.1/%1.rss").arg(c)}, {}});
    }
    for (int n = 0; n < Headlines; ++n) {
        CutHeadline headline;
        headline.title = QStringLiteral("第%1報 東京の市場で株価が動く、ｶﾀｶﾅ と ＡＢＣ の話 %2")
                             .arg(n)
                             .arg(n % 7 == 0 ? QStringLiteral("地震") : QStringLiteral("天気"));
        headline.url = QStringLiteral("http://127.0.0.1/news/%1.html").arg(n);
        headline.summary = QStringLiteral("要約 %1 ").arg(n).repeated(20);
        samples[n % Categories].headlines.append(std::move(headline));
    }
    return samples;
}

QList<Rule> rules() {
    QList<Rule> list;
    const QStringList words{u"地震"_qs,    u"広告"_qs,         u"abc かたかな"_qs, u"株価 東京"_qs,
                            u"第1報"_qs,   u"存在しない語"_qs, u"天気"_qs,         u"市場"_qs,
                            u"要約 99"_qs, u"ＸＹＺ"_qs};
    for (int i = 0; i < 20; ++i) {
        Rule rule;
        rule.action = Rule::Action(i % 3);
        if (i % 4 == 3) {
            rule.regex = true;
            rule.words = QStringLiteral("^第%1\\d*報").arg(i);
        } else {
            rule.words = words[i % words.size()];
        }
        rule.inSummary = i % 5 == 4;
        if (i % 6 == 5)
            rule.sources = {QStringLiteral("カテゴリ%1").arg(i)};
        list.append(rule);
    }
    return list;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    const QList<HeadlineSample> samples = headlines();
    const QList<Rule> list = rules();
    RulesPane pane;
    pane.setHeadlines([&samples] { return samples; });
    QList<qint64> times;
    QList<qint64> turns; // the longest the event loop waited in each round
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        pane.setRules(list, QString(), true);
        qint64 longest = 0;
        while (pane.isCounting()) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed() / 1000);
        }
        times.append(timer.nsecsElapsed() / 1000);
        turns.append(longest);
    }
    std::sort(turns.begin(), turns.end());
    std::sort(times.begin(), times.end());
    qsizetype found = 0;
    for (const qsizetype count : pane.counts())
        found += count;
    std::printf("headlines: %d in %d categories, rules: %lld, headlines decided: %lld\n"
                "rounds: %d, count after an edit: median %.1f ms, slowest %.1f ms\n"
                "longest turn of the event loop in a round: median %.1f ms, slowest %.1f ms\n",
                Headlines, Categories, static_cast<long long>(list.size()),
                static_cast<long long>(found), rounds, double(times[times.size() / 2]) / 1000,
                double(times.last()) / 1000, double(turns[turns.size() / 2]) / 1000,
                double(turns.last()) / 1000);
    return 0;
}
