#pragma once

#include "desktop/filepickers.h"
#include "desktop/pickers.h"
#include "support/seams.h"

// resetSeams, and the answers a test gave the desktop's pickers.
inline void resetDesktopSeams() {
    resetSeams();
    FilePickers::setOpenAnswer({});
    FilePickers::setSaveAnswer({});
    Pickers::setColorAnswer({});
    Pickers::setFontAnswer({});
}
