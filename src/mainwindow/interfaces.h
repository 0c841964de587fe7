#pragma once
// The main window's side of interfaces that other subsystems call: the
// language files and the Garmin program launchers. Each acts on the program's
// main window.
#include <string>

#include "shared/upcoming.h"

class f1;

namespace mainwindow {

// The program's main window, or nullptr.
f1* main_f1();

struct Languages : upcoming::Languages {
    void loadlanguages() override;
    void load_language(const std::string& file) override;
};

struct PanelCommands : upcoming::PanelCommands {
    void Image2_MouseDown(int index, int button) override;
};

}  // namespace mainwindow
