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

// Attributes read into a source's own fields, the type every source is written with, and a
// title that says what the text says; the others are kept as they stand.
bool isOwnAttribute(const QXmlStreamAttribute &attribute, QStringView text) {
    const QStringView name = attribute.name();
    if (name.compare(u"type", Qt::CaseInsensitive) == 0)
        return attribute.value().compare(u"rss", Qt::CaseInsensitive) == 0;
    if (name.compare(u"title", Qt::CaseInsensitive) == 0)
        return text.trimmed().isEmpty() || attribute.value() == text;
    for (QStringView own : {u"text", u"xmlUrl", u"htmlUrl"}) {
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// What the program does not read of an outline, to be written back. Attributes in a namespace
// would need its declaration on the way out and are not kept.
QList<std::pair<QString, QString>> otherAttributes(const QXmlStreamReader &reader) {
    const QString text = attribute(reader, u"text");
    QList<std::pair<QString, QString>> kept;
    for (const QXmlStreamAttribute &a : reader.attributes()) {
        if (a.namespaceUri().isEmpty() && a.prefix().isEmpty() && !isOwnAttribute(a, text))
            kept.append({a.name().toString(), a.value().toString()});
    }
    return kept;
}

QString nameOf(const QXmlStreamReader &reader) {
    const QString name = FeedText::folded(attribute(reader, u"text"));
    return name.isEmpty() ? FeedText::folded(attribute(reader, u"title")) : name;
}

// The source an <outline> names; its url is empty when it names none.
FeedSource sourceOf(const QXmlStreamReader &reader, const QStringList &folder) {
    // An address too long to fetch is kept all the same: it is shown as refused, not dropped.
    return {nameOf(reader),
            attribute(reader, u"xmlUrl").trimmed(),
            {folder, attribute(reader, u"htmlUrl").trimmed(), otherAttributes(reader)}};
}

QString describeError(const QXmlStreamReader &reader) {
    return QStringLiteral("malformed sources list at line %1, column %2: %3")
        .arg(reader.lineNumber())
        .arg(reader.columnNumber())
        .arg(reader.errorString());
}

// An outline open around the one being read: a feed's, or one that may turn out a folder.
struct OpenOutline {
    FeedSource source;
    bool holdsOthers = false;
};

// One pass over the outlines, keeping the folders open around each.
class OutlineReader {
public:
    explicit OutlineReader(QXmlStreamReader &reader)
        : m_reader(reader) {}

    OpmlList read() {
        bool root = true;
        while (!m_reader.atEnd() && m_list.error.isEmpty()) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token == QXmlStreamReader::StartElement && root && m_reader.name() != u"opml")
                return {{}, QStringLiteral("not an OPML document")};
            root = root && token != QXmlStreamReader::StartElement;
            if (m_reader.name() != u"outline")
                continue;
            if (token == QXmlStreamReader::StartElement)
                opened();
            else if (token == QXmlStreamReader::EndElement)
                closed();
        }
        if (m_reader.hasError())
            m_list.error = describeError(m_reader);
        return m_list;
    }

private:
    void opened() {
        if (m_open.size() >= MaxDepth) {
            m_list.error = QStringLiteral("outlines nested deeper than %1 levels").arg(MaxDepth);
            return;
        }
        if (!m_open.isEmpty())
            m_open.last().holdsOthers = true;
        OpenOutline outline{sourceOf(m_reader, m_folder)};
        if (!outline.source.url.isEmpty())
            keep(m_list.sources, outline.source);
        else if (m_folder.size() < MaxFolderDepth)
            m_folder.append(outline.source.name);
        m_open.append(std::move(outline));
    }

    void closed() {
        if (m_open.isEmpty())
            return;
        const OpenOutline outline = m_open.takeLast();
        if (!outline.source.url.isEmpty())
            return;
        if (m_folder.size() > outline.source.outline.folder.size())
            m_folder.removeLast();
        if (!outline.holdsOthers)
            keep(m_list.withoutFeed, outline.source);
    }

    void keep(QList<FeedSource> &into, const FeedSource &source) {
        if (into.size() >= MaxSources)
            m_list.error =
                QStringLiteral("more than %1 sources; the rest are left out").arg(MaxSources);
        else
            into.append(source);
    }

    QXmlStreamReader &m_reader;
    OpmlList m_list;
    QList<OpenOutline> m_open;
    QStringList m_folder; // the folders around the outline being read
};

// XML 1.0 cannot hold every character a QString can; those it cannot are left out.
QString xmlSafe(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is kept whole and the index moves past its second half; a lone half fails
        // the next test and is left out. Line breaks go as well, so "a\nb" becomes "ab".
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

// The name as text and title, unless the outline keeps a title of its own.
void writeNames(QXmlStreamWriter &writer, const QString &name, bool ownTitle = false) {
    const QString safe = xmlSafe(name);
    writer.writeAttribute(QStringLiteral("text"), safe);
    if (!ownTitle)
        writer.writeAttribute(QStringLiteral("title"), safe);
}

// Closes the folders `open` has beyond those the next source stands in, and opens its others.
void enterFolder(QXmlStreamWriter &writer, QStringList &open, const QStringList &folder) {
    qsizetype shared = 0;
    while (shared < open.size() && shared < folder.size() && open[shared] == folder[shared])
        ++shared;
    for (; open.size() > shared; open.removeLast())
        writer.writeEndElement();
    for (; open.size() < folder.size(); open.append(folder[open.size()])) {
        writer.writeStartElement(QStringLiteral("outline"));
        writeNames(writer, folder[open.size()]);
    }
}

bool hasAttribute(const FeedSource &source, QStringView name) {
    for (const auto &[key, value] : source.outline.attributes) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A source's outline; one without a feed's address keeps what it had and gains no xmlUrl.
void writeSource(QXmlStreamWriter &writer, const FeedSource &source) {
    writer.writeEmptyElement(QStringLiteral("outline"));
    writeNames(writer, source.name, hasAttribute(source, u"title"));
    if (!source.url.isEmpty() && !hasAttribute(source, u"type"))
        writer.writeAttribute(QStringLiteral("type"), QStringLiteral("rss"));
    if (!source.url.isEmpty())
        writer.writeAttribute(QStringLiteral("xmlUrl"), xmlSafe(source.url));
    if (!source.outline.htmlUrl.isEmpty())
        writer.writeAttribute(QStringLiteral("htmlUrl"), xmlSafe(source.outline.htmlUrl));
    for (const auto &[key, value] : source.outline.attributes)
        writer.writeAttribute(key, xmlSafe(value));
}

// Two spellings of one address ("HTTP://Example.org/a" and "http://example.org/a") are one.
QString addressKey(const QString &url) {
    // QUrl lower-cases the scheme and host but leaves the path alone, so paths "/a" and "/A" on
    // one host stay two addresses.
    return QString::fromLatin1(QUrl(url.trimmed(), QUrl::TolerantMode).toEncoded());
}

} // namespace

OpmlList read(const QByteArray &opml) {
    const FeedMarkup::Prepared prepared = FeedMarkup::prepare(FeedCharset::decode(opml, {}));
    if (!prepared.refusal.isEmpty())
        return {{}, ReasonText::english(prepared.refusal)};
    QXmlStreamReader reader(prepared.xml);
    reader.setEntityExpansionLimit(1024);
    return OutlineReader(reader).read();
}

QByteArray write(const QList<FeedSource> &sources, const QList<FeedSource> &withoutFeed) {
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
    QStringList open; // the folders whose outlines are open
    for (const QList<FeedSource> *list : {&sources, &withoutFeed}) {
        for (const FeedSource &source : *list) {
            enterFolder(writer, open, source.outline.folder);
            writeSource(writer, source);
        }
    }
    writer.writeEndDocument();
    return bytes;
}

// The present sources come first and unchanged, duplicates included. Keys are added as imported
// sources are taken, so an address listed twice in the import is appended once, under its first
// name.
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
    if (!source.outline.folder.isEmpty() && !source.outline.folder.constLast().isEmpty())
        return source.outline.folder.constLast();
    if (!feedTitle.isEmpty())
        return feedTitle;
    return QUrl(source.url.trimmed(), QUrl::TolerantMode).host();
}

} // namespace OpmlSources
