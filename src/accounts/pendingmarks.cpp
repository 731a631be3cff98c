/*
 * Stores undelivered read marks as JSON and reads them back, each mark being an account key with
 * an article id. load passes the file through parse, which drops incomplete and repeated marks
 * without a message and stops with an error at the size limit. save writes the whole list each
 * time, so a caller must pass all marks still waiting, not just new ones.
 */
#include "pendingmarks.h"

#include "accounts/accountfiles.h"
#include "platform/programfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace PendingMarks {

Content parse(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {{},
                QStringLiteral("the file of read marks still to be sent is not readable: %1")
                    .arg(error.errorString())};
    Content content;
    for (const QJsonValue &value : document.object().value(u"marks"_s).toArray()) {
        // Tested before the entry is looked at: once 100,000 marks are kept, one more entry of
        // whatever kind sets the error and ends the loop.
        if (content.marks.size() >= MaxMarks) {
            content.error = QStringLiteral("more than %1 read marks wait to be sent; the rest "
                                           "are not read")
                                .arg(MaxMarks);
            break;
        }
        const QJsonObject object = value.toObject();
        const PendingMark mark{object.value(u"account"_s).toString().left(4096),
                               object.value(u"id"_s).toString().left(64)};
        if (!mark.account.isEmpty() && !mark.id.isEmpty() && !content.marks.contains(mark))
            content.marks.append(mark);
    }
    return content;
}

QByteArray format(const QList<PendingMark> &marks) {
    QJsonArray list;
    for (const PendingMark &mark : marks)
        list.append(QJsonObject{{u"account"_s, mark.account}, {u"id"_s, mark.id}});
    return QJsonDocument(QJsonObject{{u"marks"_s, list}}).toJson(QJsonDocument::Indented);
}

QString path() {
    return ProgramFolder::filePath(QStringLiteral("moriwa-account-marks.json"));
}

Content load() {
    return AccountFiles::load<Content>(path(), MaxFileSize, &parse);
}

bool save(const QList<PendingMark> &marks, QString *error) {
    // Empty bytes ask for the file's removal instead of a list with nothing in it.
    return AccountFiles::save(path(), marks.isEmpty() ? QByteArray() : format(marks), error);
}

} // namespace PendingMarks
