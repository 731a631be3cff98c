#include "terminationsignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Handled{SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the notifier; -1 while no instance is installed.
int g_writeEnd = -1;
int g_readEnd = -1;
std::array<struct sigaction, Handled.size()> g_previous{};

void onSignal(int signal) {
    // Only async-signal-safe calls here: write() of one byte, errno kept for the code it
    // interrupted. A full pipe drops the byte, which is harmless: one is enough to leave.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &number, 1);
    errno = savedErrno;
}

bool installHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Handled.size(); ++i) {
        if (::sigaction(Handled[i], &action, &g_previous[i]) != 0) {
            for (std::size_t j = 0; j < i; ++j)
                ::sigaction(Handled[j], &g_previous[j], nullptr);
            return false;
        }
    }
    return true;
}

void closeEnds() {
    ::close(g_writeEnd);
    ::close(g_readEnd);
    g_writeEnd = g_readEnd = -1;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent) {
    if (g_writeEnd >= 0)
        return; // another instance holds the handlers
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    g_writeEnd = ends[0];
    g_readEnd = ends[1];
    if (!installHandlers()) {
        closeEnds();
        return;
    }
    m_notifier = new QSocketNotifier(qintptr(g_readEnd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < Handled.size(); ++i)
        ::sigaction(Handled[i], &g_previous[i], nullptr);
    delete m_notifier;
    closeEnds();
}

void TerminationSignals::readPending() {
    unsigned char number = 0;
    while (::read(g_readEnd, &number, 1) == 1)
        Q_EMIT terminationRequested(int(number));
}
