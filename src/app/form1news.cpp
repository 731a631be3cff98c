// The bar's side of the news session: what a round leaves on the bar, and the settings dialog's
// sources and accounts.
#include "app/form1.h"

#include "app/barlayout.h"
#include "app/progressline.h"
#include "app/tickerlabel.h"
#include "dialogs/passworddialog.h"
#include "feeds/accountoutcomes.h"
#include "feeds/sourcefailures.h"
#include "headlines/headlinetree.h"
#include "headlines/treebuilder.h"
#include "net/pageloader.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "platform/programversion.h"
#include "session/headlinenotices.h"
#include "session/newssession.h"

#include <QPushButton>
#include <utility>

void Form1::createSession() {
    m_session = new NewsSession(*WebBrowser1, m_baseUrl, this);
    m_session->showIn(*m_tree, m_settings);
    m_session->setTreeUnseen([this] { return treeIsUnseen(); });
    m_menu->setPasswordWanted([this] { return !m_session->accountsWithoutPassword().isEmpty(); });
    connect(m_menu, &ContextMenu::passwordChosen, this, &Form1::askPasswords);
    connect(m_session, &NewsSession::fetched, this, &Form1::takeFetch);
    connect(m_session, &NewsSession::failed, this, &Form1::WebBrowser1_NavigateError);
    connect(m_session, &NewsSession::nothingToFetch, this, &Form1::showError);
    connect(m_session, &NewsSession::progressed, this, &Form1::showProgress);
    connect(m_session, &NewsSession::progressEnded, this, &Form1::endProgress);
    connect(&m_session->retry(), &LoadRetry::retryDue, this, &Form1::mnNewsGet_Click);
}

// The bar says that it fetches (its ticker stopped) and the list is closed: nobody sees the tree.
bool Form1::treeIsUnseen() const {
    return !Timer1->isRunning() && Command1->text() == BarLayout::closedCaption();
}

bool Form1::refreshesInPlace() const {
    return Timer1->isRunning() && !m_emptyFetch && !m_session->fromPortal() &&
           m_ticker.newsCount() > 0;
}

// What a fetch that brought a tree leaves: the ticker running again on its headlines. A bar that
// scrolled on through the round takes the tree between two steps, without a stop.
void Form1::takeFetch(const SplitResult &result) {
    if (Timer1->isRunning() && !m_emptyFetch) {
        m_ticker.replaced(result.NewsCount, result.LastFetch, *m_tree);
        if (Timer1->interval() != result.timerInterval)
            Timer1->setInterval(result.timerInterval);
    } else {
        m_ticker.fetched(result.NewsCount, result.LastFetch);
        Timer1->setInterval(result.timerInterval);
    }
    m_tipCaption.clear(); // the headlines' summaries may have changed
    m_pointsToSources = false;
    m_noticeRoot = false; // the tree is the fetch's now
    followNotifyRules();
    m_notices->fetched(*m_tree);
    m_emptyFetch = m_ticker.newsCount() < 1;
    if (m_emptyFetch)
        showNoHeadlines();
}

// A fetch without headlines says so rather than leaving the bar blank; the tick leaves it there.
// Without a sources file it also says where feeds are added, which a double-click opens; with
// accounts that wait for their password, that a double-click asks for it.
void Form1::showNoHeadlines() {
    if (m_session->fromPortal())
        setCaption(NoHeadlinesFromPortal);
    else if (!m_session->accountsWithoutPassword().isEmpty())
        setCaption(NoHeadlinesUntilPassword);
    else
        setCaption(QStringLiteral("見出しがありません"));
    CentreLabel();
    Label1->setVisible(true);
}

void Form1::showError() {
    setCaption(QStringLiteral("エラー"));
    CentreLabel();
    Label1->setVisible(true);
}

// Retries that fail again keep "エラー" on the bar without a box each time, and a box that is
// still open is never joined by a second one.
void Form1::WebBrowser1_NavigateError(bool tell) {
    // A refresh that let the bar scroll on ends the way one that stopped it does.
    Timer1->setInterval(0);
    m_smooth.stop();
    showError();
    if (m_session->askedPortal())
        showPortalFailure();
    else
        dropNoticeRoot();
    if (!tell || m_loadErrorShown)
        return;
    m_loadErrorShown = true;
    MessageBox::show(
        QStringLiteral("データ取得できません\r\nインターネットに繋がっているか確認してください"),
        MessageBox::Icon::Critical);
    m_loadErrorShown = false;
}

// A dialog for each account that waits for its password, none of them modal: the bar scrolls on
// meanwhile. One already open comes to the front instead of a second.
void Form1::askPasswords() {
    for (const AccountEntry &entry : m_session->accountsWithoutPassword()) {
        QPointer<PasswordDialog> &dialog = m_passwordDialogs[entry.key()];
        if (!dialog) {
            dialog = new PasswordDialog(entry, this);
            connect(dialog, &PasswordDialog::given, this, &Form1::passwordGiven);
        }
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
    m_passwordDialogs.removeIf([](const auto &it) { return it.value().isNull(); });
}

// The account is fetched at once, in a new round that the bar scrolls through; its categories
// take the place of the one that asked for the password.
void Form1::passwordGiven(const AccountEntry &entry, const QString &password) {
    // An account removed meanwhile, or given its password another way, keeps what it has.
    if (!m_session->accountsWithoutPassword().contains(entry))
        return;
    m_session->givePassword(entry, password);
    mnNewsGet_Click();
}

bool Form1::isPasswordCategory(const TreeNode *node) const {
    return node && !HeadlineTree::isHeadline(node) &&
           node->Text == AccountOutcomes::PasswordCategory && node->Parent &&
           node->Parent->Key == QStringLiteral("Root") &&
           !m_session->accountsWithoutPassword().isEmpty();
}

// Without a sources file, the portal is all there is: the bar's tip and the tree's root say why it
// did not load and where feeds are added instead, and a double-click on the bar opens that tab.
// A tree that an earlier load left keeps its headlines; its root's tip tells.
void Form1::showPortalFailure() {
    const QString failure = QStringLiteral("データ取得できません（%1）")
                                .arg(SourceFailures::tip(WebBrowser1->lastError()));
    const QString tip = failure + u'\n' + FeedsHint;
    Label1->setToolTip(tip);
    m_pointsToSources = true;
    TreeNode *root = m_tree->node(QStringLiteral("Root"));
    if (!root) {
        const HeadlineTree::Rebuild rebuild(*m_tree);
        root = m_tree->add(
            nullptr,
            {.key = QStringLiteral("Root"), .text = PortalNotLoaded, .image = NodeImage::Yahoo});
        root->Bold = true;
        m_noticeRoot = true;
    }
    // A portal page of more headlines than the tree holds says so in its tip: that stays.
    const QString full = root->ToolTip.contains(treeFullTip()) ? u'\n' + treeFullTip() : QString();
    root->ToolTip = tip + full;
}

// The notice was the portal's: a list of sources that fails says its own failure.
void Form1::dropNoticeRoot() {
    if (std::exchange(m_noticeRoot, false))
        m_tree->clear();
}

// A long round says how far it is on the tray's tip and along the bar's lower edge.
void Form1::showProgress(qsizetype done, qsizetype total) {
    m_tray->setTip(ProgramVersion::caption() + u'\n' + NewsSession::progressText(done, total));
    m_progressLine->setProgress(done, total);
}

void Form1::endProgress() {
    m_tray->setTip(ProgramVersion::caption());
    m_progressLine->clear();
}

// A changed list of sources or accounts is written and fetched at once.
bool Form1::applyNewsSources(const AppliedValues &edits, QString *error, bool *fetched) {
    bool accountsChanged = false;
    bool sourcesChanged = false;
    const bool accountsSaved = m_session->applyAccounts(edits.accounts, error, &accountsChanged);
    const bool sourcesSaved = m_session->applySources(edits.sources, error, &sourcesChanged);
    *fetched = accountsChanged || sourcesChanged;
    if (*fetched)
        mnNewsGet_Click();
    return accountsSaved && sourcesSaved;
}
