#include "headlinetext.h"

namespace HeadlineText {
namespace {

bool isFoldable(QChar c) {
    const char16_t u = c.unicode();
    return u <= 0x20 || (u >= 0x7F && u <= 0xA0) || u == 0x2028 || u == 0x2029;
}

bool isWeb(const QUrl &url) {
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QUrl resolved(const QUrl &base, const QUrl &reference) {
    return base.isEmpty() || !reference.isRelative() ? reference : base.resolved(reference);
}

// The title without its last characters when the cut left half a pair or a blank there.
void trimCut(QString &title) {
    if (title.size() > MaxTitleLength)
        title.truncate(MaxTitleLength);
    if (!title.isEmpty() && title.back().isHighSurrogate())
        title.chop(1);
    while (!title.isEmpty() && isFoldable(title.back()))
        title.chop(1);
}

} // namespace

// Runs of white space fold into one blank, and none stays at either end. The text is copied a
// run of kept characters at a time: a character at a time cost a check of the buffer each.
QString cleanTitle(QStringView text) {
    QString out;
    out.reserve(qMin(text.size(), MaxTitleLength + 1));
    bool blank = false;
    qsizetype i = 0;
    while (i < text.size() && out.size() < MaxTitleLength) {
        if (isFoldable(text[i])) {
            blank = !out.isEmpty();
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && !isFoldable(text[end]))
            ++end;
        if (blank)
            out += u' ';
        blank = false;
        const qsizetype room = MaxTitleLength - out.size();
        out += text.sliced(i, qMin(end - i, qMax<qsizetype>(room, 1)));
        i = end;
    }
    trimCut(out);
    return out;
}

QString cleanLink(QStringView reference, const QUrl &base) {
    const QStringView text = reference.trimmed();
    if (text.isEmpty() || text.size() > MaxLinkLength)
        return {};
    const QUrl url = resolved(base, QUrl(text.toString(), QUrl::TolerantMode));
    if (!isWeb(url) || url.isRelative())
        return {};
    const QString link = QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
    return link.size() > MaxLinkLength ? QString() : link;
}

bool isCleanLink(const QString &link) {
    return link.isEmpty() ||
           (link.size() <= MaxLinkLength && isWeb(QUrl(link)) && !QUrl(link).isRelative());
}

} // namespace HeadlineText
