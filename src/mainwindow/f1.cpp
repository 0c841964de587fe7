#include "mainwindow/f1.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "shared/module1.h"

f1::f1(QWidget* parent) : QMainWindow(parent) {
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
    elevation.wire();
    toolstarters.wire();
    wire_startup();
    wire_settings();
}

f1::~f1() {
    if (platform::windows::main_window() == this) platform::windows::set_main_window(nullptr);
}
