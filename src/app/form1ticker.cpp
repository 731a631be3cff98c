// The ticker's view of the bar, and opening the headline shown or selected.
#include "app/form1.h"
#include "dialogs/form2.h"

#include "app/contextmenu.h"
#include "app/tickerlabel.h"
#include "desktop/twips.h"
#include "desktop/zorder.h"
#include "headlines/headlinetree.h"
#include "headlines/headlinetreemodel.h"
#include "headlines/openheadline.h"
#include "platform/clock.h"
#include "platform/intervaltimer.h"
#include "session/newssession.h"
#include "settings/settingvalues.h"
#include "ticker/ticker.h"

#include <QAction>

void Form1::Timer1_Timer() {
    m_smooth.stop();
    const bool held = m_emptyFetch || (m_pointerOnBar && SettingValues::pauseOnHover(m_settings));
    // The label's own state, not whether it is on screen: while the window is in the tray every
    // widget counts as invisible, and a label the tick hides must stay hidden when it returns.
    m_labelShown = !Label1->isCaptionHidden();
    if (held)
        m_ticker.hold(m_settings, *m_tree, *this, Clock::now());
    else
        m_ticker.advance(m_settings, *m_tree, *this, Clock::now());
    // Nothing paints during the tick, so hiding the label while it changes and showing it again
    // comes down to its visibility at the end; that saves two repaints of the bar a tick.
    if (Label1->isCaptionHidden() == m_labelShown)
        Label1->setVisible(m_labelShown);
    if (!held)
        glideToNextTick();
}

void Form1::glideToNextTick() {
    if (!SettingValues::smoothScroll(m_settings) || !m_labelShown || !Timer1->isRunning())
        return;
    m_smooth.start(Label1->captionLeft(), Twips::toPixelsX(SettingValues::scrollWidth(m_settings)),
                   Timer1->interval());
}

void Form1::TreeView1_NodeClick(TreeNode *node) {
    m_ticker.showClicked(node);
}

void Form1::Label1_DblClick() {
    if ((m_emptyFetch && m_session->fromPortal()) || m_pointsToSources) {
        openSourcesTab();
        return;
    }
    if (m_emptyFetch && !m_session->accountsWithoutPassword().isEmpty()) {
        askPasswords();
        return;
    }
    OpenHeadline(*m_tree, m_tree->headline(m_ticker.newsNo()), m_session->readMarks());
}

void Form1::TreeView1_DblClick() {
    if (isPasswordCategory(m_tree->selectedItem())) {
        askPasswords();
        return;
    }
    OpenHeadline(*m_tree, m_tree->selectedItem(), m_session->readMarks());
}

float Form1::windowWidth() const {
    return float(Twips::fromPixelsX(width()));
}

void Form1::setLabelVisible(bool visible) {
    m_labelShown = visible;
}

void Form1::setCaption(const QString &caption) {
    // The bar's tip tells of the headline on screen what the list's tip tells: its date and
    // summary, and it is drawn as the list draws it, in a rule's highlight. A notice has none.
    // The tick hands on the same caption until the headline changes, so both are made once a
    // headline, not once a step, and the highlight before the text, so that the caption is
    // rendered once.
    if (caption.isSharedWith(m_tipCaption)) {
        Label1->setText(caption);
        return;
    }
    m_tipCaption = caption;
    const TreeNode *shown = m_tree->headline(m_ticker.newsNo());
    const bool isHeadline = shown && caption.endsWith(HeadlineTree::shownText(*shown));
    const std::optional<QRgb> highlight =
        isHeadline ? HeadlineTreeModel::highlightOf(*shown) : std::nullopt;
    Label1->setHighlight(highlight ? std::optional<QColor>(QColor(*highlight)) : std::nullopt,
                         highlight && shown->Mark.bold);
    Label1->setText(caption);
    const QString tip = isHeadline ? HeadlineTree::tip(*shown) : QString();
    if (Label1->toolTip() != tip)
        Label1->setToolTip(tip);
}

float Form1::labelWidth() const {
    return float(Twips::fromPixelsX(Label1->captionWidth()));
}

void Form1::setLabelLeft(float twips) {
    Label1->moveCaption(Twips::toPixelsX(twips));
}

bool Form1::isTopMode() const {
    return m_menu->isTopMarked();
}

void Form1::reassertTopmost() {
    ZOrder::setTopmost(this, true);
}

void Form1::refresh() {
    mnNewsGet_Click();
}
