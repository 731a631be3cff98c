// The window state that the settings file carries.
#include "app/form1.h"

#include "app/barlayout.h"
#include "app/contextmenu.h"
#include "app/progressline.h"
#include "app/tickerlabel.h"
#include "app/treeviewpane.h"
#include "desktop/twips.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "settings/colours.h"
#include "settings/settingsfile.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <cmath>

namespace {

// Pixel values the window system can take; anything beyond is refused like a bad number.
constexpr double PixelLimit = QWIDGETSIZE_MAX;

// Negative values pass, as a screen left of or above the primary one has negative coordinates. NaN
// fails the comparison and is refused.
bool fitsPosition(double pixels) {
    return std::fabs(pixels) <= PixelLimit;
}
bool fitsSize(double pixels) {
    return pixels >= 0 && pixels <= PixelLimit;
}
// A window of no width or height is never mapped: the bar would vanish with only its tray icon
// left, so such a size is refused like any other value the window cannot take.
bool fitsWindowSize(double pixels) {
    // With 15 twips to a pixel, for example, 14 twips come to 0.93 pixels and are refused, while
    // 15 pass.
    return pixels >= 1 && fitsSize(pixels);
}

} // namespace

// Like the other setters here, it tests the value before converting it to whole pixels, and on
// false leaves everything as it was.
bool Form1::setWindowLeft(float twips) {
    if (!fitsPosition(twips / Twips::perPixelX()))
        return false;
    move(Twips::toPixelsX(twips), y());
    return true;
}

bool Form1::setWindowTop(float twips) {
    if (!fitsPosition(twips / Twips::perPixelY()))
        return false;
    move(x(), Twips::toPixelsY(twips));
    return true;
}

// The list follows the new width, but the handles do not: they stay put until placeHandles runs.
bool Form1::setWindowWidth(float twips) {
    if (!fitsWindowSize(twips / Twips::perPixelX()))
        return false;
    resize(Twips::toPixelsX(twips), height());
    TreeView1->resize(Twips::toPixelsX(twips), TreeView1->height());
    return true;
}

// Only the window changes. The list and its handle keep their places, so this height decides how
// much of them shows.
bool Form1::setWindowHeight(float twips) {
    if (!fitsWindowSize(twips / Twips::perPixelY()))
        return false;
    resize(width(), Twips::toPixelsY(twips));
    return true;
}

bool Form1::setScrollTop(float twips) {
    if (!fitsPosition(twips / Twips::perPixelY()))
        return false;
    Picture2->move(Picture2->x(), Twips::toPixelsY(twips));
    return true;
}

// Unlike the window, the list may have a height of zero.
bool Form1::setListHeight(float twips) {
    if (!fitsSize(twips / Twips::perPixelY()))
        return false;
    TreeView1->resize(TreeView1->width(), Twips::toPixelsY(twips));
    return true;
}

bool Form1::setScrollFontColor(qint32 bgr) {
    if (!Colours::isValid(bgr))
        return false;
    Label1->setForeColor(Colours::toQColor(bgr));
    m_progressLine->follow();
    return true;
}

// All four parts take the same colour: windowState reads it back from the label, appliedValues
// from the window's palette.
bool Form1::setScrollBackColor(qint32 bgr) {
    if (!Colours::isValid(bgr))
        return false;
    for (QWidget *w :
         {static_cast<QWidget *>(Label1), static_cast<QWidget *>(this), Picture1, Picture2})
        setBackColour(w, bgr);
    return true;
}

// Sets the caption alone, the mark that the list is open; the window's height has to be set
// separately.
void Form1::setListOpen() {
    Command1->setText(BarLayout::openCaption());
}

void Form1::runTopMode() {
    mnTop_Click();
}

void Form1::runNormalMode() {
    mnNormal_Click();
}

// Needs the window's final width, so it comes after a resize. Only the horizontal layout changes;
// both handles keep their y.
void Form1::placeHandles() {
    const double width = Twips::fromPixelsX(this->width());
    Picture1->move(Twips::toPixelsX(width - BarLayout::HandleSize), Picture1->y());
    Picture2->resize(this->width(), Picture2->height());
}

WindowState Form1::windowState() const {
    WindowState state;
    // Docked, the file keeps the free bar's place, where undocking puts it again.
    const QRect place = m_dock && m_dock->holdsFreePlace() ? m_dock->freePlace() : geometry();
    state.left = float(Twips::fromPixelsX(place.x()));
    state.top = float(Twips::fromPixelsY(place.y()));
    state.width = float(Twips::fromPixelsX(place.width()));
    // The height is the window's own even when docked; only left, top and width come from the kept
    // free place.
    state.height = float(Twips::fromPixelsY(height()));
    // Not simply the handle's y: at the bottom edge the handle is on top, and scrollTopPixels
    // gives its place in the free bar's order.
    state.scrollTop = float(Twips::fromPixelsY(scrollTopPixels()));
    state.listHeight = float(Twips::fromPixelsY(TreeView1->height()));
    state.scrollFontColor = Colours::fromQColor(Label1->foreColor());
    state.scrollBackColor = Colours::fromQColor(Label1->backColor());
    state.listOpen = Command1->text() == BarLayout::openCaption();
    state.topMode = m_menu->isTopMarked();
    return state;
}

void Form1::readSettings() {
    const QString path = ProgramFolder::settingsPath();
    if (ProgramFolder::fileIsPresent(path)) {
        FileRead(path, m_settings, *this);
        return;
    }
    // No save can replace a folder: told now, not only when the run's changes are lost at exit.
    if (QFileInfo(path).isDir())
        MessageBox::show(SettingsFile::saveFailedMessage(SettingsFile::folderInPlaceReason(path)),
                         MessageBox::Icon::Critical);
}

bool Form1::saveSettings(QString *error) {
    // If the folder cannot be prepared, nothing is written and the error text is the one from that
    // step. Each save also records the window's present state, whichever setting prompted it.
    return ProgramFolder::prepareForWriting(error) &&
           FileSave(ProgramFolder::settingsPath(), m_settings, windowState(), error);
}
