#include "accounts/fakettrss.h"
#include "support/readlistroad.h"

#include "accounts/accountset.h"
#include "feeds/accountoutcomes.h"
#include "feeds/sourcefailures.h"
#include "feeds/sourcefetch.h"
#include "feeds/sourcetree.h"
#include "headlines/headlinetree.h"
#include "headlines/openheadline.h"
#include "headlines/readlist.h"
#include "net/pageloader.h"
#include "net/reasontext.h"
#include "platform/atomicfile.h"
#include "platform/programfolder.h"
#include "platform/urlopener.h"
#include "settings/settings.h"

#include <QJsonObject>
#include <QJsonValue>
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
    void theServerKeepsTheReadState();
    void waitingMarksAreTold_data();
    void waitingMarksAreTold();
    void aLateAccountFailsAlone();
    void accountsWithoutPasswordShareACategory();
    void aSecretStoreThatKeepsSilentHoldsNoSourceBack();
    void aServerThatAnswersAmissSaysSo_data();
    void aServerThatAnswersAmissSaysSo();
};

namespace {

const AccountEntry Entry{AccountsFile::TinyTinyRss, u"http://127.0.0.1:1"_s, u"admin"_s};

// One account with the feed "Kasou" of these headlines.
QList<AccountResult> kasou(const QList<AccountHeadline> &headlines) {
    AccountFeed feed{u"3"_s, u"Kasou"_s, u"http://127.0.0.1:1/site"_s, headlines, false, {}};
    return {{Entry, {{}, {feed}}, 0, true}};
}

QList<SourceOutcome> withPlainSource(const QList<AccountResult> &results) {
    const SourceOutcome plain{{u"Kasou"_s, u"http://127.0.0.1:2/rss"_s},
                              {{u"Kasou"_s, {{u"Shared"_s, u"http://p/1"_s}}}},
                              {},
                              true,
                              u"Kasou"_s};
    return QList<SourceOutcome>{plain} + AccountOutcomes::of(results);
}

TreeNode *titled(const HeadlineTree &tree, const QString &title) {
    for (int i = 1; i <= tree.count(); ++i) {
        if (tree.node(i)->Text == title)
            return tree.node(i);
    }
    return nullptr;
}

QByteArray readList(const QString &category) {
    QFile file(ReadList::pathFor(category));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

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
    store.write(u"admin@"_s + good, u"secret"_s);
    store.write(u"nobody@"_s + refusing.url().chopped(1), u"secret"_s);
    AccountSet accounts(loader, store);
    SourceFetch fetcher(loader);
    fetcher.setAccounts(&accounts);
    QSignalSpy finished(&fetcher, &SourceFetch::finished);
    fetcher.start({{u"N"_s, feeds.url(u"/rss"_s)}});
    QVERIFY(finished.wait(5000));
    const auto outcomes = finished.first().first().value<QList<SourceOutcome>>();
    QCOMPARE(outcomes.size(), 4);
    HeadlineTree tree;
    Settings settings;
    const SplitResult result = SourceTree::build(SourceTree::merged(outcomes), settings, tree);
    QCOMPARE(result.NewsCount, 3 + Account::MaxHeadlinesPerFeed);
    QCOMPARE(tree.headline(1)->Parent->Text, u"N"_s);
    QCOMPARE(tree.headline(2)->Parent->Text, u"Kasou"_s);
    QVERIFY(!HeadlineTree::isRead(tree.headline(2)));
    QVERIFY(HeadlineTree::isRead(tree.headline(3)));
    QCOMPARE(tree.node(u"Kasou"_s)->ToolTip, QString());
    QCOMPARE(tree.node(u"Long"_s)->ToolTip, u"最初の 200 件だけを表示しています"_s);
    // The account whose password the server refused waits for another one.
    const TreeNode *refused = tree.node(AccountOutcomes::PasswordCategory);
    QVERIFY(refused);
    QCOMPARE(refused->Text, AccountOutcomes::PasswordCategory);
    QCOMPARE(refused->ToolTip,
             u"nobody@127.0.0.1:%1 のパスワードが必要です（ダブルクリックで入力）\n"
             "nobody@127.0.0.1:%1: ログインできません（ユーザー名かパスワード）"_s.arg(
                 refusing.serverPort()));
    QCOMPARE(
        accounts.withoutPassword(),
        (QList<AccountEntry>{{AccountsFile::TinyTinyRss, refusing.url().chopped(1), u"nobody"_s}}));
    ProgramFolder::setPath({});
}

namespace {

AccountResult withoutPassword(const QString &server, qsizetype waiting = 0) {
    return {
        {AccountsFile::TinyTinyRss, server, u"admin"_s}, {{Reason::NoPassword}, {}}, waiting, true};
}

} // namespace

namespace {

// A secret store that never answers (a locked keyring whose prompt nobody answers).
class SilentStore : public SecretStore {
public:
    void read(const QString &) override {}
    void write(const QString &, const QString &) override {}
    void remove(const QString &) override {}
};

} // namespace

// The sources' headlines are not held back by an account that is still to come: once every
// source answered, the tree can be filled with them, and the round ends when the account does.
void TestAccountOutcomes::aSecretStoreThatKeepsSilentHoldsNoSourceBack() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    ScriptedServer feeds;
    feeds.answer("/rss", httpAnswer("200 OK", "<rss version=\"2.0\"><channel><title>Ch</title>"
                                              "<item><title>S1</title><link>http://s/1</link>"
                                              "</item></channel></rss>"));
    QString error;
    QVERIFY(AccountsFile::save({Entry}, &error));
    PageLoader loader;
    SilentStore store;
    AccountSet accounts(loader, store);
    SourceFetch fetcher(loader);
    fetcher.setAccounts(&accounts);
    fetcher.setRoundDeadline(1500);
    QSignalSpy filled(&fetcher, &SourceFetch::filled);
    QSignalSpy finished(&fetcher, &SourceFetch::finished);
    fetcher.start({{u"N"_s, feeds.url(u"/rss"_s)}});
    QVERIFY(filled.wait(1000));
    QVERIFY(finished.isEmpty());
    const auto first = filled.first().first().value<QList<SourceOutcome>>();
    QCOMPARE(first.size(), 1);
    QCOMPARE(first.at(0).categories.at(0).headlines.size(), 1);
    // The round's deadline ends the account's part: it fails as late, alone.
    QVERIFY(finished.wait(3000));
    const auto outcomes = finished.first().first().value<QList<SourceOutcome>>();
    QCOMPARE(outcomes.size(), 2);
    QVERIFY(!outcomes.at(0).failed());
    QCOMPARE(outcomes.at(1).failure.first().kind, Reason::RoundLate);
    ProgramFolder::setPath({});
}

// Accounts without their password share one category, which is no failed one: its tip names
// each of them, and a round of them alone is no failed round (no error box, no retries).
void TestAccountOutcomes::accountsWithoutPasswordShareACategory() {
    const QList<SourceOutcome> outcomes = AccountOutcomes::of(
        {withoutPassword(u"http://127.0.0.1:1"_s), withoutPassword(u"https://rss.example.org"_s, 2),
         withoutPassword(u"http://127.0.0.1:1"_s)});
    QCOMPARE(outcomes.size(), 3);
    QCOMPARE(ReasonText::english(outcomes.at(0).failure), u"no password for this account"_s);
    const MergedSources merged = SourceTree::merged(outcomes);
    QVERIFY(!merged.allFailed);
    QCOMPARE(merged.categories.size(), 1);
    HeadlineTree tree;
    Settings settings;
    const SplitResult result = SourceTree::build(merged, settings, tree);
    QCOMPARE(result.NewsCount, 0);
    const TreeNode *category = tree.node(AccountOutcomes::PasswordCategory);
    QVERIFY(category);
    QCOMPARE(category->Text, AccountOutcomes::PasswordCategory);
    QCOMPARE(category->ToolTip,
             u"admin@127.0.0.1:1 のパスワードが必要です（ダブルクリックで入力）\n"
             "admin@rss.example.org のパスワードが必要です（ダブルクリックで入力）\n"
             "既読 2 件がサーバーへの送信を待っています"_s);
}

// For an account's articles the server's read state is the truth: a read list neither holds nor
// greys them, so an article read there and then marked unread there shows unread. An article
// without an address opens its feed's site; one the server cannot be told about, and a plain
// source's headline in the same category, keep their read list.
void TestAccountOutcomes::theServerKeepsTheReadState() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    QList<QUrl> opened;
    UrlOpener::setOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    QList<AccountHeadline> headlines{{u"31"_s, u"One"_s, u"http://a/1"_s, false},
                                     {u"32"_s, u"Two"_s, u"http://a/2"_s, true},
                                     {u"33"_s, u"Bare"_s, QString(), false},
                                     {QString(), u"No id"_s, u"http://a/4"_s, false},
                                     {u"35"_s, u"Shared"_s, u"http://a/5"_s, false}};
    QString error;
    // What an earlier version wrote: a title only the server had read.
    QVERIFY(AtomicFile::write(ReadList::pathFor(u"Kasou"_s),
                              ReadList::format(u"Kasou"_s, {u"One"_s, u"Shared"_s}), &error));
    HeadlineTree tree;
    Settings settings;
    qint16 count =
        SourceTree::build(SourceTree::merged(withPlainSource(kasou(headlines))), settings, tree)
            .NewsCount;
    QCOMPARE(count, qint16(6));
    QVERIFY(!HeadlineTree::isRead(titled(tree, u"One"_s)));
    QVERIFY(HeadlineTree::isRead(titled(tree, u"Two"_s)));
    TreeNode *bare = titled(tree, u"Bare"_s);
    QCOMPARE(bare->Tag, SiteTag::make(u"http://127.0.0.1:1/site"_s));
    ReadListRoad road(count);
    OpenHeadline(tree, bare, road.marks);
    OpenHeadline(tree, titled(tree, u"No id"_s), road.marks);
    QCOMPARE(opened, (QList<QUrl>{QUrl(u"http://127.0.0.1:1/site"_s), QUrl(u"http://a/4"_s)}));
    QVERIFY(HeadlineTree::isRead(bare));
    // The account's Shared follows the plain source's read list, which it shares.
    QCOMPARE(readList(u"Kasou"_s),
             ReadList::format(u"Kasou"_s, {u"Shared"_s, u"No id"_s, u"Shared"_s}));
    // The server now has Two unread, and Bare read (its mark arrived).
    headlines[1].read = false;
    headlines[2].read = true;
    count = SourceTree::build(SourceTree::merged(withPlainSource(kasou(headlines))), settings, tree)
                .NewsCount;
    QVERIFY(!HeadlineTree::isRead(titled(tree, u"Two"_s)));
    QVERIFY(HeadlineTree::isRead(titled(tree, u"Bare"_s)));
    QVERIFY(HeadlineTree::isRead(titled(tree, u"No id"_s)));
    QVERIFY(HeadlineTree::isRead(tree.headline(1))); // the plain source's Shared
    UrlOpener::setOpener({});
    ProgramFolder::setPath({});
}

void TestAccountOutcomes::waitingMarksAreTold_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("base"); // the tip with none waiting
    QTest::newRow("answered") << QString() << u"Kasou"_s
                              << u"既読 2 件がサーバーへの送信を待っています"_s << QString();
    QTest::newRow("unreachable") << u"connection refused"_s << u"admin@127.0.0.1:1"_s
                                 << u"接続できません\n既読 2 件がサーバーへの送信を待っています"_s
                                 << u"接続できません"_s;
}

// The marks that wait for a server are counted in the tip of the account's categories, at the
// fetch and as the count changes between fetches.
void TestAccountOutcomes::waitingMarksAreTold() {
    QFETCH(QString, failure);
    QFETCH(QString, category);
    QFETCH(QString, base);
    QList<AccountResult> results = kasou({{u"31"_s, u"One"_s, u"http://a/1"_s, false}});
    results[0].waitingMarks = 2;
    if (!failure.isEmpty())
        results[0].content.failure = {Reason::Unreached, 0, 0, failure};
    HeadlineTree tree;
    Settings settings;
    SourceTree::build(SourceTree::merged(AccountOutcomes::of(results)), settings, tree);
    QCOMPARE(AccountOutcomes::categoryNames(results[0]), QStringList{category});
    TreeNode *node = tree.node(category);
    QVERIFY(node);
    QTEST(node->ToolTip, "tip");
    node->ToolTip = SourceFailures::withMarksWaiting(node->ToolTip, 0);
    QCOMPARE(node->ToolTip, base);
    node->ToolTip = SourceFailures::withMarksWaiting(node->ToolTip, 3);
    node->ToolTip = SourceFailures::withMarksWaiting(node->ToolTip, 12);
    QCOMPARE(node->ToolTip, (base.isEmpty() ? QString() : base + u'\n') +
                                u"既読 12 件がサーバーへの送信を待っています"_s);
}

// The round's time runs out while one account's server stays silent: the account that answered
// keeps its headlines, only the silent one fails as late.
void TestAccountOutcomes::aLateAccountFailsAlone() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = {{3, u"Kasou"_s, {{31, u"One"_s, u"http://127.0.0.1/1"_s, true}}}};
    ScriptedServer silent;
    silent.answerAll({}, ScriptedServer::Then::Stall);
    const QString good = server.url().chopped(1);
    QString error;
    QVERIFY(AccountsFile::save({{AccountsFile::TinyTinyRss, silent.url().chopped(1), u"admin"_s},
                                {AccountsFile::TinyTinyRss, good, u"admin"_s}},
                               &error));
    PageLoader loader;
    MemorySecretStore store;
    store.write(u"admin@"_s + good, u"secret"_s);
    store.write(u"admin@"_s + silent.url().chopped(1), u"secret"_s);
    AccountSet accounts(loader, store);
    SourceFetch fetcher(loader);
    fetcher.setAccounts(&accounts);
    fetcher.setRoundDeadline(1500);
    QSignalSpy finished(&fetcher, &SourceFetch::finished);
    fetcher.start({});
    QVERIFY(finished.wait(5000));
    const auto outcomes = finished.first().first().value<QList<SourceOutcome>>();
    QCOMPARE(outcomes.size(), 2);
    QVERIFY(ReasonText::english(outcomes[0].failure).startsWith(u"no answer within"_s));
    QVERIFY2(!outcomes[1].failed(), qPrintable(ReasonText::english(outcomes[1].failure)));
    QCOMPARE(outcomes[1].categories.at(0).headlines.size(), 1);
    ProgramFolder::setPath({});
}

void TestAccountOutcomes::aServerThatAnswersAmissSaysSo_data() {
    QTest::addColumn<QString>("op");         // the call whose answer is replaced
    QTest::addColumn<QJsonValue>("content"); // its content, in a working envelope
    QTest::addColumn<bool>("wholeAccount");  // the account fails, not only its feed
    QTest::addColumn<QString>("tip");
    QTest::newRow("a login without a session")
        << u"login"_s << QJsonValue(QJsonObject()) << true << u"ログインの応答が不正です"_s;
    QTest::newRow("a list of feeds that is none")
        << u"getFeeds"_s << QJsonValue(QJsonObject{{u"id"_s, 1}}) << true
        << u"フィード一覧の応答が不正です"_s;
    QTest::newRow("a list of articles that is none")
        << u"getHeadlines"_s << QJsonValue(u"none"_s) << false << u"記事一覧の応答が不正です"_s;
}

// The server answered: the tip of the account's category names what was wrong with the answer,
// never the connection.
void TestAccountOutcomes::aServerThatAnswersAmissSaysSo() {
    QFETCH(QString, op);
    QFETCH(QJsonValue, content);
    QFETCH(bool, wholeAccount);
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = {{3, u"Kasou"_s, {{31, u"One"_s, u"http://127.0.0.1/1"_s, false}}}};
    ttrss.replaced.insert(op, FakeTtrss::envelope(0, content));
    const AccountEntry entry{AccountsFile::TinyTinyRss, server.url().chopped(1), u"admin"_s};
    QString error;
    QVERIFY(AccountsFile::save({entry}, &error));
    PageLoader loader;
    MemorySecretStore store;
    store.write(entry.key(), u"secret"_s);
    AccountSet accounts(loader, store);
    SourceFetch fetcher(loader);
    fetcher.setAccounts(&accounts);
    QSignalSpy finished(&fetcher, &SourceFetch::finished);
    fetcher.start({});
    QVERIFY(finished.wait(5000));
    const auto outcomes = finished.first().first().value<QList<SourceOutcome>>();
    const QString category = wholeAccount ? AccountOutcomes::accountName(entry) : u"Kasou"_s;
    QTEST(SourceTree::merged(outcomes).failures.value(category), "tip");
    ProgramFolder::setPath({});
}

QTEST_GUILESS_MAIN(TestAccountOutcomes)
#include "tst_accountoutcomes.moc"
