#pragma once

// Ends the process at once, once the program has put away everything it keeps (the settings
// file written, the tray icon removed, the single-instance lock released).
//
// The ordinary way out, returning from main(), destroys the application object, and Qt then
// waits for every host-name lookup still running in its resolver threads: getaddrinfo() cannot
// be interrupted, so a load under way at exit on a slow or absent network kept the process
// alive until the resolver gave up. Nothing the program keeps depends on that teardown; the X
// server and the session bus drop the windows and names of a client that has gone.
namespace ProcessExit {

[[noreturn]] void now(int status);

} // namespace ProcessExit
