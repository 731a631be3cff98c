#pragma once

#include "settings/settings.h"

#include <QString>
#include <QtGlobal>

// The applied settings as their users take them. A text that does not convert, or that would
// stop or freeze the ticker, counts as the field's default, so a hand-edited settings file can
// never leave the bar standing still.
namespace SettingValues {

// Whether the field's user can take the text as it is: a number where a number is read, within
// the range its user keeps to, a truth value, a font of four parts. A text it cannot take would
// count as the default; the settings file refuses it at reading instead, so that it is told.
bool takes(QString Settings::*field, const QString &text);

int scrollSpeed(const Settings &s);    // timer interval, 1..65535 ms
qint16 scrollWidth(const Settings &s); // twips per step, 1..32767
bool timeFlag(const Settings &s);      // periodic refresh on: the value is the number 1
qint16 time(const Settings &s);        // refresh interval in minutes
bool nodesOpen(const Settings &s);     // expand every node: the value is the number 1
bool pauseOnHover(const Settings &s);  // the ticker stands while the pointer is on the bar
bool wheelSpeed(const Settings &s);    // the wheel over the bar changes the speed
bool doNotDisturb(const Settings &s);  // no notification of headlines reaches the desktop
bool smoothScroll(const Settings &s);  // steps of one device pixel between ticks
int opacity(const Settings &s);        // percent, MinimumOpacity..100

inline constexpr int MinimumOpacity = 20;

// The screen edge the bar is docked at: "Top" or "Bottom"; any other text is the free bar.
enum class DockEdge { None, Top, Bottom };
DockEdge dockEdge(const Settings &s);
QString dockText(DockEdge edge);            // the value written for it; empty for the free bar
bool dockFullScreenHide(const Settings &s); // a full-screen window hides the docked bar

} // namespace SettingValues
