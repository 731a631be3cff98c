#pragma once

#include "ticker/ticker.h"

// The tests' view of the ticker's state: read and set as a tick leaves it, to start a test from
// a given headline and place.
class TickerProbe {
public:
    explicit TickerProbe(Ticker &ticker)
        : NewsNo(ticker.NewsNo)
        , NewsCount(ticker.NewsCount)
        , ScrollOffset(ticker.ScrollOffset)
        , LastFetch(ticker.LastFetch) {}

    qint16 &NewsNo;
    qint16 &NewsCount;
    qint32 &ScrollOffset;
    QDateTime &LastFetch;
};
