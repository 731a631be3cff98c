/*
 * Turns the user's list of accounts into JSON and back, leaving out entries the program cannot
 * use. load hands parse to AccountFiles::load, so entries from disk pass the checks here, while
 * save writes the list it is given unchecked. Unusable entries do not fail the whole read: the
 * good ones are returned beside one message that counts the others.
 */
#include "accountsfile.h"

#include "accounts/accountfiles.h"
#include "platform/programfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace AccountsFile {

namespace {

constexpr qsizetype MaxFieldLength = 2048;

bool usable(const AccountEntry &entry) {
    return entry.type == TinyTinyRss && !entry.server.isEmpty() && !entry.user.isEmpty() &&
           entry.server.size() <= MaxFieldLength && entry.user.size() <= MaxFieldLength;
}

} // namespace

Content parse(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {
            {},
            QStringLiteral("the accounts file is not readable JSON: %1").arg(error.errorString())};
    Content content;
    qsizetype skipped = 0;
    // A missing "accounts", or one that is no array, gives an empty list without an error. An
    // element that is no object yields three empty fields, which usable refuses, so it is counted
    // as skipped.
    for (const QJsonValue &value : document.object().value(u"accounts"_s).toArray()) {
        const QJsonObject object = value.toObject();
        const AccountEntry entry{object.value(u"type"_s).toString(),
                                 object.value(u"server"_s).toString(),
                                 object.value(u"user"_s).toString()};
        // Only accepted accounts count towards the limit. The comparison covers type, server and
        // user, so one user on two servers is two accounts.
        if (!usable(entry) || content.accounts.size() >= MaxAccounts ||
            content.accounts.contains(entry)) {
            ++skipped;
            continue;
        }
        content.accounts.append(entry);
    }
    if (skipped > 0)
        content.error =
            QStringLiteral("%1 entries of the accounts file are not used (unknown type, "
                           "missing server or user, repeated, or more than %2)")
                .arg(skipped)
                .arg(MaxAccounts);
    return content;
}

QByteArray format(const QList<AccountEntry> &accounts) {
    QJsonArray list;
    for (const AccountEntry &entry : accounts)
        list.append(QJsonObject{
            {u"type"_s, entry.type}, {u"server"_s, entry.server}, {u"user"_s, entry.user}});
    return QJsonDocument(QJsonObject{{u"accounts"_s, list}}).toJson(QJsonDocument::Indented);
}

QString path() {
    return ProgramFolder::accountsPath();
}

Content load() {
    return AccountFiles::load<Content>(path(), MaxFileSize, &parse);
}

bool save(const QList<AccountEntry> &accounts, QString *error) {
    // Empty bytes stand for "no file"; format would give a JSON object even for an empty list.
    return AccountFiles::save(path(), accounts.isEmpty() ? QByteArray() : format(accounts), error);
}

} // namespace AccountsFile
