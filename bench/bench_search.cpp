// What finding a headline costs in the list of the largest tree (32,767 headlines, each with a
// summary of a feed's longest, 200 characters, kept in the summary files): the index built a
// slice per turn (the longest stall of the event loop while it grows, and its whole time), then
// each keystroke of a few searches typed into the search line of a shown list: the matching,
// the list's update to the matches, and both together, against a frame of 16.7 ms: the worst
// of the rounds, and their median (the machine's other work shows in the worst).
//
// Usage: bench_search [rounds]   (default 5 rounds of the typed searches; the worst is printed)

#include "app/headlinetreeview.h"
#include "app/searchline.h"
#include "app/treeviewpane.h"
#include "headlines/headlinesearch.h"
#include "headlines/headlinetree.h"
#include "headlines/headlinetreemodel.h"
#include "headlines/summaryfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Headlines = 32767;
constexpr int PerCategory = 100;

const QStringList Places = {u"東京"_s, u"大阪"_s,   u"名古屋"_s, u"札幌"_s, u"福岡"_s,
                            u"ＮＹ"_s, u"London"_s, u"ﾛﾝﾄﾞﾝ"_s,  u"北京"_s, u"那覇"_s};
const QStringList Topics = {u"で震度3の地震"_s,
                            u"の株価が続伸"_s,
                            u"ＡＢＣ社が新製品を発表"_s,
                            u"で記録的な大雨"_s,
                            u"の市長選挙、投票率は過去最低"_s,
                            u"でガソリン価格が上昇"_s,
                            u"の新駅、来春開業へ"_s,
                            u" Election results announced"_s,
                            u"でﾆｭｰｽ速報の配信始まる"_s};

QString title(int n) {
    return Places[n % Places.size()] + Topics[(n / 3) % Topics.size()] + u" (%1)"_s.arg(n);
}

QString summary(int n) {
    QString text = u"関係者によると、"_s + Places[(n / 7) % Places.size()] +
                   u"では今後も状況を注視するという。The ministry said on Tuesday. "_s;
    while (text.size() < 200)
        text += Topics[(n + text.size()) % Topics.size()];
    return text.left(200);
}

void fill(HeadlineTree &tree) {
    const HeadlineTree::Rebuild rebuild(tree);
    tree.reserve(Headlines);
    tree.add(QString(), {.key = u"Root"_s, .text = u"ニュース一覧"_s, .image = u"Yahoo"_s});
    TreeNode *category = nullptr;
    for (int n = 1; n <= Headlines; ++n) {
        if (n % PerCategory == 1) {
            const QString name = u"カテゴリ%1"_s.arg(n / PerCategory);
            category = tree.add(u"Root"_s, {.key = name, .text = name, .image = u"ImageData"_s});
        }
        TreeNode *node = tree.add(
            category,
            {.key = HeadlineTree::headlineKey(n), .text = title(n), .image = u"ImageData"_s});
        node->Tag = u"http://x/fc/%1"_s.arg(n);
        node->Summary = summary(n);
    }
}

// The longest time between two turns of the event loop until done() holds, found by a timer
// that asks for every turn; and how long it took, in how many turns.
struct Turns {
    qint64 longest = 0;
    qint64 whole = 0;
    int count = 0;
};
template <typename Done> Turns turnsUntil(Done done) {
    Turns turns;
    QTimer probe;
    probe.setInterval(0);
    QElapsedTimer whole, turn;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        turns.longest = std::max(turns.longest, turn.nsecsElapsed());
        turn.restart();
        ++turns.count;
        if (done())
            QCoreApplication::exit();
    });
    whole.start();
    turn.start();
    probe.start();
    QCoreApplication::exec();
    turns.whole = whole.nsecsElapsed();
    return turns;
}

void measureIndex(HeadlineTree &tree) {
    HeadlineSearch search(&tree);
    const Turns turns = turnsUntil([&] { return search.isComplete(); });
    std::printf("index of %d headlines: %.1f ms in %d turns, longest turn %.2f ms\n", Headlines,
                double(turns.whole) / 1e6, turns.count, double(turns.longest) / 1e6);
}

// Each search typed a character at a time, then deleted a character at a time.
QStringList keystrokes(const QStringList &searches) {
    QStringList lines;
    for (const QString &search : searches) {
        for (qsizetype i = 1; i <= search.size(); ++i)
            lines << search.left(i);
        for (qsizetype i = search.size() - 1; i >= 0; --i)
            lines << search.left(i);
    }
    return lines;
}

struct Step {
    QString line;
    size_t found = 0;
    qint64 match = 0; // the most over the rounds, in nanoseconds
    qint64 list = 0;
    qint64 paint = 0;
    std::vector<qint64> totals; // list and paint of each round: their median beside the worst
    qint64 median() const {
        std::vector<qint64> sorted = totals;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

// The matching alone, as the line's search does it on each keystroke.
void measureMatching(HeadlineTree &tree, std::vector<Step> &steps, int rounds) {
    HeadlineSearch search(&tree);
    search.completeIndex();
    for (int round = 0; round < rounds; ++round) {
        for (Step &step : steps) {
            QElapsedTimer clock;
            clock.start();
            search.setQuery(step.line);
            step.match = std::max(step.match, clock.nsecsElapsed());
            step.found = search.matches().size();
        }
    }
}

// The keystroke in the shown list: the line's text changes (matching, then the list takes the
// matches: its rows, their layout, the selection), then the list is painted.
void measureList(TreeViewPane &pane, std::vector<Step> &steps, int rounds) {
    // A search that finds nearly every headline while the index is built: the list lays out
    // its matches when the titles are in and when the summaries are.
    pane.openSearch(u"の"_s);
    const Turns turns =
        turnsUntil([&] { return !pane.searchLine()->countText().contains(u"読み込み中"_s); });
    std::printf(
        "index under a shown search for \"の\": %.1f ms in %d turns, longest turn %.2f ms\n",
        double(turns.whole) / 1e6, turns.count, double(turns.longest) / 1e6);
    pane.searchLine()->edit()->clear();
    QCoreApplication::processEvents();
    for (int round = 0; round < rounds; ++round) {
        for (Step &step : steps) {
            QElapsedTimer clock;
            clock.start();
            pane.searchLine()->edit()->setText(step.line);
            const qint64 list = clock.nsecsElapsed();
            step.list = std::max(step.list, list);
            clock.restart();
            pane.view()->viewport()->repaint();
            pane.searchLine()->repaint();
            step.paint = std::max(step.paint, clock.nsecsElapsed());
            step.totals.push_back(list + clock.nsecsElapsed());
        }
    }
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir cache;
    SummaryFile::setFolder(cache.path());

    HeadlineTree tree;
    QElapsedTimer built;
    built.start();
    fill(tree);
    std::printf("tree of %d headlines with summaries built in %.0f ms\n", Headlines,
                double(built.elapsed()));
    measureIndex(tree);

    // Searches a person might type: a place in both widths, a word of every third headline, a
    // word of none, a Latin word in the summaries, and one character in every headline.
    const QStringList searches = {u"ﾛﾝﾄﾞﾝ 地震"_s, u"ａｂｃ社"_s, u"台風"_s, u"ministry"_s,
                                  u"の"_s};
    std::vector<Step> steps;
    for (const QString &line : keystrokes(searches))
        steps.push_back({line, 0, 0, 0, 0, {}});
    measureMatching(tree, steps, rounds);

    QWidget window;
    window.resize(800, 600);
    auto *pane = new TreeViewPane(&tree, &window);
    pane->setGeometry(0, 0, 800, 600);
    window.show();
    QCoreApplication::processEvents();
    measureList(*pane, steps, rounds);

    std::printf("keystrokes, the worst of %d rounds (a frame: 16.7 ms):\n", rounds);
    std::printf("%-14s %7s %9s %9s %9s %9s %10s\n", "line", "found", "match ms", "list ms",
                "paint ms", "total ms", "median ms");
    qint64 worst = 0;
    qint64 worstMedian = 0;
    for (const Step &step : steps) {
        const qint64 total = step.list + step.paint;
        worst = std::max(worst, total);
        worstMedian = std::max(worstMedian, step.median());
        std::printf("%-14s %7zu %9.2f %9.2f %9.2f %9.2f %10.2f\n",
                    qPrintable(u'"' + step.line + u'"'), step.found, ms(step.match), ms(step.list),
                    ms(step.paint), ms(total), ms(step.median()));
    }
    std::printf("worst keystroke: %.2f ms; the highest median of a keystroke: %.2f ms\n", ms(worst),
                ms(worstMedian));
    return 0;
}
