#pragma once

#include <QString>
#include <QStringView>

// Character references of HTML and XML text: "&amp;", "&#12354;", "&#x3042;" (also "&#X3042;")
// and HTML's named references ("&nbsp;", "&eacute;"). Text that only looks like a reference
// ("&", "&unknown;", a number beyond Unicode) stays as it stands; a reference to no character
// (a surrogate, zero) becomes U+FFFD.
namespace CharacterReferences {

QString decoded(QStringView text);

} // namespace CharacterReferences
