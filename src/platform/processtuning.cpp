#include "processtuning.h"

#include "platform/filelocation.h"
#include "platform/programfolder.h"

#include <QByteArray>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtGlobal>

#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ProcessTuning {
namespace {

// GTK's dialogs, which Qt's GTK platform theme shows for colours and fonts, run only on GLib's
// event loop.
bool mayUseGtkDialogs() {
    if (qEnvironmentVariable("QT_QPA_PLATFORMTHEME").contains(u"gtk", Qt::CaseInsensitive))
        return true;
    const QString themes =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes");
    return QFileInfo::exists(themes + QStringLiteral("/libqgtk3.so"));
}

// The desktop's secret store, which holds the passwords of accounts, answers through libsecret
// only on GLib's event loop. Asked before the application object exists, so the program's folder
// is found from the executable's path as the kernel gives it.
bool hasAccounts() {
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (executable.isEmpty())
        return false;
    const QString folder = QFileInfo(executable).path();
    const QFileInfo info(folder);
    const FileLocation::Folder chosen =
        FileLocation::choose(folder, info.isDir() && info.isWritable(), FileLocation::configHome());
    return QFileInfo::exists(chosen.path + u'/' + ProgramFolder::AccountsFileName);
}

} // namespace

void apply() {
    // Qt's own event loop wakes for a timer at a fraction of the cost of GLib's, and the ticker
    // wakes up to a hundred times a second.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB") && !mayUseGtkDialogs() && !hasAccounts())
        qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
    // The bar repaints a strip a hundred times a second; shared-memory images make the X
    // connection wait for a completion event on every frame, which costs far more than copying
    // the strip over the socket.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
#ifdef __GLIBC__
    // The helper threads (X events, network, D-Bus) allocate little; one heap for all of them
    // keeps the resident size of a program that runs all day small.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void keepRunningAtFileSizeLimit() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void releaseFreeMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace ProcessTuning
