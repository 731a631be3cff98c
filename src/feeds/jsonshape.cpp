/*
 * Walks the bytes once, tracking the nesting depth and, at depth 1, whether the next string is a
 * key or the value of "version". run() finds the opening brace, then step() takes a byte or a
 * whole string at a time until the top-level object closes or the bytes run out. Brackets are
 * counted, not matched in kind, so a closed shape is no proof of valid JSON.
 */
#include "jsonshape.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace JsonShape {
namespace {

constexpr QByteArrayView ByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text of a string token (its quotes included), escapes decoded by Qt's reader; empty when
// it does not decode.
QString decoded(QByteArrayView token) {
    const QByteArray array = '[' + token.toByteArray() + ']';
    return QJsonDocument::fromJson(array).array().at(0).toString();
}

bool isVersionKey(QByteArrayView token) {
    if (!token.contains('\\'))
        return token == "\"version\"";
    return decoded(token) == u"version";
}

class Scan {
public:
    explicit Scan(QByteArrayView json)
        : m_json(json) {}

    Shape run() {
        qsizetype i = start();
        if (i < 0)
            return m_shape;
        m_shape.object = true;
        while (i < m_json.size() && !m_shape.closed)
            i = step(i);
        return m_shape;
    }

private:
    qsizetype start() const {
        qsizetype i = m_json.startsWith(ByteOrderMark) ? ByteOrderMark.size() : 0;
        while (i < m_json.size() && isBlank(m_json[i]))
            ++i;
        return i < m_json.size() && m_json[i] == '{' ? i : -1;
    }

    // Reads the token at json[i]; the position after it.
    qsizetype step(qsizetype i) {
        const char c = m_json[i];
        if (c == '"')
            return string(i);
        if (c == '{' || c == '[')
            open(c);
        else if (c == '}' || c == ']')
            close();
        else if (c == ',' && m_depth == 1)
            m_expectKey = true;
        else if (m_depth == 1 && !isBlank(c) && c != ':')
            m_versionNext = false; // a number or a literal
        return i + 1;
    }

    void open(char c) {
        if (m_depth == 1)
            m_versionNext = false;
        ++m_depth;
        m_shape.depth = qMax(m_shape.depth, m_depth);
        if (m_depth == 1)
            m_expectKey = c == '{';
    }

    void close() {
        // Stays at zero or above: the first byte stepped on is the opening brace, and run() stops
        // once the depth is back at 0.
        --m_depth;
        if (m_depth == 0)
            m_shape.closed = true;
    }

    qsizetype string(qsizetype from) {
        qsizetype i = from + 1;
        // A backslash takes the next character with it, so \" does not end the string; in a cut
        // one this may land past the end, hence >= below.
        while (i < m_json.size() && m_json[i] != '"')
            i += m_json[i] == '\\' ? 2 : 1;
        if (i >= m_json.size())
            return m_json.size(); // cut inside a string
        if (m_depth == 1)
            topLevelString(m_json.sliced(from, i + 1 - from));
        return i + 1;
    }

    // In {"a":"version","version":"x"} the first "version" is a value and is passed over; the
    // comma makes the second a key, so x is taken.
    void topLevelString(QByteArrayView token) {
        if (m_expectKey) {
            m_expectKey = false;
            m_versionNext = isVersionKey(token);
        } else if (m_versionNext) {
            m_versionNext = false;
            // Of repeated members, the first with a non-empty text wins.
            if (m_shape.version.isEmpty())
                m_shape.version = decoded(token);
        }
    }

    QByteArrayView m_json;
    Shape m_shape;
    qsizetype m_depth = 0;
    bool m_expectKey = false;
    bool m_versionNext = false;
};

} // namespace

Shape of(QByteArrayView json) {
    return Scan(json).run();
}

} // namespace JsonShape
