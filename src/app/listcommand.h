#pragma once

#include <QString>
#include <QStringList>

// `moriwa --list [URL...]`: fetches each address given (with none, the configured sources and
// accounts, or the portal page when there are neither) and prints one line per headline,
// category TAB title TAB address, in the tree's order: the headlines the bar shows, those the
// rules hide left out. `--list --all` prints every headline, with a fourth field naming what a
// rule does with it ("hide", "highlight", "notify") where one finds it. Needs a
// QCoreApplication and no display; writes no file.
namespace ListCommand {

struct Printed {
    int status = 0; // 0 when every source answered, 1 when any failed
    QString out;
    // one "moriwa: URL: reason" line per failed source, and per account whose marks wait
    QString err;
};

Printed run(const QStringList &urls, const QString &portalUrl, bool all = false);

// The categories of the configured sources (or the portal page), fetched as the listing fetches
// them.
QStringList categoryNames(const QString &portalUrl);

// A field made fit for one column of a line: tabs and line breaks become blanks.
QString field(const QString &text);

} // namespace ListCommand
