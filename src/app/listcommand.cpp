#include "listcommand.h"

#include "accounts/accountset.h"
#include "accounts/secretstore.h"
#include "feeds/sourcetree.h"
#include "headlines/displaytext.h"
#include "headlines/openheadline.h"
#include "net/pageloader.h"
#include "net/reasontext.h"
#include "session/newssession.h"
#include "session/sourcechoice.h"

#include <QEventLoop>

namespace ListCommand {
namespace {

QList<SourceOutcome> fetched(const SourceChoice &choice, const QString &portalUrl) {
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
    session.fetchForListing(choice, &accounts);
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

} // namespace

QString field(const QString &text) {
    QString folded = text;
    for (QChar &c : folded) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return folded;
}

Printed run(const QStringList &urls, const QString &portalUrl) {
    // Read only: the listing writes no file, not even the copy of one that cannot be read.
    const SourceChoice choice = SourceChoice::read(urls);
    Printed printed;
    for (const QString &error : {choice.sourcesError, choice.accountsError}) {
        if (error.isEmpty())
            continue;
        printed.status = 1;
        printed.err += QStringLiteral("moriwa: %1\n").arg(field(error));
    }
    const QList<SourceOutcome> outcomes = choice.kind == SourceChoice::Kind::Unreadable
                                              ? QList<SourceOutcome>()
                                              : fetched(choice, portalUrl);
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
    for (const CutCategory &category : SourceTree::merged(outcomes).categories) {
        for (const CutHeadline &headline : category.headlines)
            printed.out += field(shown(category.name)) + u'\t' + field(shown(headline.title)) +
                           u'\t' + field(SiteTag::articleOf(headline.url)) + u'\n';
    }
    return printed;
}

} // namespace ListCommand
