#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Links of feed items: relative references resolve against xml:base (nested bases compose),
// then the response's Content-Location, then the address the feed was finally fetched from.
// Only http and https links are kept, since those are all the program can open.
namespace FeedLinks {

// The base of the document: Content-Location resolved against the final URL when it gives an
// http or https address, else the final URL.
QUrl documentBase(const QByteArray &contentLocation, const QUrl &finalUrl);
// The base inside an element: its xml:base attribute resolved against the enclosing base.
QUrl withXmlBase(const QUrl &base, QStringView xmlBase);
// The reference resolved against `base` by the headline rule (HeadlineText::cleanLink): fully
// encoded when it is an http or https address of at most HeadlineText::MaxLinkLength
// characters; empty otherwise.
QString openable(const QUrl &base, QStringView reference);
// Whether `link` is a link openable() can give: empty, or an absolute http or https address.
bool isOpenable(const QString &link);

} // namespace FeedLinks
