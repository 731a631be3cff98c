// Times the extraction on a large synthetic front page: the whole SplitSource (cut, tree, read
// marks), the cut alone, the same with the tree view attached, and the slow reference that
// rescans the read list for every headline. Prints min and median of several runs.
//
// Usage: bench_splitsource [runs]   (default 15; the reference runs 3 times)

#include "app/headlinetreeview.h"
#include "headlines/headlinetree.h"
#include "headlines/pagecut.h"
#include "headlines/readlist.h"
#include "headlines/referencesplitsource.h"
#include "headlines/splitsource.h"
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "settings/settings.h"
#include "text/textcodec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int Categories = 100;
constexpr int PerCategory = 100;
constexpr int ReadListLines = 1000;
constexpr qsizetype PageSize = 2 * 1024 * 1024; // characters
const QString Base = u"http://dailynews.yahoo.co.jp"_s;

// Serves both as the anchor name on the page and as the name the read list is filed under, so the
// two must come from here to match.
QString categoryName(int c) {
    return u"カテゴリ"_s + QString::number(c);
}

// Titles repeat within a category (every 25th) and across categories (every 10th).
QString title(int c, int h) {
    // Leaves the category out, so headlines 9, 19 and so on up to 99 read the same in all
    // categories.
    if (h % 10 == 9)
        return u"全カテゴリ共通の見出し "_s + QString::number(h);
    // Headlines 24 and 74 take the title of headline 0. Numbers 49 and 99 would as well, but they
    // end in 9 and have already left through the branch above.
    return u"見出し %1-%2 政府が新たな方針を発表、関係者に波紋"_s.arg(c).arg(h % 25 == 24 ? 0 : h);
}

// Builds the page in order: a link ahead of the first category, then 100 categories of 100
// headlines each, then padding.
QString page() {
    QString body = u"<TABLE><TR><TD><A href=\"/fc/top\">トップ</A></TD></TR></TABLE>\n"_s;
    QString line;
    for (int c = 0; c < Categories; ++c) {
        body += u"<A name="_s + categoryName(c) + u"><B>"_s + categoryName(c) + u"</B></A><UL>\n"_s;
        for (int h = 0; h < PerCategory; ++h) {
            body +=
                u"<LI><A href=\"http://dailynews.yahoo.co.jp/fc/c%1/20041130/h%2.html\">"_s.arg(c)
                    .arg(h) +
                title(c, h) + u"</A> <FONT size=-1>(共同通信 12時%1分)</FONT>\n"_s.arg(h % 60);
        }
        body += u"</UL>\n"_s;
    }
    // Pad with markup that holds no marker, up to the page size.
    const QString filler = u"<P class=ad><IMG src=\"/img/banner.gif\" width=468 height=60></P>\n"_s;
    // Adds filler only while a whole one still fits, so the padding never takes the page past
    // PageSize and stops less than one filler short of it.
    while (body.size() + filler.size() <= PageSize)
        body += filler;
    return body;
}

// Every third title of the category, then older titles that are no longer on the page.
bool writeReadLists() {
    for (int c = 0; c < Categories; ++c) {
        QStringList lines;
        // Steps through 0, 3 and so on to 99, which gives 34 titles from the page.
        for (int h = 0; h < PerCategory; h += 3)
            lines << title(c, h);
        // Fills up to 999 titles, so 965 older ones follow the 34. A search for a title that is
        // not in the list has to pass all of them.
        for (int old = 0; lines.size() < ReadListLines - 1; ++old)
            lines << u"以前の見出し %1 既に終わった話題の続報"_s.arg(old);
        QFile file(ReadList::pathFor(categoryName(c)));
        const QByteArray bytes = ReadList::format(categoryName(c), lines);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

struct Timing {
    double min;
    double median;
};

// Times each run on its own, the first included, and needs at least one. The median is the element
// at runs / 2 after sorting: the second of 3, or the upper middle one of 30.
Timing measure(int runs, const std::function<void()> &work) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void report(const char *what, const Timing &t, int runs) {
    std::printf("%-52s min %9.2f ms   median %9.2f ms   (%d runs)\n", what, t.min, t.median, runs);
}

// The tree as text, to check that both extractions agree.
QStringList dump(const HeadlineTree &tree) {
    QStringList out;
    // Nodes are numbered from 1. Their order is part of the result, so two trees with the same
    // nodes in another order compare as different.
    for (int i = 1; i <= tree.count(); ++i) {
        const TreeNode *n = tree.node(i);
        out << n->Key + u'|' + n->Text + u'|' + n->Tag + u'|' + n->Image +
                   (HeadlineTree::isRead(n) ? u"|read"_s : QString());
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    // Sets the platform only if the caller has not, so the run with the tree view can also be
    // timed on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const int referenceRuns = 3;

    QTemporaryDir folder;
    // The folder must be set before the read lists are written, as their paths are asked for by
    // category name alone.
    ProgramFolder::setPath(folder.path());
    TextCodec::setEncoding(TextCodec::Encoding::Cp932);
    const QString body = page();
    if (!folder.isValid() || !writeReadLists()) {
        std::fprintf(stderr, "cannot write the read lists\n");
        return 2;
    }
    const Settings settings;
    // One fixed time, so both extractions stamp the root alike.
    const QDateTime now = QDateTime::currentDateTime();
    Clock::setSource([now] { return now; });
    std::printf("page: %lld characters, %d headlines in %d categories; %d read lists of %d lines\n",
                qlonglong(body.size()), Categories * PerCategory, Categories, Categories,
                ReadListLines);

    // All runs share this tree, so from the second run on the extraction starts with a filled one,
    // and dealing with the old nodes is timed too.
    HeadlineTree tree;
    qint16 count = 0;
    const Timing whole =
        measure(runs, [&] { count = SplitSource(body, Base, settings, tree).NewsCount; });
    // Taken outside the timed work, from the tree the last run left, and kept for the comparison
    // with the reference.
    const QStringList fast = dump(tree);
    const qsizetype read = fast.filter(u"|read"_s).size();
    report("SplitSource (cut, tree, read marks)", whole, runs);

    qsizetype cutCount = 0;
    const Timing cut = measure(runs * 2, [&] { cutCount = cutPage(body, Base).size(); });
    report("cut alone", cut, runs * 2);
    // Milliseconds are turned into seconds first: 2.1 million characters in 7 ms make 300 million
    // per second, just the target.
    const double charsPerSecond = double(body.size()) / (cut.median / 1e3);

    HeadlineTree shownTree;
    HeadlineTreeView view(&shownTree);
    view.resize(400, 600);
    view.show();
    // Events are processed inside the timed work, so what the view puts off to the event loop
    // counts as well.
    const Timing withView = measure(runs, [&] {
        SplitSource(body, Base, settings, shownTree);
        QCoreApplication::processEvents();
    });
    report("SplitSource with TreeView1 shown and expanded", withView, runs);

    HeadlineTree referenceTree;
    // Uses the same page, settings and fixed clock but a tree of its own, so any difference from
    // the fast result comes from the extraction.
    const Timing reference = measure(
        referenceRuns, [&] { Reference::splitSource(body, Base, settings, referenceTree); });
    report("reference (rescans the read list per headline)", reference, referenceRuns);

    const bool same = dump(referenceTree) == fast;
    std::printf("\nheadlines %d, categories %lld, read %lld; reference gives the same tree: %s\n",
                int(count), qlonglong(cutCount), qlonglong(read), same ? "yes" : "NO");
    std::printf("whole extraction  %8.2f ms median       target <= 150 ms  %s\n", whole.median,
                whole.median <= 150 ? "met" : "MISSED");
    std::printf("cut throughput    %8.1f M characters/s  target >= 300    %s\n",
                charsPerSecond / 1e6, charsPerSecond >= 300e6 ? "met" : "MISSED");
    // Compares medians: 3000 ms against 100 ms would give 30 x and meet the target.
    const double speedUp = reference.median / whole.median;
    std::printf("over reference    %8.1f x               target >= 20     %s\n", speedUp,
                speedUp >= 20 ? "met" : "MISSED");
    // Only a differing tree makes the exit code 1. A missed target is printed but does not fail
    // the run, and 2 means the read lists could not be written.
    return same ? 0 : 1;
}
