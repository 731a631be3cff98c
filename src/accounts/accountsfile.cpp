#include "accountsfile.h"

#include "accounts/accountaddress.h"
#include "accounts/accountfiles.h"
#include "platform/atomicfile.h"
#include "platform/programfolder.h"
#include "platform/sidefile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringList>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

bool AccountEntry::sameAccount(const AccountEntry &other) const {
    return type == other.type && user == other.user &&
           AccountAddress::sameServer(server, other.server);
}

namespace AccountsFile {

namespace {

constexpr qsizetype MaxFieldLength = 2048;
const QString AccountsKey = u"accounts"_s;

// What becomes of one entry of the file, in the file's order.
enum class Use {
    Used,
    Repeated, // the same account as one before it
    Unknown,  // a type this version does not know
    Unusable, // no server or user, or one too long
    TooMany,  // past MaxAccounts
};

AccountEntry entryOf(const QJsonValue &value) {
    const QJsonObject object = value.toObject();
    return {object.value(u"type"_s).toString(), object.value(u"server"_s).toString(),
            object.value(u"user"_s).toString()};
}

// The entries read so far: each account once, however its address was written.
class Reading {
public:
    // What becomes of the next entry.
    Use next(const AccountEntry &entry) {
        if (entry.type != TinyTinyRss)
            return Use::Unknown;
        if (entry.server.isEmpty() || entry.user.isEmpty() ||
            entry.server.size() > MaxFieldLength || entry.user.size() > MaxFieldLength)
            return Use::Unusable;
        const std::pair account{entry.user, AccountAddress::normalised(entry.server)};
        if (m_accounts.contains(account))
            return Use::Repeated;
        if (m_accounts.size() >= MaxAccounts)
            return Use::TooMany;
        m_accounts.insert(account);
        return Use::Used;
    }

private:
    QSet<std::pair<QString, QString>> m_accounts; // user and server
};

// Only what this version reads and writes itself is its own to rewrite.
bool keptAsItIs(Use use) {
    return use == Use::Unknown || use == Use::Unusable || use == Use::TooMany;
}

using Counts = std::array<qsizetype, 5>;

qsizetype &countOf(Counts &counts, Use use) {
    return counts[std::size_t(use)];
}

QString entries(qsizetype count) {
    return count == 1 ? u"1 entry"_s : u"%1 entries"_s.arg(count);
}

QString unusedNote(Counts counts) {
    QStringList kept;
    if (const qsizetype unknown = countOf(counts, Use::Unknown))
        kept << entries(unknown) + u" of a type this version does not know"_s;
    if (const qsizetype unusable = countOf(counts, Use::Unusable))
        kept << entries(unusable) + u" without a usable server or user"_s;
    if (const qsizetype tooMany = countOf(counts, Use::TooMany))
        kept << entries(tooMany) + u" past the first %1 accounts"_s.arg(MaxAccounts);
    QStringList notes;
    if (!kept.isEmpty())
        notes << u"not used, kept in the file: "_s + kept.join(u", "_s);
    if (const qsizetype repeated = countOf(counts, Use::Repeated))
        notes << u"not used: "_s + entries(repeated) + u" repeating an account before them"_s;
    return notes.join(u"; "_s);
}

QJsonObject objectOf(const AccountEntry &entry) {
    return {{u"type"_s, entry.type}, {u"server"_s, entry.server}, {u"user"_s, entry.user}};
}

// Each account the entries give, as the file has it (with any keys of its own), by its key.
QHash<QString, QJsonValue> usedAsWritten(const QJsonArray &entries) {
    QHash<QString, QJsonValue> asWritten;
    Reading reading;
    for (const QJsonValue &value : entries) {
        const AccountEntry entry = entryOf(value);
        if (reading.next(entry) == Use::Used)
            asWritten.insert(entry.key(), value);
    }
    return asWritten;
}

Content notWhole(const QString &why) {
    Content content;
    content.error = why;
    content.whole = false;
    return content;
}

} // namespace

Content parse(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return notWhole(
            u"not readable JSON (%1 at byte %2)"_s.arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        return notWhole(u"not a JSON object"_s);
    const QJsonValue list = document.object().value(AccountsKey);
    if (!list.isUndefined() && !list.isArray())
        return notWhole(u"\"accounts\" is not a list"_s);
    Content content;
    content.document = document.object();
    Counts counts{};
    Reading reading;
    for (const QJsonValue &value : list.toArray()) {
        const AccountEntry entry = entryOf(value);
        const Use use = reading.next(entry);
        ++countOf(counts, use);
        if (use == Use::Used)
            content.accounts.append(entry);
    }
    content.error = unusedNote(counts);
    return content;
}

QByteArray format(const Content &content, const QList<AccountEntry> &accounts) {
    const QJsonArray entries = content.document.value(AccountsKey).toArray();
    const QHash<QString, QJsonValue> asWritten = usedAsWritten(entries);
    QList<AccountEntry> kept; // the new list's accounts that the file holds, in the new order
    for (const AccountEntry &entry : accounts)
        if (content.accounts.contains(entry) && !kept.contains(entry))
            kept.append(entry);
    QJsonArray list;
    qsizetype next = 0;
    Reading reading;
    for (const QJsonValue &value : entries) {
        const AccountEntry entry = entryOf(value);
        const Use use = reading.next(entry);
        if (keptAsItIs(use))
            list.append(value);
        if (use != Use::Used)
            continue; // a repeat: the account it repeats is written once
        // The place of an account that stays is taken by the next one in the new order.
        if (kept.contains(entry))
            list.append(asWritten.value(kept.at(next++).key()));
    }
    for (const AccountEntry &entry : accounts)
        if (!kept.contains(entry))
            list.append(objectOf(entry));
    QJsonObject document = content.document;
    document.insert(AccountsKey, list);
    if (list.isEmpty() && document.size() == 1)
        return {};
    // Kept within what the next read takes: a file full of entries of other versions goes
    // compact.
    const QByteArray indented = QJsonDocument(document).toJson(QJsonDocument::Indented);
    return indented.size() <= MaxFileSize ? indented
                                          : QJsonDocument(document).toJson(QJsonDocument::Compact);
}

QString path() {
    return ProgramFolder::accountsPath();
}

Content read() {
    const QString file = path();
    const SideFile::Read read = SideFile::read(file, MaxFileSize);
    if (!read.present)
        return {};
    Content content = read.error.isEmpty() ? parse(read.bytes) : notWhole(read.error);
    if (!content.error.isEmpty() && read.error.isEmpty())
        content.error = u"%1: %2"_s.arg(file, content.error);
    return content;
}

Content load() {
    Content content = read();
    // Only a file read whole can be written back with nothing lost; any other is kept as it
    // was before anything rewrites it.
    if (!content.whole)
        content.error += AccountFiles::keepAside(path());
    return content;
}

bool save(const QList<AccountEntry> &accounts, QString *error) {
    const Content content = load();
    if (!content.whole) {
        if (error)
            *error = refusal(content);
        return false;
    }
    const QByteArray bytes = format(content, accounts);
    return SideFile::saveBounded(path(), bytes, MaxFileSize, error);
}

QString refusal(const Content &content) {
    return u"%1; no account is added or removed until the file is mended or deleted"_s.arg(
        content.error);
}

bool writable(QString *error) {
    QString problem;
    if (ProgramFolder::prepareForWriting(&problem) && AtomicFile::canReplace(path(), &problem))
        return true;
    if (error)
        *error = u"%1 cannot be written: %2"_s.arg(path(), problem);
    return false;
}

} // namespace AccountsFile
