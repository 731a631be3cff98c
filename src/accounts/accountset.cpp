#include "accountset.h"

#include "accounts/accountaddress.h"
#include "accounts/ttrssaccount.h"

#include <QMetaObject>

AccountSet::AccountSet(PageLoader &loader, SecretStore &store, QObject *parent)
    : QObject(parent)
    , m_loader(loader)
    , m_store(store) {
    connect(&m_store, &SecretStore::readDone, this,
            [this](const QString &key, SecretStore::Outcome outcome, const QString &secret,
                   const QString &) { passwordRead(key, outcome, secret); });
    connect(&m_retry, &MarkRetry::due, this, &AccountSet::deliverPending);
    const PendingMarks::Content kept = PendingMarks::load();
    m_pending = kept.marks;
    if (!kept.error.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, why = kept.error] { Q_EMIT problem(why); }, Qt::QueuedConnection);
}

AccountSet::~AccountSet() {
    qDeleteAll(m_members);
}

void AccountSet::fetchAll() {
    const quint64 round = ++m_round;
    const AccountsFile::Content file = AccountsFile::load();
    m_results.clear();
    m_answered = 0;
    for (const AccountEntry &entry : file.accounts)
        m_results.append({entry, {}});
    m_entries = file.accounts;
    m_missing.removeIf([this](const QHash<QString, AccountEntry>::iterator &it) {
        return !m_entries.contains(it.value());
    });
    if (!file.error.isEmpty())
        Q_EMIT problem(file.error);
    if (m_results.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this, round] {
                if (round == m_round)
                    Q_EMIT fetched(m_results);
            },
            Qt::QueuedConnection);
        return;
    }
    // From a turn of its own: a password known already would report before fetchAll returns.
    QMetaObject::invokeMethod(
        this,
        [this, round] {
            for (qsizetype i = 0; round == m_round && i < m_results.size(); ++i)
                startFetch(round, i);
        },
        Qt::QueuedConnection);
}

void AccountSet::cancel() {
    ++m_round;
}

QList<AccountResult> AccountSet::cut(const Reason &reason) {
    cancel();
    QList<AccountResult> results = m_results;
    for (AccountResult &result : results) {
        if (!result.answered)
            result.content = {reason, {}};
        result.waitingMarks = waitingFor(result.entry.key());
    }
    return results;
}

void AccountSet::setPassword(const AccountEntry &entry, const QString &password) {
    // The old member must go first, since its account was built with the previous password;
    // memberFor() then builds a new one.
    forget(entry);
    m_passwords.insert(entry.key(), password);
}

void AccountSet::forget(const AccountEntry &entry) {
    m_passwords.remove(entry.key());
    m_missing.remove(entry.key());
    // Marks on their way through the dropped connection are sent again by the next one.
    m_sending.removeIf(
        [key = entry.key()](const std::pair<QString, QString> &mark) { return mark.first == key; });
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (m_members.at(i)->entry == entry) {
            delete m_members.takeAt(i);
            break;
        }
    }
}

void AccountSet::startFetch(quint64 round, qsizetype index) {
    const AccountEntry entry = m_results.at(index).entry;
    withPassword(entry, [this, round, index, entry](const QString &password) {
        if (round != m_round)
            return;
        Member &member = memberFor(entry);
        if (password.isNull() || !member.account) {
            took(round, index, {{Reason::NoPassword}, {}});
            return;
        }
        Account *account = member.account.get();
        connect(
            account, &Account::fetched, this,
            [this, round, index](const AccountContent &content) { took(round, index, content); },
            Qt::SingleShotConnection);
        account->fetch();
    });
}

AccountSet::Member &AccountSet::memberFor(const AccountEntry &entry) {
    Member *member = nullptr;
    for (Member *known : std::as_const(m_members))
        if (known->entry == entry)
            member = known;
    if (!member) {
        member = new Member{entry, nullptr};
        m_members.append(member);
    }
    const auto password = m_passwords.constFind(entry.key());
    if (!member->account && password != m_passwords.cend()) {
        const QUrl server = AccountAddress::parse(entry.server).server;
        member->account =
            std::make_unique<TinyTinyRssAccount>(m_loader, server, entry.user, *password);
        const QString key = entry.key();
        connect(member->account.get(), &Account::marked, this,
                [this, key](const QStringList &ids, const Reason &failure) {
                    marked(key, ids, failure);
                });
        connect(member->account.get(), &Account::reached, this,
                [this, key] { m_retry.reached(key); });
    }
    return *member;
}

// The password comes from memory, else the store, once a run; else it is missing until the user
// gives it (setPassword). Nothing here waits for the user.
void AccountSet::withPassword(const AccountEntry &entry, const std::function<void(QString)> &then) {
    const QString key = entry.key();
    if (m_passwords.contains(key)) {
        then(m_passwords.value(key));
        return;
    }
    if (m_missing.contains(key)) {
        then(QString());
        return;
    }
    Waiting &waiting = m_waitingForPassword[key];
    waiting.entry = entry;
    waiting.then.append(then);
    if (waiting.then.size() == 1)
        m_store.read(key);
}

void AccountSet::passwordRead(const QString &key, SecretStore::Outcome outcome,
                              const QString &secret) {
    const Waiting waiting = m_waitingForPassword.take(key);
    if (waiting.then.isEmpty())
        return;
    // No store, a store that broke, or one without this account (a copied accounts file): the
    // account waits for the user's password, and the rest of the round goes on without it.
    const bool found = outcome == SecretStore::Outcome::Found;
    if (found)
        m_passwords.insert(key, secret);
    else
        m_missing.insert(key, waiting.entry);
    for (const auto &then : waiting.then)
        then(found ? secret : QString());
}

QList<AccountEntry> AccountSet::withoutPassword() const {
    QList<AccountEntry> entries;
    for (const AccountEntry &entry : m_entries)
        if (m_missing.contains(entry.key()))
            entries.append(entry);
    return entries;
}

// A refused password is not tried at every round: the account asks for another one.
void AccountSet::passwordRefused(const AccountEntry &entry, AccountContent &content) {
    const QString key = entry.key();
    m_passwords.remove(key);
    m_missing.insert(key, entry);
    // Marks on their way through the dropped connection go again with the next password.
    m_sending.removeIf(
        [&key](const std::pair<QString, QString> &mark) { return mark.first == key; });
    for (Member *member : std::as_const(m_members))
        if (member->entry == entry && member->account)
            member->account.release()->deleteLater(); // it is reporting this very fetch
    content.failure = {Reason::NoPassword, 1};
}

void AccountSet::took(quint64 round, qsizetype index, const AccountContent &content) {
    if (round != m_round)
        return;
    AccountResult &result = m_results[index];
    const QString key = result.entry.key();
    result.content = content;
    result.answered = true;
    if (content.failure.kind == Reason::LoginRefused)
        passwordRefused(result.entry, result.content);
    if (!content.failed()) {
        remember(result.entry, content);
        showPendingRead(key, result.content);
        deliverPending(key);
    } else if (waitingFor(key) > 0) {
        // Marks kept from an earlier run wait for a server that is away: they are not left to
        // the next refresh.
        m_retry.failed(key);
    }
    if (++m_answered < m_results.size())
        return;
    for (AccountResult &each : m_results)
        each.waitingMarks = waitingFor(each.entry.key());
    Q_EMIT fetched(m_results);
}

// An article opened here is read, whatever the server says before its mark arrives.
void AccountSet::showPendingRead(const QString &key, AccountContent &content) const {
    QSet<QString> ids;
    for (const PendingMark &mark : m_pending)
        if (mark.account == key)
            ids.insert(mark.id);
    if (ids.isEmpty())
        return;
    for (AccountFeed &feed : content.feeds)
        for (AccountHeadline &headline : feed.headlines)
            if (!headline.read && ids.contains(headline.id))
                headline.read = true;
}

qsizetype AccountSet::waitingFor(const QString &key) const {
    return std::count_if(m_pending.cbegin(), m_pending.cend(),
                         [&key](const PendingMark &mark) { return mark.account == key; });
}

template <typename Key>
void forgetAccount(QHash<Key, QList<PendingMark>> &articles, const QString &key) {
    for (auto it = articles.begin(); it != articles.end();) {
        it->removeIf([&key](const PendingMark &mark) { return mark.account == key; });
        it = it->isEmpty() ? articles.erase(it) : std::next(it);
    }
}

void AccountSet::remember(const AccountEntry &entry, const AccountContent &content) {
    const QString key = entry.key();
    forgetAccount(m_articles, key);
    forgetAccount(m_withoutAddress, key);
    for (const AccountFeed &feed : content.feeds) {
        for (const AccountHeadline &headline : feed.headlines) {
            if (headline.id.isEmpty())
                continue;
            if (headline.url.isEmpty())
                m_withoutAddress[{feed.title, headline.title}].append({key, headline.id});
            else
                m_articles[headline.url].append({key, headline.id});
        }
    }
}

void AccountSet::deliverPending(const QString &key) {
    QStringList ids;
    for (const PendingMark &mark : std::as_const(m_pending))
        if (mark.account == key)
            ids.append(mark.id);
    send(key, ids);
}

// Marks already on their way are not sent twice.
void AccountSet::send(const QString &key, const QStringList &ids) {
    Account *account = accountOf(key);
    if (!account)
        return; // sent once the account's password is known, after its next fetch
    QStringList sent;
    for (const QString &id : ids) {
        const std::pair<QString, QString> mark{key, id};
        if (!m_sending.contains(mark)) {
            m_sending.insert(mark);
            sent.append(id);
        }
    }
    if (!sent.isEmpty())
        account->markRead(sent);
}

Account *AccountSet::accountOf(const QString &key) const {
    for (Member *member : std::as_const(m_members))
        if (member->entry.key() == key && member->account)
            return member->account.get();
    return nullptr;
}

bool AccountSet::markOpened(const OpenedArticle &opened) {
    const QList<PendingMark> *articles = nullptr;
    if (!opened.url.isEmpty()) {
        const auto found = m_articles.constFind(opened.url);
        articles = found == m_articles.cend() ? nullptr : &*found;
    } else {
        const auto found = m_withoutAddress.constFind({opened.feedTitle, opened.title});
        articles = found == m_withoutAddress.cend() ? nullptr : &*found;
    }
    if (!articles)
        return false;
    QHash<QString, QStringList> byAccount;
    for (const PendingMark &mark : *articles)
        byAccount[mark.account].append(mark.id);
    for (auto it = byAccount.cbegin(); it != byAccount.cend(); ++it) {
        // The mark is on disk before it is sent: a crash on the way loses nothing.
        keep(it.key(), it.value());
        send(it.key(), it.value());
    }
    return true;
}

void AccountSet::marked(const QString &key, const QStringList &ids, const Reason &failure) {
    for (const QString &id : ids)
        m_sending.remove({key, id});
    if (!failure.isEmpty()) {
        m_retry.failed(key); // kept already; sent again on the retry's schedule
        return;
    }
    m_retry.succeeded(key);
    const qsizetype before = m_pending.size();
    m_pending.removeIf([&key, &ids](const PendingMark &mark) {
        return mark.account == key && ids.contains(mark.id);
    });
    if (m_pending.size() != before) {
        savePending();
        Q_EMIT waitingChanged(key);
    }
    // The server takes marks again: the others that wait for it go now.
    deliverPending(key);
}

void AccountSet::keep(const QString &key, const QStringList &ids) {
    bool added = false;
    for (const QString &id : ids) {
        const PendingMark mark{key, id};
        if (m_pending.contains(mark))
            continue;
        if (m_pending.size() >= PendingMarks::MaxMarks) {
            Q_EMIT problem(QStringLiteral("more than %1 read marks wait for their servers; "
                                          "this one is not kept")
                               .arg(PendingMarks::MaxMarks));
            break;
        }
        m_pending.append(mark);
        added = true;
    }
    if (!added)
        return;
    savePending();
    Q_EMIT waitingChanged(key);
}

// The marks stay in memory whatever the file does; the user hears of the first failure of a row.
void AccountSet::savePending() {
    QString error;
    if (PendingMarks::save(m_pending, &error)) {
        m_saveFailing = false;
        return;
    }
    Q_EMIT problem(error);
    if (!std::exchange(m_saveFailing, true))
        Q_EMIT marksNotSaved(error);
}
