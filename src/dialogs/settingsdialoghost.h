#pragma once

#include "accounts/accountedit.h"
#include "feeds/sourceentry.h"
#include "headlines/pagecut.h"
#include "rules/rule.h"
#include "rules/ruleset.h"
#include "settings/settings.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the settings dialog edits: the settings record and the bar's two colours (0x00BBGGRR).
// A new tab adds its values here, not a method to the host.
struct AppliedValues {
    Settings settings;
    qint32 tickerTextColour = 0x00FFFFFF;
    qint32 barColour = 0x00C00000;
    // The sources list, in its order; empty: the portal page alone.
    QList<SourceEntry> sources;
    // The feeds' own titles at the last fetch, by address: shown for sources the list leaves
    // unnamed, never edited.
    QHash<QString, QString> feedTitles = {};
    // The accounts on feed servers, in their order.
    QList<AccountEdit> accounts = {};
    // The headline rules, in their order: the usable ones of the rules file.
    QList<Rule> rules = {};
    // Why some or all of the rules file is not used (shown, never edited); empty when all is.
    QString rulesError = {};
    // False when the rules file could not be read whole: the rules are then shown, not edited.
    bool rulesWhole = true;

    bool operator==(const AppliedValues &) const = default;
};

// Headlines from one place, as rules see them: for the rules tab's counts.
struct HeadlineSample {
    HeadlineScope scope;
    QList<CutHeadline> headlines;
};

// What the settings dialog needs of the bar window: the values to start its controls from, and
// one operation that puts the edited values in force.
class SettingsDialogHost {
public:
    // OK leaves the headline being shown where it is; Apply starts it again from the right edge.
    enum class Confirm { Ok, Apply };

    virtual ~SettingsDialogHost() = default;

    virtual AppliedValues appliedValues() const = 0;

    // Applies the edits to the bar, lays it out again and saves the settings file. False when
    // the file could not be written: error then says why; the edits are in force all the same.
    virtual bool applyEdits(const AppliedValues &edits, Confirm confirm, QString *error) = 0;

    // The name of the screen the bar is on: the screen a dock with no chosen screen uses.
    virtual QString barScreenName() const { return QString(); }

    // The headlines of the last fetch, where they come from, for the rules tab to count what each
    // rule finds.
    virtual QList<HeadlineSample> currentHeadlines() const { return {}; }
    // The categories, sources and accounts a rule may be limited to, in the order to offer them.
    virtual QStringList ruleSourceNames() const { return {}; }
    // Whether the desktop's notification service can be reached: the rules tab says when not.
    virtual bool notificationsAvailable() const { return true; }
};
