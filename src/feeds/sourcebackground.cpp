#include "sourcebackground.h"

SourceBackground::SourceBackground(int threads, QObject *parent)
    : QObject(parent) {
    m_pool.setMaxThreadCount(threads);
    // A thread that waits for the next answer costs nothing; starting one per answer would.
    m_pool.setExpiryTimeout(30'000);
}

SourceBackground::~SourceBackground() {
    // The readings hold copies of what they read and post to this object alone: once they have
    // ended, the events they posted go with it.
    m_pool.waitForDone();
}

void SourceBackground::read(quint64 ticket, const FeedSource &source, const FetchResult &result) {
    ++m_busy;
    m_pool.start([this, ticket, source, result] {
        SourceOutcome outcome = SourceReading::read(source, result);
        QMetaObject::invokeMethod(
            this,
            [this, ticket, outcome = std::move(outcome)] {
                --m_busy;
                Q_EMIT done(ticket, outcome);
            },
            Qt::QueuedConnection);
    });
}
