#include "readliststore.h"

#include "headlines/headlinetree.h"
#include "headlines/readlist.h"
#include "headlines/treebuilder.h"
#include "platform/atomicfile.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"

#include <QSet>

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

// Lines not yet among the titles join them, in their order.
void addMissing(QStringList &titles, QSet<QString> &listed, const QStringList &more) {
    for (const QString &line : more) {
        if (!listed.contains(line)) {
            listed.insert(line);
            titles << line;
        }
    }
}

} // namespace

void ReadListStore::headlineRead(HeadlineTree &tree, const OpenedHeadline &headline) {
    if (headline.category.isNull())
        return;
    // Its server keeps its mark: its read list has nothing to add.
    if (tree.isKeptElsewhere(categoryKey(headline.category), headline.title))
        return;
    const qint16 count = m_newsCount();
    QString error;
    if (SaveReadList(tree, headline.category, count, &error)) {
        tree.unsavedMarks().setTold(false);
        saveKeptMarks(tree, count);
        return;
    }
    tree.unsavedMarks().keep(headline.category, readTitles(tree, headline.category, count));
    if (tree.unsavedMarks().told())
        return;
    tree.unsavedMarks().setTold(true);
    MessageBox::show(readMarksNotSavedMessage(error), MessageBox::Icon::Critical);
}

QString readMarksNotSavedMessage(const QString &error) {
    return QStringLiteral("既読を保存できませんでした。保存できるようになるまで覚えておきます。"
                          "\r\n") +
           error;
}

bool SaveReadList(HeadlineTree &tree, const QString &category, qint16 NewsCount, QString *error) {
    if (!ProgramFolder::prepareForWriting(error))
        return false;
    QStringList titles = readTitles(tree, category, NewsCount);
    QSet<QString> listed(titles.cbegin(), titles.cend());
    addMissing(titles, listed, tree.unshownMarks(category));
    addMissing(titles, listed, tree.unsavedMarks().titles(category));
    if (!AtomicFile::write(ReadList::pathFor(category), ReadList::format(category, titles), error))
        return false;
    tree.unsavedMarks().saved(category);
    return true;
}
