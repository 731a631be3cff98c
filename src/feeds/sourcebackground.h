#pragma once

#include "feeds/sourcereading.h"
#include "net/pageloader.h"

#include <QObject>
#include <QThreadPool>

// Reads answered sources (SourceReading::read) on threads of its own, so that a feed of a few
// hundred items, which takes milliseconds, never holds the window's event loop. Each outcome
// comes back on this object's thread, from the event loop, in the order the readings end.
class SourceBackground : public QObject {
    Q_OBJECT
public:
    explicit SourceBackground(int threads, QObject *parent = nullptr);
    // Waits for the readings under way; their outcomes are not reported.
    ~SourceBackground() override;

    void read(quint64 ticket, const FeedSource &source, const FetchResult &result);
    // Readings started and not reported yet.
    int busy() const { return m_busy; }

Q_SIGNALS:
    void done(quint64 ticket, const SourceOutcome &outcome);

private:
    QThreadPool m_pool;
    int m_busy = 0;
};
