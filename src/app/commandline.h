#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program's command line. Without options the bar starts; --help, --version, --paths and
// --list print and end without a display; anything unknown is refused with exit status 2. Qt's own
// options (-platform, -display, ...) pass through to the application object.
namespace CommandLine {

struct Answer {
    int status = 0;
    QString out; // for stdout
    QString err; // for stderr
};

// What the arguments (the program's name first) ask for; nullopt means: start the bar.
// Needs an application object only when it answers. portalUrl is the page --list fetches when
// no URL is given and no sources file lists any.
std::optional<Answer> answerFor(const QStringList &arguments, const QString &portalUrl = {});

// Prints the answer for the process's arguments and gives its exit status; nullopt when the
// bar is to start.
std::optional<int> run(int argc, char *argv[], const QString &portalUrl);

} // namespace CommandLine
