#pragma once

#include <QByteArray>

// Charset names as pages and feeds declare them.
namespace CharsetNames {

// The decoder name for a declared charset name, any case, blanks around ignored; empty when no
// decoder knows the name. Every name of Shift_JIS gives its Windows superset (CP932), which
// Japanese publishers actually write: circled numbers, NEC and IBM extensions.
QByteArray decoderFor(const QByteArray &declared);

} // namespace CharsetNames
