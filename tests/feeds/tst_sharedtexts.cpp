// The headlines of a changed feed share the texts it showed before, and keep their own values.
#include "feeds/sharedtexts.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSharedTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void equalTextsShareTheEarlierStrings();
};

void TestSharedTexts::equalTextsShareTheEarlierStrings() {
    // Built from pieces, so that equal texts start as strings of their own.
    const auto text = [](const QString &a, const QString &b) { return a + b; };
    const QList<CutCategory> earlier = {
        {u"A"_s,
         {{text(u"Old "_s, u"one"_s), text(u"http://a/"_s, u"1"_s), text(u"Same "_s, u"gist"_s)},
          {text(u"Kept "_s, u"two"_s), text(u"http://a/"_s, u"2"_s), {}}}}};
    QList<CutCategory> fresh = {
        {u"A"_s,
         {{text(u"New "_s, u"one"_s), text(u"http://a/"_s, u"1"_s), text(u"Same "_s, u"gist"_s)},
          {text(u"Kept "_s, u"two"_s), text(u"http://a/"_s, u"3"_s), {}}}}};
    const QList<CutCategory> expected = fresh;
    SharedTexts::reuse(fresh, earlier);
    QCOMPARE(fresh, expected);
    const CutHeadline &first = fresh[0].headlines[0];
    const CutHeadline &second = fresh[0].headlines[1];
    QVERIFY(!first.title.isSharedWith(earlier[0].headlines[0].title));
    QVERIFY(first.url.isSharedWith(earlier[0].headlines[0].url));
    // A summary is held in a file, not in memory: there is nothing of it to share.
    QCOMPARE(first.summary.text(), u"Same gist"_s);
    QVERIFY(second.title.isSharedWith(earlier[0].headlines[1].title));
    QVERIFY(!second.url.isSharedWith(earlier[0].headlines[1].url));
    QVERIFY(second.summary.isEmpty());
    // Nothing shown before: nothing to share, nothing changed.
    QList<CutCategory> alone = expected;
    SharedTexts::reuse(alone, {});
    QCOMPARE(alone, expected);
}

QTEST_GUILESS_MAIN(TestSharedTexts)
#include "tst_sharedtexts.moc"
