#pragma once

#include <QByteArray>

// The order in which a fetched document's charset is chosen, the same for pages and feeds: the
// Content-Type header's charset, then a byte-order mark, then the document's own declaration
// (a page's <meta>, a feed's XML declaration), then the kind's fallback. Each kind brings its
// own rules for each step; the first that names a charset wins.
namespace CharsetOrder {

struct Rules {
    // A decoder name for a declared charset name; empty when none knows it.
    QByteArray (*named)(const QByteArray &declared);
    // The charset that the first bytes mark; empty when they mark none.
    QByteArray (*marked)(const QByteArray &body);
    // The charset the document declares near its start; empty when it declares none.
    QByteArray (*declared)(const QByteArray &body);
    // The charset of a document that names none; never empty.
    QByteArray (*undeclared)(const QByteArray &body);
};

// The decoder name chosen for the body: a name QStringDecoder accepts, never empty.
QByteArray charsetOf(const QByteArray &body, const QByteArray &contentTypeHeader,
                     const Rules &rules);

} // namespace CharsetOrder
