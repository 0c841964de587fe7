#pragma once
// What the subsystems on the main window ask of the window itself: the action
// buttons, the caption, the layout pass, the Settings action and file, the
// Garmin program launchers and the Yes/No box. f1 fills it and hands it to each subsystem class
// it makes; no subsystem knows f1.
#include <string>

class QWidget;

class MainForm {
public:
    enum ButtonState { idle = 1, ready = 2, done = 3, failed = 4 };

    // The window itself: the parent of dialogs, and whose icon they take.
    virtual QWidget* widget() = 0;
    // Repaints action button `index` (0..4) in `state` (ButtonState).
    virtual void p4(int index, int state) = 0;
    virtual void setbarzero() = 0;
    virtual void cap(const std::string& text) = 0;
    // Hides the hover outlines.
    virtual void cmo() = 0;
    // Java heap text of the settings.
    virtual void mxjbs() = 0;
    // The Settings action (the dialog on page `tab`, then the window brought up to date and saved).
    virtual void msl_Click(int tab) = 0;
    virtual void mf_Click(int index) = 0;
    virtual void savedata(const std::string& path) = 0;
    virtual void echotagload() = 0;
    virtual bool dir_exist(const std::string& path) = 0;
    virtual std::string daymonth() = 0;
    // Restacks the step panels.
    virtual void framesetup() = 0;
    // Height (twips) of step panel `index` when open.
    virtual int panel_open_height(int index) const = 0;
    // Starts the Garmin program of launch icon `index` (0 BaseCamp, 1 MapSource, 2 QLandkarteGT, 3 HomePort).
    virtual void Image2_MouseDown(int index, int button) = 0;
    // The window's busy flag (`resizing`): set while a pass or a
    // run must not be re-entered by the layout or a second click.
    virtual bool resizing_flag() const = 0;
    virtual void set_resizing(bool on) = 0;
    // The window's Yes/No box (msgbx) with `question`: 6 Yes, 7 No (it waits for one of the two).
    virtual int ask_msgbx(const std::string& question) = 0;

protected:
    ~MainForm() = default;
};
