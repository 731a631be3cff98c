#pragma once

#include "rules/rule.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The rules file beside the sources file, "moriwa-rules.json", to be read and edited by hand too:
//
//   {"rules": [{"action": "hide", "words": "広告", "regex": false, "in": "title",
//               "sources": [], "colour": "#FF0000", "bold": false}, ...]}
//
// ("in": "title" or "title+summary"; only "action" and "words" are needed). A rule that cannot
// be used (an unknown action, an invalid pattern, one past MaxRules) stays in the file where it
// was, is named in the error, and finds nothing; keys this version does not know stay in their
// entries. A file that cannot be read as a whole is kept aside (".unread") and never rewritten.
namespace RulesFile {

inline const QString FileName = QStringLiteral("moriwa-rules.json");
constexpr qsizetype MaxRules = 1000;
constexpr qint64 MaxFileSize = 1024 * 1024;

struct Content {
    QList<Rule> rules; // the usable ones, in the file's order
    // Why some or all of the file is not used; the rules read are kept.
    QString error;
    // False when the file could not be read as a whole (no JSON, too large, unreadable).
    bool whole = true;
    QJsonObject document; // the file as read, for the rewrite
};

Content parse(const QByteArray &bytes);
// The file with these rules, in this order, in place of the ones content used; the entries it
// did not use keep their places, and an unchanged rule its entry as written.
QByteArray format(const Content &content, const QList<Rule> &rules);

QString path();
// No file: no rules and no error.
Content read();
// As read(), for a run that may write the file: one not read whole is kept aside first.
Content load();
// Rewrites the file atomically with these rules; refused (and the file untouched) when it is
// not read whole, would be too large, or cannot be written. Removes it when nothing is left.
bool save(const QList<Rule> &rules, QString *error);
// Why a file not read whole is not rewritten.
QString refusal(const Content &content);

} // namespace RulesFile
