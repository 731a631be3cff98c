#include "baraccounts.h"

#include "feeds/accountoutcomes.h"
#include "feeds/sourcefailures.h"
#include "headlines/headlinetree.h"
#include "headlines/openheadline.h"
#include "headlines/treebuilder.h"
#include "platform/messagebox.h"

#include <QInputDialog>
#include <QLineEdit>

#include <cstdio>

BarAccounts::BarAccounts(PageLoader &loader, HeadlineTree &tree, QWidget *window)
    : QObject(window)
    , m_tree(tree)
    , m_window(window)
    , m_set(loader, m_store) {
    connect(&m_set, &AccountSet::fetched, this, &BarAccounts::noteCategories);
    connect(&m_set, &AccountSet::waitingChanged, this, &BarAccounts::showWaiting);
    m_set.setPrompt([this](const AccountEntry &entry) { return askPassword(entry); });
    connect(&m_set, &AccountSet::problem, this, [](const QString &reason) {
        std::fprintf(stderr, "moriwa: %s\n", reason.toLocal8Bit().constData());
    });
    connect(&m_set, &AccountSet::marksNotSaved, this, [](const QString &reason) {
        MessageBox::show(QStringLiteral("サーバーへ送る既読を保存できませんでした。"
                                        "このまま終了すると送れなかった既読は失われます。\r\n") +
                             reason,
                         MessageBox::Icon::Critical);
    });
    setOpenedObserver([this](const TreeNode &headline) {
        // An article without an address of its own carries its feed's site: it is known by its
        // feed's title and its own.
        m_set.markOpened({SiteTag::articleOf(headline.Tag),
                          headline.Parent ? headline.Parent->Text : QString(), headline.Text});
    });
}

BarAccounts::~BarAccounts() {
    // The observer registered in the constructor captures this object, so it is cleared before the
    // set it calls is destroyed.
    setOpenedObserver({});
}

void BarAccounts::remember(const AccountEntry &entry, const QString &password) {
    m_set.setPassword(entry, password);
    m_store.write(entry.key(), password);
}

void BarAccounts::forget(const AccountEntry &entry) {
    m_set.forget(entry);
    m_store.remove(entry.key());
}

void BarAccounts::noteCategories(const QList<AccountResult> &results) {
    m_categories.clear();
    for (const AccountResult &result : results)
        m_categories.insert(result.entry.key(), AccountOutcomes::categoryNames(result));
}

// Between fetches too: a mark kept while the server is away shows at once in the tips.
void BarAccounts::showWaiting(const QString &key) {
    const qsizetype count = m_set.waitingFor(key);
    for (const QString &name : m_categories.value(key)) {
        if (TreeNode *node = m_tree.node(categoryKey(name)))
            node->ToolTip = SourceFailures::withMarksWaiting(node->ToolTip, count);
    }
}

std::optional<QString> BarAccounts::askPassword(const AccountEntry &entry) {
    bool given = false;
    const QString password = QInputDialog::getText(
        m_window, QStringLiteral("Moriwa"),
        QStringLiteral("%1 のパスワード:").arg(AccountOutcomes::accountName(entry)),
        QLineEdit::Password, QString(), &given);
    // Cancelling and confirming an empty field both count as no password.
    if (!given || password.isEmpty())
        return std::nullopt;
    return password;
}
