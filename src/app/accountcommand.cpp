#include "accountcommand.h"

#include "accounts/accountaddress.h"
#include "accounts/accountsfile.h"
#include "accounts/pendingmarks.h"
#include "accounts/secretstore.h"
#include "accounts/ttrssaccount.h"
#include "feeds/accountoutcomes.h"
#include "net/pageloader.h"
#include "net/reasontext.h"

#include <QEventLoop>

#include <cstdio>
#include <optional>

namespace AccountCommand {
namespace {

// notes: lines said before the reason.
Done failed(const QString &why, const QString &notes = {}) {
    return {1, QString(), notes + QStringLiteral("moriwa: %1\n").arg(why)};
}

// Starts a request and waits for its one report; every request here is bounded in time (the
// loader's time-outs, D-Bus's).
template <typename Sender, typename Signal, typename Start, typename Take>
void await(Sender *sender, Signal signal, Start start, Take take) {
    // The connection is made before start() so the report cannot be missed. The report has to
    // arrive after start() has returned: exec() clears an earlier quit() and would wait on. The
    // loop is also the connection's context, so leaving this function drops the connection and no
    // later signal reaches the references it captured.
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&loop, &take](const auto &...values) {
        take(values...);
        loop.quit();
    });
    start();
    loop.exec();
}

std::optional<AccountEntry> entryFor(const QString &server, const QString &user, QString *error) {
    const AccountAddress::Parsed parsed = AccountAddress::parse(server);
    if (!parsed.error.isEmpty()) {
        *error = parsed.error;
        return std::nullopt;
    }
    if (user.trimmed().isEmpty()) {
        *error = QStringLiteral("no user name");
        return std::nullopt;
    }
    // The server is kept in the parser's form and the user without outer blanks, so " bob " and
    // "bob" give the same entry; contains() and removeOne() rely on that.
    return AccountEntry{AccountsFile::TinyTinyRss, parsed.server.toString(), user.trimmed()};
}

// Why the entry cannot join the file's accounts; empty when it can.
QString refusalToAdd(const AccountsFile::Content &file, const AccountEntry &entry) {
    // A file not read whole would lose what it holds when written again.
    if (!file.whole)
        return AccountsFile::refusal(file);
    for (const AccountEntry &known : file.accounts) {
        if (known.sameAccount(entry))
            return QStringLiteral("%1 on %2 is an account already (%3); remove it first to give "
                                  "it a new password")
                .arg(entry.user, entry.server, known.key());
    }
    if (file.accounts.size() >= AccountsFile::MaxAccounts)
        return QStringLiteral("no more than %1 accounts").arg(AccountsFile::MaxAccounts);
    if (AccountsFile::format(file, QList(file.accounts) << entry).size() >
        AccountsFile::MaxFileSize)
        return QStringLiteral("%1 would be larger than %2 bytes")
            .arg(AccountsFile::path())
            .arg(AccountsFile::MaxFileSize);
    return {};
}

// The entry added to the accounts file, read again since the login took a while; empty when
// it is, otherwise why not.
QString kept(const AccountEntry &entry) {
    AccountsFile::Content file = AccountsFile::load();
    QString error = refusalToAdd(file, entry);
    if (error.isEmpty())
        AccountsFile::save(file.accounts << entry, &error);
    return error;
}

// Said, and the account added all the same: the user typed http:// himself.
QString inClearNote(const AccountEntry &entry) {
    if (!AccountAddress::parse(entry.server).inClear())
        return {};
    return QStringLiteral("moriwa: %1: over http the password travels unencrypted\n")
        .arg(entry.server);
}

// Said after a failed login when https was only chosen for want of a scheme: the server may
// speak http alone, which only the user may decide to use.
QString httpHint(const QString &typed, const AccountEntry &entry) {
    if (!AccountAddress::parse(typed).schemeChosen)
        return {};
    QUrl http(entry.server);
    http.setScheme(QStringLiteral("http"));
    return QStringLiteral("moriwa: https was tried, as the address has no scheme; if the server "
                          "speaks only http, give %1 (the password then travels unencrypted)\n")
        .arg(http.toString());
}

QString checkLogin(const AccountEntry &entry, const QString &password, qsizetype *feeds) {
    PageLoader loader;
    TinyTinyRssAccount account(loader, QUrl(entry.server), entry.user, password);
    QString error;
    await(
        &account, &Account::checked, [&account] { account.check(); },
        [&error, feeds](const Reason &why, qsizetype count) {
            error = ReasonText::english(why);
            *feeds = count;
        });
    return error;
}

// An empty text when stored; otherwise why not.
QString stored(SecretStore &store, const QString &key, const QString &password) {
    QString problem;
    await(
        &store, &SecretStore::writeDone, [&] { store.write(key, password); },
        [&problem](const QString &, SecretStore::Outcome outcome, const QString &reason) {
            // For a write, Found is the outcome that stands for success and leaves the problem
            // empty.
            if (outcome == SecretStore::Outcome::NoStore)
                problem = QStringLiteral("no secret store is available");
            else if (outcome != SecretStore::Outcome::Found)
                problem = reason;
        });
    return problem;
}

} // namespace

Done add(const QString &server, const QString &user, const QString &password, SecretStore &store) {
    QString error;
    const auto entry = entryFor(server, user, &error);
    if (!entry)
        return failed(error);
    if (password.isEmpty())
        return failed(QStringLiteral("no password on standard input"));
    // Everything that would stop the account from being kept is known before the password
    // goes to the server.
    error = refusalToAdd(AccountsFile::load(), *entry);
    if (error.isEmpty())
        AccountsFile::writable(&error);
    if (!error.isEmpty())
        return failed(error);
    const QString notes = inClearNote(*entry);
    qsizetype feeds = 0;
    error = checkLogin(*entry, password, &feeds);
    if (!error.isEmpty()) {
        Done done = failed(QStringLiteral("%1: %2").arg(entry->server, error), notes);
        done.err += httpHint(server, *entry);
        return done;
    }
    error = kept(*entry);
    if (!error.isEmpty())
        return failed(error, notes);
    Done done{0,
              QStringLiteral("%1: logged in, %2 feeds\n")
                  .arg(AccountOutcomes::accountName(*entry))
                  .arg(feeds),
              notes};
    const QString problem = stored(store, entry->key(), password);
    // The account works; only its password must be given again at each start.
    if (!problem.isEmpty())
        done.err += QStringLiteral("moriwa: the password is not kept (%1); the program will ask "
                                   "for it once a run\n")
                        .arg(problem);
    return done;
}

Done remove(const QString &server, const QString &user, SecretStore &store) {
    QString error;
    const auto typed = entryFor(server, user, &error);
    if (!typed)
        return failed(error);
    AccountsFile::Content file = AccountsFile::load();
    if (!file.whole)
        return failed(AccountsFile::refusal(file));
    // The account as the file holds it: its address may have been typed another way.
    const auto found =
        std::find_if(file.accounts.cbegin(), file.accounts.cend(),
                     [&typed](const AccountEntry &known) { return known.sameAccount(*typed); });
    if (found == file.accounts.cend())
        return failed(QStringLiteral("no such account: %1").arg(typed->key()));
    const AccountEntry entry = *found;
    file.accounts.removeAll(entry);
    if (!AccountsFile::save(file.accounts, &error))
        return failed(error);
    await(
        &store, &SecretStore::removeDone, [&] { store.remove(entry.key()); },
        [](const auto &...) {});
    Done done{0, QStringLiteral("%1: removed\n").arg(AccountOutcomes::accountName(entry)), {}};
    // Nothing the user read is dropped: the marks wait for the account to be added again.
    const QList<PendingMark> marks = PendingMarks::load().marks;
    const auto kept = std::count_if(marks.begin(), marks.end(), [&entry](const PendingMark &mark) {
        return mark.account == entry.key();
    });
    if (kept > 0)
        done.out += QStringLiteral("%1 read marks that have not reached the server are kept for "
                                   "the account added again\n")
                        .arg(kept);
    return done;
}

QString passwordFromStandardInput() {
    char line[4097] = {};
    // The buffer holds 4096 bytes and the terminating zero; the rest of a longer line is not read.
    // End of input yields an empty text, which add() refuses.
    if (!std::fgets(line, sizeof line, stdin))
        return {};
    QString text = QString::fromLocal8Bit(line);
    // Takes off either kind of line end, "abc\r\n" becoming "abc", and leaves blanks, which may
    // belong to the password.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

} // namespace AccountCommand
