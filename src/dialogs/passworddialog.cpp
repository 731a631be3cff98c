/*
 * Builds a small password prompt and hands the answer over by a signal. Both buttons lead through
 * accept or reject to done, the one place where the text is checked, reported and cleared. The
 * entry is stored so that the signal can name the account.
 */
#include "passworddialog.h"

#include "feeds/accountoutcomes.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordDialog::PasswordDialog(const AccountEntry &entry, QWidget *parent)
    : QDialog(parent)
    , m_entry(entry)
    , m_password(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("パスワード"));
    setModal(false);
    // The dialog must therefore be created with new, and a caller's pointer to it dangles after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    m_password->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // Greyed by hand, since textChanged does not fire for a field that starts empty.
    m_ok->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("%1 のパスワード:").arg(AccountOutcomes::accountName(entry)), this));
    layout->addWidget(m_password);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_password, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
}

// An empty password is no answer: OK stays greyed, and Enter on an empty field does nothing.
void PasswordDialog::done(int result) {
    // Returning without the base call keeps the dialog open.
    if (result == Accepted && m_password->text().isEmpty())
        return;
    if (result == Accepted)
        Q_EMIT given(m_entry, m_password->text());
    m_password->clear(); // the text goes with the dialog, not later
    QDialog::done(result);
}
