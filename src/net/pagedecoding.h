#pragma once

#include "net/reason.h"

#include <QByteArray>
#include <QString>

// Turning a fetched page into text: the charset comes, in CharsetOrder's order, from the
// Content-Type header, then a byte-order mark, then a <meta> declaration near the start of the
// document; Shift_JIS (read as its Windows superset CP932) when none is given or the name is
// unknown.
namespace PageDecoding {

QString decode(const QByteArray &body, const QByteArray &contentTypeHeader);
// The inner HTML of <body ...> ... </body>; the whole text when the page has no body tag.
QString bodyOf(const QString &html);

// Why a decoded page cannot be whole, or no reason when it may be: an empty page, or one
// without its closing </html>. Qt's HTTP reader takes a malformed chunk of a chunked answer for
// the end of the body and reports no error, so a page cut short would otherwise replace a whole
// one without a word.
Reason incompleteness(const QString &html);

// The decoder name chosen for a page: a name QStringDecoder accepts, never empty.
QByteArray charsetOf(const QByteArray &body, const QByteArray &contentTypeHeader);

} // namespace PageDecoding
