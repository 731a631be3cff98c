#pragma once

#include "platform/intervaltimer.h"
#include "support/form1probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

// The peak resident memory of this process so far, in KiB; -1 when the system does not say.
inline long peakRssKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Runs the event loop until the bar's first fetch has started the ticker (at most a minute);
// returns the milliseconds it took.
inline qint64 waitForTheTicker(const Form1Probe &probe) {
    QElapsedTimer loading;
    loading.start();
    while (!probe.Timer1->isRunning() && loading.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return loading.elapsed();
}
