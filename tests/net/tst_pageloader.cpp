/*
 * Runs the page loader against small local servers that give prepared answers, and checks what it
 * reports through its signals. The helpers at the top build those answers from the inside out: the
 * page text first, then its chunks or gzip wrapping, then the HTTP headers. A test sets the
 * server's answers and the loader's limits, attaches its signal spies and only then starts a load,
 * because the reports come from the event loop after the starting call has returned. Loads begun
 * with Navigate2 end in DocumentComplete or NavigateError; those begun with fetch or post end in
 * Fetched, which carries a FetchResult.
 */
#include "net/pageloader.h"
#include "net/reasontext.h"
#include "support/scriptedserver.h"
#include "support/tricklingserver.h"

#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cctype>

using namespace Qt::StringLiterals;

namespace {

// How long any one load may take in these tests before it counts as hanging.
constexpr int WaitMs = 5000;
// A time-out that no test reaches, so that a quick failure cannot be a time-out.
constexpr int NoTimeoutMs = 60'000;

// The location goes into the header as given, so a test can send an absolute address or a path
// that the loader must resolve against the address it asked for.
QByteArray redirectTo(const QByteArray &location, const QByteArray &status = "302 Found") {
    return httpAnswer(status, {}, "Location: " + location + "\r\n");
}

// The body of a front page in the portal's format.
QString bodyOf(const QString &headline) {
    // Must stay exactly what page() puts between its body tags, line ends included: tests compare
    // it with bodyHtml() character by character.
    return u"\r\n<A name=国内>国内</A><a href=\"/fc/dom/1\">"_s + headline + u"</a>\r\n"_s;
}

// A front page in the portal's format, with `meta` in its head and `headline` in its body.
QString page(const QString &meta, const QString &headline) {
    // The meta text stands before the title and may be empty, which leaves a page that declares no
    // charset of its own.
    return u"<html><head>"_s + meta + u"<title>News</title></head><body bgcolor=\"#ffffff\">"_s +
           bodyOf(headline) + u"</body></html>\r\n"_s;
}

// A front page in the portal's format, compressed with gzip (534 bytes as text): Python's
// gzip.compress(page, mtime=0).
const QByteArray GzipPage = QByteArray::fromHex(
    "1f8b0800000000000203ed52c109c33010fb07b2c391058efe2f0759a03bb8f13936b17dc17168bb7deba62bf4"
    "d7970442d243225f5364f2622c530d350a5fe5be139e9cf0546e6a9fdc7734413649c655d7239bc05f249c980cf8"
    "226e1cd0cd6835e165e059d35664dfc5428b89210ba169391bbb10a314a8f2a8e0b48081d60151f30292f5583c54"
    "85f9a884dbdff16b077e067eafddded0772f1397f90d16020000");
// The headline inside GzipPage. The two change together: completesEncoded finds the unpacked page
// by this text.
const QString GzipHeadline = u"compressed headline"_s;

// Takes chunks that are already framed and adds no last chunk, so a caller can damage the framing
// or leave out the end. A whole transfer needs "0\r\n\r\n" after its chunks.
QByteArray chunked(const QByteArray &chunks) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\nTransfer-Encoding: "
           "chunked\r\nConnection: close\r\n\r\n" +
           chunks;
}

// The size is written in hexadecimal, as chunked transfer wants it: 100 bytes start with "64\r\n".
// Empty bytes would give "0\r\n\r\n", which is the last chunk and ends the body.
QByteArray chunk(const QByteArray &bytes) {
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

// Without a declared length the closing of the connection is the one sign that the body has ended,
// so a loss can be seen only in the gzip data itself.
QByteArray gzipped(const QByteArray &body, bool declareLength = true) {
    const QByteArray headers = "Content-Encoding: gzip\r\n";
    return declareLength ? httpAnswer("200 OK", body, headers)
                         : "HTTP/1.1 200 OK\r\n" + headers + "Connection: close\r\n\r\n" + body;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot named before the suffix, which then runs once for each row.
class TestPageLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void completes_data();
    void completes();
    void completesEncoded_data();
    void completesEncoded();
    void followsRedirects_data();
    void followsRedirects();
    void reportsError_data();
    void reportsError();
    void tricklingServerMeetsTheDeadline();
    void transferTimeOutOnEveryHop_data();
    void transferTimeOutOnEveryHop();
    void fetchCarriesRetryAfter();
    void cancelledFetchReportsNothing();
    void refusedConnection();
    void rejectsAddress_data();
    void rejectsAddress();
    void concurrentLoadsReportEach();
    void fetchHandsOverBytesAndHeaders_data();
    void fetchHandsOverBytesAndHeaders();
    void fetchSendsValidators();
    void fetchPostsBody();
};

void TestPageLoader::initTestCase() {
    // Whatever proxy the machine names, the tests talk to 127.0.0.1 only.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

// Called before each test function and each row. Qt drops the patterns after every test function,
// so setting this once in initTestCase would cover no more than the start.
void TestPageLoader::init() {
    // Nothing the loader meets, the time-outs included, is worth a warning on stderr.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

// The charset column says how the page is really encoded; headers and meta say what the server and
// the page declare about it.
void TestPageLoader::completes_data() {
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QString>("meta");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<bool>("declareLength");

    // The circled digit is in windows-31j but not in plain Shift_JIS. The row that declares
    // Shift_JIS therefore passes only if the loader reads that name as the Windows variant.
    const QString cp932Text = u"東京で初雪①～"_s;
    QTest::newRow("Shift_JIS, nothing declared")
        << QByteArray("windows-31j") << QByteArray() << QString() << cp932Text << true;
    QTest::newRow("Shift_JIS by header")
        << QByteArray("windows-31j") << QByteArray("Content-Type: text/html; charset=Shift_JIS\r\n")
        << QString() << cp932Text << true;
    // The charset value stands in quotes and in lower case, and both must be accepted.
    QTest::newRow("EUC-JP by header")
        << QByteArray("EUC-JP") << QByteArray("Content-Type: text/html; charset=\"euc-jp\"\r\n")
        << QString() << u"東京で初雪"_s << true;
    // Hangul has no place in Shift_JIS, the encoding expected where nothing is declared, so the
    // headline comes back only if the meta element was heeded.
    QTest::newRow("UTF-8 by meta") << QByteArray("UTF-8") << QByteArray()
                                   << u"<meta charset=\"utf-8\">"_s << u"東京 서울 ①～"_s << true;
    QTest::newRow("UTF-8 by http-equiv, length not declared")
        << QByteArray("UTF-8") << QByteArray()
        << u"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"_s
        << u"東京 서울"_s << false;
}

void TestPageLoader::completes() {
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, headers);
    QFETCH(QString, meta);
    QFETCH(QString, headline);
    QFETCH(bool, declareLength);

    QStringEncoder encoder(charset.constData());
    const QByteArray body = encoder.encode(page(meta, headline));
    ScriptedServer server;
    // Each header in the table brings its own CR LF, so one more ends the header block, also when
    // the headers are empty.
    server.answerAll(declareLength ? httpAnswer("200 OK", body, headers)
                                   : "HTTP/1.1 200 OK\r\n" + headers + "\r\n" + body,
                     ScriptedServer::Then::Close);
    PageLoader loader;
    QSignalSpy completes(&loader, &PageLoader::DocumentComplete);
    QSignalSpy errors(&loader, &PageLoader::NavigateError);

    loader.Navigate2(server.url());
    // Nothing may be reported from inside Navigate2. The wait below counts only signals that
    // arrive after it starts, so an earlier one would leave it to run out.
    QCOMPARE(completes.count(), 0);
    QVERIFY(completes.wait(WaitMs));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(loader.bodyHtml(), bodyOf(headline));
}

void TestPageLoader::completesEncoded_data() {
    QTest::addColumn<QByteArray>("answer");
    // 140 bytes in UTF-8. The cut at 100 falls inside the link's address and gives chunks of 100
    // and 40 bytes, headed "64" and "28".
    const QByteArray text = page({}, u"刻んだ"_s).toUtf8();
    QTest::newRow("chunked") << chunked(chunk(text.left(100)) + chunk(text.mid(100)) + "0\r\n\r\n");
    QTest::newRow("gzip") << gzipped(GzipPage);
    QTest::newRow("gzip, length not declared") << gzipped(GzipPage, false);
    // The gzip format allows several members in a row, to be unpacked one after the other. The
    // page then stands there twice, which is why the test looks for the headline and does not
    // compare the whole body.
    QTest::newRow("gzip in two members") << gzipped(GzipPage + GzipPage);
}

// The transfer encodings that the broken transfers below break, whole.
void TestPageLoader::completesEncoded() {
    QFETCH(QByteArray, answer);
    ScriptedServer server;
    server.answerAll(answer, ScriptedServer::Then::Close);
    PageLoader loader;
    QSignalSpy completes(&loader, &PageLoader::DocumentComplete);
    QSignalSpy errors(&loader, &PageLoader::NavigateError);

    loader.Navigate2(server.url());
    QVERIFY(completes.wait(WaitMs));
    QCOMPARE(errors.count(), 0);
    // One check serves both pages: the chunked row carries the first headline, the gzip rows the
    // second.
    QVERIFY2(loader.bodyHtml().contains(u"刻んだ"_s) || loader.bodyHtml().contains(GzipHeadline),
             qPrintable(loader.bodyHtml()));
}

// The server's chain has two redirects, from / to /moved and on to /top. A limit of 2 is just
// enough; a limit of 1 stops the load at the second.
void TestPageLoader::followsRedirects_data() {
    QTest::addColumn<int>("redirectLimit");
    QTest::addColumn<bool>("completes");
    QTest::newRow("two redirects, default limit") << PageLoader::DefaultRedirectLimit << true;
    QTest::newRow("two redirects, limit 2") << 2 << true;
    QTest::newRow("two redirects, limit 1") << 1 << false;
}

void TestPageLoader::followsRedirects() {
    QFETCH(int, redirectLimit);
    QFETCH(bool, completes);
    ScriptedServer server;
    // One hop gives an absolute address and the next a bare path, with different status codes, so
    // both forms are followed in a single load.
    server.answer("/", redirectTo(server.url(u"/moved"_s).toLatin1(), "301 Moved Permanently"));
    server.answer("/moved", redirectTo("/top"));
    server.answer("/top", httpAnswer("200 OK", page({}, u"着いた"_s).toUtf8(),
                                     "Content-Type: text/html; charset=UTF-8\r\n"));
    PageLoader loader;
    loader.setRedirectLimit(redirectLimit);
    QSignalSpy completions(&loader, &PageLoader::DocumentComplete);
    QSignalSpy errors(&loader, &PageLoader::NavigateError);

    loader.Navigate2(server.url());
    // Waits for either outcome. As the sum is 1, a row without a completion has had its one error.
    QTRY_COMPARE_WITH_TIMEOUT(completions.count() + errors.count(), 1, WaitMs);
    QCOMPARE(completions.count(), completes ? 1 : 0);
    if (completes)
        QCOMPARE(loader.bodyHtml(), bodyOf(u"着いた"_s));
}

// With stall set the server keeps the connection open after its answer; otherwise it closes it.
// Rows with NoTimeoutMs, 60 s, outlast the 5 s that the test waits, so their error has to come
// from the answer itself.
void TestPageLoader::reportsError_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("stall");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<QString>("scheme");

    const qint64 defaultLimit = PageLoader::DefaultSizeLimit;
    // A page with its end in place, so that the rows using it fail for their status or scheme and
    // not for a truncated page.
    const QByteArray aPage = "<html><body><A name=x>x</A></body></html>";
    QTest::newRow("404 with a page")
        << httpAnswer("404 Not Found", aPage) << false << NoTimeoutMs << defaultLimit << u"http"_s;
    QTest::newRow("500") << httpAnswer("500 Internal Server Error", aPage) << false << NoTimeoutMs
                         << defaultLimit << u"http"_s;
    QTest::newRow("silent server") << QByteArray() << true << 300 << defaultLimit << u"http"_s;
    QTest::newRow("stalls after the headers")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<html>") << true << 300
        << defaultLimit << u"http"_s;
    // These two stall after the bytes that break the limit: only the limit can end them in time.
    QTest::newRow("declares more than the limit")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1048576\r\n\r\n<html>") << true
        << NoTimeoutMs << qint64(1024) << u"http"_s;
    // 65536 bytes against a limit of 1024, with no header to give it away: the loader has to count
    // what arrives.
    QTest::newRow("sends more than the limit, no length declared")
        << "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(64 * 1024, 'x') << true << NoTimeoutMs
        << qint64(1024) << u"http"_s;
    // 12 bytes of the 1000 declared arrive before the connection closes.
    QTest::newRow("closes mid-body")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<html><body>") << false
        << NoTimeoutMs << defaultLimit << u"http"_s;
    // 143 bytes in UTF-8, so the rows that cut it at 100 leave 43 for the second part.
    const QByteArray text = page({}, u"途切れた"_s).toUtf8();
    QTest::newRow("chunk size not a number")
        << chunked(chunk(text.left(100)) + "zz\r\n" + text.mid(100) + "\r\n0\r\n\r\n") << false
        << NoTimeoutMs << defaultLimit << u"http"_s;
    // "400" is hexadecimal for 1024, while 43 bytes follow before the connection closes.
    QTest::newRow("chunk longer than the bytes that follow")
        << chunked(chunk(text.left(100)) + "400\r\n" + text.mid(100)) << false << NoTimeoutMs
        << defaultLimit << u"http"_s;
    // Taking off the chunk's closing CR LF and putting two other bytes there keeps the sizes
    // right, so nothing but the separator is wrong.
    QTest::newRow("chunk not ended by CR LF")
        << chunked(chunk(text.left(100)).chopped(2) + "xx" + chunk(text.mid(100)) + "0\r\n\r\n")
        << false << NoTimeoutMs << defaultLimit << u"http"_s;
    // The page itself is whole, with its closing tags; what is missing is the zero-sized chunk
    // that says the transfer is complete.
    QTest::newRow("no last chunk")
        << chunked(chunk(text)) << false << NoTimeoutMs << defaultLimit << u"http"_s;
    // The declared length fits the 81 bytes sent, half of 163, so HTTP finds nothing amiss and the
    // loss shows only when the data is unpacked.
    QTest::newRow("gzip cut short, shorter length declared")
        << gzipped(GzipPage.left(GzipPage.size() / 2)) << false << NoTimeoutMs << defaultLimit
        << u"http"_s;
    QTest::newRow("gzip cut short, length not declared")
        << gzipped(GzipPage.left(GzipPage.size() / 2), false) << false << NoTimeoutMs
        << defaultLimit << u"http"_s;
    // The last 8 bytes of a gzip member hold the checksum and the unpacked length. Without them
    // the text can still be unpacked in full, but not known to be whole.
    QTest::newRow("gzip without its trailer")
        << gzipped(GzipPage.chopped(8)) << false << NoTimeoutMs << defaultLimit << u"http"_s;
    // 163 bytes on the wire, 534 unpacked: the limit holds for the page, not for its transfer.
    QTest::newRow("gzip that unpacks to more than the limit")
        << gzipped(GzipPage) << false << NoTimeoutMs << qint64(300) << u"http"_s;
    QTest::newRow("gzip that is not gzip")
        << gzipped(QByteArray(200, 'x')) << false << NoTimeoutMs << defaultLimit << u"http"_s;
    // The server gives this answer for whatever is asked, so the load can never reach a page and
    // has to be ended by a bound on redirects.
    QTest::newRow("redirect loop")
        << redirectTo("/") << false << NoTimeoutMs << defaultLimit << u"http"_s;
    // A redirect must not take a load from the web to a file of this machine.
    QTest::newRow("redirect out of the web")
        << redirectTo("file:///etc/passwd") << false << NoTimeoutMs << defaultLimit << u"http"_s;
    // The answer has no Location, so there is nothing to follow, and the page that comes with it
    // must not pass for the one asked for.
    QTest::newRow("redirect that was not followed")
        << httpAnswer("300 Multiple Choices", aPage) << false << NoTimeoutMs << defaultLimit
        << u"http"_s;
    QTest::newRow("empty page") << httpAnswer("200 OK", {}) << false << NoTimeoutMs << defaultLimit
                                << u"http"_s;
    QTest::newRow("page of blanks")
        << httpAnswer("200 OK", " \r\n\t") << false << NoTimeoutMs << defaultLimit << u"http"_s;
    // The length agrees with the 100 bytes sent, so the transfer succeeds; the text breaks off
    // inside a link, and the missing end of the page is what must be noticed.
    QTest::newRow("whole transfer of a page without its end")
        << httpAnswer("200 OK", text.left(100)) << false << NoTimeoutMs << defaultLimit
        << u"http"_s;
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << NoTimeoutMs
                              << defaultLimit << u"http"_s;
    // The https address leads to the same plain server, which sends HTTP text where the handshake
    // should be.
    QTest::newRow("TLS with a server that does not speak it")
        << httpAnswer("200 OK", aPage) << false << NoTimeoutMs << defaultLimit << u"https"_s;
}

void TestPageLoader::reportsError() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, stall);
    QFETCH(int, timeoutMs);
    QFETCH(qint64, sizeLimit);
    QFETCH(QString, scheme);

    ScriptedServer server;
    server.answerAll(answer, stall ? ScriptedServer::Then::Stall : ScriptedServer::Then::Close);
    PageLoader loader;
    loader.setTimeout(timeoutMs);
    loader.setSizeLimit(sizeLimit);
    QSignalSpy completes(&loader, &PageLoader::DocumentComplete);
    QSignalSpy errors(&loader, &PageLoader::NavigateError);

    loader.Navigate2(server.url(u"/"_s, scheme));
    QCOMPARE(errors.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count() + completes.count(), 1, WaitMs);
    QTest::qWait(50); // a second report would come now
    // Qt 6.4 reads a chunk-size line that is no number as the last chunk and skips the two bytes
    // after a chunk unseen, and it offers no way to see the framing it removed; the page then
    // lacks its end, which fails it. A chunk whose CR LF is two other bytes still gives the
    // page whole, and nothing can tell.
    QEXPECT_FAIL("chunk not ended by CR LF", "Qt's chunk reader skips the two bytes", Abort);
    // In the row named above the load completes, so the expected failure falls on this check and
    // Abort ends the row here. Should a Qt version begin to refuse those two bytes, the check
    // would pass, and Qt Test would report that as a failure, a sign that the exception can go.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(completes.count(), 0);
    QVERIFY(!loader.lastError().isEmpty());
}

// A byte every 100 ms keeps the transfer time-out from ever firing; only the load's overall
// limit ends it.
void TestPageLoader::tricklingServerMeetsTheDeadline() {
    TricklingServer server(100);
    PageLoader loader;
    loader.setTimeout(1000);
    // Long enough for more than ten bytes to trickle in, and well inside WaitMs, so a load without
    // a working deadline fails at the wait below.
    loader.setDeadline(1500);
    QSignalSpy completes(&loader, &PageLoader::DocumentComplete);
    QSignalSpy errors(&loader, &PageLoader::NavigateError);

    loader.Navigate2(server.url());
    QVERIFY(errors.wait(WaitMs));
    QTest::qWait(50);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(completes.count(), 0);
    QVERIFY(!loader.lastError().isEmpty());
}

void TestPageLoader::transferTimeOutOnEveryHop_data() {
    QTest::addColumn<QString>("scheme"); // of the hop the redirect leads to
    QTest::newRow("to a silent http server") << u"http"_s;
    // The connection is accepted but the handshake gets no answer, so the time-out has to run
    // before any request can be sent.
    QTest::newRow("to an https address of a server that says nothing") << u"https"_s;
}

// The first answer is a redirect; the server it leads to accepts and then says nothing. The
// transfer time-out ends the load, long before the overall deadline.
void TestPageLoader::transferTimeOutOnEveryHop() {
    QFETCH(QString, scheme);
    ScriptedServer silent;
    silent.answerAll({}, ScriptedServer::Then::Stall);
    ScriptedServer first;
    first.answerAll(redirectTo(silent.url(u"/next"_s, scheme).toLatin1()),
                    ScriptedServer::Then::Close);
    PageLoader loader;
    loader.setTimeout(300);
    // Beyond the 5 s of the wait, so that an error within it cannot come from the deadline.
    loader.setDeadline(NoTimeoutMs);
    QSignalSpy errors(&loader, &PageLoader::NavigateError);
    loader.Navigate2(first.url());
    QVERIFY(errors.wait(WaitMs));
    // The reason is checked in its English form, to tell a time-out from any other failure of the
    // second hop.
    QVERIFY2(ReasonText::english(loader.lastError()).contains(u"time-out"),
             qPrintable(ReasonText::english(loader.lastError())));
    // The failure on the second hop must not make the loader start again from the first address.
    QCOMPARE(first.requests().size(), 1);
}

// A refused answer hands over its status and Retry-After, for the caller to honour.
void TestPageLoader::fetchCarriesRetryAfter() {
    ScriptedServer server;
    server.answerAll(httpAnswer("429 Too Many Requests", {}, "Retry-After: 120\r\n"),
                     ScriptedServer::Then::Close);
    PageLoader loader;
    QSignalSpy fetched(&loader, &PageLoader::Fetched);
    // The request holds the address, then the ETag and the modification date of an earlier answer;
    // both are empty for a first fetch.
    loader.fetch({server.url(), {}, {}});
    QVERIFY(fetched.wait(WaitMs));
    const auto result = fetched.takeFirst().at(0).value<FetchResult>();
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(result.status, 429);
    // The value is handed on as the server sent it, as text and not as a number of seconds.
    QCOMPARE(result.retryAfter, QByteArray("120"));
}

void TestPageLoader::cancelledFetchReportsNothing() {
    ScriptedServer server;
    server.answerAll({}, ScriptedServer::Then::Stall);
    PageLoader loader;
    loader.setTimeout(300);
    QSignalSpy fetched(&loader, &PageLoader::Fetched);
    const quint64 id = loader.fetch({server.url(), {}, {}});
    // Waits until the request has reached the server, so that the cancel meets a transfer under
    // way and not one still to be started.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, WaitMs);
    loader.cancel(id);
    QVERIFY(!fetched.wait(1000)); // past the time-out: nothing is left to fail
}

void TestPageLoader::refusedConnection() {
    // Listening on port 0 lets the system choose a free port. Closing the server again leaves a
    // port number on which nothing listens, so the connection is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    PageLoader loader;
    QSignalSpy completes(&loader, &PageLoader::DocumentComplete);
    QSignalSpy errors(&loader, &PageLoader::NavigateError);

    loader.Navigate2(u"http://127.0.0.1:%1/"_s.arg(port));
    QVERIFY(errors.wait(WaitMs));
    QCOMPARE(completes.count(), 0);
}

void TestPageLoader::rejectsAddress_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("ftp") << u"ftp://127.0.0.1/"_s;
    QTest::newRow("file") << u"file:///etc/passwd"_s;
    QTest::newRow("script") << u"javascript:alert(1)"_s;
    // The scheme is right, but no host stands between the slashes.
    QTest::newRow("no host") << u"http:///index.html"_s;
    QTest::newRow("relative") << u"index.html"_s;
    QTest::newRow("empty") << QString();
}

// Failures found before any connection are still reported later, like all others: the caller
// sets up what it shows for a load only after Navigate2 has returned.
void TestPageLoader::rejectsAddress() {
    QFETCH(QString, url);
    PageLoader loader;
    QSignalSpy completes(&loader, &PageLoader::DocumentComplete);
    QSignalSpy errors(&loader, &PageLoader::NavigateError);

    loader.Navigate2(url);
    QCOMPARE(errors.count(), 0);
    // This also relies on the report being late: had it come during Navigate2, there would be no
    // second one to end the wait.
    QVERIFY(errors.wait(WaitMs));
    QTest::qWait(50);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(completes.count(), 0);
}

// A refresh chosen again before the first load has ended: every load reports, and each
// completion shows its own page.
void TestPageLoader::concurrentLoadsReportEach() {
    ScriptedServer server;
    const QByteArray utf8 = "Content-Type: text/html; charset=UTF-8\r\n";
    server.answer("/a", httpAnswer("200 OK", page({}, u"一"_s).toUtf8(), utf8));
    // The load in the middle fails, which must not keep the ones around it from completing.
    server.answer("/b", httpAnswer("404 Not Found", page({}, u"二"_s).toUtf8(), utf8));
    server.answer("/c", httpAnswer("200 OK", page({}, u"三"_s).toUtf8(), utf8));
    PageLoader loader;
    QStringList bodies;
    // The body is read inside the handler, while the completion is being reported, because a later
    // load may replace it.
    connect(&loader, &PageLoader::DocumentComplete, this,
            [&] { bodies.append(loader.bodyHtml()); });
    QSignalSpy errors(&loader, &PageLoader::NavigateError);

    for (const QString &path : {u"/a"_s, u"/b"_s, u"/c"_s})
        loader.Navigate2(server.url(path));
    QTRY_COMPARE_WITH_TIMEOUT(bodies.size() + errors.count(), 3, WaitMs);
    QCOMPARE(errors.count(), 1);
    // The loads may end in any order. Sorting puts the two pages in a fixed one, as their first
    // difference is the headline and 一 comes before 三 in Unicode.
    bodies.sort();
    QCOMPARE(bodies, QStringList({bodyOf(u"一"_s), bodyOf(u"三"_s)}));
}

// fetch(): the bytes as sent (gzip unpacked), the headers feeds need, the address after
// redirects, 304 as an answer; every limit of Navigate2 holds, and only Fetched reports.
void TestPageLoader::fetchHandsOverBytesAndHeaders_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("notModified");
    QTest::addColumn<QString>("error"); // a part of the reason; empty: no error

    const QByteArray sjis = "\x93\x8c\x8b\x9e"; // 東京 in Shift_JIS, not decoded
    const qint64 big = PageLoader::DefaultSizeLimit;
    QTest::newRow("bytes as sent")
        << httpAnswer(
               "200 OK", "<rss>" + sjis + "</rss>",
               "Content-Type: application/rss+xml; charset=Shift_JIS\r\nContent-Location: "
               "/feeds/a.xml\r\nETag: \"v1\"\r\nLast-Modified: Sun, 20 Dec 2026 09:00:00 GMT\r\n")
        << big << QByteArray("<rss>" + sjis + "</rss>") << false << QString();
    QTest::newRow("304") << httpAnswer("304 Not Modified", {}, "ETag: \"v1\"\r\n") << big
                         << QByteArray() << true << QString();
    // The bytes column stays empty because the test checks this row by size and beginning instead.
    QTest::newRow("gzip unpacked")
        << gzipped(GzipPage) << big << QByteArray() << false << QString();
    QTest::newRow("status 404") << httpAnswer("404 Not Found", "gone") << big << QByteArray()
                                << false << u"404"_s;
    // The expected reason includes the limit, so the message has to name the number that was set,
    // here 1000 for a body of 2000 bytes.
    QTest::newRow("larger than the limit")
        << httpAnswer("200 OK", QByteArray(2000, 'x')) << qint64(1000) << QByteArray() << false
        << u"larger than 1000"_s;
}

void TestPageLoader::fetchHandsOverBytesAndHeaders() {
    QFETCH(QByteArray, answer);
    QFETCH(qint64, sizeLimit);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, notModified);
    QFETCH(QString, error);

    ScriptedServer server;
    server.answer("/feed", answer);
    server.answer("/moved", redirectTo("/feed"));
    PageLoader loader;
    loader.setSizeLimit(sizeLimit);
    QSignalSpy fetched(&loader, &PageLoader::Fetched);
    QSignalSpy completes(&loader, &PageLoader::DocumentComplete);
    QSignalSpy errors(&loader, &PageLoader::NavigateError);
    // Asks for /moved, so each row passes through a redirect and finalUrl must come out as /feed,
    // not as the address given here.
    const quint64 id = loader.fetch({server.url(u"/moved"_s), {}, {}});
    QVERIFY(fetched.wait(WaitMs));
    QTest::qWait(50);
    QCOMPARE(fetched.count(), 1);
    // A fetch must not set off the signals of a page load, whether it succeeds or fails.
    QCOMPARE(completes.count() + errors.count(), 0);
    const auto result = fetched.takeFirst().at(0).value<FetchResult>();
    QCOMPARE(result.id, id);
    if (!error.isEmpty()) {
        QVERIFY2(ReasonText::english(result.error).contains(error),
                 qPrintable(ReasonText::english(result.error)));
        return;
    }
    QVERIFY2(result.error.isEmpty(), qPrintable(ReasonText::english(result.error)));
    QCOMPARE(result.notModified, notModified);
    QCOMPARE(result.finalUrl, QUrl(server.url(u"/feed"_s)));
    // Has to return before the checks below: this answer carries no ETag, and its row gives no
    // bytes to compare with.
    if (QTest::currentDataTag() == QByteArray("gzip unpacked")) {
        QCOMPARE(result.bytes.size(), 534); // the page as text
        QVERIFY(result.bytes.startsWith("<html>"));
        return;
    }
    QCOMPARE(result.bytes, bytes);
    // The quotes belong to the ETag and are kept, so that it can be sent back unchanged in a later
    // fetch.
    QCOMPARE(result.etag, QByteArray("\"v1\""));
    // The 304 row sends no other header than its ETag, so these three are checked for the full
    // answer alone.
    if (!notModified) {
        QCOMPARE(result.contentType, QByteArray("application/rss+xml; charset=Shift_JIS"));
        QCOMPARE(result.contentLocation, QByteArray("/feeds/a.xml"));
        QCOMPARE(result.lastModified, QByteArray("Sun, 20 Dec 2026 09:00:00 GMT"));
    }
}

void TestPageLoader::fetchSendsValidators() {
    ScriptedServer server;
    server.answerAll(httpAnswer("304 Not Modified", {}), ScriptedServer::Then::Close);
    PageLoader loader;
    QSignalSpy fetched(&loader, &PageLoader::Fetched);
    loader.fetch({server.url(), "\"v1\"", "Sun, 20 Dec 2026 09:00:00 GMT"});
    QVERIFY(fetched.wait(WaitMs));
    QCOMPARE(server.requests().size(), 1);
    const QByteArray request = server.requests().constFirst();
    QVERIFY2(request.contains("\r\nIf-None-Match: \"v1\"\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nIf-Modified-Since: Sun, 20 Dec 2026 09:00:00 GMT\r\n"),
             request.constData());
    // Not a web address: reported later, never at once.
    const quint64 id = loader.fetch({u"file:///etc/passwd"_s, {}, {}});
    // The one report counted here is that of the first fetch, which was left in the spy; the new
    // one is therefore taken from the end of the list below.
    QCOMPARE(fetched.count(), 1);
    QVERIFY(fetched.wait(WaitMs));
    const auto refused = fetched.takeLast().at(0).value<FetchResult>();
    QCOMPARE(refused.id, id);
    QVERIFY(!refused.error.isEmpty());
}

void TestPageLoader::fetchPostsBody() {
    ScriptedServer server;
    // The answer does not depend on the request; what was posted is checked from the server's
    // record afterwards.
    server.answerBy([](const QByteArray &) { return httpAnswer("200 OK", "{}"); });
    PageLoader loader;
    QSignalSpy fetched(&loader, &PageLoader::Fetched);
    const QByteArray body(100'000, 'b'); // more than one packet: the server waits for all of it
    loader.post(server.url(u"/api/"_s), "application/json", body);
    QVERIFY(fetched.wait(WaitMs));
    QCOMPARE(fetched.takeFirst().at(0).value<FetchResult>().bytes, QByteArray("{}"));
    // If no request was recorded this gives empty bytes, and the next check fails in the ordinary
    // way instead of reading past the list.
    const QByteArray sent = server.requests().value(0);
    QVERIFY2(sent.startsWith("POST /api/ HTTP/1.1\r\n"), sent.left(200).constData());
    QVERIFY(sent.contains("\r\nContent-Type: application/json\r\n"));
    // The blank line followed by the whole body must be the end of the request: no byte of the 100
    // 000 is missing and nothing comes after them.
    QVERIFY(sent.endsWith("\r\n\r\n" + body));
}

// Gives the tests an event loop, which the sockets, timers and late reports need, without
// requiring a display.
QTEST_GUILESS_MAIN(TestPageLoader)
#include "tst_pageloader.moc"
