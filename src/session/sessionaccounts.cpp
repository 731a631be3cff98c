#include "sessionaccounts.h"

#include "feeds/accountoutcomes.h"
#include "feeds/sourcefailures.h"
#include "headlines/headlinetree.h"
#include "headlines/treebuilder.h"
#include "platform/messagebox.h"

#include <cstdio>

SessionAccounts::SessionAccounts(PageLoader &loader, HeadlineTree *tree, QObject *parent)
    : QObject(parent)
    , m_tree(tree)
    , m_set(loader, m_store) {
    connect(&m_set, &AccountSet::fetched, this, &SessionAccounts::noteCategories);
    connect(&m_set, &AccountSet::waitingChanged, this, &SessionAccounts::showWaiting);
    connect(&m_set, &AccountSet::problem, this, [](const QString &reason) {
        std::fprintf(stderr, "moriwa: %s\n", reason.toLocal8Bit().constData());
    });
    connect(&m_set, &AccountSet::marksNotSaved, this, [](const QString &reason) {
        MessageBox::show(QStringLiteral("サーバーへ送る既読を保存できませんでした。"
                                        "このまま終了すると送れなかった既読は失われます。\r\n") +
                             reason,
                         MessageBox::Icon::Critical);
    });
}

void SessionAccounts::remember(const AccountEntry &entry, const QString &password) {
    m_set.setPassword(entry, password);
    m_store.write(entry.key(), password);
}

void SessionAccounts::forget(const AccountEntry &entry) {
    m_set.forget(entry);
    m_store.remove(entry.key());
}

// An article without an address of its own carries its feed's site: it is known by its feed's
// title and its own. A headline of no account is left alone by the set.
void SessionAccounts::headlineRead(HeadlineTree &, const OpenedHeadline &headline) {
    m_set.markOpened({headline.article, headline.category, headline.title});
}

void SessionAccounts::noteCategories(const QList<AccountResult> &results) {
    m_categories.clear();
    for (const AccountResult &result : results)
        m_categories.insert(result.entry.key(), AccountOutcomes::categoryNames(result));
}

// Between fetches too: a mark kept while the server is away shows at once in the tips.
void SessionAccounts::showWaiting(const QString &key) {
    if (!m_tree)
        return;
    const qsizetype count = m_set.waitingFor(key);
    for (const QString &name : m_categories.value(key)) {
        if (TreeNode *node = m_tree->node(categoryKey(name)))
            node->ToolTip = SourceFailures::withMarksWaiting(node->ToolTip, count);
    }
}
