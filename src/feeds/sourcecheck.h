#pragma once

#include "feeds/sourceentry.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class PageLoader;
struct FetchResult;

// Looks at an address once, through the page loader, the way a fetch of the sources would: a
// feed is itself, a web page names the feeds it declares.
class SourceCheck : public QObject {
    Q_OBJECT
public:
    using Done = SourcesFormat::Checked;

    explicit SourceCheck(PageLoader &loader, QObject *parent = nullptr);

    // `done` is called once, later, on this thread.
    void check(const QString &url, Done done);

private:
    void take(const FetchResult &result);

    PageLoader &m_loader;
    QHash<quint64, std::pair<QString, Done>> m_pending; // by fetch id
};
