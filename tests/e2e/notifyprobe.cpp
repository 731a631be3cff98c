// The headlines' notifications without the bar: HeadlineNotices over the real DBusNotifier,
// driven a line at a time on stdin, for the end-to-end test against a real notification
// service on a private session bus. Until the bar's rules name the headlines to be told of,
// this is how the test reaches that road; it is no part of the program.
//
//   wanted WORD      a headline whose title holds WORD is told
//   dnd 0|1          do not disturb off or on
//   fetch A=x,y*;B=  a fetch: category A shows x and y (y read), B nothing
//   quit
//
// It prints "available 0|1" as the service comes and goes, "fetched" after each fetch, and
// for a click "open CATEGORY|TITLE|LINK" or "list".
#include "desktop/dbusnotifier.h"
#include "headlines/headlinetree.h"
#include "session/headlinenotices.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QUrl>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

void build(HeadlineTree &tree, const QString &fetch) {
    tree.clear();
    TreeNode *root = tree.add(nullptr, {.key = QStringLiteral("Root"), .text = {}, .image = {}});
    int n = 0;
    for (const QString &source : fetch.split(u';', Qt::SkipEmptyParts)) {
        const QString name = source.section(u'=', 0, 0);
        TreeNode *category = tree.add(root, {.key = name, .text = name, .image = {}});
        for (QString title : source.section(u'=', 1).split(u',', Qt::SkipEmptyParts)) {
            const bool read = title.endsWith(u'*');
            title.remove(u'*');
            TreeNode *headline = tree.add(
                category, {.key = HeadlineTree::headlineKey(++n), .text = title, .image = {}});
            headline->Tag = QStringLiteral("http://127.0.0.1/") +
                            QString::fromLatin1(QUrl::toPercentEncoding(title));
            if (read)
                tree.markRead(headline);
        }
    }
}

class Probe {
public:
    Probe()
        : m_notices([] { return std::make_unique<DBusNotifier>(); }) {
        QObject::connect(&m_notices, &HeadlineNotices::availabilityChanged, [](bool available) {
            say(QStringLiteral("available %1").arg(available ? 1 : 0));
        });
        QObject::connect(&m_notices, &HeadlineNotices::headlineWanted,
                         [](const NoticePolicy::Target &target) {
                             say(QStringLiteral("open ") + target.category + u'|' + target.readKey +
                                 u'|' + target.link);
                         });
        QObject::connect(&m_notices, &HeadlineNotices::listWanted,
                         [] { say(QStringLiteral("list")); });
    }

    void run(const QString &line) {
        const QString command = line.section(u' ', 0, 0);
        const QString argument = line.section(u' ', 1);
        if (command == u"wanted") {
            m_notices.setWanted(
                [argument](const TreeNode &headline) { return headline.Text.contains(argument); });
        } else if (command == u"dnd") {
            m_notices.setDoNotDisturb(argument == u"1");
        } else if (command == u"fetch") {
            build(m_tree, argument);
            m_notices.fetched(m_tree);
            say(QStringLiteral("fetched"));
        } else if (command == u"quit") {
            QCoreApplication::quit();
        }
    }

private:
    HeadlineNotices m_notices;
    HeadlineTree m_tree;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Probe probe;
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, qsizetype(got));
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            probe.run(QString::fromUtf8(pending.left(end)));
    });
    return app.exec();
}
