#pragma once

#include "dialogs/importreport.h"
#include "feeds/sourceentry.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <functional>

// Takes the entries of an imported OPML file into the sources list: feeds at once, in the file's
// order; an outline that gives only a site's address is looked up as an address typed in the tab
// is (its declared feed), MaxLookups at a time and all within DeadlineMs, so that the dialog
// never waits on a site; then one report of everything, added or not.
class SourcesImport : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxLookups = 4;
    static constexpr int DeadlineMs = 60 * 1000;

    // The list the entries go into, as the sources pane holds it.
    struct List {
        std::function<bool(const QString &url)> isListed;
        std::function<bool()> isFull;
        // `title`: the feed's title where a site's page led to it, else empty.
        std::function<void(const SourceEntry &entry, const QString &title)> append;
        std::function<void(int lookupsLeft)> progressed = {};
        std::function<void(const ImportReport &report)> finished = {};
    };

    // `check` empty: a site's address is added as it stands, as the tab adds a typed one.
    SourcesImport(List list, std::function<void(const QString &, SourcesFormat::Checked)> check,
                  QObject *parent = nullptr);

    void setDeadline(int ms) { m_deadlineMs = ms; } // DeadlineMs unless set
    // `shortfall`: why the file was not read whole (empty when it was). `finished` is called
    // once, at once when there is nothing to look up, else later.
    void start(const QList<SourceEntry> &entries, const QString &shortfall);

private:
    void take(const SourceEntry &entry);
    void takeFeed(const SourceEntry &entry, const QString &url, const QString &title,
                  bool throughSite);
    void lookUpNext();
    void found(int id, const CheckedSource &checked);
    void deadlinePassed();
    void finishWhenDone();
    int lookupsLeft() const { return static_cast<int>(m_queue.size() + m_running.size()); }

    List m_list;
    std::function<void(const QString &, SourcesFormat::Checked)> m_check;
    ImportReport m_report;
    QList<SourceEntry> m_queue;       // sites still to look up, in the file's order
    QMap<int, SourceEntry> m_running; // by lookup, in the order asked
    int m_nextId = 0;
    bool m_finished = false;
    int m_deadlineMs = DeadlineMs;
    QTimer m_deadline;
};

// An address the program can fetch: http or https, with a host.
bool isWebAddress(const QString &text);
