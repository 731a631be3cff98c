#pragma once

#include "feeds/sourceentry.h"
#include "feeds/sourcereading.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class PageLoader;
struct FetchResult;

// Looks at an address once, through the page loader, the way a fetch of the sources would: a
// feed is itself, a web page names the feeds it declares; a page that declares only JSON links
// names the first of them that answers a JSON Feed.
class SourceCheck : public QObject {
    Q_OBJECT
public:
    using Done = SourcesFormat::Checked;

    explicit SourceCheck(PageLoader &loader, QObject *parent = nullptr);

    // `done` is called once, later, on this thread.
    void check(const QString &url, Done done);

private:
    struct Pending {
        QString url;
        Done done;
        SourceOutcome page = {}; // the page whose JSON link is being looked at
    };

    void take(const FetchResult &result);
    void followJsonLink(Pending pending);
    static CheckedSource checkedOf(const QString &url, const Reason &error,
                                   const SourceOutcome &outcome);

    PageLoader &m_loader;
    QHash<quint64, Pending> m_pending; // by fetch id
};
