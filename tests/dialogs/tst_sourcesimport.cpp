#include "dialogs/sourcesimport.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

SourceEntry site(int n) {
    return {u"Site %1"_s.arg(n), QString(), {{}, u"http://s%1.example/"_s.arg(n)}};
}

} // namespace

// The import's lookups of sites: never more than a few at once, none past the deadline; a site
// that has not answered by then is reported, and its late answer adds nothing.
class TestSourcesImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lookupsAreBounded();
};

void TestSourcesImport::lookupsAreBounded() {
    QList<SourceEntry> added;
    std::optional<ImportReport> report;
    SourcesImport::List list;
    list.isListed = [](const QString &) { return false; };
    list.isFull = [] { return false; };
    list.append = [&added](const SourceEntry &entry, const QString &) { added.append(entry); };
    list.finished = [&report](const ImportReport &done) { report = done; };
    QList<std::pair<QString, SourcesFormat::Checked>> asked;
    SourcesImport import(list, [&asked](const QString &url, SourcesFormat::Checked done) {
        asked.append({url, std::move(done)});
    });
    import.setDeadline(200);
    QList<SourceEntry> entries;
    for (int n = 0; n < SourcesImport::MaxLookups + 2; ++n)
        entries.append(site(n));
    import.start(entries, u"more than 1000 sources"_s);
    QCOMPARE(asked.size(), SourcesImport::MaxLookups);
    asked[0].second({{u"http://s0.example/feed"_s}, {}, {}, true});
    QCOMPARE(asked.size(), SourcesImport::MaxLookups + 1); // the next one goes when one is done
    QVERIFY(!report);
    QTRY_VERIFY(report.has_value());
    QCOMPARE(report->addedCount(), 1);
    QCOMPARE(report->skippedCount(), SourcesImport::MaxLookups + 1);
    QCOMPARE(report->details().count(u"接続できません（時間内に答えがありませんでした）"_s),
             SourcesImport::MaxLookups + 1);
    QVERIFY(report->text().endsWith(
        u"\r\nファイルは途中までしか読めませんでした（more than 1000 sources）。"_s));
    asked[1].second({{u"http://s1.example/feed"_s}, {}, {}, true}); // too late
    QCOMPARE(added.size(), 1);
    QCOMPARE(added[0].url, u"http://s0.example/feed"_s);
    QCOMPARE(added[0].outline.htmlUrl, u"http://s0.example/"_s);
}

QTEST_GUILESS_MAIN(TestSourcesImport)
#include "tst_sourcesimport.moc"
