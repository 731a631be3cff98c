#include "opmlsources.h"

#include "feeds/feedcharset.h"
#include "feeds/feedlinks.h"
#include "feeds/feedmarkup.h"
#include "feeds/feedtext.h"
#include "net/reasontext.h"

#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace OpmlSources {
namespace {

// The attribute `name` of the current element, whatever its case ("xmlUrl", "xmlurl").
QString attribute(const QXmlStreamReader &reader, QStringView name) {
    for (const QXmlStreamAttribute &a : reader.attributes()) {
        if (a.namespaceUri().isEmpty() && a.name().compare(name, Qt::CaseInsensitive) == 0)
            return a.value().toString();
    }
    return {};
}

// The source an <outline> names; its url is empty when it names none.
FeedSource sourceOf(const QXmlStreamReader &reader) {
    const QString url = attribute(reader, u"xmlUrl").trimmed();
    QString name = FeedText::folded(attribute(reader, u"text"));
    if (name.isEmpty())
        name = FeedText::folded(attribute(reader, u"title"));
    // An address too long to fetch is kept all the same: it is shown as refused, not dropped.
    return {name, url};
}

QString describeError(const QXmlStreamReader &reader) {
    return QStringLiteral("malformed sources list at line %1, column %2: %3")
        .arg(reader.lineNumber())
        .arg(reader.columnNumber())
        .arg(reader.errorString());
}

OpmlList readOutlines(QXmlStreamReader &reader) {
    OpmlList list;
    bool root = true;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root && reader.name() != u"opml")
            return {{}, QStringLiteral("not an OPML document")};
        root = false;
        if (reader.name() != u"outline")
            continue;
        const FeedSource source = sourceOf(reader);
        if (source.url.isEmpty())
            continue;
        if (list.sources.size() >= MaxSources) {
            list.error =
                QStringLiteral("more than %1 sources; the rest are left out").arg(MaxSources);
            return list;
        }
        list.sources.append(source);
    }
    if (reader.hasError())
        list.error = describeError(reader);
    return list;
}

// XML 1.0 cannot hold every character a QString can; those it cannot are left out.
QString xmlSafe(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (!c.isSurrogate() && (c.unicode() >= 0x20 || c == u'\t') &&
                   c.unicode() < 0xFFFE) {
            out += c;
        }
    }
    return out;
}

// Two spellings of one address ("HTTP://Example.org/a" and "http://example.org/a") are one.
QString addressKey(const QString &url) {
    return QString::fromLatin1(QUrl(url.trimmed(), QUrl::TolerantMode).toEncoded());
}

} // namespace

OpmlList read(const QByteArray &opml) {
    const FeedMarkup::Prepared prepared = FeedMarkup::prepare(FeedCharset::decode(opml, {}));
    if (!prepared.refusal.isEmpty())
        return {{}, ReasonText::english(prepared.refusal)};
    QXmlStreamReader reader(prepared.xml);
    reader.setEntityExpansionLimit(1024);
    return readOutlines(reader);
}

QByteArray write(const QList<FeedSource> &sources) {
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("opml"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    writer.writeStartElement(QStringLiteral("head"));
    writer.writeTextElement(QStringLiteral("title"), QStringLiteral("Moriwa"));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("body"));
    for (const FeedSource &source : sources) {
        const QString name = xmlSafe(source.name);
        writer.writeEmptyElement(QStringLiteral("outline"));
        writer.writeAttribute(QStringLiteral("text"), name);
        writer.writeAttribute(QStringLiteral("title"), name);
        writer.writeAttribute(QStringLiteral("type"), QStringLiteral("rss"));
        writer.writeAttribute(QStringLiteral("xmlUrl"), xmlSafe(source.url));
    }
    writer.writeEndDocument();
    return bytes;
}

QList<FeedSource> merged(const QList<FeedSource> &current, const QList<FeedSource> &imported) {
    QList<FeedSource> sources = current;
    QSet<QString> known;
    for (const FeedSource &source : current)
        known.insert(addressKey(source.url));
    for (const FeedSource &source : imported) {
        if (!known.contains(addressKey(source.url))) {
            known.insert(addressKey(source.url));
            sources.append(source);
        }
    }
    return sources;
}

QString categoryName(const FeedSource &source, const QString &feedTitle) {
    if (!source.name.isEmpty())
        return source.name;
    if (!feedTitle.isEmpty())
        return feedTitle;
    return QUrl(source.url.trimmed(), QUrl::TolerantMode).host();
}

} // namespace OpmlSources
