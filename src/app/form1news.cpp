// The bar's side of the news session: what a round leaves on the bar, and the settings dialog's
// sources and accounts.
#include "app/form1.h"

#include "app/barlayout.h"
#include "app/progressline.h"
#include "app/tickerlabel.h"
#include "feeds/accountoutcomes.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "platform/programversion.h"
#include "session/newssession.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

void Form1::createSession() {
    m_session = new NewsSession(*WebBrowser1, m_baseUrl, this);
    m_session->showIn(*m_tree, m_settings);
    m_session->setTreeUnseen([this] { return treeIsUnseen(); });
    m_session->setPasswordPrompt([this](const AccountEntry &entry) { return askPassword(entry); });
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
    m_emptyFetch = m_ticker.newsCount() < 1;
    if (m_emptyFetch)
        showNoHeadlines();
}

// A fetch without headlines says so rather than leaving the bar blank; the tick leaves it there.
// Without a sources file it also says where feeds are added, which a double-click opens.
void Form1::showNoHeadlines() {
    setCaption(m_session->fromPortal() ? NoHeadlinesFromPortal
                                       : QStringLiteral("見出しがありません"));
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
    if (!tell || m_loadErrorShown)
        return;
    m_loadErrorShown = true;
    MessageBox::show(
        QStringLiteral("データ取得できません\r\nインターネットに繋がっているか確認してください"),
        MessageBox::Icon::Critical);
    m_loadErrorShown = false;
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

std::optional<QString> Form1::askPassword(const AccountEntry &entry) {
    bool given = false;
    const QString password = QInputDialog::getText(
        this, QStringLiteral("Moriwa"),
        QStringLiteral("%1 のパスワード:").arg(AccountOutcomes::accountName(entry)),
        QLineEdit::Password, QString(), &given);
    if (!given || password.isEmpty())
        return std::nullopt;
    return password;
}

// A changed list of sources or accounts is written and fetched at once.
bool Form1::applyNewsSources(const AppliedValues &edits, QString *error) {
    bool accountsChanged = false;
    bool sourcesChanged = false;
    const bool accountsSaved = m_session->applyAccounts(edits.accounts, error, &accountsChanged);
    const bool sourcesSaved = m_session->applySources(edits.sources, error, &sourcesChanged);
    if (accountsChanged || sourcesChanged)
        mnNewsGet_Click();
    return accountsSaved && sourcesSaved;
}
