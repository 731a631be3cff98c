#include "openheadline.h"

#include "headlines/headlinetree.h"
#include "headlines/readlist.h"
#include "platform/atomicfile.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "platform/urlopener.h"

#include <QUrl>

namespace {

std::function<void(const QString &)> &openedObserver() {
    static std::function<void(const QString &)> observer;
    return observer;
}

} // namespace

void setOpenedObserver(std::function<void(const QString &url)> observer) {
    openedObserver() = std::move(observer);
}

void OpenHeadline(HeadlineTree &tree, TreeNode *headline, qint16 NewsCount) {
    if (!HeadlineTree::isHeadline(headline))
        return;
    if (!UrlOpener::open(QUrl(headline->Tag, QUrl::TolerantMode))) {
        MessageBox::show(QStringLiteral("ブラウザを起動できませんでした。\r\n") + headline->Tag,
                         MessageBox::Icon::Critical);
        return;
    }
    tree.markRead(headline);
    if (headline->Parent)
        SaveReadList(tree, headline->Parent->Text, NewsCount);
    if (openedObserver())
        openedObserver()(headline->Tag);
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
