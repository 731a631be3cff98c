#pragma once

#include <QByteArray>
#include <QString>

// Turning a fetched feed into text. The charset comes from the Content-Type header, then a
// byte-order mark, then the XML declaration; UTF-8 (XML's default) when none is given or the name
// is unknown.
namespace FeedCharset {

// The decoder name chosen for a feed: a name QStringDecoder accepts, never empty.
QByteArray charsetOf(const QByteArray &body, const QByteArray &contentTypeHeader);
// The body as text, decoded by charsetOf; a byte-order mark is not part of the text.
QString decode(const QByteArray &body, const QByteArray &contentTypeHeader);

} // namespace FeedCharset
