#pragma once

#include <QByteArray>

// Parameters in a header or declaration such as `text/html; charset="EUC-JP"` or
// `<?xml version="1.0" encoding='Shift_JIS'?>`.
namespace HeaderParameters {

// The value after `key` "=" in `text` (already lower-cased), quoted or not; an unquoted value
// ends at a blank, ";" or "?". Empty when there is none.
QByteArray value(const QByteArray &text, const QByteArray &key);

// The blanks of headers and markup (space, tab, CR, LF, form feed), and the position after a
// run of them from `pos`.
inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
qsizetype skipSpaces(const QByteArray &text, qsizetype pos);

} // namespace HeaderParameters
