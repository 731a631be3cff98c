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

QString cleanTitle(QStringView text) {
    QString out;
    out.reserve(qMin(text.size(), MaxTitleLength + 1));
    bool blank = false;
    for (const QChar c : text) {
        if (isFoldable(c)) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c;
        if (out.size() >= MaxTitleLength)
            break;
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
