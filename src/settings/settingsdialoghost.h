#pragma once

#include "settings.h"

#include <QString>
#include <QtGlobal>

// What the settings dialog needs of the bar window. Colours are 0x00BBGGRR; positions and sizes
// are twips.
//
// Opening the dialog only reads: settings(), tickerTextColour(), barColour().
//
// Confirming the edits (OK, Apply) writes, in this order:
//   setTickerTextColour, setBarColour;
//   the fields Time, TimeFlag, NodesOpen, ScrollSpeed, ScrollWidth of settings();
//   setTimerInterval;
//   the field Font of settings();
//   ApplyTickerFont, LayOutBar;
//   setBottomHandleTop (to the list's bottom edge);
//   setWindowHeightKeepingPlace twice and setListCaption (the list's height again, its state
//   kept);
//   saveSettingsFile.
// Apply then calls resetScrollOffset. A refused interval text makes none of these calls.
class SettingsDialogHost {
public:
    virtual ~SettingsDialogHost() = default;

    // The applied settings record itself: confirming the edits writes its fields in place.
    virtual Settings &settings() = 0;

    virtual qint32 tickerTextColour() const = 0; // text colour of the ticker label
    virtual qint32 barColour() const = 0;        // background colour of the window
    virtual void setTickerTextColour(qint32 bgr) = 0;
    // The window's background, then the ticker label's, the right handle's, the bottom handle's.
    virtual void setBarColour(qint32 bgr) = 0;

    // The ticker's interval in milliseconds; a non-zero interval also starts a stopped ticker.
    virtual void setTimerInterval(int milliseconds) = 0;
    // The ticker label takes settings().Font; the bar height follows the label.
    virtual void ApplyTickerFont() = 0;
    // The bar's controls take the bar height; the list starts under the bar.
    virtual void LayOutBar() = 0;

    // The list's geometry. The closed window is labelHeight() + 30 high, the open one
    // bottomHandleTop() + 100.
    virtual float labelHeight() const = 0; // the ticker label's height
    virtual float listTop() const = 0;
    virtual float listHeight() const = 0;
    virtual float bottomHandleTop() const = 0;
    virtual void setBottomHandleTop(float twips) = 0;
    // Moves the window to the new height; its left, top and width are read from the window and
    // passed back unchanged.
    virtual void setWindowHeightKeepingPlace(float twips) = 0;
    // The drop-down button's caption: "▼" while the list is closed; anything else is open ("▲").
    virtual QString listCaption() const = 0;
    virtual void setListCaption(const QString &caption) = 0;

    // Runs FileSave. False when the settings file could not be written: error then says why,
    // and the previous file is left as it was.
    virtual bool saveSettingsFile(QString *error) = 0;

    // The headline being shown starts again from the bar's right edge.
    virtual void resetScrollOffset() = 0;
};
