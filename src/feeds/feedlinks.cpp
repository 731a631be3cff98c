/*
 * Works out the base address for a feed's references and turns references into links.
 * documentBase() gives the outermost base and withXmlBase() narrows it, one call per nested
 * element. Only documentBase() insists on a web address; a base from withXmlBase() may have
 * another scheme, which openable() then sorts out.
 */
#include "feedlinks.h"

#include "text/headlinetext.h"

namespace FeedLinks {
namespace {

using HeadlineText::MaxLinkLength;

bool isWeb(const QUrl &url) {
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// With an empty base a relative reference stays relative.
QUrl resolved(const QUrl &base, const QUrl &reference) {
    return base.isEmpty() || !reference.isRelative() ? reference : base.resolved(reference);
}

} // namespace

QUrl documentBase(const QByteArray &contentLocation, const QUrl &finalUrl) {
    const QByteArray location = contentLocation.trimmed();
    if (location.isEmpty() || location.size() > MaxLinkLength)
        return finalUrl;
    // A relative location such as "/feeds/" takes its host from finalUrl.
    const QUrl base = resolved(finalUrl, QUrl::fromEncoded(location, QUrl::TolerantMode));
    return isWeb(base) ? base : finalUrl;
}

QUrl withXmlBase(const QUrl &base, QStringView xmlBase) {
    const QStringView text = xmlBase.trimmed();
    if (text.isEmpty() || text.size() > MaxLinkLength)
        return base;
    const QUrl reference(text.toString(), QUrl::TolerantMode);
    return reference.isValid() ? resolved(base, reference) : base;
}

QString openable(const QUrl &base, QStringView reference) {
    return HeadlineText::cleanLink(reference, base);
}

bool isOpenable(const QString &link) {
    return HeadlineText::isCleanLink(link);
}

} // namespace FeedLinks
