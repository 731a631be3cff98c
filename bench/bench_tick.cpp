// Times one tick of the ticker on the real bar window (offscreen) with a tree of 1,000
// headlines: looking up the headline, building its caption and placing the label. Painting
// happens later in the event loop and is measured by bench/measure-ticker.
//
// Usage: bench_tick [ticks] [highlighted]   (default 20000; with "highlighted", every other
// headline drawn in a rule's colour, bold)

#include "app/form1.h"
#include "headlines/headlinetree.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "support/form1probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void fill(HeadlineTree &tree, int categories, int perCategory, bool highlighted) {
    tree.add(QString(), {.key = QStringLiteral("Root"),
                         .text = QStringLiteral("ニュース一覧"),
                         .image = QStringLiteral("Yahoo")});
    int n = 0;
    for (int c = 0; c < categories; ++c) {
        const QString name = QStringLiteral("カテゴリ%1").arg(c);
        tree.add(QStringLiteral("Root"),
                 {.key = name, .text = name, .image = QStringLiteral("ImageData")});
        for (int h = 0; h < perCategory; ++h) {
            ++n;
            TreeNode *node = tree.add(
                name,
                {.key = QStringLiteral("#%1").arg(n),
                 .text = QStringLiteral("見出し%1 政府が新たな経済対策を発表、来年度予算に反映へ")
                             .arg(n),
                 .image = QStringLiteral("ImageData")});
            node->Tag = QStringLiteral("http://127.0.0.1/fc/%1").arg(n);
            if (highlighted && n % 2 == 0)
                node->Mark = {HeadlineMark::Action::Highlight, true, 0x00FF00};
        }
    }
}

double percentile(std::vector<qint64> &v, double p) {
    std::sort(v.begin(), v.end());
    return double(v[size_t(p * double(v.size() - 1))]) / 1000.0;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(100, atoi(argv[1])) : 20000;

    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    MessageBox::setHandler([](const QString &, MessageBox::Icon) {});
    Form1 form(QStringLiteral("http://127.0.0.1:9"));
    form.Load();
    form.resize(1920, form.height());
    form.show();
    const bool highlighted = argc > 2 && qstrcmp(argv[2], "highlighted") == 0;
    fill(*form.tree(), 20, 50, highlighted);
    Form1Probe(form).NewsCount = 1000;
    Form1Probe(form).settings.ScrollWidth = QStringLiteral("15");
    Form1Probe(form).settings.TimeFlag = QStringLiteral("0");

    std::vector<qint64> costs;
    costs.reserve(size_t(ticks));
    QElapsedTimer clock;
    for (int i = 0; i < ticks; ++i) {
        clock.start();
        form.Timer1_Timer();
        costs.push_back(clock.nsecsElapsed());
        if (i % 64 == 0)
            QCoreApplication::processEvents(); // let the window paint now and then, as it would
    }
    std::printf("tick cost over %d ticks (1,000 headlines%s, 1920 px bar): median %.1f us, "
                "p99 %.1f us, max %.1f us\n",
                ticks, highlighted ? ", every other highlighted" : "", percentile(costs, 0.5),
                percentile(costs, 0.99), percentile(costs, 1.0));
    return 0;
}
