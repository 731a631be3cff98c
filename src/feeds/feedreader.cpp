#include "feedreader.h"

#include "feeds/feedcharset.h"
#include "feeds/feeddates.h"
#include "feeds/feedlinkrank.h"
#include "feeds/feedlinks.h"
#include "feeds/feedmarkup.h"
#include "feeds/feednamespaces.h"
#include "feeds/feedtext.h"
#include "feeds/textconstruct.h"
#include "feeds/untitledheadline.h"

#include <QTextBoundaryFinder>
#include <QXmlStreamReader>
#include <array>
#include <optional>

namespace FeedReader {
namespace {

using TextConstruct::Kind;

// What one title, link or summary may collect before markup is removed: well beyond any real
// title, small enough that a hostile feed cannot grow it.
constexpr qsizetype MaxCollected = 64 * 1024;
// Feeds are shallow; a deeper document is hostile and is not followed further.
constexpr qsizetype MaxDepth = 256;
constexpr QStringView XmlNamespace = u"http://www.w3.org/XML/1998/namespace";
constexpr QStringView ContentModule = u"http://purl.org/rss/1.0/modules/content/";

enum class Role { Root, Channel, Item, MediaGroup, Other };

// One open element. Its base is already resolved against its ancestors' bases, so popping the
// frame brings the parent's base back into force.
struct Frame {
    Role role;
    QUrl base;
};

enum class Target {
    FeedTitle,
    FeedDcTitle,
    SiteLink,
    Title,
    DcTitle,
    MediaTitle,
    MediaDescription,
    Link,
    Guid,
    Id, // an Atom entry's identifier
    Summary,
    Content,
    Date,      // the item's own publication date (pubDate, published, issued)
    OtherDate, // a stand-in (dc:date, updated, modified)
};

// The element whose text is being gathered.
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
    std::optional<FeedLinkRank::Rank> rank = FeedLinkRank::Alternate;
    bool permaLink = true;
};

struct PendingItem {
    QString title;
    bool hasOwnTitle = false;
    QString dcTitle;
    QString mediaTitle;
    QString mediaDescription;
    QString id; // the RSS guid or Atom id, whether or not it is an address
    std::array<QString, FeedLinkRank::Ranks> links;
    QString summary;
    QString content;
    QString date;
    QString otherDate;
};

// The first non-empty value wins. An empty one leaves the place open, so a blank summary does not
// shut out a later filled one; chained calls give an order of preference.
void keepFirst(QString &kept, const QString &value) {
    if (kept.isEmpty())
        kept = value;
}

class FeedWalk {
public:
    FeedWalk(const QByteArray &body, const QByteArray &contentType, const QUrl &base)
        : m_input(body, FeedCharset::charsetOf(body, contentType))
        , m_documentBase(base) {
        m_reader.setEntityExpansionLimit(1024);
    }

    FeedContent run() {
        feed();
        while (!m_done) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            // Running out of data shows up as a premature-end error, from which the reader
            // recovers once addData() gives it more. The error is final when the input is used up
            // as well.
            if (token == QXmlStreamReader::Invalid && needsMore()) {
                feed();
                continue;
            }
            if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                break;
            handle(token);
        }
        // With m_done set, either stop() has stored its reason or the item cap was reached, which
        // is no error; the reader's state must not overwrite that.
        if (!m_done && m_reader.hasError())
            m_content.error = describeError();
        if (m_content.title.isEmpty())
            m_content.title = m_feedDcTitle;
        return std::move(m_content);
    }

private:
    bool needsMore() {
        return m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
               !m_input.atEnd();
    }

    void feed() {
        const QString piece = m_input.next();
        // The refusal is checked before the piece is handed over, so nothing of that piece reaches
        // the parser. Items finished from earlier pieces stay.
        if (!m_input.refusal().isEmpty())
            return stop(m_input.refusal());
        m_reader.addData(piece);
    }

    void handle(QXmlStreamReader::TokenType token) {
        switch (token) {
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

    Reason describeError() const {
        if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return m_stack.isEmpty() ? Reason{Reason::EmptyDocument}
                                     : Reason{Reason::BreaksOff, m_reader.lineNumber()};
        return {Reason::MalformedXml, m_reader.lineNumber(), m_reader.columnNumber(),
                m_reader.errorString()};
    }

    void stop(const Reason &error) {
        m_content.error = error;
        m_done = true;
    }

    void start() {
        if (m_stack.size() >= MaxDepth)
            return stop({Reason::NestedTooDeeply});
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
            return stop({Reason::RootNotFeed, 0, 0, m_reader.qualifiedName().left(64).toString()});
        m_rootNamespace = m_reader.namespaceUri().toString();
        m_version = m_rootNamespace == FeedNamespaces::Atom03 ? TextConstruct::Version::Atom03
                                                              : TextConstruct::Version::Atom10;
        m_stack.append({Role::Root, base});
    }

    // Scripts and styles are no text; nor are ruby annotations (<rt> readings, <rp>
    // parentheses): a headline reads as its base text.
    void skipScripts() {
        const QStringView name = m_reader.name();
        const auto is = [name](QStringView skipped) {
            return name.compare(skipped, Qt::CaseInsensitive) == 0;
        };
        if (m_collector->skipDepth < 0 && (is(u"script") || is(u"style") || is(u"rt") || is(u"rp")))
            m_collector->skipDepth = m_stack.size();
    }

    // The role of a new element under a parent of role `parent`; starts collecting its text
    // when it is a title, link, summary or date that counts.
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
                if (m_content.items.size() >= MaxItems) {
                    m_content.moreItems = true;
                    m_done = true;
                }
                m_item = PendingItem{};
                return Role::Item;
            }
            if (parent == Role::Channel || m_family == FeedFamily::Atom)
                startFeedChild(own, uri, name, base);
            return Role::Other;
        case Role::Item:
            startItemChild(own, uri, name, base);
            return media ? Role::MediaGroup : Role::Other;
        case Role::MediaGroup:
            if (media)
                startMediaChild(name, base);
            return media ? Role::MediaGroup : Role::Other;
        case Role::Other:
            break;
        }
        return Role::Other;
    }

    void startFeedChild(bool own, QStringView uri, QStringView name, const QUrl &base) {
        if (own && name == u"title" && !m_feedTitleSeen) {
            m_feedTitleSeen = true;
            collect(Target::FeedTitle, titleKind(), base);
        } else if (uri == FeedNamespaces::DublinCore && name == u"title") {
            collect(Target::FeedDcTitle, Kind::MaybeHtml, base);
        } else if (own && name == u"link") {
            collect(Target::SiteLink, Kind::Text, base);
        }
    }

    void startItemChild(bool own, QStringView uri, QStringView name, const QUrl &base) {
        const bool atom = m_family == FeedFamily::Atom;
        if (own && name == u"title" && !m_item.hasOwnTitle) {
            m_item.hasOwnTitle = true;
            collect(Target::Title, titleKind(), base);
        } else if (uri == FeedNamespaces::DublinCore && name == u"title") {
            collect(Target::DcTitle, Kind::MaybeHtml, base);
        } else if (uri == FeedNamespaces::Media) {
            startMediaChild(name, base);
        } else if (own && name == u"link") {
            collect(Target::Link, Kind::Text, base);
        } else if (own && name == u"guid" && !atom) {
            collect(Target::Guid, Kind::Text, base);
        } else if (own && name == u"id" && atom) {
            collect(Target::Id, Kind::Text, base);
        } else if (own && name == (atom ? u"summary" : u"description")) {
            collect(Target::Summary, atom ? titleKind() : Kind::Html, base);
        } else if ((own && atom && name == u"content") ||
                   (!atom && uri == ContentModule && name == u"encoded")) {
            startContent(atom, base);
        } else if (own && (name == u"pubDate" || name == u"published" || name == u"issued")) {
            collect(Target::Date, Kind::Text, base);
        } else if ((uri == FeedNamespaces::DublinCore && name == u"date") ||
                   (own && (name == u"updated" || name == u"modified"))) {
            collect(Target::OtherDate, Kind::Text, base);
        }
    }

    void startMediaChild(QStringView name, const QUrl &base) {
        if (name == u"title")
            collect(Target::MediaTitle, mediaTitleKind(), base);
        else if (name == u"description")
            collect(Target::MediaDescription, mediaTitleKind(), base);
    }

    void startContent(bool atom, const QUrl &base) {
        if (!atom)
            return collect(Target::Content, Kind::Html, base);
        const QXmlStreamAttributes attributes = m_reader.attributes();
        if (attributes.hasAttribute(QStringLiteral("src")))
            return; // out of line: nothing to show
        const auto kind =
            TextConstruct::contentKindOf(attributes.value(QStringLiteral("type")),
                                         attributes.value(QStringLiteral("mode")), m_version);
        if (kind)
            collect(Target::Content, *kind, base);
    }

    QStringView itemName() const { return m_family == FeedFamily::Atom ? u"entry" : u"item"; }

    // RSS 2.0 means its titles as plain text, but publishers commonly escape them once more
    // ("&amp;amp;", "&lt;b&gt;") or put HTML in CDATA, and feed readers have long decoded
    // references and removed tags there. So a title is read as HTML where it holds markup a
    // browser would render, and as text otherwise: "<T> を解説" keeps its "<T>".
    Kind titleKind() const {
        if (m_family != FeedFamily::Atom)
            return Kind::MaybeHtml;
        const QXmlStreamAttributes attributes = m_reader.attributes();
        return TextConstruct::kindOf(attributes.value(QStringLiteral("type")),
                                     attributes.value(QStringLiteral("mode")), m_version);
    }

    Kind mediaTitleKind() const {
        // The match is exact after trimming; a missing type or any other value means plain text.
        return m_reader.attributes().value(QStringLiteral("type")).trimmed() == u"html"
                   ? Kind::Html
                   : Kind::Text;
    }

    // Opens the collector for the element whose start tag is current, copying its attributes
    // because the reader will have moved on by the end tag. start() pushes the element after this
    // returns, so the stack's size is its index: with root, channel and item open, a title gets
    // depth 3, and end() later computes 4 - 1 = 3.
    void collect(Target target, Kind kind, const QUrl &base) {
        const QXmlStreamAttributes attributes = m_reader.attributes();
        Collector collector;
        collector.target = target;
        collector.depth = m_stack.size();
        collector.kind = kind;
        collector.base = base;
        collector.hasHref = attributes.hasAttribute(QStringLiteral("href"));
        collector.href = attributes.value(QStringLiteral("href")).toString();
        collector.rank = FeedLinkRank::ofRel(attributes.value(QStringLiteral("rel")));
        collector.permaLink = attributes.value(QStringLiteral("isPermaLink"))
                                  .trimmed()
                                  .compare(u"false", Qt::CaseInsensitive) != 0;
        m_collector = std::move(collector);
    }

    void characters() {
        if (!m_collector || m_collector->skipDepth >= 0)
            return;
        QString &text = m_collector->text;
        // The text never grows past 65536 units, so the room left is zero at the lowest and
        // left(0) adds nothing. The rest of an overlong text is read and dropped.
        text += m_reader.text().left(MaxCollected - text.size());
    }

    void end() {
        if (m_stack.isEmpty())
            return;
        const qsizetype depth = m_stack.size() - 1;
        // The order goes from the inside out: the end of a script resumes gathering, then the
        // collector's own element hands in its text, and the item is finished last, when its
        // children are all closed.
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
        const auto plain = [&c] { return TextConstruct::plainText(c.kind, c.text); };
        switch (c.target) {
        case Target::FeedTitle:
            m_content.title = plain();
            break;
        case Target::FeedDcTitle:
            keepFirst(m_feedDcTitle, plain());
            break;
        case Target::SiteLink:
            if (c.rank == FeedLinkRank::Alternate)
                keepFirst(m_content.siteLink,
                          FeedLinks::openable(c.base, c.hasHref ? c.href : c.text));
            break;
        case Target::Title:
            m_item.title = plain();
            break;
        case Target::DcTitle:
            keepFirst(m_item.dcTitle, plain());
            break;
        case Target::MediaTitle:
            keepFirst(m_item.mediaTitle, plain());
            break;
        case Target::MediaDescription:
            keepFirst(m_item.mediaDescription, plain());
            break;
        case Target::Link:
            finishLink(c);
            break;
        case Target::Guid:
            // A guid is an identifier: only one that is itself a web address can be opened.
            if (c.permaLink)
                keepFirst(m_item.links[FeedLinkRank::Guid], FeedLinks::openable({}, c.text));
            keepFirst(m_item.id, plain());
            break;
        case Target::Id:
            keepFirst(m_item.id, plain());
            break;
        case Target::Summary:
            keepFirst(m_item.summary, summarised(plain()));
            break;
        case Target::Content:
            keepFirst(m_item.content, summarised(plain()));
            break;
        case Target::Date:
            keepFirst(m_item.date, c.text);
            break;
        case Target::OtherDate:
            keepFirst(m_item.otherDate, c.text);
            break;
        }
    }

    // A link without href whose text is an address (as RSS writes it) counts as that address.
    void finishLink(const Collector &c) {
        if (!c.rank)
            return;
        // Text serves as an address for alternate links alone; other ranks need an href. When
        // openable() yields nothing, the place stays free for a later link of the same rank.
        if (*c.rank == FeedLinkRank::Alternate)
            keepFirst(m_item.links[*c.rank],
                      FeedLinks::openable(c.base, c.hasHref ? c.href : c.text));
        else if (c.hasHref)
            keepFirst(m_item.links[*c.rank], FeedLinks::openable(c.base, c.href));
    }

    void finishItem() {
        FeedItem item;
        item.title = m_item.title;
        keepFirst(item.title, m_item.dcTitle);
        item.summary = m_item.summary;
        item.published = FeedDates::parsed(m_item.date);
        for (const QString &candidate : m_item.links)
            keepFirst(item.link, candidate);
        keepFirst(item.summary, m_item.content);
        if (!item.published.isValid())
            item.published = FeedDates::parsed(m_item.otherDate);
        if (item.title.isEmpty())
            giveUntitledHeadline(item);
        if (item.title.isEmpty()) {
            ++m_content.withoutText; // nothing to show and nothing to open
            return;
        }
        m_content.items.append(std::move(item));
    }

    // A post of a microblog has no title: its text stands in, and its read mark goes by its
    // address (or its identifier), which stays when the post is edited.
    void giveUntitledHeadline(FeedItem &item) const {
        QString media = m_item.mediaTitle;
        keepFirst(media, m_item.mediaDescription);
        item.title = UntitledHeadline::of(m_item.summary, m_item.content, media, item.link);
        item.readKey = item.link.isEmpty() ? m_item.id : item.link;
    }

    FeedMarkup::Stream m_input;
    QXmlStreamReader m_reader;
    QUrl m_documentBase;
    FeedFamily m_family = FeedFamily::None;
    TextConstruct::Version m_version = TextConstruct::Version::Atom10;
    QString m_rootNamespace;
    QList<Frame> m_stack;
    // Set while text is gathered. There is at most one, since start() looks for no new target
    // until the present one is finished.
    std::optional<Collector> m_collector;
    PendingItem m_item;
    QString m_feedDcTitle;
    bool m_feedTitleSeen = false;
    bool m_done = false;
    FeedContent m_content;
};

// The text in a buffer of its own size: the folded text was made in one as large as the
// markup it came from.
QString exactCopy(const QString &text) {
    return text.capacity() == text.size() ? text : QString(text.constData(), text.size());
}

// A character that forms a cluster of its own on either side: printable ASCII, the CJK
// punctuation before its tone marks, kana but their combining sound marks (U+3099, U+309A),
// the unified ideographs and the full-width forms. No rule of grapheme clusters (marks,
// joiners, Hangul jamo, regional indicators, prepended letters, CR LF) binds two of them.
bool standsAlone(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x20 && u <= 0x7E) || (u >= 0x3000 && u <= 0x3029) ||
           (u >= 0x3041 && u <= 0x3098) || (u >= 0x309B && u <= 0x30FF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF01 && u <= 0xFF5E);
}

// The last place at or before MaxSummaryLength between two characters as a reader sees them.
// Only the start of the text is looked at: a summary may come from 64 K characters. Between two
// characters that stand alone, as in most Japanese and English text, the cut itself is that
// place, which spares the boundary finder's reading of the whole start.
qsizetype characterBoundary(const QString &text) {
    if (standsAlone(text[MaxSummaryLength - 1]) && standsAlone(text[MaxSummaryLength]))
        return MaxSummaryLength;
    constexpr qsizetype LookAhead = 16; // beyond any mark or joiner that binds to the cut
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(),
                               qMin(text.size(), MaxSummaryLength + LookAhead));
    finder.setPosition(MaxSummaryLength);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    if (finder.position() > 0)
        return finder.position();
    // One cluster longer than the whole cut: only a pair is kept whole.
    return text[MaxSummaryLength - 1].isHighSurrogate() ? MaxSummaryLength - 1 : MaxSummaryLength;
}

} // namespace

QString summarised(const QString &plain) {
    if (plain.size() <= MaxSummaryLength)
        return exactCopy(plain);
    const QStringView kept = QStringView(plain).left(characterBoundary(plain)).trimmed();
    QString cut;
    cut.reserve(kept.size() + 1);
    return cut.append(kept).append(u'…');
}

FeedContent read(const QByteArray &body, const QByteArray &contentType,
                 const QByteArray &contentLocation, const QUrl &finalUrl) {
    if (FeedCharset::isUnmarkedUtf16(body, contentType))
        return {{}, {}, {}, {Reason::UnmarkedUtf16}};
    return FeedWalk(body, contentType, FeedLinks::documentBase(contentLocation, finalUrl)).run();
}

} // namespace FeedReader
