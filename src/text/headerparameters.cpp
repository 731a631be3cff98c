/*
 * Finds a parameter by plain search for the key, taking a match only when "=" follows it, with or
 * without blanks between.
 */
#include "headerparameters.h"

namespace HeaderParameters {

qsizetype skipSpaces(const QByteArray &text, qsizetype pos) {
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    return pos;
}

QByteArray value(const QByteArray &text, const QByteArray &key) {
    for (qsizetype pos = text.indexOf(key); pos >= 0; pos = text.indexOf(key, pos)) {
        pos = skipSpaces(text, pos + key.size());
        // pos already stands past this match, so with a non-empty key the next search moves on.
        if (pos >= text.size() || text[pos] != '=')
            continue;
        pos = skipSpaces(text, pos + 1);
        if (pos >= text.size())
            return {};
        const char quote = text[pos];
        if (quote == '"' || quote == '\'') {
            // An opening quote without its partner gives an empty value, not the rest of the text.
            const qsizetype end = text.indexOf(quote, pos + 1);
            return end < 0 ? QByteArray() : text.sliced(pos + 1, end - pos - 1);
        }
        qsizetype end = pos;
        while (end < text.size() && !isSpace(text[end]) && text[end] != ';' && text[end] != '?')
            ++end;
        return text.sliced(pos, end - pos);
    }
    return {};
}

} // namespace HeaderParameters
