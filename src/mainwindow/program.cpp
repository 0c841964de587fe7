#include "mainwindow/program.h"

#include "mainwindow/f1.h"

namespace mainwindow {

std::unique_ptr<f1> make_program() { return std::make_unique<f1>(); }

}  // namespace mainwindow
