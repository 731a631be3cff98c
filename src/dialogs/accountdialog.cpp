/*
 * Collects the server, user name and password of an account and lets the user test them before
 * accepting. Each keystroke runs edited(), which parses the address, switches the buttons and
 * drops a login check still under way. The try button builds a temporary account from the typed
 * values, whose answer ends in the status line. Separately, the constructor asks the secret store
 * a question whose answer shows or hides the note about passwords not being kept.
 */
#include "accountdialog.h"

#include "accounts/accountaddress.h"
#include "accounts/secretstore.h"
#include "accounts/ttrssaccount.h"
#include "dialogs/statusline.h"
#include "net/reasontext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

AccountDialog::StoreMaker &storeMaker() {
    static AccountDialog::StoreMaker make = [] { return std::make_unique<KeychainSecretStore>(); };
    return make;
}

// A line that keeps its place while hidden, so that the buttons stay where they are when it
// shows.
void keepPlace(QLabel *note) {
    QSizePolicy kept = note->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    note->setSizePolicy(kept);
}

} // namespace

// Takes effect for dialogs constructed afterwards, since the constructor is what calls the maker.
void AccountDialog::setStoreMaker(StoreMaker make) {
    storeMaker() = std::move(make);
}

AccountDialog::AccountDialog(QWidget *parent)
    : QDialog(parent)
    , m_server(new QLineEdit(this))
    , m_user(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_inClear(new QLabel(QStringLiteral("http では、パスワードが暗号化されずに送られます"), this))
    , m_notKept(new QLabel(QStringLiteral("パスワードは保存されません（キーリングがありません）。"
                                          "起動のたびに一度パスワードを尋ねます"),
                           this))
    , m_status(new StatusLine(Qt::ElideRight, this))
    , m_try(new QPushButton(QStringLiteral("ログインを試す"), this)) {
    setWindowTitle(QStringLiteral("アカウント追加"));
    m_server->setPlaceholderText(QStringLiteral("rss.example.org/tt-rss"));
    m_password->setEchoMode(QLineEdit::Password);
    keepPlace(m_inClear);
    keepPlace(m_notKept);
    m_notKept->setWordWrap(true);
    m_notKept->hide();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("サーバー"), m_server);
    form->addRow(QStringLiteral("ユーザー名"), m_user);
    form->addRow(QStringLiteral("パスワード"), m_password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Needed before the first edited() call below, which switches this button.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_inClear);
    layout->addWidget(m_notKept);
    layout->addWidget(m_try);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_try, &QPushButton::clicked, this, &AccountDialog::tryLogin);
    for (QLineEdit *field : {m_server, m_user, m_password})
        connect(field, &QLineEdit::textChanged, this, &AccountDialog::edited);
    // The fields start empty, so this first run turns off OK and the try button, which would
    // otherwise stay enabled until the first keystroke.
    edited();
    askStore();
}

// Asked once the dialog opens: the store's answer comes while the user types.
void AccountDialog::askStore() {
    // Calling an empty std::function throws, so it is tested first; a maker may also return no
    // store.
    if (!storeMaker())
        return;
    m_store = storeMaker()();
    if (!m_store)
        return;
    // Connected before the read starts, so an answer given at once is not missed.
    connect(
        m_store.get(), &SecretStore::readDone, this,
        [this](const QString &, SecretStore::Outcome outcome, const QString &, const QString &) {
            // Only the outcome matters, not the value read: anything but these two, such as an
            // entry that is not found, means that a store answered.
            m_notKept->setVisible(outcome == SecretStore::Outcome::NoStore ||
                                  outcome == SecretStore::Outcome::Failed);
        });
    m_store->read(QStringLiteral("moriwa-store-check"));
}

// Defined here because the header only declares Account and SecretStore, and the unique pointers
// need the full types to delete them.
AccountDialog::~AccountDialog() = default;

// Gives the server as parsed, not as typed. The user name is trimmed, but the password is passed
// on exactly, since spaces may belong to it.
AccountEdit AccountDialog::account() const {
    const AccountAddress::Parsed parsed = AccountAddress::parse(m_server->text());
    return {{AccountsFile::TinyTinyRss, parsed.server.toString(), m_user->text().trimmed()},
            m_password->text()};
}

// OK and the try need a server address, a user and a password.
void AccountDialog::edited() {
    const AccountAddress::Parsed parsed = AccountAddress::parse(m_server->text());
    // The same trimming as in account(): a user name of spaces alone is incomplete, while a
    // password of one space is enough.
    const bool complete = parsed.error.isEmpty() && !m_user->text().trimmed().isEmpty() &&
                          !m_password->text().isEmpty();
    m_inClear->setVisible(parsed.error.isEmpty() && parsed.inClear());
    m_ok->setEnabled(complete);
    m_try->setEnabled(complete);
    m_status->setStatus(QString());
    m_check.reset(); // an answer for what was typed before is no answer any more
}

// Reached through a button that is enabled only when all three fields are usable. Assigning
// m_check destroys an earlier check, and the account must stay in that member until its answer
// arrives.
void AccountDialog::tryLogin() {
    const AccountEdit typed = account();
    m_check = std::make_unique<TinyTinyRssAccount>(m_loader, QUrl(typed.entry.server),
                                                   typed.entry.user, typed.password);
    connect(m_check.get(), &Account::checked, this, &AccountDialog::tried);
    m_status->setStatus(QStringLiteral("ログインしています.."));
    // Off until tried() or the next edit turns it on again, so clicks cannot start a second check
    // meanwhile.
    m_try->setEnabled(false);
    m_check->check();
}

// An empty failure means the login worked, and only then is the feed count shown. A reason is cut
// to 200 characters to keep the line short. OK is left alone: a failed try does not stop the user
// from accepting.
void AccountDialog::tried(const Reason &failure, qsizetype feeds) {
    m_try->setEnabled(true);
    m_status->setStatus(
        failure.isEmpty()
            ? QStringLiteral("ログインできました（フィード %1 件）").arg(feeds)
            : QStringLiteral("ログインできません: %1").arg(ReasonText::english(failure).left(200)));
}
