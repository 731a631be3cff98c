#include "feedreader.h"

#include "feeds/feedcharset.h"
#include "feeds/feedlinks.h"
#include "feeds/feedmarkup.h"
#include "feeds/feednamespaces.h"
#include "feeds/textconstruct.h"

#include <QXmlStreamReader>
#include <array>
#include <optional>

namespace FeedReader {
namespace {

using TextConstruct::Kind;

// What one title or link may collect before markup is removed: well beyond any real title,
// small enough that a hostile feed cannot grow it.
constexpr qsizetype MaxCollected = 64 * 1024;
// Feeds are shallow; a deeper document is hostile and is not followed further.
constexpr qsizetype MaxDepth = 256;
constexpr QStringView XmlNamespace = u"http://www.w3.org/XML/1998/namespace";

enum class Role { Root, Channel, Item, MediaGroup, Other };

struct Frame {
    Role role;
    QUrl base;
};

enum class Target { FeedTitle, Title, DcTitle, MediaTitle, Link, Guid };

// The element whose text is being gathered: a title, a link or a guid.
struct Collector {
    Target target = Target::Title;
    qsizetype depth = 0; // its index in the stack of open elements
    Kind kind = Kind::Text;
    QString text;
    qsizetype skipDepth = -1; // the script or style element being skipped, or -1
    // Links and guids:
    QUrl base;
    QString href;
    bool hasHref = false;
    bool alternate = true;
    bool permaLink = true;
};

// Which link of an item wins: an alternate one (or one without rel), then any with an href,
// then a permalink guid; the first openable one of each rank.
enum LinkRank { AlternateLink, OtherLink, GuidLink, LinkRanks };

struct PendingItem {
    QString title;
    bool hasOwnTitle = false;
    QString dcTitle;
    QString mediaTitle;
    std::array<QString, LinkRanks> links;
};

bool isAlternate(QStringView rel) {
    const QStringView r = rel.trimmed();
    return r.isEmpty() || r.compare(u"alternate", Qt::CaseInsensitive) == 0 ||
           r == u"http://www.iana.org/assignments/relation/alternate";
}

class FeedWalk {
public:
    FeedWalk(const QString &xml, const QUrl &base)
        : m_reader(xml)
        , m_documentBase(base) {
        m_reader.setEntityExpansionLimit(1024);
    }

    FeedContent run() {
        while (!m_done && !m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                start();
                break;
            case QXmlStreamReader::EndElement:
                end();
                break;
            case QXmlStreamReader::Characters:
                characters();
                break;
            default:
                break;
            }
        }
        if (!m_done && m_reader.hasError())
            m_content.error = describeError();
        return std::move(m_content);
    }

private:
    QString describeError() const {
        if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return m_stack.isEmpty() ? QStringLiteral("the document is empty")
                                     : QStringLiteral("the feed breaks off at line %1")
                                           .arg(m_reader.lineNumber());
        return QStringLiteral("malformed feed at line %1, column %2: %3")
            .arg(m_reader.lineNumber())
            .arg(m_reader.columnNumber())
            .arg(m_reader.errorString());
    }

    void stop(const QString &error) {
        m_content.error = error;
        m_done = true;
    }

    void start() {
        if (m_stack.size() >= MaxDepth)
            return stop(QStringLiteral("the feed is nested too deeply"));
        const QUrl parentBase = m_stack.isEmpty() ? m_documentBase : m_stack.back().base;
        const QUrl base =
            FeedLinks::withXmlBase(parentBase, m_reader.attributes().value(XmlNamespace.toString(),
                                                                           QStringLiteral("base")));
        if (m_collector) {
            skipScripts();
            m_stack.append({Role::Other, base});
        } else if (m_stack.isEmpty()) {
            startRoot(base);
        } else {
            m_stack.append({roleOf(m_stack.back().role, base), base});
        }
    }

    void startRoot(const QUrl &base) {
        m_family = FeedNamespaces::familyOfRoot(m_reader.namespaceUri(), m_reader.name());
        if (m_family == FeedFamily::None)
            return stop(QStringLiteral("not a feed: the root element is <%1>")
                            .arg(m_reader.qualifiedName().left(64)));
        m_rootNamespace = m_reader.namespaceUri().toString();
        m_stack.append({Role::Root, base});
    }

    void skipScripts() {
        const QStringView name = m_reader.name();
        if (m_collector->skipDepth < 0 && (name.compare(u"script", Qt::CaseInsensitive) == 0 ||
                                           name.compare(u"style", Qt::CaseInsensitive) == 0))
            m_collector->skipDepth = m_stack.size();
    }

    // The role of a new element under a parent of role `parent`; starts collecting its text
    // when it is a title or a link that counts.
    Role roleOf(Role parent, const QUrl &base) {
        const QStringView uri = m_reader.namespaceUri();
        const QStringView name = m_reader.name();
        const bool own = FeedNamespaces::isOwn(m_family, m_rootNamespace, uri);
        const bool media = uri == FeedNamespaces::Media;
        switch (parent) {
        case Role::Root:
            if (own && name == u"channel" && m_family == FeedFamily::Rss)
                return Role::Channel;
            [[fallthrough]];
        case Role::Channel:
            if (own && name == itemName()) {
                m_item = PendingItem{};
                return Role::Item;
            }
            if (own && name == u"title" && !m_feedTitleSeen &&
                (parent == Role::Channel || m_family == FeedFamily::Atom)) {
                m_feedTitleSeen = true;
                collect(Target::FeedTitle, titleKind(), base);
            }
            return Role::Other;
        case Role::Item:
            startItemChild(own, uri, name, base);
            return media ? Role::MediaGroup : Role::Other;
        case Role::MediaGroup:
            if (media && name == u"title")
                collect(Target::MediaTitle, mediaTitleKind(), base);
            return media ? Role::MediaGroup : Role::Other;
        case Role::Other:
            break;
        }
        return Role::Other;
    }

    void startItemChild(bool own, QStringView uri, QStringView name, const QUrl &base) {
        if (own && name == u"title" && !m_item.hasOwnTitle) {
            m_item.hasOwnTitle = true;
            collect(Target::Title, titleKind(), base);
        } else if (uri == FeedNamespaces::DublinCore && name == u"title") {
            collect(Target::DcTitle, Kind::Html, base);
        } else if (uri == FeedNamespaces::Media && name == u"title") {
            collect(Target::MediaTitle, mediaTitleKind(), base);
        } else if (own && name == u"link") {
            collect(Target::Link, Kind::Text, base);
        } else if (own && name == u"guid" && m_family == FeedFamily::Rss) {
            collect(Target::Guid, Kind::Text, base);
        }
    }

    QStringView itemName() const { return m_family == FeedFamily::Atom ? u"entry" : u"item"; }

    // RSS titles are read as HTML. RSS 2.0 means them as plain text, but publishers commonly
    // escape them once more ("&amp;amp;", "&lt;b&gt;") or put HTML in CDATA, and feed readers
    // have long decoded references and removed tags there; a "<" that opens no tag stays.
    Kind titleKind() const {
        if (m_family != FeedFamily::Atom)
            return Kind::Html;
        const QXmlStreamAttributes attributes = m_reader.attributes();
        return TextConstruct::kindOf(attributes.value(QStringLiteral("type")),
                                     attributes.value(QStringLiteral("mode")));
    }

    Kind mediaTitleKind() const {
        return m_reader.attributes().value(QStringLiteral("type")).trimmed() == u"html"
                   ? Kind::Html
                   : Kind::Text;
    }

    void collect(Target target, Kind kind, const QUrl &base) {
        const QXmlStreamAttributes attributes = m_reader.attributes();
        Collector collector;
        collector.target = target;
        collector.depth = m_stack.size();
        collector.kind = kind;
        collector.base = base;
        collector.hasHref = attributes.hasAttribute(QStringLiteral("href"));
        collector.href = attributes.value(QStringLiteral("href")).toString();
        collector.alternate = isAlternate(attributes.value(QStringLiteral("rel")));
        collector.permaLink = attributes.value(QStringLiteral("isPermaLink"))
                                  .trimmed()
                                  .compare(u"false", Qt::CaseInsensitive) != 0;
        m_collector = std::move(collector);
    }

    void characters() {
        if (!m_collector || m_collector->skipDepth >= 0)
            return;
        QString &text = m_collector->text;
        text += m_reader.text().left(MaxCollected - text.size());
    }

    void end() {
        if (m_stack.isEmpty())
            return;
        const qsizetype depth = m_stack.size() - 1;
        if (m_collector && m_collector->skipDepth == depth)
            m_collector->skipDepth = -1;
        if (m_collector && m_collector->depth == depth)
            finishCollector();
        if (m_stack.takeLast().role == Role::Item)
            finishItem();
    }

    void finishCollector() {
        Collector c = std::move(*m_collector);
        m_collector.reset();
        switch (c.target) {
        case Target::FeedTitle:
            m_content.title = TextConstruct::plainText(c.kind, c.text);
            break;
        case Target::Title:
            m_item.title = TextConstruct::plainText(c.kind, c.text);
            break;
        case Target::DcTitle:
            keepFirst(m_item.dcTitle, TextConstruct::plainText(c.kind, c.text));
            break;
        case Target::MediaTitle:
            keepFirst(m_item.mediaTitle, TextConstruct::plainText(c.kind, c.text));
            break;
        case Target::Link:
            finishLink(c);
            break;
        case Target::Guid:
            if (c.permaLink)
                keepFirst(m_item.links[GuidLink], FeedLinks::openable(c.base, c.text));
            break;
        }
    }

    // A link without href whose text is an address (as RSS writes it) counts as that address.
    void finishLink(const Collector &c) {
        if (c.alternate)
            keepFirst(m_item.links[AlternateLink],
                      FeedLinks::openable(c.base, c.hasHref ? c.href : c.text));
        else if (c.hasHref)
            keepFirst(m_item.links[OtherLink], FeedLinks::openable(c.base, c.href));
    }

    static void keepFirst(QString &kept, const QString &value) {
        if (kept.isEmpty())
            kept = value;
    }

    void finishItem() {
        QString title = m_item.title;
        keepFirst(title, m_item.dcTitle);
        keepFirst(title, m_item.mediaTitle);
        if (title.isEmpty())
            return;
        QString link;
        for (const QString &candidate : m_item.links)
            keepFirst(link, candidate);
        m_content.items.append({title, link});
        if (m_content.items.size() >= MaxItems)
            m_done = true;
    }

    QXmlStreamReader m_reader;
    QUrl m_documentBase;
    FeedFamily m_family = FeedFamily::None;
    QString m_rootNamespace;
    QList<Frame> m_stack;
    std::optional<Collector> m_collector;
    PendingItem m_item;
    bool m_feedTitleSeen = false;
    bool m_done = false;
    FeedContent m_content;
};

} // namespace

FeedContent read(const QByteArray &body, const QByteArray &contentType,
                 const QByteArray &contentLocation, const QUrl &finalUrl) {
    const FeedMarkup::Prepared prepared =
        FeedMarkup::prepare(FeedCharset::decode(body, contentType));
    if (!prepared.refusal.isEmpty())
        return {{}, {}, prepared.refusal};
    return FeedWalk(prepared.xml, FeedLinks::documentBase(contentLocation, finalUrl)).run();
}

} // namespace FeedReader
