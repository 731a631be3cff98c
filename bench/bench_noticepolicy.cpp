// What the notifications cost a fetch of a full tree: 1000 sources of about 32 headlines
// (32,767 in all), each fetch bringing some new ones, every title asked about by the rule.
// Prints the time of the first fetch (the one that only keeps what each source showed) and the
// median of the following ones.
// Usage: bench_noticepolicy [fetches]
#include "headlines/headlinetree.h"
#include "headlines/treebuilder.h"
#include "session/noticepolicy.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Sources = 1000;

// Round r shifts each source's window of titles by r, so each fetch brings one new headline a
// source; one title in ten names an earthquake.
void build(HeadlineTree &tree, int round) {
    HeadlineTree::Rebuild rebuild(tree);
    tree.clear();
    tree.reserve(MaxHeadlines);
    TreeNode *root = tree.add(nullptr, {.key = QStringLiteral("Root"), .text = {}, .image = {}});
    int n = 0;
    for (int s = 0; s < Sources && n < MaxHeadlines; ++s) {
        const QString name = QStringLiteral("source %1").arg(s);
        TreeNode *category = tree.add(root, {.key = name, .text = name, .image = {}});
        for (int i = 0; i < 33 && n < MaxHeadlines; ++i) {
            const int item = round + i;
            const QString title = QStringLiteral("%1 headline %2 of a feed, of some length%3")
                                      .arg(s)
                                      .arg(item)
                                      .arg(item % 10 == 0 ? QStringLiteral(" 地震") : QString());
            TreeNode *headline = tree.add(
                category, {.key = HeadlineTree::headlineKey(++n), .text = title, .image = {}});
            headline->Tag = QStringLiteral("https://example.com/%1/%2").arg(s).arg(item);
        }
    }
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int fetches = argc > 1 ? std::max(2, QByteArray(argv[1]).toInt()) : 20;
    const NoticePolicy::Wanted wanted = [](const TreeNode &headline) {
        return headline.Text.endsWith(QStringLiteral("地震"));
    };
    NoticePolicy policy;
    HeadlineTree tree;
    std::vector<double> times;
    qsizetype told = 0;
    for (int round = 0; round < fetches; ++round) {
        build(tree, round);
        QElapsedTimer timer;
        timer.start();
        told += policy.fetched(tree, wanted, false).size();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double first = times.front();
    std::vector<double> rest(times.begin() + 1, times.end());
    std::sort(rest.begin(), rest.end());
    std::printf("headlines %d, fetches %d, notices %lld\n", tree.count() - 1 - Sources, fetches,
                static_cast<long long>(told));
    std::printf("first fetch %.2f ms, later fetches median %.2f ms, max %.2f ms\n", first,
                rest[rest.size() / 2], rest.back());
    return 0;
}
