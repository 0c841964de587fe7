#pragma once
// The main window's side of interfaces that other subsystems call: the
// language files, the Garmin program launchers and the elevation behaviour. Each acts on the program's
// main window.
#include <string>

#include "doctor/doctor_calls.h"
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

// The main window's elevation behaviour, for callers that do not hold it.
struct Contours : upcoming::Contours {
    void elevation_click(int tile) override;
    void cmd_Click(int view) override;
    void chk13() override;
    bool get_contours(int mode) override;
    std::string clipcnt() override;
};

// The window's own Style Doctor launcher, for callers that still find it here:
// the menu and the tool strip open one and the same Style Doctor.
struct Doctor : upcoming::Doctor {
    explicit Doctor(styledoc::DoctorCalls& launcher) : launcher(launcher) {}
    void mdoctor_Click() override { launcher.mdoctor_Click(); }
    bool doctor_visible() override { return launcher.doctor_visible(); }
    styledoc::DoctorCalls& launcher;
};

}  // namespace mainwindow
