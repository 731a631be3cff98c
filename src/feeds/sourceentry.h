#pragma once

#include "feeds/sourceoutline.h"
#include "net/reason.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One line of the sources list, as the sources file (SourcesList) holds it and the settings
// dialog edits it: the category's name (may be empty), the address, and the rest of its outline
// (its folders). The dialog reads and fetches nothing; the window hands it the list and writes
// the edited one back. An entry of an imported file may have no address (only a site's, or
// none): the import looks it up or reports it.
struct SourceEntry {
    QString name;
    QString url;
    SourceOutline outline = {};
    bool operator==(const SourceEntry &) const = default;
};

// What an address a user is about to add turns out to be.
struct CheckedSource {
    QStringList feeds;     // the feed itself, or the feeds its page declares; empty: none found
    QString title;         // the feed's title, or the page's
    Reasons failure;       // why no feed was found; empty when one was
    bool answered = false; // the server answered (a failure is then "no feed", not "no reach")
    int status = 0;        // the HTTP status of a failed answer; 0 when none came
    // The server says there is nothing at the address (404 Not Found, 410 Gone): adding it
    // would only fail at every fetch. A server error or no answer may pass; those are added.
    bool isGone() const { return status == 404 || status == 410; }
};

// How the dialog turns an OPML file into entries and back, supplied by the window. parse gives
// nullopt (and why) for a file that holds no list, and says in `error` why a list it gives was
// not read whole.
struct SourcesFormat {
    std::function<std::optional<QList<SourceEntry>>(const QByteArray &file, QString *error)> parse;
    std::function<QByteArray(const QList<SourceEntry> &entries)> write;
    // Looks at an address before it is added (a site's address leads to its feed) and calls
    // back once, later; empty: addresses are added as they are typed.
    using Checked = std::function<void(const CheckedSource &)>;
    std::function<void(const QString &url, Checked done)> check = {};
};
