#pragma once

#include <QString>

// How the content of a title element is read: Atom's text constructs (1.0's type="text", "html",
// "xhtml"; 0.3's MIME type and mode), and RSS titles, which are read as HTML.
namespace TextConstruct {

enum class Kind {
    Text,       // characters as they stand ("<" stays)
    Html,       // escaped HTML: markup removed, references decoded
    Markup,     // inline XHTML or XML: the text of its elements (script and style dropped)
    Base64Text, // base64 of UTF-8 text
    Base64Html, // base64 of HTML
};

// The kind an Atom element's `type` and `mode` attributes give (either may be empty).
Kind kindOf(QStringView type, QStringView mode);

// The plain text of what was collected from such an element: the characters of the element and
// of its descendants, outside script and style elements.
QString plainText(Kind kind, QStringView collected);

} // namespace TextConstruct
