/*
 * Flushes stdio by hand, because _exit skips that and atexit handlers.
 */
#include "processexit.h"

#include <cstdio>
#include <unistd.h>

namespace ProcessExit {

void now(int status) {
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace ProcessExit
