#pragma once

// Settings of the process itself that must be in place before the application object exists.
namespace ProcessTuning {

void apply();
// A write past the file-size limit (ulimit -f) fails with EFBIG and takes the failed-save path
// like a full disk, instead of SIGXFSZ ending the program before it can say anything.
void keepRunningAtFileSizeLimit();
// Hands memory that the heap holds free back to the system; worth it after a burst of work that
// a long-running program will not repeat soon, such as reading a page.
void releaseFreeMemory();

} // namespace ProcessTuning
