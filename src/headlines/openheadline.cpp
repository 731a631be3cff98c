/*
 * Opens a headline's address in the browser, then marks it read. A site tag is a fixed prefix
 * before the site's address, so it is non-empty even without an address and still passes
 * isHeadline().
 */
#include "openheadline.h"

#include "headlines/headlinetree.h"
#include "headlines/readmarkservice.h"
#include "platform/messagebox.h"
#include "platform/urlopener.h"

#include <QUrl>

namespace SiteTag {
namespace {
const QString Prefix = QStringLiteral("moriwa-site:");
} // namespace

QString make(const QString &siteLink) {
    return Prefix + siteLink;
}

bool isSiteTag(const QString &tag) {
    return tag.startsWith(Prefix);
}

QString siteOf(const QString &tag) {
    return isSiteTag(tag) ? tag.sliced(Prefix.size()) : QString();
}

QString articleOf(const QString &tag) {
    return isSiteTag(tag) ? QString() : tag;
}

} // namespace SiteTag

void OpenHeadline(HeadlineTree &tree, TreeNode *headline, ReadMarkService &marks) {
    if (!HeadlineTree::isHeadline(headline))
        return;
    const QString address =
        SiteTag::isSiteTag(headline->Tag) ? SiteTag::siteOf(headline->Tag) : headline->Tag;
    // An empty site address skips the browser and goes on to the mark; a failed start returns
    // before it, so the headline keeps its state.
    if (!address.isEmpty() && !UrlOpener::open(QUrl(address, QUrl::TolerantMode))) {
        MessageBox::show(QStringLiteral("ブラウザを起動できませんでした。\r\n") + address,
                         MessageBox::Icon::Critical);
        return;
    }
    marks.markRead(tree, headline);
}
