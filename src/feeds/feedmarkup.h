#pragma once

#include <QString>

// The text of a feed made fit for QXmlStreamReader, in one linear pass, so that the faults
// feeds commonly carry do not end the reading and no declared entity is ever expanded:
// - the XML declaration is dropped (the text is decoded already, so its encoding must not count
//   again) together with blanks before it;
// - a document type declaration is dropped; one that declares entities is refused, which stops
//   entity bombs ("billion laughs") and external entities before any parsing;
// - HTML's named references (&nbsp;, &eacute;, ...) become numeric ones, "&#X41;" becomes
//   "&#x41;", a reference to a character XML forbids becomes U+FFFD, and an "&" that starts no
//   known reference stands for itself;
// - control characters that XML forbids become blanks.
// Comments, CDATA sections and processing instructions are copied untouched.
namespace FeedMarkup {

struct Prepared {
    QString xml;
    // Why the document is refused; empty when it may be read. `xml` holds the rest anyway, so
    // that the root element can still be told.
    QString refusal;
};

Prepared prepare(QStringView text);

} // namespace FeedMarkup
