#include "processtuning.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ProcessTuning {

void apply() {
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

void releaseFreeMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace ProcessTuning
