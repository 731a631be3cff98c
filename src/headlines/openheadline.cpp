#include "openheadline.h"

#include "headlines/headlinetree.h"
#include "headlines/readlist.h"
#include "platform/atomicfile.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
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

void OpenHeadline(HeadlineTree &tree, TreeNode *headline, qint16 NewsCount) {
    if (!HeadlineTree::isHeadline(headline))
        return;
    const QString address =
        SiteTag::isSiteTag(headline->Tag) ? SiteTag::siteOf(headline->Tag) : headline->Tag;
    if (!address.isEmpty() && !UrlOpener::open(QUrl(address, QUrl::TolerantMode))) {
        MessageBox::show(QStringLiteral("ブラウザを起動できませんでした。\r\n") + address,
                         MessageBox::Icon::Critical);
        return;
    }
    tree.markRead(headline);
    if (headline->Parent)
        SaveReadList(tree, headline->Parent->Text, NewsCount);
}

bool SaveReadList(const HeadlineTree &tree, const QString &category, qint16 NewsCount) {
    const auto path = ReadList::pathFor(category);
    if (!path || !ProgramFolder::prepareForWriting())
        return false;
    QStringList titles;
    for (int i = 1; i <= NewsCount; ++i) {
        const TreeNode *node = tree.headline(i);
        if (node && node->Parent && node->Parent->Text == category && HeadlineTree::isRead(node))
            titles << node->Text;
    }
    return AtomicFile::write(*path, ReadList::format(category, titles));
}
