#pragma once

#include "rules/rule.h"

#include <QString>
#include <QStringList>
#include <functional>

// `moriwa --add-rule ACTION WORDS`, `moriwa --rules` and `moriwa --remove-rule N`, for scripts
// and a set-up over ssh. A running bar reads the rules file again at its next refresh. Need a
// QCoreApplication and no display.
namespace RuleCommand {

struct Done {
    int status = 0; // 0 when it worked, 1 otherwise
    QString out;
    QString err; // the reason, one line
};

// The rule as typed on the command line.
struct Typed {
    QString action;
    QString words;
    bool regex = false;
    bool inSummary = false;
    QStringList sources;
    QString colour; // empty: none given
    bool bold = false;
};

// The category names a fetch of the configured sources gives, asked for only when a source
// named is none of the sources file's or the accounts'.
using CategoryNames = std::function<QStringList()>;

// Adds the rule at the end of the rules file. Refused (status 1, the reason on err, the file
// untouched) when the action is unknown, the pattern invalid or too costly, a source unknown,
// or the file cannot be read whole or written. An account named by its name (user@host) is kept
// as its server's address, which its feeds carry.
Done add(const Typed &typed, const CategoryNames &fetchedCategories);
// One line a rule, numbered from 1 as --remove-rule takes them.
Done list();
// Removes the rule numbered so by list().
Done remove(const QString &number);

} // namespace RuleCommand
