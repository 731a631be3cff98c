/*
 * Turns starting at login on and off by writing or deleting one desktop entry. setOn() builds the
 * text through entry(), which escapes the program's path in two ways: execArgument() for the Exec
 * line and stringValue() for TryExec. Nothing is cached, so isOn() reports what is on the disk at
 * that moment.
 */
#include "autostart.h"

#include "platform/atomicfile.h"
#include "platform/filelocation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace Autostart {
namespace {

bool hasControlCharacter(const QString &text) {
    // A line feed in the path would end the Exec line early and turn the rest into a line of its
    // own.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// Characters that make the desktop entry format treat an unquoted argument as several or as
// shell syntax.
bool needsQuotes(const QString &argument) {
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    for (const QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    return false;
}

} // namespace

QString entryPath() {
    return FileLocation::configHome() + QStringLiteral("/autostart/moriwa.desktop");
}

bool isOn() {
    // A link is followed, so one whose target is gone counts as off, as does a folder of that
    // name.
    return QFileInfo(entryPath()).isFile();
}

std::optional<QString> execArgument(const QString &program) {
    if (program.isEmpty() || hasControlCharacter(program))
        return std::nullopt;
    QString argument = program;
    if (needsQuotes(argument)) {
        QString quoted;
        for (const QChar c : argument) {
            // Inside double quotes these four keep a special meaning unless a backslash precedes
            // them.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        argument = u'"' + quoted + u'"';
    }
    // A field code starts with "%"; a literal one is doubled. Then the escapes of every string
    // value of the format: a backslash is written twice.
    argument.replace(u'%', QStringLiteral("%%"));
    // This must come after the quoting, because a reader undoes the string escapes first and the
    // quotes second. The path /a$b/5% becomes "/a\$b/5%", then "/a\$b/5%%", and here "/a\\$b/5%%";
    // a backslash in the path itself ends up as four.
    argument.replace(u'\\', QStringLiteral("\\\\"));
    return argument;
}

QString stringValue(const QString &text) {
    QString value = text;
    // Backslashes are doubled before \s is put in, or its own backslash would be doubled as well.
    value.replace(u'\\', QStringLiteral("\\\\"));
    if (value.startsWith(u' '))
        value.replace(0, 1, QStringLiteral("\\s"));
    return value;
}

std::optional<QByteArray> entry(const QString &program) {
    const auto exec = execArgument(program);
    if (!exec)
        return std::nullopt;
    // Both values go into a single arg() call, which does not search inserted text again; with two
    // chained calls, a path holding "%2" would have that part replaced.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Moriwa\n"
                                        "Name[ja]=モリワ\n"
                                        "Comment=Headline ticker\n"
                                        "Comment[ja]=ニュースの見出しを流すティッカー\n"
                                        "TryExec=%2\n"
                                        "Exec=%1\n"
                                        "Icon=moriwa\n"
                                        "Terminal=false\n"
                                        "Categories=Network;News;\n")
                             .arg(*exec, stringValue(program));
    return text.toUtf8();
}

bool setOn(bool on, QString *error) {
    const QString path = entryPath();
    if (!on) {
        // exists() follows links and is false for a dangling one, so the link test is needed for
        // such an entry to be removed too. An entry that is already absent counts as success.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return true;
        QFile file(path);
        if (file.remove())
            return true;
        if (error)
            *error = file.errorString();
        return false;
    }
    const auto content = entry(QCoreApplication::applicationFilePath());
    if (!content) {
        if (error)
            *error = QStringLiteral("The program's path cannot stand in a desktop entry");
        return false;
    }
    // The folder comes first because the temporary file is made inside it; whichever step fails
    // sets the error, and a failed folder skips the write.
    return FileLocation::makePrivateFolder(QFileInfo(path).path(), error) &&
           AtomicFile::write(path, *content, error);
}

} // namespace Autostart
