#pragma once
// The program put together: the main window with every subsystem's interface
// installed. main.cpp, the window tests and the benchmarks all start the
// program through it, so a test meets the same wiring a user does.
#include <memory>

class f1;

namespace mainwindow {

// Installs the interfaces of the subsystems, makes the main window and
// installs the interfaces that act on it. Start-up (Form_Load) is the caller's.
std::unique_ptr<f1> make_program();

}  // namespace mainwindow
