#pragma once

#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "platform/urlopener.h"
#include "text/textcodec.h"

// Every process-wide stand-in of the core that a test may install, put back to the real thing.
// Fixtures call it when they end, so no test leaks a clock, a message handler or a folder into
// the next. Tests of windows use resetDesktopSeams (desktopseams.h), which adds the pickers.
inline void resetSeams() {
    Clock::setSource({});
    MessageBox::setHandler({});
    MessageBox::setDetailedHandler({});
    ProgramFolder::setPath({});
    TextCodec::setEncoding(TextCodec::Encoding::System);
    UrlOpener::setOpener({});
}
