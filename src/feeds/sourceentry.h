#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// One line of the sources list, as the sources file (SourcesList) holds it and the settings
// dialog edits it: the category's name (may be empty) and the address. The dialog reads and
// fetches nothing; the window hands it the list and writes the edited one back.
struct SourceEntry {
    QString name;
    QString url;
    bool operator==(const SourceEntry &) const = default;
};

// How the dialog turns an OPML file into entries and back, supplied by the window. parse gives
// nullopt (and why) for a file that holds no list.
struct SourcesFormat {
    std::function<std::optional<QList<SourceEntry>>(const QByteArray &file, QString *error)> parse;
    std::function<QByteArray(const QList<SourceEntry> &entries)> write;
};
