// What feeds cost the running bar: the real window (offscreen) with a sources file of 50 feeds
// of 200 items each ("feeds") or of 1,000 such feeds ("thousand"), served on loopback by a server
// on a thread of its own, is loaded and then refreshed with every feed changed and with none
// changed (every answer 304). Prints the time from exec to the first headline (the ticker
// running after the first load), the wall time of each refresh (from the command to the ticker
// running again), the longest gap between two ticks of a 1 ms timer during the load and each
// kind of refresh, the bytes the server sent per refresh, and the peak resident memory.
// "portal" runs the same window on the portal page alone, for the memory it takes without feeds;
// "json" the 50 feeds as JSON Feeds of the same items. "real" and "thousand-real" are "feeds"
// and "thousand" with items as news feeds carry them: a summary of 300 Japanese characters and
// an RFC 822 date each.
// "serve <kind> <port>" only serves that kind's feeds (/feed/<n>) on 127.0.0.1 until it is
// ended, for the real program's measurement (bench/thousand-feeds-binary); with a period in
// seconds every feed changes each period, and the time of each request (CLOCK_MONOTONIC) is
// printed, for the measurement of a changed refresh from outside (bench/refresh-freeze).
//
// Usage: bench_feeds feeds|thousand|json|portal|real|thousand-real [refreshes]
//                                                              (default 5 of each kind)
//        bench_feeds serve <kind> <port> [period]

#include "app/form1.h"
#include "benchsupport.h"
#include "feeds/opmlsources.h"
#include "feeds/sourcefetch.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "platform/processtuning.h"
#include "platform/programfolder.h"
#include "support/form1probe.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int Items = 200;
int Feeds = 50;
bool Json = false;
bool RealItems = false;

// Milliseconds since this process was started, to the kernel's clock tick (10 ms at most).
double sinceExecMs() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    // Field 22 of the file, the start time in clock ticks since boot; the 20th after the name.
    const double started = fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started) * 1000;
}

// A summary as news feeds give them, 300 Japanese characters, different for every item. Made
// from bytes at hand: the server makes 200,000 of them a round, beside the window's thread.
QByteArray realSummary(int n, int i) {
    static const QByteArray sentences =
        QStringLiteral("政府は来年度予算の編成に向けて新たな経済対策を発表し、物価高への対応と"
                       "賃上げの後押しを柱に据えた。")
            .repeated(8)
            .toUtf8();
    const QByteArray prefix = "第" + QByteArray::number(n) + "号" + QByteArray::number(i) + "件。";
    // The prefix's digits are one byte and one character each, the rest three and one.
    const qsizetype digits = QByteArray::number(n).size() + QByteArray::number(i).size();
    return prefix + sentences.left(3 * (300 - digits - 4));
}

// An RFC 822 date a few minutes before the previous item's.
const QByteArray &realDate(int i) {
    static const QList<QByteArray> dates = [] {
        QList<QByteArray> made;
        const QDateTime last(QDate(2027, 1, 2), QTime(18, 0), QTimeZone(9 * 3600));
        for (int item = 0; item < Items; ++item)
            made << QLocale::c()
                            .toString(last.addSecs(-qint64(item) * 7 * 60),
                                      QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                            .toLatin1() +
                        " +0900";
        return made;
    }();
    return dates[i];
}

QByteArray description(int n, int i) {
    if (!RealItems)
        return "<description>本文の要約がここに入ります。</description>";
    return "<description>" + realSummary(n, i) + "</description><pubDate>" + realDate(i) +
           "</pubDate>";
}

QByteArray feed(int n, int version) {
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
                      "<title>フィード " +
                      QByteArray::number(n) + "</title>";
    for (int i = 0; i < Items; ++i) {
        body +=
            "<item><title>版" + QByteArray::number(version) + " 見出し " + QByteArray::number(i) +
            " 政府が新たな経済対策を発表、来年度予算に反映へ</title><link>http://news.example/" +
            QByteArray::number(n) + "/" + QByteArray::number(i) +
            "?from=rss&amp;v=" + QByteArray::number(version) + "</link>" + description(n, i) +
            "</item>";
    }
    return body + "</channel></rss>";
}

// The same feed as a JSON Feed.
QByteArray jsonFeed(int n, int version) {
    QByteArray body = "{\"version\": \"https://jsonfeed.org/version/1.1\", \"title\": "
                      "\"フィード " +
                      QByteArray::number(n) + "\", \"items\": [";
    for (int i = 0; i < Items; ++i) {
        body += QByteArray(i == 0 ? "" : ",") + "{\"id\": \"" + QByteArray::number(i) +
                "\", \"title\": \"版" + QByteArray::number(version) + " 見出し " +
                QByteArray::number(i) +
                " 政府が新たな経済対策を発表、来年度予算に反映へ\", \"url\": "
                "\"http://news.example/" +
                QByteArray::number(n) + "/" + QByteArray::number(i) +
                "?from=json&v=" + QByteArray::number(version) +
                "\", \"summary\": \"本文の要約がここに入ります。\"}";
    }
    return body + "]}";
}

// Seven categories of five headlines. The number c * 10 + h stays unique because h is below 10:
// category 3, headline 4 links to /fc/34.html.
QByteArray portal() {
    QByteArray page = "<HTML><BODY>";
    for (int c = 0; c < 7; ++c) {
        page += "<A name=カテゴリ" + QByteArray::number(c) + "></A><UL>";
        for (int h = 0; h < 5; ++h)
            page += "<LI><A href=\"/fc/" + QByteArray::number(c * 10 + h) +
                    ".html\">政府が新たな経済対策を発表、来年度予算に反映へ</A>";
        page += "</UL>";
    }
    return page + "</BODY></HTML>";
}

// Answers /feed/<n> with an ETag of the current version, and 304 when the request names it.
class FeedServer : public QTcpServer {
public:
    std::atomic<int> version{1};
    std::atomic<qint64> bytesSent{0};
    bool printRequests = false;

    FeedServer() { connect(this, &QTcpServer::newConnection, this, &FeedServer::acceptAll); }

private:
    void acceptAll() {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { respond(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    void respond(QTcpSocket *socket) {
        if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
            return;
        const QByteArray request = socket->readAll();
        const QByteArray path = request.split(' ').value(1);
        const int v = version;
        if (printRequests) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("request %.6f %s\n", double(now.tv_sec) + double(now.tv_nsec) / 1e9,
                        path.constData());
            std::fflush(stdout);
        }
        QByteArray answer;
        if (path == "/portal") {
            answer = ok(portal(), "text/html; charset=UTF-8", {});
        } else {
            const int n = path.mid(6).toInt();
            const QByteArray etag =
                "\"" + QByteArray::number(n) + "-" + QByteArray::number(v) + "\"";
            if (request.contains("If-None-Match: " + etag + "\r\n"))
                answer =
                    "HTTP/1.1 304 Not Modified\r\nETag: " + etag + "\r\nConnection: close\r\n\r\n";
            else if (Json)
                answer = ok(jsonFeed(n, v), "application/feed+json", etag);
            else
                answer = ok(feed(n, v), "application/rss+xml", etag);
        }
        bytesSent += answer.size();
        socket->write(answer);
        socket->disconnectFromHost();
    }
    static QByteArray ok(const QByteArray &body, const QByteArray &type, const QByteArray &etag) {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\n" +
               (etag.isEmpty() ? QByteArray() : "ETag: " + etag + "\r\n") +
               "Content-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
};

struct Round {
    double ms = 0;
    double longestGapMs = 0;
    qint64 bytes = 0;
    double sinceExecMs = 0; // when the ticker ran again
    double mainCpuMs = 0;   // the window's thread was busy this long meanwhile
    double wholeMs = 0;     // until the round was over and its tree built
    double wholeCpuMs = 0;  // the window's thread was busy this long until then
};

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

class Meter {
public:
    explicit Meter(Form1Probe &probe)
        : m_probe(probe) {
        // A fine timer, so that the gap is the time the loop was held plus at most a millisecond.
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
            m_sinceTick.start();
        });
        m_ticks.start();
    }
    // Runs the refresh and waits until the ticker runs again, and the round is over and its tree
    // taken over: a refresh of sources leaves the ticker running all along.
    Round refresh(Form1 &form, FeedServer &server) {
        const qint64 bytes = server.bytesSent;
        Round round = measured([&form] { form.mnNewsGet_Click(); }, true);
        round.bytes = server.bytesSent - bytes;
        return round;
    }
    // The first load, which the window starts itself: the bar may start on the first sources
    // before the round is over, so the round's end is waited for as well.
    Round load() {
        return measured([] {}, true);
    }

private:
    template <typename Start> Round measured(Start start, bool whole = false) {
        m_sinceTick.start();
        m_longest = 0;
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        start();
        while (!m_probe.Timer1->isRunning() && wall.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        Round round{double(wall.nsecsElapsed()) / 1e6, 0, 0, sinceExecMs(), threadCpuMs() - cpu};
        while (whole && roundRuns() && wall.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        round.wholeMs = double(wall.nsecsElapsed()) / 1e6;
        round.wholeCpuMs = threadCpuMs() - cpu;
        // The gap that spans the end of the round, and the freeing after it, count too.
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        round.longestGapMs = double(m_longest) / 1e6;
        return round;
    }

    bool roundRuns() const {
        return (m_probe.sourceFetch() && m_probe.sourceFetch()->isRunning()) ||
               m_probe.session.staged();
    }

    Form1Probe &m_probe;
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

void report(const char *kind, QList<Round> rounds) {
    std::sort(rounds.begin(), rounds.end(), [](auto &a, auto &b) { return a.wholeMs < b.wholeMs; });
    double gap = 0;
    double stopped = 0;
    for (const Round &r : rounds) {
        gap = std::max(gap, r.longestGapMs);
        stopped = std::max(stopped, r.ms);
    }
    const Round &median = rounds[rounds.size() / 2];
    std::printf("%s refresh x%lld: round and its tree min %.1f ms, median %.1f ms, max %.1f ms; "
                "ticker stopped at most %.1f ms; longest event-loop gap %.1f ms; window thread "
                "busy %.0f ms in the median one; %lld bytes sent per refresh (%.0f per feed)\n",
                kind, qint64(rounds.size()), rounds.first().wholeMs, median.wholeMs,
                rounds.last().wholeMs, stopped, gap, median.wholeCpuMs, rounds.first().bytes,
                double(rounds.first().bytes) / Feeds);
}

// The fixture of a kind: how many feeds, and of which items.
void chooseFixture(const QByteArray &kind) {
    if (kind == "thousand" || kind == "thousand-real")
        Feeds = 1000;
    Json = kind == "json";
    RealItems = kind == "real" || kind == "thousand-real";
}

// Serves the feeds on 127.0.0.1:port until the process is ended; with a period, every feed
// changes each period.
int serveOnly(QCoreApplication &app, quint16 port, int periodSeconds) {
    FeedServer server;
    if (!server.listen(QHostAddress::LocalHost, port)) {
        std::fprintf(stderr, "cannot listen on port %u\n", unsigned(port));
        return 1;
    }
    QTimer change;
    if (periodSeconds > 0) {
        server.printRequests = true;
        QObject::connect(&change, &QTimer::timeout, [&server] { ++server.version; });
        change.start(periodSeconds * 1000);
    }
    std::printf("serving %d feeds on 127.0.0.1:%u\n", Feeds, unsigned(server.serverPort()));
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ProcessTuning::apply(); // as the program does
    QApplication app(argc, argv);
    const QByteArray kind = argc > 1 ? QByteArray(argv[1]) : QByteArray("feeds");
    if (kind == "serve") {
        chooseFixture(argc > 2 ? QByteArray(argv[2]) : QByteArray("feeds"));
        return serveOnly(app, quint16(argc > 3 ? atoi(argv[3]) : 0), argc > 4 ? atoi(argv[4]) : 0);
    }
    chooseFixture(kind);
    const int refreshes = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QThread serverThread;
    auto *server = new FeedServer;
    server->moveToThread(&serverThread);
    serverThread.start();
    QMetaObject::invokeMethod(
        server, [server] { server->listen(QHostAddress::LocalHost, 0); },
        Qt::BlockingQueuedConnection);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server->serverPort());

    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    MessageBox::setHandler([](const QString &text, MessageBox::Icon) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    if (kind != "portal") {
        QList<FeedSource> sources;
        for (int n = 0; n < Feeds; ++n)
            sources.append({QString(), base + QStringLiteral("/feed/%1").arg(n)});
        QFile file(ProgramFolder::sourcesPath());
        if (!file.open(QIODevice::WriteOnly) || file.write(OpmlSources::write(sources)) < 0)
            return 1;
    }
    const long before = peakRssKiB();
    {
        Form1 form(base + QStringLiteral("/portal"));
        Form1Probe probe(form);
        Meter meter(probe);
        form.Load();
        form.show();
        const Round load = meter.load();
        std::printf("%s: %d sources; first headline %.0f ms after the load began, %.0f ms after "
                    "exec; the whole first round %.0f ms, %d headlines; longest event-loop gap "
                    "during the load %.1f ms; window thread busy %.0f ms until the first "
                    "headline\n",
                    kind.constData(), kind == "portal" ? 0 : Feeds, load.ms, load.sinceExecMs,
                    load.wholeMs, int(probe.NewsCount), load.longestGapMs, load.mainCpuMs);
        std::printf("peak RSS after the first round %.1f MiB\n", double(peakRssKiB()) / 1024);
        QList<Round> changed;
        QList<Round> unchanged;
        for (int i = 0; i < refreshes; ++i) {
            ++server->version;
            changed << meter.refresh(form, *server);
            unchanged << meter.refresh(form, *server);
        }
        report("changed", changed);
        report("unchanged", unchanged);
        std::printf("peak RSS %.1f MiB (%.1f MiB before the window)\n", double(peakRssKiB()) / 1024,
                    double(before) / 1024);
    }
    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
