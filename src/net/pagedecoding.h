#pragma once

#include <QByteArray>
#include <QString>

// Turning a fetched page into text: the charset comes from the Content-Type header, then a
// byte-order mark, then a <meta> declaration near the start of the document; Shift_JIS (read
// as its Windows superset CP932) when none is given or the name is unknown.
namespace PageDecoding {

QString decode(const QByteArray &body, const QByteArray &contentTypeHeader);
// The inner HTML of <body ...> ... </body>; the whole text when the page has no body tag.
QString bodyOf(const QString &html);

// The decoder name chosen for a page: a name QStringDecoder accepts, never empty.
QByteArray charsetOf(const QByteArray &body, const QByteArray &contentTypeHeader);

} // namespace PageDecoding
