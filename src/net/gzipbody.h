#pragma once

#include "net/reason.h"

#include <QByteArray>
#include <QString>

// The body of a page sent with Content-Encoding gzip, unpacked. Only a whole stream counts: a
// body cut short, a damaged one or one that unpacks to more than the size limit is an error,
// never a shorter page.
namespace GzipBody {

struct Unpacked {
    QByteArray bytes;
    Reason error; // empty when bytes hold the whole page
};

Unpacked unpack(const QByteArray &compressed, qint64 sizeLimit);

} // namespace GzipBody
