#pragma once

#include <QByteArrayView>
#include <QString>

// The outline of a JSON document, found without reading its values: enough to tell what the
// document says it is, whether it ends, and how deep it goes, even when it is cut. Its values are
// read by Qt's JSON reader.
namespace JsonShape {

struct Shape {
    bool object = false; // after blanks and a byte-order mark, the document opens with "{"
    QString version;     // the top-level "version" member's value when it is a string
    bool closed = false; // the top-level object ends
    qsizetype depth = 0; // the deepest nesting of objects and arrays, counting the top level
};

// One pass over the bytes; everything after the top-level object is not looked at.
Shape of(QByteArrayView json);

} // namespace JsonShape
