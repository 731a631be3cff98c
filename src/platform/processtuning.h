#pragma once

// Settings of the process itself that must be in place before the application object exists.
namespace ProcessTuning {

void apply();
// Hands memory that the heap holds free back to the system; worth it after a burst of work that
// a long-running program will not repeat soon, such as reading a page.
void releaseFreeMemory();

} // namespace ProcessTuning
