/*
 * Runs a NewsSession against a scripted local server and changes the rules file between its
 * fetches, then looks at the titles in the tree, the news count and the category's tooltip. The
 * sources file, where one is used, is saved before the first fetch, and showIn() gives the session
 * its tree before anything is fetched. Each round ends with the session's fetched signal, and only
 * then is the tree looked at.
 */
#include "feeds/sourceslist.h"
#include "headlines/headlinetree.h"
#include "net/pageloader.h"
#include "platform/programfolder.h"
#include "rules/rulesfile.h"
#include "session/newssession.h"
#include "settings/settings.h"
#include "support/scriptedserver.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An upper bound only: a wait ends as soon as the signal comes.
constexpr int WaitMs = 10'000;

const QByteArray Feed = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Ch</title>"
                        "<item><title>地震の速報</title><link>http://a.example/1</link></item>"
                        "<item><title>［ＰＲ］お得な情報</title><link>http://a.example/2</link>"
                        "</item>"
                        "<item><title>大雨</title><link>http://a.example/3</link></item>"
                        "</channel></rss>";

// Typed in small ASCII letters, yet it has to hide a title with the full-width ［ＰＲ］. The regex
// field is left alone: as a pattern, [pr] would be a character class that matches a single p or r.
Rule hideAdverts() {
    Rule rule;
    rule.words = u"[pr]"_s;
    rule.action = Rule::Action::Hide;
    return rule;
}

// Keys are numbered from 1 without gaps, so the first number with no node ends the list.
QStringList titles(const HeadlineTree &tree) {
    QStringList shown;
    for (int n = 1; const TreeNode *node = tree.node(HeadlineTree::headlineKey(n)); ++n)
        shown << node->Text;
    return shown;
}

} // namespace

// The session reads the rules file at each round: a rule added or removed between two refreshes
// shows at the second, whether the feed changed or answered 304 (what is kept of it holds the
// hidden headlines too).
class TestSessionRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Requests go straight to the local server, whatever proxy the system has set.
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    void init();
    void cleanup() { ProgramFolder::setPath({}); }
    void aChangedRulesFileShowsAtTheNextRound_data();
    void aChangedRulesFileShowsAtTheNextRound();
    void thePortalPageIsSiftedToo();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSessionRules::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    ProgramFolder::setPath(m_dir->path());
}

void TestSessionRules::aChangedRulesFileShowsAtTheNextRound_data() {
    QTest::addColumn<bool>("notModified");
    QTest::newRow("the feed sent again") << false;
    QTest::newRow("the feed answers 304") << true;
}

void TestSessionRules::aChangedRulesFileShowsAtTheNextRound() {
    QFETCH(bool, notModified);
    ScriptedServer server;
    // The first request has no stored ETag to send, so it gets the full feed in both rows. In the
    // 304 row the later requests carry If-None-Match and get an empty body, so the headlines have
    // to come from what was kept.
    server.answerBy([notModified](const QByteArray &request) {
        if (notModified && request.contains("If-None-Match"))
            return httpAnswer("304 Not Modified", {}, "ETag: \"1\"\r\n");
        return httpAnswer("200 OK", Feed, "ETag: \"1\"\r\n");
    });
    QString error;
    QVERIFY2(SourcesList::save({{u"国内"_s, server.url(u"/feed"_s)}}, &error), qPrintable(error));
    PageLoader loader;
    NewsSession session(loader, server.url());
    HeadlineTree tree;
    const Settings settings;
    session.showIn(tree, settings);
    QSignalSpy fetched(&session, &NewsSession::fetched);
    // wait() returns true only for a signal that arrives after it has begun.
    const auto round = [&] {
        fetched.clear();
        session.fetch();
        return fetched.wait(WaitMs);
    };

    QVERIFY(round());
    QCOMPARE(titles(tree).size(), 3);
    QVERIFY(RulesFile::save({hideAdverts()}, &error));
    QVERIFY(round());
    // Two of three are left. The count follows what is shown, and the tooltip says how many
    // headlines the rules hid.
    QCOMPARE(titles(tree), (QStringList{u"地震の速報"_s, u"大雨"_s}));
    QCOMPARE(session.newsCount(), 2);
    QCOMPARE(tree.node(u"国内"_s)->ToolTip, u"ルールで隠した見出し 1 件"_s);
    QVERIFY(RulesFile::save({}, &error));
    QVERIFY(round());
    QCOMPARE(titles(tree).size(), 3);
    QCOMPARE(session.newsCount(), 3);
    QVERIFY(tree.node(u"国内"_s)->ToolTip.isEmpty());
}

// Without a sources file the portal page is the one source, and its rules hide as a feed's do.
void TestSessionRules::thePortalPageIsSiftedToo() {
    ScriptedServer server;
    // The named anchor gives the category 国内, and the two links after it are its headlines. No
    // sources file is saved in this test.
    server.answer("/", httpAnswer("200 OK", "<html><body><A name=国内>国内</A>"
                                            "<a href=\"/fc/1\">［ＰＲ］広告</a>"
                                            "<a href=\"/fc/2\">地震</a></body></html>"));
    QString error;
    QVERIFY(RulesFile::save({hideAdverts()}, &error));
    PageLoader loader;
    NewsSession session(loader, server.url());
    HeadlineTree tree;
    const Settings settings;
    session.showIn(tree, settings);
    QSignalSpy fetched(&session, &NewsSession::fetched);
    session.fetch();
    QVERIFY(fetched.wait(WaitMs));
    QCOMPARE(titles(tree), QStringList{u"地震"_s});
    QCOMPARE(session.newsCount(), 1);
    QCOMPARE(tree.node(u"国内"_s)->ToolTip, u"ルールで隠した見出し 1 件"_s);
}

QTEST_MAIN(TestSessionRules)
#include "tst_sessionrules.moc"
