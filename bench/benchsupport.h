#pragma once

#include "peakrss.h"
#include "platform/intervaltimer.h"
#include "support/form1probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

// Runs the event loop until the bar's first fetch has started the ticker (at most a minute);
// returns the milliseconds it took.
inline qint64 waitForTheTicker(const Form1Probe &probe) {
    QElapsedTimer loading;
    loading.start();
    while (!probe.Timer1->isRunning() && loading.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return loading.elapsed();
}
