#include "openheadline.h"

#include "headlines/headlinetree.h"
#include "headlines/readlist.h"
#include "headlines/treebuilder.h"
#include "platform/atomicfile.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "platform/urlopener.h"

#include <QSet>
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

namespace {

// Marks kept for other categories go out with the first save that works again.
void saveKeptMarks(HeadlineTree &tree, qint16 NewsCount) {
    for (const QString &category : tree.unsavedMarks().categories())
        SaveReadList(tree, category, NewsCount);
}

// The lines that name the category's read headlines: titles, or read keys where they have one.
// A title whose read state a server keeps is not listed: the server's next "unread" must show.
QStringList readTitles(const HeadlineTree &tree, const QString &category, qint16 NewsCount) {
    QStringList titles;
    const QString key = categoryKey(category);
    for (int i = 1; i <= NewsCount; ++i) {
        const TreeNode *node = tree.headline(i);
        if (node && node->Parent && node->Parent->Text == category && HeadlineTree::isRead(node) &&
            !tree.isKeptElsewhere(key, node->Text))
            titles << HeadlineTree::readListKey(*node);
    }
    return titles;
}

} // namespace

namespace {

std::function<void(const TreeNode &)> &openedObserver() {
    static std::function<void(const TreeNode &)> observer;
    return observer;
}

} // namespace

void setOpenedObserver(std::function<void(const TreeNode &headline)> observer) {
    openedObserver() = std::move(observer);
}

QString readMarksNotSavedMessage(const QString &error) {
    return QStringLiteral("既読を保存できませんでした。保存できるようになるまで覚えておきます。"
                          "\r\n") +
           error;
}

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
    if (openedObserver())
        openedObserver()(*headline);
    if (!headline->Parent)
        return;
    const QString category = headline->Parent->Text;
    // Its server keeps its mark (the observer sent it there): its read list has nothing to add.
    if (tree.isKeptElsewhere(categoryKey(category), headline->Text))
        return;
    QString error;
    if (SaveReadList(tree, category, NewsCount, &error)) {
        tree.unsavedMarks().setTold(false);
        saveKeptMarks(tree, NewsCount);
        return;
    }
    tree.unsavedMarks().keep(category, readTitles(tree, category, NewsCount));
    if (tree.unsavedMarks().told())
        return;
    tree.unsavedMarks().setTold(true);
    MessageBox::show(readMarksNotSavedMessage(error), MessageBox::Icon::Critical);
}

bool SaveReadList(HeadlineTree &tree, const QString &category, qint16 NewsCount, QString *error) {
    if (!ProgramFolder::prepareForWriting(error))
        return false;
    QStringList titles = readTitles(tree, category, NewsCount);
    const QSet<QString> shown(titles.cbegin(), titles.cend());
    for (const QString &kept : tree.unsavedMarks().titles(category)) {
        if (!shown.contains(kept))
            titles << kept;
    }
    if (!AtomicFile::write(ReadList::pathFor(category), ReadList::format(category, titles), error))
        return false;
    tree.unsavedMarks().saved(category);
    return true;
}
