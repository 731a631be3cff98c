// The settings dialog's view of the bar window, and the two windows the menu opens.
#include "app/form1.h"

#include "app/barlayout.h"
#include "app/headlinetreeview.h"
#include "app/tickerlabel.h"
#include "desktop/twips.h"
#include "dialogs/form2.h"
#include "dialogs/form3.h"
#include "feeds/sourcecheck.h"
#include "feeds/sourceslist.h"
#include "platform/intervaltimer.h"
#include "session/newssession.h"
#include "settings/colours.h"
#include "settings/settingvalues.h"

#include <QPushButton>

void Form1::mnConfig_Click() {
    if (!m_form2) {
        m_form2 = std::make_unique<Form2>(*this);
        SourcesFormat format = SourcesList::format();
        // An address is looked at through the bar's own loader before it is added.
        auto *check = new SourceCheck(*WebBrowser1, m_form2.get());
        format.check = [check](const QString &url, SourcesFormat::Checked done) {
            check->check(url, std::move(done));
        };
        m_form2->setSourcesFormat(std::move(format));
    }
    m_form2->showWithAppliedValues();
}

void Form1::mnVersion_Click() {
    if (!m_about)
        m_about = std::make_unique<AboutBox>();
    m_about->show();
}

AppliedValues Form1::appliedValues() const {
    AppliedValues values{m_settings,
                         Colours::fromQColor(Label1->foreColor()),
                         Colours::fromQColor(palette().color(QPalette::Window)),
                         m_session->appliedSources(),
                         m_session->feedTitles(),
                         m_session->appliedAccounts()};
    appliedRules(values);
    return values;
}

// The edits come into force in a fixed order: colours, the timer texts and interval (which also
// starts a ticker that a failed load left standing), the font and the bar's layout, the list
// heights, and last the file.
bool Form1::applyEdits(const AppliedValues &edits, Confirm confirm, QString *error) {
    setScrollFontColor(edits.tickerTextColour);
    setBarColour(edits.barColour);
    // The dialog has no do-not-disturb switch: the menu's, chosen meanwhile, stays.
    const QString doNotDisturb = m_settings.DoNotDisturb;
    m_settings = edits.settings;
    m_settings.DoNotDisturb = doNotDisturb;
    applyOpacity();
    Timer1->setInterval(SettingValues::scrollSpeed(m_settings));
    ApplyTickerFont();
    LayOutBar();
    placeBottomHandleUnderList(); // LayOutBar may have moved the list
    layOutListHeight();
    applyDock();
    bool saved = saveSettings(error);
    if (confirm == Confirm::Apply)
        m_ticker.restartPass();
    // The rules first, so that a fetch the sources bring uses them; changed rules alone fetch
    // again, which shows them on what is there at once (an unchanged feed answers 304).
    QString rulesError;
    bool rulesChanged = false;
    const bool rulesSaved = applyRules(edits.rules, &rulesError, &rulesChanged);
    QString sourcesError;
    bool fetched = false;
    if (!applyNewsSources(edits, &sourcesError, &fetched) && saved) {
        saved = false;
        if (error)
            *error = sourcesError;
    }
    if (rulesChanged && !fetched)
        mnNewsGet_Click();
    if (!rulesSaved && saved) {
        saved = false;
        if (error)
            *error = rulesError;
    }
    return saved;
}

void Form1::setBarColour(qint32 bgr) {
    setBackColour(this, bgr);
    Label1->setBackColor(Colours::toQColor(bgr));
    setBackColour(Picture1, bgr);
    setBackColour(Picture2, bgr);
}

// The window takes the height of its list state again, from the new label height and handle
// top, by way of the other state's height; the state itself is kept.
void Form1::layOutListHeight() {
    const auto closedHeight = [this] {
        return float(BarLayout::closedHeight(Twips::fromPixelsY(Label1->height())));
    };
    const auto openHeight = [this] {
        return float(BarLayout::openHeight(Twips::fromPixelsY(scrollTopPixels())));
    };
    if (Command1->text() == BarLayout::closedCaption()) {
        setWindowHeight(openHeight());
        setWindowHeight(closedHeight());
        Command1->setText(BarLayout::closedCaption());
    } else {
        setWindowHeight(closedHeight());
        setWindowHeight(openHeight());
        Command1->setText(BarLayout::openCaption());
    }
}
