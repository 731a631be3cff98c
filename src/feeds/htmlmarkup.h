#pragma once

#include <QStringView>

// Whether a title that may be HTML is: RSS means its titles as plain text, yet many publishers
// put HTML there (escaped once more, or in CDATA), and a reader has to tell which it got. Words
// that only look like tags ("<T>", "<hazard_pointer>", a component's "<Link>") are text.
namespace HtmlMarkup {

// True when the text holds markup a browser would render: a comment; the end tag of an HTML
// element ("</b>"); a start tag of one with attributes ("<a href=...>"); a line break or rule
// ("<br>", "<hr/>"); a script or style element; or a character reference that decodes
// ("&amp;", "&#39;", "&lt;b&gt;"). A bare start tag of an element name alone ("<b>", "<Link>")
// is not enough: type parameters and components are written that way.
bool holdsMarkup(QStringView text);

} // namespace HtmlMarkup
