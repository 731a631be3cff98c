#pragma once

#include <QStringView>

// HTML's named character references, which feeds use inside XML although XML knows only five.
namespace HtmlEntities {

// The code point of `name` ("nbsp", "eacute": without "&" and ";"); 0 when HTML has no such name.
char32_t codePoint(QStringView name);

} // namespace HtmlEntities
