#include "accountdialog.h"

#include "accounts/accountaddress.h"
#include "accounts/ttrssaccount.h"
#include "net/reasontext.h"
#include "dialogs/statusline.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AccountDialog::AccountDialog(QWidget *parent)
    : QDialog(parent)
    , m_server(new QLineEdit(this))
    , m_user(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_inClear(new QLabel(QStringLiteral("http では、パスワードが暗号化されずに送られます"), this))
    , m_status(new StatusLine(Qt::ElideRight, this))
    , m_try(new QPushButton(QStringLiteral("ログインを試す"), this)) {
    setWindowTitle(QStringLiteral("アカウント追加"));
    m_server->setPlaceholderText(QStringLiteral("rss.example.org/tt-rss"));
    m_password->setEchoMode(QLineEdit::Password);
    // The note keeps its line while hidden, so that the buttons stay where they are when it shows.
    QSizePolicy kept = m_inClear->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_inClear->setSizePolicy(kept);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("サーバー"), m_server);
    form->addRow(QStringLiteral("ユーザー名"), m_user);
    form->addRow(QStringLiteral("パスワード"), m_password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_inClear);
    layout->addWidget(m_try);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_try, &QPushButton::clicked, this, &AccountDialog::tryLogin);
    for (QLineEdit *field : {m_server, m_user, m_password})
        connect(field, &QLineEdit::textChanged, this, &AccountDialog::edited);
    edited();
}

AccountDialog::~AccountDialog() = default;

AccountEdit AccountDialog::account() const {
    const AccountAddress::Parsed parsed = AccountAddress::parse(m_server->text());
    return {{AccountsFile::TinyTinyRss, parsed.server.toString(), m_user->text().trimmed()},
            m_password->text()};
}

// OK and the try need a server address, a user and a password.
void AccountDialog::edited() {
    const AccountAddress::Parsed parsed = AccountAddress::parse(m_server->text());
    const bool complete = parsed.error.isEmpty() && !m_user->text().trimmed().isEmpty() &&
                          !m_password->text().isEmpty();
    m_inClear->setVisible(parsed.error.isEmpty() && parsed.inClear());
    m_ok->setEnabled(complete);
    m_try->setEnabled(complete);
    m_status->setStatus(QString());
    m_check.reset(); // an answer for what was typed before is no answer any more
}

void AccountDialog::tryLogin() {
    const AccountEdit typed = account();
    m_check = std::make_unique<TinyTinyRssAccount>(m_loader, QUrl(typed.entry.server),
                                                   typed.entry.user, typed.password);
    connect(m_check.get(), &Account::checked, this, &AccountDialog::tried);
    m_status->setStatus(QStringLiteral("ログインしています.."));
    m_try->setEnabled(false);
    m_check->check();
}

void AccountDialog::tried(const Reason &failure, qsizetype feeds) {
    m_try->setEnabled(true);
    m_status->setStatus(
        failure.isEmpty()
            ? QStringLiteral("ログインできました（フィード %1 件）").arg(feeds)
            : QStringLiteral("ログインできません: %1").arg(ReasonText::english(failure).left(200)));
}
