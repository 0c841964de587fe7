#include "mainwindow/f1.h"

#include "doctor/doctor_form.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "shared/module1.h"

f1::f1(QWidget* parent, std::unique_ptr<tools::ToolWindowCalls> tools, std::unique_ptr<styledoc::DoctorCalls> doctor)
    : QMainWindow(parent),
      toolwindows(tools ? std::move(tools) : std::make_unique<tools::ToolWindows>(this)),
      // The style panel is made later: the launcher only keeps the reference.
      doctorcalls(doctor ? std::move(doctor) : std::make_unique<DoctorLauncher>(this, stylepanel)) {
    setObjectName("f1");
    setWindowTitle("Cartoloom");
    // The first window is the program's main window (tests make several).
    if (!platform::windows::main_window()) platform::windows::set_main_window(this);
    create_controls();
    wire_mainwindow();
    wire_filemenu();
    wire_menus();
    wire_panelcmds();
    tilemap.wire();
    createmap.wire();
    installed.wire();
    stylepanel.wire();
    toolstarters.wire();
    elevation.wire();
    wire_startup();
    wire_settings();
}

f1::~f1() {
    if (platform::windows::main_window() == this) platform::windows::set_main_window(nullptr);
}
