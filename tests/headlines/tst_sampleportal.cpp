/*
 * Decodes the sample portal's index page from disk, cuts out its body and splits that into a
 * headline tree, then checks the category names, their order and the headline counts. It also maps
 * each headline's address back to a file in the portal folder. MORIWA_SAMPLE_PORTAL must be a
 * string literal naming that folder.
 */
#include "headlines/headlinetree.h"
#include "headlines/splitsource.h"
#include "net/pagedecoding.h"
#include "platform/programfolder.h"
#include "settings/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The demo's front page must cut into what the demo and the end-to-end tests rely on.
class TestSamplePortal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cutsIntoItsCategories();
};

void TestSamplePortal::cutsIntoItsCategories() {
    const QString folder = QStringLiteral(MORIWA_SAMPLE_PORTAL);
    QFile page(folder + u"/index.html"_s);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    // Decoding below gets an empty content type, so the page itself has to name its charset.
    QVERIFY(bytes.contains("content=\"text/html; charset=Shift_JIS\""));
    QTemporaryDir empty; // no read lists
    ProgramFolder::setPath(empty.path());
    HeadlineTree tree;
    const QString base = u"http://127.0.0.1:18931"_s;
    const SplitResult result = SplitSource(
        PageDecoding::bodyOf(PageDecoding::decode(bytes, QByteArray())), base, Settings(), tree);
    ProgramFolder::setPath(QString());

    QStringList categories;
    for (const TreeNode *node : tree.node(u"Root"_s)->children) {
        categories << node->Text;
        QVERIFY2(node->children.size() >= 3 && node->children.size() <= 6, qPrintable(node->Text));
    }
    QCOMPARE(categories, (QStringList{u"国内"_s, u"海外"_s, u"経済"_s, u"スポーツ"_s, u"エンタメ"_s,
                                      u"科学"_s}));
    QCOMPARE(result.NewsCount, 22);
    QVERIFY(tree.node(u"経済"_s)->children.front()->Text.contains(u"&amp;"_s));
    for (int n = 1; n <= result.NewsCount; ++n) {
        // Tag holds an absolute address; cutting the 22 characters of base leaves a path with its
        // leading slash, ready to follow folder.
        const QString url = tree.node(u'#' + QString::number(n))->Tag;
        QVERIFY2(QFileInfo::exists(folder + url.mid(base.size())), qPrintable(url));
    }
}

QTEST_GUILESS_MAIN(TestSamplePortal)
#include "tst_sampleportal.moc"
