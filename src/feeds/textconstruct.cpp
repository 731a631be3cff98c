/*
 * Sorts a feed element's type and mode attributes into a Kind, then turns the characters collected
 * from that element into folded plain text according to it. The attributes are trimmed and
 * lowercased before comparison, so " HTML " counts as "html". A content element may yield no Kind,
 * which callers must check before asking for plain text. No state is kept between calls.
 */
#include "textconstruct.h"

#include "feeds/feedtext.h"
#include "feeds/htmlmarkup.h"

#include <QByteArray>

namespace TextConstruct {

namespace {

// The flags overlap: "text/xml" sets both xml and text, so text has to be tested last.
struct MediaType {
    bool html = false;
    bool xhtml = false;
    bool xml = false;
    bool text = false;
};

MediaType mediaTypeOf(QStringView type) {
    const QString t = type.trimmed().toString().toLower();
    MediaType media;
    media.html = t == u"html" || t == u"text/html";
    media.xhtml = t == u"xhtml" || t == u"application/xhtml+xml";
    media.xml = t.endsWith(u"+xml") || t.endsWith(u"/xml");
    media.text = t.isEmpty() || t == u"text" || t.startsWith(u"text/");
    return media;
}

Kind atom10Kind(QStringView type) {
    const QString t = type.trimmed().toString().toLower();
    if (t == u"html")
        return Kind::Html;
    if (t == u"xhtml")
        return Kind::Markup;
    return Kind::Text;
}

Kind atom03Kind(const MediaType &media, QStringView mode) {
    const QString m = mode.trimmed().toString().toLower();
    if (m == u"base64")
        return media.html ? Kind::Base64Html : Kind::Base64Text;
    // Escaped markup arrives as characters, so even XHTML and XML types go through the HTML reader
    // here.
    if (m == u"escaped")
        return media.html || media.xhtml || media.xml ? Kind::Html : Kind::Text;
    if (m == u"xml" && (media.html || media.xhtml || media.xml))
        return Kind::Markup;
    // text/html without a mode: such feeds escape their HTML in practice.
    if (media.html)
        return Kind::Html;
    if (media.xhtml || media.xml)
        return Kind::Markup;
    return Kind::Text;
}

} // namespace

Kind kindOf(QStringView type, QStringView mode, Version version) {
    if (version == Version::Atom10)
        return atom10Kind(type);
    return atom03Kind(mediaTypeOf(type), mode);
}

std::optional<Kind> contentKindOf(QStringView type, QStringView mode, Version version) {
    const MediaType media = mediaTypeOf(type);
    // atom03Kind falls back to Text for anything, so an unrecognised type such as "image/png" must
    // be turned away first.
    if (version == Version::Atom03)
        return media.html || media.xhtml || media.xml || media.text
                   ? std::optional<Kind>(atom03Kind(media, mode))
                   : std::nullopt;
    const QString t = type.trimmed().toString().toLower();
    if (t == u"html" || media.html)
        return Kind::Html;
    // Tested before text, so "text/xml" gives Markup; "image/svg+xml" does too.
    if (t == u"xhtml" || media.xhtml || media.xml)
        return Kind::Markup;
    if (media.text)
        return Kind::Text;
    return std::nullopt;
}

QString plainText(Kind kind, QStringView collected) {
    switch (kind) {
    case Kind::Text:
    // Neither is parsed as HTML, which could take a literal "<" for a tag.
    case Kind::Markup:
        return FeedText::folded(collected);
    case Kind::Html:
        return FeedText::folded(FeedText::fromHtml(collected));
    case Kind::MaybeHtml:
        return HtmlMarkup::holdsMarkup(collected) ? FeedText::folded(FeedText::fromHtml(collected))
                                                  : FeedText::folded(collected);
    case Kind::Base64Text:
    case Kind::Base64Html: {
        // Qt's default decoding skips characters outside the base64 alphabet, so line breaks in
        // the data do no harm.
        const QString decoded =
            QString::fromUtf8(QByteArray::fromBase64(collected.toString().toLatin1()));
        return kind == Kind::Base64Html ? FeedText::folded(FeedText::fromHtml(decoded))
                                        : FeedText::folded(decoded);
    }
    }
    return {};
}

} // namespace TextConstruct
