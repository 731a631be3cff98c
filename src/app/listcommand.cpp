#include "listcommand.h"

#include "accounts/accountset.h"
#include "accounts/secretstore.h"
#include "feeds/sourcetree.h"
#include "headlines/displaytext.h"
#include "headlines/openheadline.h"
#include "net/pageloader.h"
#include "net/reasontext.h"
#include "rules/ruleset.h"
#include "rules/rulesfile.h"
#include "session/newssession.h"
#include "session/sourcechoice.h"

#include <QEventLoop>

namespace ListCommand {
namespace {

QList<SourceOutcome> fetched(const SourceChoice &choice, const QString &portalUrl,
                             const std::shared_ptr<const RuleSet> &rules) {
    PageLoader loader;
    NewsSession session(loader, portalUrl);
    // No one to ask here: an account whose password is not in the store fails, with that
    // reason.
    KeychainSecretStore store;
    AccountSet accounts(loader, store);
    QList<SourceOutcome> outcomes;
    QEventLoop loop;
    QObject::connect(&session, &NewsSession::roundEnded, &loop,
                     [&outcomes, &loop](const QList<SourceOutcome> &answered) {
                         outcomes = answered;
                         loop.quit();
                     });
    session.fetchForListing(choice, &accounts, rules);
    loop.exec();
    return outcomes;
}

// A title or name as the bar and the list show it: decoded, without direction controls.
QString shown(const QString &text) {
    const QString form = DisplayText::shownForm(text);
    return form.isNull() ? text : form;
}

// What an answered source leaves out, and the read marks that still wait for an account's
// server, which leave nothing out: a line each.
QString shortfallLines(const SourceOutcome &outcome) {
    Reasons left;
    QString lines;
    for (const Reason &reason : outcome.shortfall) {
        if (reason.kind == Reason::MarksWaiting)
            lines += QStringLiteral("moriwa: %1: %2\n")
                         .arg(field(outcome.source.url), field(ReasonText::english(reason)));
        else
            left.add(reason);
    }
    if (left.isEmpty())
        return lines;
    const bool none = headlineCount(outcome.categories) == 0;
    return QStringLiteral("moriwa: %1: %2: %3\n")
               .arg(field(outcome.source.url),
                    none ? QStringLiteral("no headlines") : QStringLiteral("shown in part"),
                    field(ReasonText::english(left))) +
           lines;
}

// The fourth field of a listing of every headline: what a rule does with it.
QString actionField(const HeadlineMark &mark) {
    switch (mark.action) {
    case HeadlineMark::Action::None:
        return {};
    case HeadlineMark::Action::Hide:
        return RuleText::actionName(Rule::Action::Hide);
    case HeadlineMark::Action::Highlight:
        return RuleText::actionName(Rule::Action::Highlight);
    case HeadlineMark::Action::Notify:
        return RuleText::actionName(Rule::Action::Notify);
    }
    return {};
}

QString line(const CutCategory &category, const CutHeadline &headline, bool all) {
    QString text = field(shown(category.name)) + u'\t' + field(shown(headline.title)) + u'\t' +
                   field(SiteTag::articleOf(headline.url));
    if (all && headline.mark.isSet())
        text += u'\t' + actionField(headline.mark);
    return text + u'\n';
}

} // namespace

QStringList categoryNames(const QString &portalUrl) {
    const SourceChoice choice = SourceChoice::read();
    if (choice.kind == SourceChoice::Kind::Unreadable)
        return {};
    QStringList names;
    for (const CutCategory &category :
         SourceTree::merged(fetched(choice, portalUrl, nullptr)).categories)
        names << category.name;
    return names;
}

// Replaces one character by one blank, so the length stays: "a\r\nb" becomes "a", two blanks, "b".
QString field(const QString &text) {
    QString folded = text;
    for (QChar &c : folded) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return folded;
}

Printed run(const QStringList &urls, const QString &portalUrl, bool all) {
    // Read only: the listing writes no file, not even the copy of one that cannot be read.
    const SourceChoice choice = SourceChoice::read(urls);
    const RulesFile::Content rulesFile = RulesFile::read();
    const auto rules =
        rulesFile.rules.isEmpty() ? nullptr : std::make_shared<const RuleSet>(rulesFile.rules);
    Printed printed;
    for (const QString &error : {choice.sourcesError, choice.accountsError, rulesFile.error}) {
        if (error.isEmpty())
            continue;
        printed.status = 1;
        printed.err += QStringLiteral("moriwa: %1\n").arg(field(error));
    }
    const QList<SourceOutcome> outcomes = choice.kind == SourceChoice::Kind::Unreadable
                                              ? QList<SourceOutcome>()
                                              : fetched(choice, portalUrl, rules);
    for (const SourceOutcome &outcome : outcomes) {
        if (!outcome.usedFeed.isEmpty())
            printed.err += QStringLiteral("moriwa: %1: using %2\n")
                               .arg(field(outcome.source.url), field(outcome.usedFeed));
        if (!outcome.failed()) {
            printed.err += shortfallLines(outcome);
            continue;
        }
        printed.status = 1;
        printed.err +=
            QStringLiteral("moriwa: %1: %2\n")
                .arg(field(outcome.source.url), field(ReasonText::english(outcome.failure)));
    }
    // What the bar shows, the same merge; or every headline, the hidden ones in their places.
    for (const CutCategory &category : SourceTree::merged(outcomes, rules, !all).categories) {
        for (const CutHeadline &headline : category.headlines)
            printed.out += line(category, headline, all);
    }
    if (rules) {
        for (const qsizetype index : rules->overBudget())
            printed.err += QStringLiteral("moriwa: rule %1: %2\n")
                               .arg(index + 1)
                               .arg(RuleSet::overBudgetReason());
    }
    return printed;
}

} // namespace ListCommand
