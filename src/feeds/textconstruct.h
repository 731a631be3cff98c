#pragma once

#include <QString>
#include <optional>

// How the content of a title element is read: Atom's text constructs (1.0's type="text", "html",
// "xhtml"; 0.3's MIME type and mode), and RSS titles, which are HTML only where they hold markup.
namespace TextConstruct {

enum class Kind {
    Text,       // characters as they stand ("<" stays)
    Html,       // escaped HTML: markup removed, references decoded
    MaybeHtml,  // HTML where it holds markup a browser would render (HtmlMarkup), else Text
    Markup,     // inline XHTML or XML: the text of its elements (script and style dropped)
    Base64Text, // base64 of UTF-8 text
    Base64Html, // base64 of HTML
};

enum class Version { Atom03, Atom10 };

// The kind an Atom text construct's `type` and `mode` attributes give (either may be empty).
// Atom 1.0 knows "text", "html" and "xhtml" only, and any other type is read as text; Atom 0.3
// gives a MIME type and a mode, and only mode="base64" is base64.
Kind kindOf(QStringView type, QStringView mode, Version version = Version::Atom10);

// The kind of an Atom <content> element, which may also carry other media: those (base64 in
// Atom 1.0, a MIME type that is neither text nor XML) have no text to show, and give none.
std::optional<Kind> contentKindOf(QStringView type, QStringView mode, Version version);

// The plain text of what was collected from such an element: the characters of the element and
// of its descendants, outside script and style elements.
QString plainText(Kind kind, QStringView collected);

} // namespace TextConstruct
