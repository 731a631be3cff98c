// What a page costs the running bar when its titles are huge or many: the real window
// (offscreen) loads the page from a loopback server, then ticks 1 px steps over a 1920 px bar
// with the event loop painting in between. Prints the peak resident memory of the process and
// the longest tick (the tick itself plus the painting it causes).
//
// Usage: bench_longtitles long|many [ticks]   (default 2000 ticks)
//   long: one category, one title of 4 MiB among ordinary ones
//   many: a page of nearly 32 MiB (the loader's limit) of ordinary titles

#include "app/form1.h"
#include "app/tickerlabel.h"
#include "benchsupport.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "support/form1probe.h"
#include "support/scriptedserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QByteArray Title = "政府が新たな経済対策を発表、来年度予算に反映へ";

QByteArray longPage() {
    QByteArray page = "<HTML><BODY><A name=国内></A><UL>";
    page += "<LI><A href=\"/fc/1\">" + QByteArray(4 << 20, 'x') + "</A>";
    for (int n = 2; n <= 10; ++n)
        page += "<LI><A href=\"/fc/" + QByteArray::number(n) + "\">" + Title + "</A>";
    return page + "</UL></BODY></HTML>";
}

QByteArray manyPage() {
    QByteArray page = "<HTML><BODY>";
    const qint64 limit = 32 * 1024 * 1024 - 4096;
    for (int n = 1; page.size() < limit; ++n) {
        if (n % 1000 == 1)
            page += "<A name=カテゴリ" + QByteArray::number(n / 1000) + "></A>";
        page += "<LI><A href=\"/fc/" + QByteArray::number(n) + "\">" + Title + "</A>\n";
    }
    return page + "</BODY></HTML>";
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray kind = argc > 1 ? QByteArray(argv[1]) : QByteArray("long");
    const int ticks = argc > 2 ? std::max(100, atoi(argv[2])) : 2000;

    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    MessageBox::setHandler([](const QString &text, MessageBox::Icon) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    ScriptedServer server;
    const QByteArray page = kind == "many" ? manyPage() : longPage();
    server.answerAll(httpAnswer("200 OK", page, "Content-Type: text/html; charset=UTF-8\r\n"),
                     ScriptedServer::Then::Close);
    const long before = peakRssKiB();

    Form1 form(server.url());
    form.Load();
    form.resize(1920, form.height());
    form.show();
    Form1Probe probe(form);
    const qint64 loadMs = waitForTheTicker(probe);
    probe.Timer1->setInterval(0); // ticked by hand below
    probe.settings.ScrollWidth = QStringLiteral("15");
    probe.settings.TimeFlag = QStringLiteral("0");

    qint64 longest = 0;
    QElapsedTimer clock;
    for (int i = 0; i < ticks; ++i) {
        clock.start();
        form.Timer1_Timer();
        QCoreApplication::processEvents(); // the paint the tick asked for
        longest = std::max(longest, clock.nsecsElapsed());
    }
    std::printf("%s page: %lld bytes, %d headlines, loaded in %lld ms; peak RSS %.1f MiB "
                "(%.1f MiB before the window); longest of %d ticks %.2f ms; label %d px wide\n",
                kind.constData(), qint64(page.size()), int(probe.NewsCount), loadMs,
                double(peakRssKiB()) / 1024, double(before) / 1024, ticks, double(longest) / 1e6,
                probe.Label1->width());
    return 0;
}
