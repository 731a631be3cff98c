#pragma once

#include "clock.h"
#include "filepickers.h"
#include "messagebox.h"
#include "pickers.h"
#include "programfolder.h"
#include "textcodec.h"
#include "urlopener.h"

// Every process-wide stand-in a test may install, put back to the real thing. Fixtures call it
// when they end, so no test leaks a clock, a picker answer or a folder into the next.
inline void resetSeams() {
    Clock::setSource({});
    FilePickers::setOpenAnswer({});
    FilePickers::setSaveAnswer({});
    MessageBox::setHandler({});
    Pickers::setColorAnswer({});
    Pickers::setFontAnswer({});
    ProgramFolder::setPath({});
    TextCodec::setEncoding(TextCodec::Encoding::System);
    UrlOpener::setOpener({});
}
