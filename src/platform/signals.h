#pragma once
// SIGTERM and SIGINT close the main window as the user would, so that its
// closing handler runs (and the settings are written) before the program ends.
class QWidget;

namespace platform {

// The signal handler only writes a byte to a pipe; the window is closed from
// the event loop when the byte is read. Call once, after QApplication exists.
void close_on_signals(QWidget* window);

}  // namespace platform
