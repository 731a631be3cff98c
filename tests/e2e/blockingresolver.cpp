// Loaded into the program with LD_PRELOAD: a host-name lookup that hangs as one does on a
// network whose resolver does not answer, then fails. No lookup leaves the machine.
#include <netdb.h>
#include <unistd.h>

namespace {

constexpr unsigned HangSeconds = 120;

} // namespace

extern "C" int getaddrinfo(const char *, const char *, const addrinfo *, addrinfo **result) {
    for (unsigned left = HangSeconds; left > 0;)
        left = ::sleep(left);
    *result = nullptr;
    return EAI_AGAIN;
}
