#pragma once

#include <QByteArray>
#include <QString>

// Turning a fetched feed into text. The charset comes, in CharsetOrder's order, from the
// Content-Type header, then a byte-order mark, then the XML declaration; UTF-8 (XML's default)
// when none is given or the name is unknown.
namespace FeedCharset {

// The decoder name chosen for a feed: a name QStringDecoder accepts, never empty.
QByteArray charsetOf(const QByteArray &body, const QByteArray &contentTypeHeader);
// Whether the body looks like UTF-16 (a zero byte beside its first character) that neither a
// byte-order mark, an XML declaration nor the header names: XML requires the mark, and read as
// UTF-8 such a body would only seem to be a document once its zero bytes are dropped.
bool isUnmarkedUtf16(const QByteArray &body, const QByteArray &contentTypeHeader);
// The body as text, decoded by charsetOf; a byte-order mark is not part of the text.
QString decode(const QByteArray &body, const QByteArray &contentTypeHeader);

} // namespace FeedCharset
