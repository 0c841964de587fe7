#pragma once
// SIGTERM and SIGINT close the main window as the user would, so that its
// closing handler runs (and the settings are written) before the program ends.
class QWidget;

namespace platform {

// Installs the handlers: from now on the signals are kept, not fatal. The
// handler only writes a byte to a pipe. Call first thing in main.
void catch_close_signals();

// Closes `window` from the event loop for every signal caught so far and
// later. Call once the window is ready to close. Once the window is gone the
// signals are fatal again, so nothing is left to swallow them.
void close_on_signals(QWidget* window);

// Makes the signals fatal again and forgets any caught so far (a start that
// ends with no window).
void release_close_signals();

}  // namespace platform
