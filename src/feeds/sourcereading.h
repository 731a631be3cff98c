#pragma once

#include "feeds/opmlsources.h"
#include "headlines/pagecut.h"
#include "net/reason.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct FetchResult;

// What one source gave at one fetch.
struct SourceOutcome {
    FeedSource source;
    // A feed fills one category; a portal page gives its own.
    QList<CutCategory> categories;
    Reasons failure; // why the source gave nothing; empty when it answered
    bool isFeed = false;
    QString feedTitle; // the feed's own title, which names the category when the source does not
    // A web page that is no feed but declares feeds: those feeds, the first of which is to be
    // fetched in its place, and the page's title.
    QStringList declaredFeeds = {};
    QString pageTitle = {};
    QString usedFeed = {}; // the declared feed the categories came from; empty: the source itself
    // Titles of its headlines that are read elsewhere (on an account's server): shown read.
    QSet<QString> readElsewhere = {};
    // Titles of its headlines whose read state their server keeps (an account's articles): the
    // read lists neither grey them nor list them, so that the server's "unread" shows.
    QSet<QString> keptElsewhere = {};
    // What of an answered source is not shown, and why; empty when all of it is.
    Reasons shortfall = {};
    // The declared feeds are the page's application/json links (it declares no other feed):
    // each is its feed only if it answers a JSON Feed, and is passed over otherwise.
    bool declaredJson = false;
    bool failed() const { return !failure.isEmpty(); }
    // A page whose declared feed is still to be fetched in its place: the first, or the next of
    // its JSON links when the last one answered no JSON Feed.
    bool awaitsDeclared() const {
        return !failed() && usedFeed.isEmpty() && !declaredFeeds.isEmpty();
    }
};

namespace SourceReading {

// The address a portal page's links are rebuilt on: the source's scheme, host and port.
QString portalBase(const QString &sourceUrl);

// Why a source's address is not fetched at all (not http or https, too long); empty when it is.
Reason refusalOf(const FeedSource &source);

// The categories of an answered source: a feed (told by its content, never by its address) is
// one category of its items, named by categoryName(); a page with headlines in the portal's
// format gives its categories; else a page that declares feeds names them in declaredFeeds; else
// a page with the portal's categories (and no headlines) gives those; anything else is a failure
// (not a feed). A feed that cannot be read at all is a failure; one that breaks off keeps the
// items read before the fault.
SourceOutcome read(const FeedSource &source, const FetchResult &result);

// The outcome of a declared feed fetched in place of the page `page` answered with. A JSON link
// that gives no JSON Feed leaves the page awaiting its next one, if any (awaitsDeclared()).
SourceOutcome readDeclared(const SourceOutcome &page, const FetchResult &result);

// What a second entry of the same address gets from the first one's answer: the same headlines
// under its own name, or nothing more when that is the first one's name too.
SourceOutcome sameAnswer(const SourceOutcome &first, const FeedSource &again);

} // namespace SourceReading
