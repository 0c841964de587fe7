#pragma once
// Create Map on the main window: the action buttons, the checks before a
// build, the family ID and map ID, the mkgmap command and its argument files,
// the TYP copy, every run of run.bat with its console watch and build monitor,
// and the delivery of a gmapsupp.img.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compile/runresult.h"
#include "compile/runtext.h"

#include "compile/createmap_calls.h"
#include "platform/windows.h"
#include "compile/mapchecks.h"
#include "contours/elevation_calls.h"
#include "garmin/installed_calls.h"
#include "platform/vbcontrols.h"
#include "shared/mainform.h"
#include "styles/stylepanel_calls.h"
#include "tiles/tilemap_calls.h"
#include "tools/toolwindow_calls.h"

class ActionButton;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTextEdit;
class QTimer;

namespace compile {

class CreateMap : public CreateMapCalls {
public:
    // What Create Map drives: the window's services, its neighbours and the
    // main window's controls it owns, as f1 makes them.
    struct Wiring {
        MainForm& main;
        tiles::TileMapCalls& tilemap;
        garmin::InstalledCalls& installed;
        styles::StylePanelCalls& stylepanel;
        contours::ElevationCalls& elevation;
        tools::ToolWindowCalls& toolwindows;
        // Inputs, names and switches of the step panels.
        QLineEdit*& Text2;
        QListWidget*& List3;
        QLabel*& Label13;
        platform::ControlArray<QLabel>& pict2;
        QCheckBox*& usesplitter;
        platform::ControlArray<QLabel>& Label33;
        QLineEdit*& Text12;
        QLineEdit*& Text16;
        platform::ControlArray<QLabel>& Text4;
        QCheckBox*& transp;
        QCheckBox*& rght;
        QCheckBox*& Check4;
        QCheckBox*& Check5;
        platform::ControlArray<QLabel>& Label3;
        QLineEdit*& Text3;
        QPushButton*& chk_fids;
        QLabel*& Image6;
        platform::ControlArray<QLabel>& Image7;
        platform::Shape*& Shape2;
        QCheckBox*& Check8;
        platform::ControlArray<QLabel>& Label14;
        QLineEdit*& Text6;
        QLineEdit*& Text5;
        QCheckBox*& Check2;
        QCheckBox*& upmaps;
        QLineEdit*& Text13;
        QCheckBox*& Check7;
        QCheckBox*& Check9;
        QCheckBox*& Check10;
        QCheckBox*& Check6;
        QCheckBox*& Check12;
        QCheckBox*& Check13;
        QCheckBox*& Check16;
        platform::ControlArray<QLabel>& Label20;
        // The bottom bar, the run progress and the notices over the map.
        platform::ControlArray<ActionButton>& p44;
        platform::ControlArray<QLabel>& Image2;
        QLabel*& Label21;
        platform::ControlArray<platform::Shape>& Shape5;
        QLabel*& Label15;
        QLabel*& Label6;
        QPushButton*& Command16;
        platform::ControlArray<QListWidget>& Li;
        QFrame*& Frame9;
        QLabel*& Label23;
        QFrame*& Frame5;
        QTextEdit*& Text7;
        // Hidden helpers, the run timers and the Settings menu.
        platform::FileListBox*& File3;
        QTimer*& tm1;
        QTimer*& tm3;
        QTimer*& tmdos;
        QMenu*& mset;
    };
    explicit CreateMap(Wiring wiring);
    // Connects the handlers to the window's action buttons, family-ID controls,
    // step-1 icons, run timers and the Esc key; f1's constructor runs it.
    void wire();

    // ---- runs of run.bat (runwatch.cpp) ----------------------------------------------
    // Writes `command` as run.bat and starts it; `mapname` comes back as
    // "63240001" when empty and as "cancelxyz" when the user stopped the run.
    void createbat(std::string& command, std::string& unused, std::string& mapname, bool monitor) override;
    // Clears BaseCamp's tile cache: "" or why it was not (cleared) in full.
    std::string clearcache();
    long long finddos();
    void close_dos(bool evaluate);
    void tm1_Timer();
    void tmdos_Timer();
    void tm3_Timer();
    // Esc (key code 27) aborts: the watched run ends unjudged, the monitor stops.
    void Form_KeyPress(int key);
    void Form_KeyUp(int key);
    std::string get_opts(std::string& text, bool display, int input_check, bool join, const std::string& command) override;
    std::string tx8() override;
    // Opens the console copy dos.txt of a finished Copy Dos run.
    void show_dos_copy();
    // A console that this program started is still open.
    bool console_open() const override;
    // The build's result file exists and the run under way wrote it.
    bool result_written() const;
    // `file` exists and the run under way wrote it.
    bool written_now(const std::string& file) const;
    // The inputs of the program's own mkgmap run (not a script of the user's)
    // that it wrote no .img of, with what `log` says of each.
    std::vector<build::LeftOut> left_out(const std::string& log) const;
    // The tile files of the selection that were missing when Create Map wrote
    // its argument file: the build is not complete without them.
    std::vector<std::string> absent_tiles;
    std::string run_error() const override;
    bool run_judged = true;        // the current run has been evaluated
    // The elevation cells the checks before this build named, which the user
    // chose to build without: mkgmap's words about them fail no run.
    std::vector<std::string> dem_cells_told;
    // Keeps what the last Create Map came to (a split: that none has run since)
    // with the map files this run wrote into the output folder; false, after
    // saying why, when the record could not be written.
    bool record_build(build::Verdict verdict);
    bool dos_copy_pending = false; // a Copy Dos run waits to show dos.txt
    platform::windows::Handle run_console = 0;  // the console of the current run
    bool run_copies_dos = false;                // the current run writes its errors to dos.txt
    std::string run_batch;                      // the text of the current run's run.bat
    double op_start = 0;           // seconds (monotonic) when the build was prepared
    long long count_changed_at = 0;

    // ---- action buttons and Create Map ----------------------------------------------
    // The action buttons but Split Map (the tile map's own).
    void p44_MouseDown(int index, int button);
    bool action_allowed() override;
    void action_prepare(bool starts_run) override;
    void start_map();
    void do_it();
    bool chkmkg();
    // Empties the output folder; false when the folder is not the program's to empty.
    bool makedir(int mode);
    bool empty_output_folder(const std::string& keep);
    bool empty_run_folders(const std::vector<RunFolder>& folders) override;
    // False, after saying why, when one of `folders` is not one a run may empty.
    bool may_empty(const std::vector<RunFolder>& folders);
    // Notes what `folder` holds now, so that what the run writes into it is
    // recorded as the program's when the run has ended.
    void begin_run_record(const std::string& folder);
    void finish_run_records() override;
    void rewrote(const std::string& file, const platform::FileStamp& before) override;
    bool fncreate();
    bool gmapsupp(std::string& target);
    // The family-ID-patched copy of a TYP file; 0 when there is none (missing
    // file, not a TYP file, copy not written in full).
    int loadtyp(const std::string& typ, const std::string& fid_text);
    bool savebinary(const std::string& typ, const std::string& data);
    std::string create_smalltemparg(std::string& list);
    std::string save_newtemplate(const std::string& source);
    bool write_demargs();
    // Create Map runs its registry conflict check while this is set (the build's
    // code calls it fid_recheck).
    bool conflict_check_due = true;
    // The family ID was typed or the program started: the next Create Map checks it.
    void family_id_changed() { conflict_check_due = true; }
    std::string last_run_file;  // scripts_dir + "/last_run.txt"
    void set_last_run_file(const std::string& path) { last_run_file = path; }

    // ---- family ID and map ID -------------------------------------------------------
    void chk_fids_Click() override;
    void stripp();
    void Image6_Click();
    void chk_text3();
    // A free map ID for the device (false when none was found).
    bool new_map_id();

    // ---- gmapsupp delivery and the step-1 icons ---------------------------------------
    void start_findgmapsup();
    void gmapsup_eo(const std::string& path);
    void showdefaulticon();
    void pict2_MouseUp(int index);
    bool version_check_running = false;  // a Help version check runs
    // Marks a Help version check as running (or not); returns what was marked before.
    bool mark_version_check(bool running) { return std::exchange(version_check_running, running); }
    bool build_is_device = true;  // the running build makes a gmapsupp.img (its result is no .tdb)
    build::BuildEnd last_build(Delivery which) const override;
    double gmapsupp_wait = 1;     // seconds after opening the gmapsupp folder; tests set 0

    // ---- build-panel switches and the option windows (buildpanel.cpp) --------------
    void Check10_MouseUp();
    void Check7_MouseUp();
    void Label13_Click();
    void List3_MouseDown();
    void Label14_MouseDown(int index);
    void Label33_MouseDown(int index);
    // False when the typed character is discarded.
    static bool Text12_KeyPress(int key);
    void Command16_Click();
    // Options menu: the option-set editor on page `index`.
    void mopp_Click(int index);
    // The argument-file viewer.
    void Label20_MouseDown();

private:
    Wiring w;
    std::vector<build::FolderState> run_states;  // the folders of the run under way, before it wrote
    std::vector<std::string> prepared_files;     // files the program wrote for the run being prepared
    build::RunOutputs run_outputs;               // what the run under way writes, by name
    bool run_started = false;                    // run.bat was started since the folders were noted
    void wire_switches();
    // The values the checks of Create Map read now; the input box and the
    // elevation ticks are those start_map read once.
    void read_inputs(MapInputs& in) const;
    // Runs the checks from..to; on a failure shows its message, does what that
    // check does after it (focus, Settings) and returns true.
    bool refused(const MapInputs& in, MapCheck from, MapCheck to);
    // The run timers and the Esc key (runwatch.cpp).
    void wire_runs();
};

}  // namespace compile
