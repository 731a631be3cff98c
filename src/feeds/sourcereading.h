#pragma once

#include "feeds/opmlsources.h"
#include "headlines/pagecut.h"

#include <QList>
#include <QSet>
#include <QString>

struct FetchResult;

// What one source gave at one fetch.
struct SourceOutcome {
    FeedSource source;
    // A feed fills one category; a portal page gives its own.
    QList<CutCategory> categories;
    QString failure; // why the source gave nothing; empty when it answered
    bool isFeed = false;
    QString feedTitle; // the feed's own title, which names the category when the source does not
    // Titles of its headlines that are read elsewhere (on an account's server): shown read.
    QSet<QString> readElsewhere = {};
    bool failed() const { return !failure.isEmpty(); }
};

namespace SourceReading {

// The address a portal page's links are rebuilt on: the source's scheme, host and port.
QString portalBase(const QString &sourceUrl);

// The categories of an answered source: a feed (told by its content, never by its address) is
// one category of its items, named by categoryName(); anything else is read as a portal front
// page. A feed that cannot be read at all is a failure; one that breaks off keeps the items read
// before the fault.
SourceOutcome read(const FeedSource &source, const FetchResult &result);

} // namespace SourceReading
