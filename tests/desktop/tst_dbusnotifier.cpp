/*
 * These tests start a dbus-daemon of their own and put two connections of this process on it: one
 * carries a recording service, the other the DBusNotifier under test. The daemon lives for the
 * whole run, while init() gives each test a new service connection and a new recorder. The service
 * is not on the bus until a test calls serve(); availableNotifier() then waits until the client
 * has noticed it. Calls from the client end up in the recorder's lists, and emitSignal() sends
 * signals the other way. Since all of it runs through the event loop, results are waited for and
 * not read at once.
 */
#include "desktop/dbusnotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A bus of the test's own, with no service that the bus would start on demand.
const char BusConfig[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
    "<policy context=\"default\"><allow send_destination=\"*\"/><allow eavesdrop=\"true\"/><allow "
    "own=\"*\"/>\n"
    "</policy>\n"
    "</busconfig>\n";

} // namespace

// A notification service that records what it is asked.
class RecordingService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString summary;
        QString body;
        QStringList actions;
    };
    // Has to be set before serve(), as the client may ask for it as soon as the service appears.
    QStringList capabilities{u"actions"_s};
    QList<Call> calls;
    QList<uint> closedIds;
    // Raised before use, so the first notification of a test gets 41 and the second 42, the
    // numbers the tests below rely on. A new recorder in init() starts the count again.
    uint lastId = 40;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    // The unnamed parameters are not recorded but must stay: their types are part of the D-Bus
    // signature by which an incoming call finds this slot.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int) {
        calls.append({summary, body, actions});
        return ++lastId;
    }
    void CloseNotification(uint id) { closedIds.append(id); }
};

// The client of the desktop's notification service against a recording service on a private
// bus: what it sends, the signals it takes as its own, and the service coming and going.
class TestDBusNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void noServiceShowsNothing();
    void sent_data();
    void sent();
    void onlyItsOwnClicksAndCloses();
    void closedBeforeTheServiceAnswered();
    void serviceComingAndGoing();

private:
    void serve();
    void withdraw();
    void emitSignal(const QString &name, const QVariantList &arguments);
    std::unique_ptr<DBusNotifier> availableNotifier();

    // Holds the daemon's configuration and its socket. Declared before the process, it is removed
    // only after the process object is gone.
    QTemporaryDir m_dir;
    QProcess m_bus;
    QString m_address;
    // Counts service and client connections together. Qt keeps connections by name and hands back
    // the existing one for a name in use, so each needs a new name: service1, client2, service3
    // and so on.
    int m_connections = 0;
    std::unique_ptr<QDBusConnection> m_serviceBus;
    std::unique_ptr<RecordingService> m_service;
};

void TestDBusNotifier::initTestCase() {
    QVERIFY(m_dir.isValid());
    QFile config(m_dir.filePath(u"bus.conf"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // The %1 of the configuration becomes the temporary folder, so the socket lies there and the
    // session bus of the desktop is not touched.
    config.write(QString::fromLatin1(BusConfig).arg(m_dir.path()).toUtf8());
    // Closed before the start so that the daemon reads the whole file.
    config.close();
    // Without forking the daemon stays this process's child, which terminate() can reach later;
    // the address goes to its standard output, where it is read below.
    m_bus.start(u"dbus-daemon"_s,
                {u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--print-address=1"_s});
    QVERIFY2(m_bus.waitForStarted(5000), "dbus-daemon (scripts/install-deps installs dbus)");
    // Waits for a whole line, since a part of the address would be of no use.
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 5000);
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    QVERIFY(m_address.startsWith(u"unix:"));
}

void TestDBusNotifier::cleanupTestCase() {
    m_bus.terminate();
    m_bus.waitForFinished(3000);
}

// Connects the service's side but claims no name yet, so that a test can start with no service on
// the bus.
void TestDBusNotifier::init() {
    const QString name = u"service%1"_s.arg(++m_connections);
    m_serviceBus =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, name));
    QVERIFY(m_serviceBus->isConnected());
    m_service = std::make_unique<RecordingService>();
}

void TestDBusNotifier::cleanup() {
    // Also run for tests that never served or have withdrawn already; the results of the two calls
    // are not looked at.
    withdraw();
    m_service.reset();
    // Taken before the reset, because the connection is needed to ask for it and the name is
    // needed to disconnect.
    const QString name = m_serviceBus->name();
    m_serviceBus.reset();
    QDBusConnection::disconnectFromBus(name);
}

void TestDBusNotifier::serve() {
    // The object comes before the name: a client reacts to the name appearing, and its first call
    // must find the object there.
    QVERIFY(m_serviceBus->registerObject(DBusNotifier::Path, m_service.get(),
                                         QDBusConnection::ExportAllSlots));
    QVERIFY(m_serviceBus->registerService(DBusNotifier::Service));
}

void TestDBusNotifier::withdraw() {
    // The reverse of serve(): the name goes first, so no client sees a service without its object.
    m_serviceBus->unregisterService(DBusNotifier::Service);
    m_serviceBus->unregisterObject(DBusNotifier::Path);
}

// Sends from the service's own connection, with any number and arguments, so a test can also play
// signals meant for other programs.
void TestDBusNotifier::emitSignal(const QString &name, const QVariantList &arguments) {
    QDBusMessage signal =
        QDBusMessage::createSignal(DBusNotifier::Path, DBusNotifier::Interface, name);
    signal.setArguments(arguments);
    QVERIFY(m_serviceBus->send(signal));
}

// A client on a connection of its own, once the service has answered it.
std::unique_ptr<DBusNotifier> TestDBusNotifier::availableNotifier() {
    const QString name = u"client%1"_s.arg(++m_connections);
    auto notifier =
        std::make_unique<DBusNotifier>(QDBusConnection::connectToBus(m_address, name), nullptr);
    // The callers check that it came.
    static_cast<void>(QTest::qWaitFor([&notifier] { return notifier->isAvailable(); }, 5000));
    return notifier;
}

void TestDBusNotifier::noServiceShowsNothing() {
    DBusNotifier notifier(QDBusConnection::connectToBus(m_address, u"lonely"_s), nullptr);
    QSignalSpy availability(&notifier, &Notifier::availabilityChanged);
    // There is no event to wait for here, so the test gives a wrong signal time to come.
    QTest::qWait(300);
    QVERIFY(!notifier.isAvailable());
    QVERIFY(availability.isEmpty());
    // Id 0 stands for "not shown"; a shown notification has another id, as sent() checks.
    QCOMPARE(notifier.show({u"国内"_s, u"地震"_s, true}), Notifier::Id(0));
}

void TestDBusNotifier::sent_data() {
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("sentTitle");
    QTest::addColumn<QString>("sentBody");
    const QStringList plain{u"actions"_s};
    const QStringList markup{u"actions"_s, u"body"_s, u"body-markup"_s};
    QTest::newRow("plain") << plain << u"国内"_s << u"東京で地震"_s << u"国内"_s << u"東京で地震"_s;
    // The body is escaped because the service reads markup, while the title keeps its bare & even
    // then.
    QTest::newRow("markup of a headline, shown as itself")
        << markup << u"A & B"_s << u"<b>速報</b> & <img src=\"file:///x\">"_s << u"A & B"_s
        << u"&lt;b&gt;速報&lt;/b&gt; &amp; &lt;img src=&quot;file:///x&quot;&gt;"_s;
    // Here body-markup is missing, and body-hyperlinks alone must lead to escaping.
    QTest::newRow("links are markup too")
        << QStringList{u"body"_s, u"body-hyperlinks"_s} << u"A"_s
        << u"<a href=\"http://x/\">速報</a>"_s << u"A"_s
        << u"&lt;a href=&quot;http://x/&quot;&gt;速報&lt;/a&gt;"_s;
    QTest::newRow("no markup: the body as it is")
        << plain << u"A"_s << u"<b>速報</b> &"_s << u"A"_s << u"<b>速報</b> &"_s;
    const QString longTitle = QString(300, u'題');
    // Each 😀 takes two UTF-16 units, so this text is MaxBodyLength + 3 long. A cut after
    // MaxBodyLength units would split the first one; keeping MaxBodyLength - 1 and adding the
    // ellipsis gives exactly the limit.
    const QString longBody = QString(DBusNotifier::MaxBodyLength - 1, u'x') + u"😀😀"_s;
    QTest::newRow("long texts cut, never inside a character")
        << plain << longTitle << longBody << QString(DBusNotifier::MaxTitleLength - 1, u'題') + u'…'
        << QString(DBusNotifier::MaxBodyLength - 1, u'x') + u'…';
}

void TestDBusNotifier::sent() {
    QFETCH(QStringList, capabilities);
    QFETCH(QString, title);
    QFETCH(QString, body);
    m_service->capabilities = capabilities;
    serve();
    const auto notifier = availableNotifier();
    QVERIFY(notifier->isAvailable());
    QCOMPARE(notifier->capabilities(), capabilities);
    QVERIFY(notifier->show({title, body, true}) != 0);
    // The last value is false, and this call must reach the service with no action to click on.
    notifier->show({u"Moriwa"_s, u"ほか 2 件"_s, false});
    QTRY_COMPARE(m_service->calls.size(), 2);
    QTEST(m_service->calls[0].summary, "sentTitle");
    QTEST(m_service->calls[0].body, "sentBody");
    // value(0) gives an empty string for an empty list, so a missing action fails the comparison
    // and does not crash the test.
    QCOMPARE(m_service->calls[0].actions.value(0), DBusNotifier::DefaultAction);
    QVERIFY(m_service->calls[1].actions.isEmpty());
}

// The service's signals reach every program on the bus.
void TestDBusNotifier::onlyItsOwnClicksAndCloses() {
    serve();
    const auto notifier = availableNotifier();
    QVERIFY(notifier->isAvailable());
    QSignalSpy activated(notifier.get(), &Notifier::activated);
    QSignalSpy closed(notifier.get(), &Notifier::closed);
    const Notifier::Id first = notifier->show({u"国内"_s, u"一"_s, true});
    const Notifier::Id second = notifier->show({u"国内"_s, u"二"_s, true});
    QTRY_COMPARE(m_service->calls.size(), 2);
    // show() returns before the service has given its number, and a signal naming 42 can be
    // matched to the second notification only once that is known.
    QTest::qWait(100); // the answers with the service's numbers
    emitSignal(u"ActionInvoked"_s, {uint(7), u"default"_s}); // another program's
    emitSignal(u"ActionInvoked"_s, {uint(42), u"other"_s});
    emitSignal(u"ActionInvoked"_s, {uint(42), u"default"_s});
    // The bus keeps the order of one sender's messages, so when the third signal has had its
    // effect the two before it have been handled too; a size of 1 means they were passed over.
    QTRY_COMPARE(activated.size(), 1);
    // The signal carries the notifier's own id as show() gave it, not the service's 42.
    QCOMPARE(activated.front().front().value<Notifier::Id>(), second);
    emitSignal(u"NotificationClosed"_s, {uint(41), uint(2)});
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(closed.front().front().value<Notifier::Id>(), first);
    // The reason sent as 2 is passed on as this word.
    QCOMPARE(closed.front().back().toString(), u"dismissed"_s);
    // Number 41 has just been closed, so a late click on it must not be reported.
    emitSignal(u"ActionInvoked"_s, {uint(41), u"default"_s});
    QTest::qWait(200);
    QCOMPARE(activated.size(), 1);

    notifier->close(second);
    // The notifier's id is turned back into the service's number: second was 42.
    QTRY_COMPARE(m_service->closedIds, QList<uint>{42});
}

void TestDBusNotifier::closedBeforeTheServiceAnswered() {
    serve();
    const auto notifier = availableNotifier();
    QVERIFY(notifier->isAvailable());
    // No event loop runs between the two calls, so the service's number is still unknown at the
    // close. The notifier has to remember the close and send it once the answer, 41, is in.
    notifier->close(notifier->show({u"国内"_s, u"一"_s, true}));
    QTRY_COMPARE(m_service->closedIds, QList<uint>{41});
}

void TestDBusNotifier::serviceComingAndGoing() {
    serve();
    const auto notifier = availableNotifier();
    QVERIFY(notifier->isAvailable());
    QSignalSpy availability(notifier.get(), &Notifier::availabilityChanged);
    QSignalSpy closed(notifier.get(), &Notifier::closed);
    const Notifier::Id id = notifier->show({u"国内"_s, u"一"_s, true});
    QTRY_COMPARE(m_service->calls.size(), 1);
    // Lets the answer to Notify arrive, so that the notification is fully known when the service
    // goes.
    QTest::qWait(100);
    withdraw();
    QTRY_COMPARE(availability.size(), 1);
    QCOMPARE(availability.front().front().toBool(), false);
    // The service sent no NotificationClosed: the notifier itself reports what was open as closed
    // when the service's name leaves the bus.
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.front().front().value<Notifier::Id>(), id);
    QCOMPARE(notifier->show({u"国内"_s, u"二"_s, true}), Notifier::Id(0));
    serve();
    // The spy still holds the first change, so 2 means one more signal, for the return; the same
    // notifier finds the service again without being rebuilt.
    QTRY_COMPARE(availability.size(), 2);
    QVERIFY(notifier->isAvailable());
}

// Nothing here needs a window, so a QCoreApplication does and the test runs without a display.
QTEST_GUILESS_MAIN(TestDBusNotifier)
#include "tst_dbusnotifier.moc"
