/*
 * Sorts imported entries into those the list can take at once and those whose site must first be
 * asked for a feed, then reports once on them all. Sites wait in a queue and move to a map of
 * running lookups; each answer ends one lookup and starts the next. Answers and the deadline both
 * end in finishWhenDone, which reports progress while either container holds an entry and closes
 * the import when both are empty.
 */
#include "sourcesimport.h"

#include "feeds/sourcefailures.h"

#include <QPointer>
#include <QUrl>

bool isWebAddress(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
}

SourcesImport::SourcesImport(List list,
                             std::function<void(const QString &, SourcesFormat::Checked)> check,
                             QObject *parent)
    : QObject(parent)
    , m_list(std::move(list))
    , m_check(std::move(check)) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &SourcesImport::deadlinePassed);
}

void SourcesImport::start(const QList<SourceEntry> &entries, const QString &shortfall) {
    m_report.setShortfall(shortfall);
    for (const SourceEntry &entry : entries)
        take(entry);
    // Started before the first lookup, so that a check answering at once can finish the import and
    // stop the timer.
    if (!m_queue.isEmpty())
        m_deadline.start(m_deadlineMs);
    for (int i = 0; i < MaxLookups; ++i)
        lookUpNext();
    finishWhenDone();
}

// A feed's address is added as it stands; a site's is looked up, unless there is no one to ask.
void SourcesImport::take(const SourceEntry &entry) {
    using Cause = ImportReport::Cause;
    const QString &site = entry.outline.htmlUrl;
    if (!entry.url.isEmpty())
        takeFeed(entry, entry.url, {}, false);
    else if (site.isEmpty())
        m_report.skipped(entry, Cause::NoAddress);
    else if (!isWebAddress(site))
        m_report.skipped(entry, Cause::NotWeb);
    else if (m_check)
        m_queue.append(entry);
    else
        takeFeed(entry, site, {}, false);
}

void SourcesImport::takeFeed(const SourceEntry &entry, const QString &url, const QString &title,
                             bool throughSite) {
    using Cause = ImportReport::Cause;
    // Carries the address actually tried, which for a looked-up site is the feed found, not the
    // site's own.
    SourceEntry taken{entry.name, url, entry.outline};
    if (!isWebAddress(url))
        m_report.skipped(entry, Cause::NotWeb);
    else if (m_list.isListed(url))
        m_report.skipped(taken, Cause::Listed);
    else if (m_list.isFull())
        m_report.skipped(taken, Cause::ListFull);
    else {
        m_list.append(taken, title);
        m_report.added(throughSite);
    }
}

void SourcesImport::lookUpNext() {
    if (m_queue.isEmpty() || m_finished)
        return;
    const int id = m_nextId++;
    const SourceEntry entry = m_queue.takeFirst();
    // Recorded before the check is called: found() drops an id it can't find here, even when the
    // answer comes at once.
    m_running.insert(id, entry);
    QPointer<SourcesImport> self(this);
    m_check(entry.outline.htmlUrl, [self, id](const CheckedSource &checked) {
        if (self)
            self->found(id, checked);
    });
}

// What the site turned out to be: the first feed it declares is added.
void SourcesImport::found(int id, const CheckedSource &checked) {
    using Cause = ImportReport::Cause;
    const auto running = m_running.constFind(id);
    if (m_finished || running == m_running.cend())
        return;
    // A copy, since erasing the map's node would leave a reference dangling.
    const SourceEntry entry = *running;
    m_running.erase(running);
    if (!checked.feeds.isEmpty())
        takeFeed(entry, checked.feeds.first(), checked.title, true);
    else if (checked.answered)
        m_report.skipped(entry, Cause::NotAFeed, SourceFailures::tip(checked.failure));
    else
        m_report.skipped(entry, Cause::NotReachable, SourceFailures::tip(checked.failure));
    // One answer starts at most one lookup, so no more than MaxLookups run: of 10 sites, 4 run and
    // 6 wait, then 4 and 5.
    lookUpNext();
    finishWhenDone();
}

// The sites that have not answered by now are reported as not reached; a late answer is let go.
void SourcesImport::deadlinePassed() {
    const QString late = QStringLiteral("時間内に答えがありませんでした");
    for (const SourceEntry &entry : m_running)
        m_report.skipped(entry, ImportReport::Cause::NotReachable, late);
    for (const SourceEntry &entry : m_queue)
        m_report.skipped(entry, ImportReport::Cause::NotReachable, late);
    // With its id gone from the map, a late answer finds nothing and returns early.
    m_running.clear();
    m_queue.clear();
    finishWhenDone();
}

void SourcesImport::finishWhenDone() {
    if (m_finished)
        return;
    if (lookupsLeft() > 0) {
        if (m_list.progressed)
            m_list.progressed(lookupsLeft());
        return;
    }
    // Set before the callback, so that finished is called only once.
    m_finished = true;
    m_deadline.stop();
    if (m_list.finished)
        m_list.finished(m_report);
}
