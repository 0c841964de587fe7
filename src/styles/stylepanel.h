#pragma once
// The style panel of the main window: the style, TYP and priority pickers, the
// current style's file labels with the build's style checks, and the tool strip
// of outside editors and the Style Doctor. The controls stay the window's.
#include <QDate>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "doctor/doctor_calls.h"
#include "platform/vbcontrols.h"
#include "shared/mainform.h"
#include "styles/stylepanel_calls.h"

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class QWidget;

namespace styles {

enum class StylesFolder;  // styles/jarstyles.h

class StylePanel : public StylePanelCalls {
public:
    // What the style panel drives: the window's services, the Style Doctor and
    // the main window's controls it owns, as the window makes them.
    struct Wiring {
        MainForm& main;
        styledoc::DoctorCalls& doctorcalls;
        // Pickers and their pop-up.
        platform::ControlArray<QLabel>& picture4;
        platform::ControlArray<QLabel>& Text4;
        platform::ControlArray<QListWidget>& List1;
        QFrame*& Frame10;
        QTimer*& Timer1;
        platform::ControlArray<QFrame>& Frame7;
        // The style list and the style-file labels.
        QPushButton*& Command19;
        QTimer*& tmstyl_updat;
        QFrame*& Frame3;
        QWidget*& Picture3;
        platform::ControlArray<QLabel>& Label18;
        platform::ScrollBar*& vs1;
        platform::ControlArray<platform::Shape>& outlinebtn;
        platform::DirListBox*& Dir1;
        platform::DirListBox*& Dir2;
        platform::FileListBox*& File1;
        platform::FileListBox*& File3;
        // TYP list, tool strip and backups.
        QListWidget*& List5;
        QAction*& mtypdelremov;
        platform::ControlArray<QLabel>& Image3;
        platform::ControlArray<QFrame>& Picture5;
        QTimer*& timback;
    };
    explicit StylePanel(Wiring wiring);

    std::string style_name() const override;
    std::string style_folder() const override;
    // Makes `name` the current style (the style picker's caption).
    void set_style(const std::string& name);
    // The styles of the style list, as listed.
    std::vector<std::string> listed_styles() const;
    // The current style's files as its labels name them (0 .. style_file_count).
    std::vector<std::string> style_files() const;
    int open_popup() const override;
    void clear_popup() override;
    int popup_open = 0;  // index + 1 of the open picker pop-up, 0 = none
    // Connects the panel's handlers to the window's controls; the window's
    // constructor runs it.
    void wire();

    // Style list and the current style's file labels.
    void get_styles();
    // An empty styles folder gets mkgmap's own styles from the jar that
    // Settings name; the caption "select style" then becomes "default". A
    // folder holding anything is left as it is. Returns what the folder held.
    StylesFolder seed_styles();
    void getstyle_names();
    void Label18_Click(int index);
    void Command19_Click();
    void Command19_MouseMove();
    void tmstyl_updat_Timer();
    bool chkstyles() override;
    bool chkrouting() override;
    // Gives a style-file label (one named "Label18(i)", once) the window's hover outline.
    void watch_style_label(QWidget* label);

    // TYP list: List5 holds the full paths, List1(1) their file names.
    void combo5ad(const std::string& path) override;
    std::string get_typ() override;
    void mtypdelremov_Click();
    void msg_notyp(const std::string& typ) override;

    // Pickers: the shared pop-up Frame10 with the lists List1(0..2).
    void picture4_MouseDown(int index);
    void picture4_MouseUp(int index);
    // X and Y in twips, relative to the list's client area.
    void List1_MouseMove(int index, double x, double y);
    void List1_MouseUp(int index);
    int ItemUnderMouse(QListWidget* list, double x, double y);
    void Timer1_Timer();
    // Esc closes the pop-up; `wire` installs it.
    void close_popup_on_esc();

    // The tool strip of outside editors and the Style Doctor.
    void Image3_MouseUp(int index);
    // Starts an outside program with its arguments (each one argument, blanks
    // and all) through the shell; a file that is no program gives 31 (nothing
    // is associated with it) and is not handed on.
    int start_tool(const std::string& verb, const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, int show);

    // Style backups and the monthly reminder. all 0: the current style, 1: every style.
    void backup_styles(int all);
    // Every folder below root, breadth first, each followed by CR LF.
    std::string getdirs(const std::string& root);
    // The reminder timer's tick: the check runs once per start of the program
    // (every activation of the window starts the timer again).
    void timback_Timer();
    // Today, for the backup's dated folder and the reminder (tests set another day).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

private:
    // Copies the files of one folder below the styles folder into the dated
    // backup folder; false, with a line per failure in `failures`, when not
    // every file is there whole.
    bool backup_folder(const std::string& folder, const std::string& styles, const std::string& target,
                       std::vector<std::string>& failures);
    // Makes a click on style-file label `index` open its file.
    void watch_style_file(int index);

    Wiring w;
    bool reminder_checked_ = false;
};

}  // namespace styles
