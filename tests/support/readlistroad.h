#pragma once

#include "headlines/readliststore.h"
#include "headlines/readmarkservice.h"

// The read marks' road with the read lists as its one keeper, as the session wires it for a
// tree of `count` headlines.
struct ReadListRoad {
    explicit ReadListRoad(qint16 count)
        : newsCount(count) {
        marks.join(store);
    }
    ReadListRoad(const ReadListRoad &) = delete;
    ReadListRoad &operator=(const ReadListRoad &) = delete;

    qint16 newsCount;
    ReadListStore store{[this] { return newsCount; }};
    ReadMarkService marks;
};
