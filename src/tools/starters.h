#pragma once
// The main window's starters of the tool windows and of two small programs:
// the Auto and Convert menus, the pause panel's buttons, the downloader with
// its wait, the option reference browser and the user's own mkgmap script.
#include <string>

#include "tools/toolwindow_calls.h"
#include "shared/upcoming.h"

class f1;

namespace tools {

class ToolStarters {
public:
    explicit ToolStarters(f1& w);
    // Connects the pause panel's buttons (the menus are wired by the main window).
    void wire();

    void mau_Click(int index);      // Auto > "Auto Scripts"
    void mconv_Click(int index);    // Convert > KML (0), GPX (1)
    void Command1_Click(int index); // pause panel "Continue": nothing
    void Command8_Click();          // pause panel "Cancel"

    // Starts the downloader `program` for `url` into `target` and waits until
    // it has written its result file (or the user aborts). True only when the
    // result reads "-1" and a new target of more than 1023 bytes arrived.
    // `expected_size` over download_speed_factor estimates the seconds.
    bool dwnload(const std::string& program, const std::string& url, double expected_size, const std::string& target);
    // The progress text of the wait after `elapsed` whole seconds; "" when
    // the label is to keep what it shows.
    static std::string progress_text(long elapsed, double expected_seconds);
    void start_optsearch(int index);
    void updatevars(int index);

    // Seconds of the fixed waits; tests shorten them.
    struct Waits {
        double before_start = 1;  // so that the notice is painted first
        double target_look = 10;  // for the target after the result file
    } waits;

private:
    f1& w;
};

// The tool windows as the rest of the program opens them.
class ToolWindows : public upcoming::Tools, public ToolWindowCalls {
public:
    void downloads() override;
    void geofab() override;
    void updat() override;
};

// Shows one of the tool windows modally; it is unloaded when it closes.
void show_kml2mp();
void show_gpx2mp();
void show_autoscr();

}  // namespace tools
