#include "mainwindow/f1.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "shared/globals.h"
#include "shared/module1.h"

f1* f1::instance_ = nullptr;

f1::f1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("f1");
    setWindowTitle("Cartoloom");
    if (!instance_) instance_ = this;
    create_controls();
    wire_mainwindow();
    wire_filemenu();
    wire_tiles();
    wire_build();
    wire_garmin();
    wire_styles();
    wire_settings();
}

f1::~f1() {
    if (instance_ == this) instance_ = nullptr;
    // The controls outlive this object's members: drop our watch on them first.
    for (auto& [o, h] : mouse_handlers_) o->disconnect(this);
    mouse_handlers_.clear();
}

f1* f1::instance() { return instance_; }

bool f1::Form_Load() {
    std::string error;
    g::app_dir = platform::program_dir(&error);
    if (g::app_dir.empty()) {
        platform::msgbox(error, platform::vbCritical);
        return false;
    }
    g::system_dir = g::app_dir + "/system";
    g::temp_dir = g::app_dir + "/temp";
    get_default(true);
    // The window's own start-up steps; the rest of start-up slots in around them.
    panels_init();
    layout_init();
    setbarzero();
    mxjbs();
    text12col(0);
    for (int i = 0; i <= 4; ++i) p4(i, idle);  // button 2 moves to showdefaulticon when it lands
    return true;
}
