#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

// A broken rule ends the run as a crash, so libFuzzer keeps the input.
inline void fuzzCheck(bool holds, const QString &rule) {
    if (holds)
        return;
    std::fprintf(stderr, "broken invariant: %s\n", qPrintable(rule));
    std::abort();
}
