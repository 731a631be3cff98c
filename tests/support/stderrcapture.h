#pragma once

#include <QString>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <unistd.h>

// What a piece of code writes to stderr: the descriptor points at a temporary file while it
// runs, and is put back afterwards.
namespace StderrCapture {

inline QString during(const std::function<void()> &run) {
    QTemporaryFile file;
    if (!file.open())
        return QStringLiteral("<no capture>");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return QString::fromLocal8Bit(file.readAll());
}

} // namespace StderrCapture
