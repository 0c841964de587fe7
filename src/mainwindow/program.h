#pragma once
// The program put together: the main window, which makes every subsystem class
// and wires it to its neighbours. main.cpp, the window tests and the
// benchmarks all start the program through it, so a test meets the same
// wiring a user does.
#include <memory>

class f1;

namespace mainwindow {

// Makes the main window. Start-up (Form_Load) is the caller's.
std::unique_ptr<f1> make_program();

}  // namespace mainwindow
