#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// What an OPML outline says of a source beyond its name and address: the folders it stands in
// (outermost first), the site it belongs to, and the attributes this program does not use, kept
// so that a save writes back what another reader put there.
struct SourceOutline {
    QStringList folder = {};
    QString htmlUrl = {};
    QList<std::pair<QString, QString>> attributes = {}; // (name, value), in the outline's order
    bool operator==(const SourceOutline &) const = default;
};
