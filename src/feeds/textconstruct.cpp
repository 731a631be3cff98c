#include "textconstruct.h"

#include "feeds/feedtext.h"

#include <QByteArray>

namespace TextConstruct {

Kind kindOf(QStringView type, QStringView mode) {
    const QString t = type.trimmed().toString().toLower();
    const QString m = mode.trimmed().toString().toLower();
    const bool html = t == u"html" || t == u"text/html";
    const bool xhtml = t == u"xhtml" || t == u"application/xhtml+xml";
    const bool xml = t.endsWith(u"+xml") || t.endsWith(u"/xml");
    const bool text = t.isEmpty() || t == u"text" || t.startsWith(u"text/");
    if (m == u"base64")
        return html ? Kind::Base64Html : Kind::Base64Text;
    if (m == u"escaped")
        return html || xhtml || xml ? Kind::Html : Kind::Text;
    if (m == u"xml" && (html || xhtml || xml))
        return Kind::Markup;
    // text/html without a mode: such feeds escape their HTML in practice.
    if (html)
        return Kind::Html;
    if (xhtml || xml)
        return Kind::Markup;
    if (text)
        return Kind::Text;
    // Atom: a MIME type that is neither text nor XML is carried in base64.
    return Kind::Base64Text;
}

QString plainText(Kind kind, QStringView collected) {
    switch (kind) {
    case Kind::Text:
    case Kind::Markup:
        return FeedText::folded(collected);
    case Kind::Html:
        return FeedText::folded(FeedText::fromHtml(collected));
    case Kind::Base64Text:
    case Kind::Base64Html: {
        const QString decoded =
            QString::fromUtf8(QByteArray::fromBase64(collected.toString().toLatin1()));
        return kind == Kind::Base64Html ? FeedText::folded(FeedText::fromHtml(decoded))
                                        : FeedText::folded(decoded);
    }
    }
    return {};
}

} // namespace TextConstruct
