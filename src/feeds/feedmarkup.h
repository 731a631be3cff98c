#pragma once

#include "net/reason.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <memory>

// The text of a feed made fit for QXmlStreamReader, in one linear pass, so that the faults
// feeds commonly carry do not end the reading and no declared entity is ever expanded:
// - the XML declaration is dropped (the text is decoded already, so its encoding must not count
//   again) together with blanks before it, and so is one out of place further on (after a
//   comment, or after a "<" that a removed control character kept from it), so that what comes
//   before the root never changes how the document reads;
// - a document type declaration is dropped; one that declares entities is refused, which stops
//   entity bombs ("billion laughs") and external entities before any parsing;
// - HTML's named references (&nbsp;, &eacute;, ...) become numeric ones, "&#X41;" becomes
//   "&#x41;", a reference to a character XML forbids becomes U+FFFD, and an "&" that starts no
//   known reference stands for itself;
// - control characters that XML forbids (NUL among them) are removed: they draw as nothing,
//   and a blank in their place would split a word ("ab\x01cd" reads "abcd");
// - a "<" that can start no tag ("a < b", "<<") stands for itself, as "&lt;";
// - a byte-order mark before the root element is removed, wherever it stands.
// Comments, CDATA sections and processing instructions are copied untouched.
namespace FeedMarkup {

struct Prepared {
    QString xml;
    // Why the document is refused; empty when it may be read. `xml` holds the rest anyway, so
    // that the root element can still be told.
    Reason refusal;
};

Prepared prepare(QStringView text);

class Pass;

// The same pass over a body that is decoded only as far as it is read, a piece at a time: a
// reader that stops early (at the root element, at the item cap) never decodes or copies the
// rest, so a feed of a million items costs what its first items cost.
class Stream {
public:
    // The body is not copied; it must outlive the stream.
    Stream(const QByteArray &body, const QByteArray &charset);
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // The next piece of the prepared text (a few ten thousand characters, more when one comment
    // or section is longer); empty once the body is used up.
    QString next();
    // The same with a piece of about `characters` characters.
    QString next(qsizetype characters);
    bool atEnd() const;
    // Why the document is refused, as soon as the pass has met the reason.
    Reason refusal() const;

private:
    std::unique_ptr<Pass> m_pass;
};

} // namespace FeedMarkup
