// Feeds arbitrary page bodies to the cut and the tree build. Checks that the cut equals the
// literal one and that the rebuilt tree keeps its invariants.

#include "fuzzcheck.h"
#include "headlines/headlinetree.h"
#include "headlines/pagecut.h"
#include "headlines/treebuilder.h"
#include "literalcut.h"
#include "support/treeinvariants.h"

#include <QCoreApplication>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// The first byte picks the portal address and the limits, the rest is the body.
struct Input {
    QString baseUrl;
    qsizetype headlineLimit;
    qsizetype categoryLimit;
    QString body;
};

Input inputOf(const uint8_t *data, size_t size) {
    const uint8_t pick = size > 0 ? data[0] : 0;
    Input in;
    // An address with a link end of its own takes the cut's general path.
    in.baseUrl = (pick & 1) ? QStringLiteral("http://odd.example/\">x")
                            : QStringLiteral("http://dailynews.yahoo.co.jp");
    in.headlineLimit = (pick & 2) ? (pick >> 3) : MaxHeadlines;
    in.categoryLimit = (pick & 4) ? (pick >> 5) : MaxCategories;
    if (size > 0)
        in.body = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    return in;
}

void checkTree(const QList<CutCategory> &categories, const Input &in) {
    static HeadlineTree tree; // reused, as the program reuses its tree
    // Every other title counts as read, to exercise the marks.
    const qint16 count =
        buildTree(tree, categories, QStringLiteral("root"),
                  [](const QString &, const QString &title) { return title.size() % 2 == 1; });
    const QString broken = treeInvariantViolation(tree, count);
    fuzzCheck(broken.isEmpty(), broken);
    fuzzCheck(count == qMin(headlineCount(categories), MaxHeadlines), u"NewsCount"_s);
    for (int n = 1; n <= count; ++n) {
        const TreeNode *node = tree.node(u'#' + QString::number(n));
        fuzzCheck(node->Tag.startsWith(in.baseUrl.left(in.baseUrl.indexOf(u'"'))),
                  u"address outside the portal"_s);
        fuzzCheck(HeadlineTree::isRead(node) == (node->Text.size() % 2 == 1), u"read mark"_s);
        fuzzCheck(tree.node(categoryKey(node->Parent->Text)) == node->Parent, u"category key"_s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_pagecut";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const Input in = inputOf(data, size);
    const QList<CutCategory> cut = cutPage(in.body, in.baseUrl, in.headlineLimit, in.categoryLimit);
    fuzzCheck(cut == literalCut(in.body, in.baseUrl, in.headlineLimit, in.categoryLimit),
              u"cut differs from the literal cut"_s);
    fuzzCheck(headlineCount(cut) <= in.headlineLimit && cut.size() <= in.categoryLimit,
              u"limits"_s);
    checkTree(cut, in);
    return 0;
}
