#pragma once
// The main window's starters of the tool windows and of two small programs:
// the Auto and Convert menus, the pause panel's buttons, the downloader with
// its wait, the option reference browser and the user's own mkgmap script.
#include <string>

#include "platform/vbcontrols.h"
#include "shared/mainform.h"
#include "styles/stylepanel_calls.h"
#include "tools/toolforms.h"
#include "tools/toolwindow_calls.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tools {

class ToolStarters {
public:
    // What the starters drive: the window, the style panel for the current
    // style, and the main window's controls it owns, as the window makes them.
    struct Wiring {
        MainForm& main;
        styles::StylePanelCalls& stylepanel;
        QFrame*& Frame9;    // notice
        QLabel*& Label23;   // its text
        QFrame*& frame12;   // pause panel
        platform::ControlArray<QPushButton>& Command1;  // 0 "Continue"
        QPushButton*& Command8;                         // "Cancel"
        // What a new script takes from the window.
        QLineEdit*& Text2;   // input file
        QLineEdit*& Text12;  // map name
        QLineEdit*& Text13;  // gmapsupp copy name
        QCheckBox*& upmaps;
        QLineEdit*& Text8;   // max nodes
        QCheckBox*& Check2;  // gmapsupp
        QLineEdit*& Text3;   // family ID
        QLineEdit*& Text6;   // country
        QLineEdit*& Text5;   // description
        QCheckBox*& Check12;  // DEM
        QCheckBox*& Check6;   // add contours
        QCheckBox*& Check13;  // clip contours
    };
    explicit ToolStarters(Wiring wiring);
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
    // A new script's values from the window as it is then.
    MainValues script_values();

    // Seconds of the fixed waits; tests shorten them.
    struct Waits {
        double before_start = 1;  // so that the notice is painted first
        double target_look = 10;  // for the target after the result file
    } waits;

private:
    Wiring w;
};

// The tool windows as the rest of the program opens them, over `parent`.
class ToolWindows : public ToolWindowCalls {
public:
    explicit ToolWindows(QWidget* parent) : parent_(parent) {}
    void downloads() override;
    void geofab() override;
    void updat() override;

private:
    QWidget* parent_;
};

// Shows one of the tool windows modally over `parent`; it is unloaded when it closes.
void show_kml2mp(QWidget* parent);
void show_gpx2mp(QWidget* parent);
void show_autoscr(QWidget* parent, MainValues main_values);

}  // namespace tools
