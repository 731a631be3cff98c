// What feeds cost the running bar: the real window (offscreen) with a sources file of 50 feeds
// of 200 items each, served on loopback by a server on a thread of its own, is refreshed with
// every feed changed and with none changed (every answer 304). Prints the wall time of each
// refresh (from the command to the ticker running again), the longest gap between two ticks of
// a 10 ms timer meanwhile, the bytes the server sent per refresh, and the peak resident memory.
// "portal" runs the same window on the portal page alone, for the memory it takes without feeds.
//
// Usage: bench_feeds feeds|portal [refreshes]   (default 5 of each kind)

#include "app/form1.h"
#include "benchsupport.h"
#include "feeds/opmlsources.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "platform/processtuning.h"
#include "platform/programfolder.h"
#include "support/form1probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// Sets how many sources main writes and also the divisor for the bytes per feed in report, so the
// two stay in step.
constexpr int Feeds = 50;
constexpr int Items = 200;

// Builds one RSS document as UTF-8 bytes. The version goes into the title and link of each item,
// so a new version changes all 200 items of the feed, not only its ETag.
QByteArray feed(int n, int version) {
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
                      "<title>フィード " +
                      QByteArray::number(n) + "</title>";
    for (int i = 0; i < Items; ++i) {
        body +=
            "<item><title>版" + QByteArray::number(version) + " 見出し " + QByteArray::number(i) +
            " 政府が新たな経済対策を発表、来年度予算に反映へ</title><link>http://news.example/" +
            QByteArray::number(n) + "/" + QByteArray::number(i) +
            "?from=rss&amp;v=" + QByteArray::number(version) +
            "</link><description>本文の要約がここに入ります。</description></item>";
    }
    return body + "</channel></rss>";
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
    // Both counters are atomic because two threads share them: main raises the version and reads
    // the byte count, while the server's thread reads the version and adds the bytes.
    std::atomic<int> version{1};
    std::atomic<qint64> bytesSent{0};

    FeedServer() { connect(this, &QTcpServer::newConnection, this, &FeedServer::acceptAll); }

private:
    void acceptAll() {
        // One newConnection signal may stand for several waiting connections, so the loop takes
        // sockets until none is left.
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { respond(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    void respond(QTcpSocket *socket) {
        // peek leaves the bytes in the socket's buffer. A request that arrives in pieces is
        // therefore checked again from its start at the next readyRead, and is taken out only once
        // its blank line is there.
        if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
            return;
        const QByteArray request = socket->readAll();
        const QByteArray path = request.split(' ').value(1);
        // Read once, so that the ETag and the body of one answer carry the same version even if
        // main raises it meanwhile.
        const int v = version;
        QByteArray answer;
        if (path == "/portal") {
            answer = ok(portal(), "text/html; charset=UTF-8", {});
        } else {
            // Skips the six characters of "/feed/", so "/feed/12" gives 12.
            const int n = path.mid(6).toInt();
            const QByteArray etag =
                "\"" + QByteArray::number(n) + "-" + QByteArray::number(v) + "\"";
            // The tag holds feed and version, so feed 3 at version 2 gets a 304 only for a request
            // with If-None-Match: "3-2". After the version is raised, the old tag no longer
            // matches and the whole feed is sent.
            if (request.contains("If-None-Match: " + etag + "\r\n"))
                answer =
                    "HTTP/1.1 304 Not Modified\r\nETag: " + etag + "\r\nConnection: close\r\n\r\n";
            else
                answer = ok(feed(n, v), "application/rss+xml", etag);
        }
        // Counts headers and body together, so a 304 adds its few header bytes too.
        bytesSent += answer.size();
        socket->write(answer);
        // Closes only after the queued answer has been written; the disconnected signal then
        // deletes the socket.
        socket->disconnectFromHost();
    }
    // An empty etag leaves that header out, as for the portal page, which is sent in full each
    // time. The length is counted in bytes, not characters, because the body is already UTF-8.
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
};

// Finds stalls of the event loop with a timer on the same thread: while a handler blocks, the
// timer cannot fire, and the next tick sees the long gap. An idle loop still shows about 10 ms,
// the interval itself. The probe is held by reference and must outlive the meter.
class Meter {
public:
    explicit Meter(Form1Probe &probe)
        : m_probe(probe) {
        m_ticks.setInterval(10);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
            m_sinceTick.start();
        });
        m_ticks.start();
    }
    // Runs the refresh and waits until the ticker runs again.
    Round refresh(Form1 &form, FeedServer &server) {
        const qint64 bytes = server.bytesSent;
        // Restarted here so that the time since the last tick before the command does not count as
        // a gap of this round.
        m_sinceTick.start();
        m_longest = 0;
        QElapsedTimer wall;
        wall.start();
        form.mnNewsGet_Click();
        // The wait relies on the command having stopped Timer1 before it returns; were it still
        // running, the loop would end at once. A refresh that never restarts the ticker is given
        // up after a minute and reported with that time.
        while (!m_probe.Timer1->isRunning() && wall.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // The wall time is taken before the extra event pass below, which therefore adds nothing
        // to it.
        Round round{double(wall.nsecsElapsed()) / 1e6, 0, 0};
        // The gap that spans the end of the round counts too.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        round.longestGapMs = double(m_longest) / 1e6;
        round.bytes = server.bytesSent - bytes;
        return round;
    }

private:
    Form1Probe &m_probe;
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// Takes the list by value because it sorts it. The list must not be empty. The median is the
// element at size / 2: the third of five, or the upper middle one of four. The bytes shown are
// those of the fastest round.
void report(const char *kind, QList<Round> rounds) {
    std::sort(rounds.begin(), rounds.end(), [](auto &a, auto &b) { return a.ms < b.ms; });
    double gap = 0;
    for (const Round &r : rounds)
        gap = std::max(gap, r.longestGapMs);
    std::printf("%s refresh x%lld: wall min %.1f ms, median %.1f ms, max %.1f ms; longest "
                "event-loop gap %.1f ms; %lld bytes sent per refresh (%.0f per feed)\n",
                kind, qint64(rounds.size()), rounds.first().ms, rounds[rounds.size() / 2].ms,
                rounds.last().ms, gap, rounds.first().bytes, double(rounds.first().bytes) / Feeds);
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ProcessTuning::apply(); // as the program does
    QApplication app(argc, argv);
    const QByteArray kind = argc > 1 ? QByteArray(argv[1]) : QByteArray("feeds");
    // At least one refresh, since report reads the first and last round; text that is no number
    // gives 0 and so becomes 1.
    const int refreshes = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QThread serverThread;
    auto *server = new FeedServer;
    // The server has no parent, which moving it to another thread requires. Its slots then run on
    // that thread, so its work does not block the window's event loop.
    server->moveToThread(&serverThread);
    serverThread.start();
    // Listening must start on the server's own thread. The blocking call returns only when that is
    // done, so the port read below is the free one the system picked for port 0.
    QMetaObject::invokeMethod(
        server, [server] { server->listen(QHostAddress::LocalHost, 0); },
        Qt::BlockingQueuedConnection);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server->serverPort());

    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    MessageBox::setHandler([](const QString &text, MessageBox::Icon) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    if (kind == "feeds") {
        QList<FeedSource> sources;
        for (int n = 0; n < Feeds; ++n)
            sources.append({QString(), base + QStringLiteral("/feed/%1").arg(n)});
        QFile file(ProgramFolder::sourcesPath());
        if (!file.open(QIODevice::WriteOnly) || file.write(OpmlSources::write(sources)) < 0)
            return 1;
    }
    const long before = peakRssKiB();
    {
        // The inner block destroys the window, the probe and the meter while the server is still
        // there.
        Form1 form(base + QStringLiteral("/portal"));
        form.Load();
        form.show();
        Form1Probe probe(form);
        const qint64 loadMs = waitForTheTicker(probe);
        std::printf("%s: first load %lld ms, %d headlines\n", kind.constData(), loadMs,
                    int(probe.NewsCount));
        Meter meter(probe);
        QList<Round> changed;
        QList<Round> unchanged;
        for (int i = 0; i < refreshes; ++i) {
            // The first load fetched version 1, so the first pass raises it to 2: the next refresh
            // finds each feed changed, and the one after it asks for the same version again and
            // gets the 304 answers.
            ++server->version;
            changed << meter.refresh(form, *server);
            unchanged << meter.refresh(form, *server);
        }
        report("changed", changed);
        report("unchanged", unchanged);
        std::printf("peak RSS %.1f MiB (%.1f MiB before the window)\n", double(peakRssKiB()) / 1024,
                    double(before) / 1024);
    }
    // Deleted on its own thread, where its sockets live, and before quit, because the call needs
    // that thread's event loop still running.
    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    // A QThread must not be destroyed while it runs, so main waits for it to finish.
    serverThread.wait();
    return 0;
}
