#pragma once

#include <QIcon>

// The program's icon. Its pictures are read when a size is asked for.
namespace AppIcon {

// Every size, up to 256 pixels: for the tray, whose host may ask for any size.
QIcon icon();
// Up to 64 pixels: for the windows. A window system is handed every size of a window's icon at
// once, as one block of pixels, when the window is made; the two large sizes, which launchers
// take from the installed icon theme instead, would cost the program about a megabyte at start.
QIcon windowIcon();

} // namespace AppIcon
