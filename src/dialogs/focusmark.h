#pragma once

class QWidget;

// Some controls draw no sign of the keyboard focus in every style (scroll bars among them);
// such a control gets a focus frame around it while it has the focus.
namespace FocusMark {

void follow(QWidget *control);

} // namespace FocusMark
