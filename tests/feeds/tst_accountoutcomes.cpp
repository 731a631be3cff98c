/*
 * Runs one fetch round over a plain RSS source and two accounts on local scripted servers, then
 * builds the headline tree from the outcomes. One account answers with two feeds, the other fails
 * to log in. The checks follow the data from the outcome list through SourceTree::merged and
 * SourceTree::build to the nodes, their read state and their tips.
 */
#include "accounts/fakettrss.h"

#include "accounts/accountset.h"
#include "feeds/accountoutcomes.h"
#include "feeds/sourcefetch.h"
#include "feeds/sourcetree.h"
#include "headlines/headlinetree.h"
#include "net/pageloader.h"
#include "platform/programfolder.h"
#include "settings/settings.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Accounts in a round: their feeds follow the sources' as categories, what the server has read
// is shown read, and an account that gives nothing is a failed category with the reason.
class TestAccountOutcomes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void accountsFollowTheSources();
};

void TestAccountOutcomes::initTestCase() {
    // The servers listen on the local machine, so a configured proxy must not come between.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TestAccountOutcomes::accountsFollowTheSources() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    ScriptedServer feeds;
    feeds.answer("/rss", httpAnswer("200 OK", "<rss version=\"2.0\"><channel><title>Ch</title>"
                                              "<item><title>S1</title><link>http://s/1</link>"
                                              "</item></channel></rss>"));
    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = {{3,
                    u"Kasou"_s,
                    {{31, u"Unread"_s, u"http://127.0.0.1/1"_s, true},
                     {32, u"Read there"_s, u"http://127.0.0.1/2"_s, false}}}};
    // A server that gives more than are held: the feed's tip says so.
    FakeTtrss::Feed longer{4, u"Long"_s, {}};
    // The <= makes one article more than is held: with the limit of 200 named in the tip below,
    // 201 are offered.
    for (int i = 0; i <= Account::MaxHeadlinesPerFeed; ++i)
        longer.articles.append({100 + i, u"L%1"_s.arg(i), u"http://127.0.0.1/l%1"_s.arg(i), true});
    ttrss.feeds.append(longer);
    ScriptedServer refusing;
    FakeTtrss wrong(refusing);
    const QString good = server.url().chopped(1);
    QString error;
    QVERIFY(
        AccountsFile::save({{AccountsFile::TinyTinyRss, good, u"admin"_s},
                            {AccountsFile::TinyTinyRss, refusing.url().chopped(1), u"nobody"_s}},
                           &error));
    PageLoader loader;
    MemorySecretStore store;
    // The secret's key is user, "@" and the address exactly as saved above, so both places cut the
    // URL alike.
    store.write(u"admin@"_s + good, u"secret"_s);
    store.write(u"nobody@"_s + refusing.url().chopped(1), u"secret"_s);
    AccountSet accounts(loader, store);
    SourceFetch fetcher(loader);
    fetcher.setAccounts(&accounts);
    // The spy is connected before start(), so the signal cannot be missed.
    QSignalSpy finished(&fetcher, &SourceFetch::finished);
    fetcher.start({{u"N"_s, feeds.url(u"/rss"_s)}});
    QVERIFY(finished.wait(5000));
    const auto outcomes = finished.first().first().value<QList<SourceOutcome>>();
    // One outcome for the source N, one for each of the two account feeds, and one for the failed
    // account.
    QCOMPARE(outcomes.size(), 4);
    HeadlineTree tree;
    Settings settings;
    const SplitResult result = SourceTree::build(SourceTree::merged(outcomes), settings, tree);
    // One headline from N, two from Kasou and the full limit from Long; the failed account adds
    // none.
    QCOMPARE(result.NewsCount, 3 + Account::MaxHeadlinesPerFeed);
    QCOMPARE(tree.headline(1)->Parent->Text, u"N"_s);
    QCOMPARE(tree.headline(2)->Parent->Text, u"Kasou"_s);
    QVERIFY(!HeadlineTree::isRead(tree.headline(2)));
    QVERIFY(HeadlineTree::isRead(tree.headline(3)));
    QCOMPARE(tree.node(u"Kasou"_s)->ToolTip, QString());
    QCOMPARE(tree.node(u"Long"_s)->ToolTip, u"最初の 200 件だけを表示しています"_s);
    const QString failedName = u"nobody@127.0.0.1:%1"_s.arg(refusing.serverPort());
    const TreeNode *failed = tree.node(failedName);
    QVERIFY(failed);
    // The node is looked up by its bare name, while the text shown carries the suffix.
    QCOMPARE(failed->Text, failedName + SourceTree::FailedSuffix);
    QVERIFY2(failed->ToolTip.contains(u"ログインできません"_s), qPrintable(failed->ToolTip));
    // The path is program-wide and its folder is deleted with dir, so it is reset here.
    ProgramFolder::setPath({});
}

QTEST_GUILESS_MAIN(TestAccountOutcomes)
#include "tst_accountoutcomes.moc"
