#include "pagecut.h"

namespace {

constexpr QStringView CategoryMarker = u"<A name=";
constexpr QStringView LinkMarker = u"/fc/";
constexpr QStringView LinkEnd = u"\">";

// The first occurrence of a marker from `from` on. Qt's substring search is slow for short
// needles, so this scans for one of the marker's characters, chosen as rare in page markup,
// with the fast single-character search and compares the rest there.
qsizetype indexOfMarker(QStringView text, QStringView marker, qsizetype anchor, qsizetype from) {
    const QChar key = marker[anchor];
    for (qsizetype at = text.indexOf(key, from + anchor); at >= 0; at = text.indexOf(key, at + 1)) {
        const qsizetype start = at - anchor;
        if (start + marker.size() > text.size())
            return -1;
        if (text.sliced(start, marker.size()) == marker)
            return start;
    }
    return -1;
}

qsizetype nextCategory(QStringView text, qsizetype from) {
    return indexOfMarker(text, CategoryMarker, 3, from); // the "n" of "name"
}

qsizetype nextLink(QStringView text, qsizetype from) {
    return indexOfMarker(text, LinkMarker, 2, from); // the "c" of "fc"
}

QString joined(const QString &head, QStringView tail) {
    QString out;
    out.reserve(head.size() + tail.size());
    out.append(head);
    out.append(tail);
    return out;
}

// Cuts one category chunk into headlines. The link is prefix + cut; it is split at every link
// end and yields a headline when its second part is not empty.
class ChunkCutter {
public:
    explicit ChunkCutter(const QString &baseUrl)
        : m_prefix(joined(baseUrl, LinkMarker))
        , m_prefixEnd(m_prefix.indexOf(LinkEnd)) {}

    void cut(QStringView chunk, QList<CutHeadline> &out, qsizetype &room) const {
        qsizetype start = 0;
        while (room > 0) {
            const qsizetype next = nextLink(chunk, start);
            const qsizetype end = next < 0 ? chunk.size() : next;
            piece(chunk.sliced(start, end - start), out, room);
            if (next < 0)
                break;
            start = next + LinkMarker.size();
        }
    }

private:
    void piece(QStringView piece, QList<CutHeadline> &out, qsizetype &room) const {
        const qsizetype lt = piece.indexOf(u'<');
        const QStringView cut = lt < 0 ? QStringView() : piece.first(lt);
        if (m_prefixEnd >= 0)
            return splitLink(joined(m_prefix, cut), out, room);
        // The prefix holds no link end and ends in "/", so no link end spans the junction.
        const qsizetype first = cut.indexOf(LinkEnd);
        if (first < 0)
            return;
        const QStringView title = titleAfter(cut, first);
        if (title.isEmpty())
            return;
        out.append({title.toString(), joined(m_prefix, cut.first(first))});
        --room;
    }

    static QStringView titleAfter(QStringView link, qsizetype firstEnd) {
        const qsizetype from = firstEnd + LinkEnd.size();
        const qsizetype second = link.indexOf(LinkEnd, from);
        return link.sliced(from, (second < 0 ? link.size() : second) - from);
    }

    static void splitLink(const QString &link, QList<CutHeadline> &out, qsizetype &room) {
        const qsizetype first = link.indexOf(LinkEnd);
        if (first < 0)
            return;
        const QStringView title = titleAfter(link, first);
        if (title.isEmpty())
            return;
        out.append({title.toString(), link.first(first)});
        --room;
    }

    QString m_prefix;
    qsizetype m_prefixEnd;
};

} // namespace

qsizetype headlineCount(const QList<CutCategory> &categories) {
    qsizetype n = 0;
    for (const CutCategory &category : categories)
        n += category.headlines.size();
    return n;
}

QList<CutCategory> cutPage(QStringView body, const QString &baseUrl, qsizetype maxHeadlines,
                           qsizetype maxCategories) {
    QList<CutCategory> categories;
    const ChunkCutter cutter(baseUrl);
    qsizetype room = maxHeadlines;
    qsizetype marker = nextCategory(body, 0);
    while (marker >= 0 && categories.size() < maxCategories) {
        const qsizetype start = marker + CategoryMarker.size();
        marker = nextCategory(body, start);
        const QStringView chunk = body.sliced(start, (marker < 0 ? body.size() : marker) - start);
        const qsizetype gt = chunk.indexOf(u'>');
        if (gt < 0)
            continue;
        CutCategory &category = categories.emplaceBack();
        category.name = chunk.first(gt).toString();
        cutter.cut(chunk, category.headlines, room);
    }
    return categories;
}
