#pragma once
// The program started: the main window, which makes every subsystem class and
// wires it to its neighbours, loaded, shown and activated. main.cpp, the
// window tests and the benchmarks all start the program through it, so a test
// meets the same wiring and the same start a user does.
#include <memory>

class f1;

namespace mainwindow {

// When the window's first activation runs.
enum class FirstActivation {
    queued,  // on the event loop's first turn, as the program starts
    now,     // before start_program returns
    held,    // not at all: the window shown as its load left it (tests of what comes before)
};

struct Started {
    std::unique_ptr<f1> window;  // null when the window refused to load
    int exit_code = 0;           // the program's exit code then: 1 for a refused program folder, else 0
};

// Starts the program: SIGTERM and SIGINT close the window, the window is made,
// loaded (Form_Load) and shown, and its first activation follows as `first` says.
Started start_program(FirstActivation first = FirstActivation::queued);

}  // namespace mainwindow
