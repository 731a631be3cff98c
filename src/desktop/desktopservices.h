#pragma once

// Fills the core's seams with the desktop's own services: the modal message box titled
// "Moriwa" and the system's web browser. The window calls it once, before anything can ask.
namespace DesktopServices {

void install();

} // namespace DesktopServices
