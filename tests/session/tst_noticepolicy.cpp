/*
 * Builds small headline trees from one-line texts and checks which headlines NoticePolicy turns
 * into notices, then how HeadlineNotices hands them to a notifier and turns clicks back into
 * signals. The policy remembers earlier fetches and tells only what is new against them, so each
 * test passes its fetches through one policy object in order, the first serving as the base. The
 * tree is emptied and refilled for every fetch; a notice therefore carries a Target made of
 * values, which NoticePolicy::find() looks up in the tree of the moment.
 */
#include "headlines/headlinetree.h"
#include "session/headlinenotices.h"
#include "session/noticepolicy.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A fetch written as "A=x,y*;B=" : category A shows x and y (y read), B shows nothing. The
// headlines' links are their titles under http://h/.
void build(HeadlineTree &tree, const QString &fetch) {
    // Node pointers taken from an earlier build() must not be used after this.
    tree.clear();
    TreeNode *root = tree.add(nullptr, {.key = u"Root"_s, .text = u"root"_s, .image = {}});
    // Numbers run on across the categories: "A=x,y;B=z" gives x 1, y 2 and z 3. A headline's key
    // thus changes when something is put before it.
    int n = 0;
    for (const QString &source : fetch.split(u';', Qt::SkipEmptyParts)) {
        const QString name = source.section(u'=', 0, 0);
        TreeNode *category = tree.add(root, {.key = name, .text = name, .image = {}});
        for (QString title : source.section(u'=', 1).split(u',', Qt::SkipEmptyParts)) {
            const bool read = title.endsWith(u'*');
            title.remove(u'*');
            TreeNode *headline = tree.add(
                category, {.key = HeadlineTree::headlineKey(++n), .text = title, .image = {}});
            headline->Tag = u"http://h/"_s + title;
            if (read)
                tree.markRead(headline);
        }
    }
}

// The rule of these tests: a headline that names an earthquake is told.
bool wanted(const TreeNode &headline) {
    return headline.Text.contains(u"地震");
}

// One line for each notice, as "title|body"; for a single headline that is its category and its
// title, such as "A|地震 一".
QStringList told(const QList<NoticePolicy::Notice> &notices) {
    QStringList lines;
    for (const NoticePolicy::Notice &notice : notices)
        lines << notice.title + u'|' + notice.body;
    return lines;
}

// The notices of the last of the fetches; a fetch that starts with "-" is made with do not
// disturb on.
QStringList lastTold(const QStringList &fetches) {
    // One policy sees all the fetches, and notices is replaced each time round, so the earlier
    // fetches count only as history.
    NoticePolicy policy;
    HeadlineTree tree;
    QList<NoticePolicy::Notice> notices;
    for (QString fetch : fetches) {
        const bool quiet = fetch.startsWith(u'-');
        build(tree, quiet ? fetch.mid(1) : fetch);
        notices = policy.fetched(tree, wanted, quiet);
    }
    return told(notices);
}

// Keeps what it is asked to show, so that a test can count it and emit the clicks itself.
class FakeNotifier : public Notifier {
public:
    bool available = true;
    QList<Notification> shown;
    bool isAvailable() const override { return available; }
    // Ids count from 1 in the order shown, so activated(2) is a click on the second notification;
    // 0 means that nothing was shown.
    Id show(const Notification &notification) override {
        if (!available)
            return 0;
        shown.append(notification);
        return Id(shown.size());
    }
    void close(Id) override {}
};

} // namespace

// Which headlines of a fetch become notifications, and where a click on one leads.
class TestNoticePolicy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void told_data();
    void told();
    void pastTheLimitOneSummary();
    void clickLeadsToTheHeadlineInTheTreeShownNow();
    void clickedNoticesAreReported();
    void noServiceLookedForWithoutARule();
    void toldAsDrawn();
};

void TestNoticePolicy::told_data() {
    QTest::addColumn<QStringList>("fetches");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first fetch after start-up tells nothing")
        << QStringList{u"A=地震 一;B=地震 二"_s} << QStringList{};
    QTest::newRow("a new matching headline on the second fetch")
        << QStringList{u"A=x"_s, u"A=x,東京で地震"_s} << QStringList{u"A|東京で地震"_s};
    QTest::newRow("one per new headline, in the tree's order")
        << QStringList{u"A=x;B=y"_s, u"A=地震 一,x;B=y,地震 二"_s}
        << QStringList{u"A|地震 一"_s, u"B|地震 二"_s};
    QTest::newRow("shown before: not new")
        << QStringList{u"A=地震 一"_s, u"A=地震 一"_s} << QStringList{};
    // Only the latest fetch that held the source counts: the headline was there two fetches ago,
    // but not in the one before.
    QTest::newRow("new only against the previous fetch")
        << QStringList{u"A=地震 一"_s, u"A=x"_s, u"A=地震 一"_s} << QStringList{u"A|地震 一"_s};
    QTest::newRow("another source's headline is not this one's")
        << QStringList{u"A=地震 一;B=x"_s, u"A=地震 一;B=地震 一"_s} << QStringList{u"B|地震 一"_s};
    QTest::newRow("read headline") << QStringList{u"A=x"_s, u"A=地震 一*"_s} << QStringList{};
    QTest::newRow("rule does not ask") << QStringList{u"A=x"_s, u"A=火事"_s} << QStringList{};
    QTest::newRow("do not disturb") << QStringList{u"A=x"_s, u"-A=地震 一"_s} << QStringList{};
    // The quiet fetch is still remembered. 地震 一 came during it, so afterwards only 地震 二 is new.
    QTest::newRow("do not disturb turned off tells nothing old")
        << QStringList{u"A=x"_s, u"-A=地震 一"_s, u"A=地震 一,地震 二"_s}
        << QStringList{u"A|地震 二"_s};
    // B has nothing to be compared with yet, so its headlines are taken as old, like those of the
    // first fetch after start-up.
    QTest::newRow("a source's first fetch, later in the run")
        << QStringList{u"A=x"_s, u"A=x;B=地震 一"_s} << QStringList{};
    QTest::newRow("an empty fetch is a fetch")
        << QStringList{u"A="_s, u"A=地震 一"_s} << QStringList{u"A|地震 一"_s};
    // A is absent from the second fetch, so the third is compared with A's headlines of the first:
    // 地震 一 is known and only 地震 二 is told.
    QTest::newRow("a failed fetch is compared past")
        << QStringList{u"A=地震 一;B=x"_s, u"B=x"_s, u"A=地震 一,地震 二;B=x"_s}
        << QStringList{u"A|地震 二"_s};
    // After three fetches without A its old headlines no longer count, and its return is treated
    // as a first fetch.
    QTest::newRow("a source long away is new again")
        << QStringList{u"A=地震 一;B=x"_s, u"B=x"_s, u"B=x"_s, u"B=x"_s, u"A=地震 一,地震 二;B=x"_s}
        << QStringList{};
}

void TestNoticePolicy::told() {
    QFETCH(QStringList, fetches);
    QFETCH(QStringList, expected);
    QCOMPARE(lastTold(fetches), expected);
}

void TestNoticePolicy::pastTheLimitOneSummary() {
    // Five new headlines are still told one by one, with no summary.
    QCOMPARE(lastTold({u"A=x"_s, u"A=地震1,地震2,地震3,地震4,地震5"_s}).size(), 5);
    // Only new headlines count towards the limit: the tree holds six that match, but three of them
    // were there before.
    QCOMPARE(lastTold({u"A=x"_s, u"A=地震1,地震2,地震3;B=y"_s,
                       u"A=地震1,地震2,地震3;B=y,地震4,地震5,地震6"_s}),
             (QStringList{u"B|地震4"_s, u"B|地震5"_s, u"B|地震6"_s}));
    // Four from A and three from B ask to be told, as 地震7 is read. The first five get their own
    // notice and the summary stands for the other two, 地震6 and 地震8.
    QCOMPARE(lastTold({u"A=x;B=y"_s, u"A=地震1,地震2,地震3,地震4;B=地震5,地震6,地震7*,地震8"_s}),
             (QStringList{u"A|地震1"_s, u"A|地震2"_s, u"A|地震3"_s, u"A|地震4"_s, u"B|地震5"_s,
                          u"Moriwa|ほか 2 件"_s}));
}

void TestNoticePolicy::clickLeadsToTheHeadlineInTheTreeShownNow() {
    NoticePolicy policy;
    HeadlineTree tree;
    build(tree, u"A=x"_s);
    policy.fetched(tree, wanted, false);
    build(tree, u"A=x,地震 一"_s);
    const QList<NoticePolicy::Notice> notices = policy.fetched(tree, wanted, false);
    QCOMPARE(notices.size(), 1);
    const NoticePolicy::Target target = notices.front().target.value();
    QCOMPARE(target.link, u"http://h/地震 一"_s);

    // The next fetch numbered the headlines anew: the click still finds it.
    build(tree, u"B=y;A=z,x,地震 一"_s);
    TreeNode *found = NoticePolicy::find(tree, target);
    QVERIFY(found);
    // y, z and x take the numbers 1 to 3, so the headline that was number 2 is now number 4. A
    // target that relied on the key would lead to another headline.
    QCOMPARE(found->Key, HeadlineTree::headlineKey(4));
    build(tree, u"B=y;A=z"_s);
    QVERIFY(!NoticePolicy::find(tree, target));
}

void TestNoticePolicy::clickedNoticesAreReported() {
    auto made = std::make_unique<FakeNotifier>();
    FakeNotifier &notifier = *made;
    // The factory moves the notifier out of made, which is null from then on. The reference taken
    // before stays valid because the object itself does not move.
    HeadlineNotices notices([&made] { return std::move(made); });
    notices.setWanted(wanted);
    QVERIFY(!made); // looked for at once
    QSignalSpy headline(&notices, &HeadlineNotices::headlineWanted);
    QSignalSpy list(&notices, &HeadlineNotices::listWanted);
    HeadlineTree tree;
    build(tree, u"A=x"_s);
    notices.fetched(tree);
    QVERIFY(notifier.shown.isEmpty());
    build(tree, u"A=x,地震1,地震2,地震3,地震4,地震5,地震6"_s);
    notices.fetched(tree);
    // Six new headlines give five notices and one summary, with the ids 1 to 6.
    QCOMPARE(notifier.shown.size(), 6);
    QVERIFY(notifier.shown.front().clickable);
    QCOMPARE(notifier.shown.back().body, u"ほか 1 件"_s);

    Q_EMIT notifier.activated(2);
    QCOMPARE(headline.size(), 1);
    QCOMPARE(headline.front().front().value<NoticePolicy::Target>().readKey, u"地震2"_s);
    // Id 6 is the summary, which stands for no single headline, so the click asks for the list.
    Q_EMIT notifier.activated(6);
    QCOMPARE(list.size(), 1);
    // Gone from the desktop, or never one of ours: a click is nothing.
    Q_EMIT notifier.closed(2, u"dismissed"_s);
    Q_EMIT notifier.activated(2);
    Q_EMIT notifier.activated(99);
    QCOMPARE(headline.size(), 1);

    // No service: the fetch is still the one the next is compared with.
    notifier.available = false;
    build(tree, u"A=x,地震7"_s);
    notices.fetched(tree);
    notifier.available = true;
    // If the fetch without a service had been forgotten, 地震7 would be new here and a seventh
    // notification would be shown.
    build(tree, u"A=x,地震7"_s);
    notices.fetched(tree);
    QCOMPARE(notifier.shown.size(), 6);
}

void TestNoticePolicy::noServiceLookedForWithoutARule() {
    bool made = false;
    FakeNotifier *fake = nullptr;
    HeadlineNotices notices([&] {
        made = true;
        auto notifier = std::make_unique<FakeNotifier>();
        fake = notifier.get();
        return notifier;
    });
    HeadlineTree tree;
    build(tree, u"A=x"_s);
    notices.fetched(tree);
    build(tree, u"A=x,地震1"_s);
    notices.fetched(tree);
    QVERIFY(!made);
    // A rule that asks, set later: the fetch after it is a first one, the next tells.
    notices.setWanted(wanted);
    QVERIFY(made);
    // 地震1 is already in the tree at this fetch and is therefore not told; only 地震2 is, at the
    // next.
    notices.fetched(tree);
    build(tree, u"A=x,地震1,地震2"_s);
    notices.fetched(tree);
    QCOMPARE(fake->shown.size(), 1);
    QCOMPARE(fake->shown.front().body, u"地震2"_s);
}

// A page's names and titles keep their character references (here without the ";" that parts
// this fixture's sources); the desktop gets what the bar draws, the click finds the kept name.
void TestNoticePolicy::toldAsDrawn() {
    NoticePolicy policy;
    HeadlineTree tree;
    build(tree, u"R&ampD=x"_s);
    policy.fetched(tree, wanted, false);
    build(tree, u"R&ampD=x,地震 &amp 津波"_s);
    // build() leaves the drawn texts alone, so they are set here by hand. Headline 2 is the new
    // one, as x took number 1.
    tree.node(u"R&ampD"_s)->Shown = u"R&D"_s;
    tree.headline(2)->Shown = u"地震 & 津波"_s;
    const QList<NoticePolicy::Notice> notices = policy.fetched(tree, wanted, false);
    // The :: is needed because inside the class the plain name means the test slot.
    QCOMPARE(::told(notices), QStringList{u"R&D|地震 & 津波"_s});
    QCOMPARE(notices.front().target->category, u"R&ampD"_s);
    QCOMPARE(NoticePolicy::find(tree, *notices.front().target), tree.headline(2));
}

QTEST_GUILESS_MAIN(TestNoticePolicy)
#include "tst_noticepolicy.moc"
