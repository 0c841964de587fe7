#pragma once
// The main window: the program's shell. It holds the controls, the layout,
// the menus, start-up and shutdown; it makes each subsystem's class (tile map,
// Create Map, installed maps, style panel, elevation, tool starters) and hands
// it its controls and its neighbours.
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compile/createmap.h"
#include "contours/elevation.h"
#include "doctor/doctor_calls.h"
#include "garmin/installedmaps.h"
#include "platform/vbcontrols.h"
#include "shared/mainform.h"
#include "styles/stylepanel.h"
#include "tiles/tilemap.h"
#include "tools/starters.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMouseEvent;
class QPushButton;
class QTextEdit;
class QTimer;
class ActionButton;
class DOSOutputs;
namespace platform {
class Shape;
}
namespace tiles {
class TileCanvas;
}

class f1 : public QMainWindow, public MainForm {
    Q_OBJECT
public:
    // `tools` replaces the tool windows and `doctor` the Style Doctor's launcher
    // (tests record what is opened); nullptr keeps the program's own.
    explicit f1(QWidget* parent = nullptr, std::unique_ptr<tools::ToolWindowCalls> tools = nullptr,
                std::unique_ptr<styledoc::DoctorCalls> doctor = nullptr);
    ~f1() override;

    // ---- start-up and shutdown ----------------------------------------------
    // The load handler: the whole start-up. Returns false when the program must end.
    bool Form_Load();
    // Every activation of the window; the first one does the slow start-up work.
    void Form_Activate();
    // Closing: writes the settings and their backup unless this is a second instance.
    void Form_QueryUnload();
    // The family ID box follows family_id while the family ID is locked.
    void Text3_Change();
    DOSOutputs* objDOS = nullptr;  // the command runner, made by start-up
    // The command runner's output handler: pieces go to Text10dos.
    void objDOS_ReceiveOutputs(std::string& CommandOutputs);
    // Deletes the leftover *.tmp files of the program folder.
    void loadarg();

    // ---- built-in defaults and program folders ---------------------------------
    void get_default(bool reset);
    // Creates the program folders made with their parents (and `archives` on
    // start-up's second pass) and stores their paths.
    void make_program_folders(bool archives);
    std::string get_cd();
    int Is64bit();

    // ---- controls --------------------------------------------------------------------
    // Every control of the window, by its control name (objectName too;
    // array elements are "Name(i)"). Arrays are keyed by their control indexes.
    // Check boxes are read and set with platform::check_value/set_check_value
    // (1/0, 2 greyed); handlers of text and check boxes that must also run when
    // code sets the value connect to textChanged/stateChanged. The full list
    // with types is docs/f1-controls.md.
    using Labels = platform::ControlArray<QLabel>;
    using Shapes = platform::ControlArray<platform::Shape>;
    QWidget* form = nullptr;  // the client area, parent of the window's own controls

    // Step-panel column.
    QFrame* Frame8 = nullptr;   // the column's viewport
    QFrame* Frame6 = nullptr;   // the panel stack inside Frame8
    platform::ControlArray<QFrame> Frame7;  // step panels 1, 3..9
    Labels Command3;            // collapse toggles 3, 4, 5 (hidden), 7
    platform::ScrollBar* V2 = nullptr;
    platform::Shape* blue = nullptr;  // highlight frame in Frame6
    Shapes bktxt;               // backing shapes 2, 5, 6, 12, 13, 16
    QFrame* Frame10 = nullptr;  // picker pop-up (in Frame8)
    platform::ControlArray<QListWidget> List1;  // picker lists 0 style, 1 TYP, 2 priority
    // Panel 1: input.
    Labels Label4;              // 0 "PBF / OSM / O5M /MP", 1 (hidden)
    QLabel* Label13 = nullptr;  // input-count badge
    QLineEdit* Text2 = nullptr; // input file
    QListWidget* List3 = nullptr;  // input-file list (hidden)
    Labels pict2;               // 0 download, 1 open, 2 TYP pick (panel 6)
    QLabel* Label17 = nullptr;  // "Max Nodes "
    QLineEdit* Text8 = nullptr; // max nodes
    QCheckBox* usesplitter = nullptr;
    Labels Label9;              // 6: needs-split mark (hidden)
    // Panel 3: names.
    Labels Label33;             // 2 "Basecamp Map", 3 "Overview Name"
    QLineEdit* Text12 = nullptr;  // map name
    QLineEdit* Text16 = nullptr;  // overview name
    Labels Image1;              // 0 remove TYP, 1 remove installed map, 2 quick TYP check
    // Panel 4: style.
    Labels Label11;             // 0 "Select Style", 1 "Priority:"
    Labels Text4;               // picker captions 0 style, 1 TYP, 2 priority
    Labels picture4;            // picker arrows 0..2
    Shapes Shape4;              // picker outlines 0..2
    QPushButton* Command19 = nullptr;  // "Info"
    QCheckBox* transp = nullptr;
    QCheckBox* rght = nullptr;
    QCheckBox* Check4 = nullptr;  // "POI area"
    QCheckBox* Check5 = nullptr;  // "POI line"
    // Panel 5: family ID.
    Labels Label3;              // 5 "Family ID:", 2 upload-target name label (panel 8)
    QLineEdit* Text3 = nullptr; // family ID
    QPushButton* chk_fids = nullptr;  // "new"
    QLabel* Image6 = nullptr;   // lock icon
    Labels Image7;              // lock pictures 0 unlocked, 1 locked (hidden)
    platform::Shape* Shape2 = nullptr;  // family-ID marker (hidden)
    // Panel 6: TYP.
    QCheckBox* Check8 = nullptr;  // "TYP"
    // Panel 7: country and description.
    Labels Label14;             // 0 "Country:", 1 "Description"
    QLineEdit* Text6 = nullptr; // country
    QLineEdit* Text5 = nullptr; // description
    // Panel 8: outputs.
    QCheckBox* Check2 = nullptr;  // "gmapsupp"
    QCheckBox* upmaps = nullptr;  // "Upload to Basecamp"
    QLineEdit* Text13 = nullptr;  // gmapsupp copy name
    QLabel* Image4 = nullptr;   // extra-TYP icon (hidden)
    // Panel 9: run options.
    QCheckBox* Check7 = nullptr;   // "Pause DOS"
    QCheckBox* Check9 = nullptr;   // "Copy Dos"
    QCheckBox* Check10 = nullptr;  // "EchoTags"
    QCheckBox* Check6 = nullptr;   // add contours
    QLabel* Label2 = nullptr;      // "Add Contours"
    QCheckBox* Check12 = nullptr;  // DEM
    QLabel* Label22 = nullptr;     // "DEM"
    QCheckBox* Check13 = nullptr;  // "Clip Contours"
    QCheckBox* Check16 = nullptr;  // "Use Existing Clipped Contours"
    QCheckBox* Check14 = nullptr;  // "Check Sea"
    QLabel* Label1 = nullptr;      // "Remove Maps"
    Labels Label20;                // 0 input-file label (hidden)
    QLabel* Picture1 = nullptr;    // "Show Installed Maps"
    Shapes outlinebtn;             // hover outlines 0..3

    // Bottom bar.
    QFrame* Frame4 = nullptr;
    platform::ControlArray<ActionButton> p44;  // 0..4 (1 sits in panel 1)
    Labels Image2;                 // launch icons 0 BaseCamp, 1 MapSource, 2 QLandkarteGT, 3 HomePort
    QLabel* javlab = nullptr;      // Java version

    // Tile-map frame.
    QFrame* Frame2 = nullptr;
    QWidget* p1 = nullptr;         // the tile map
    QLabel* Label21 = nullptr;     // "Last Split" (in p1)
    platform::Shape* Shape3 = nullptr;  // background (in p1)
    Labels lb1;                    // 0: the hidden template of the tiles (their tooltip)
    tiles::TileCanvas* tilecanvas = nullptr;  // the tiles, painted (in p1)
    QLabel* Label7 = nullptr;      // tile highlight (hidden, in p1)
    Labels cmd;                    // view icons 0..3
    platform::Shape* Shape10 = nullptr;  // view-icon outline
    QLabel* Label8 = nullptr;      // status link
    Shapes Shape5;                 // progress bar 0 frame, 1 fill
    platform::Shape* Shape7 = nullptr;
    platform::Shape* Shape8 = nullptr;
    QLabel* Label15 = nullptr;     // elapsed time
    QLabel* Label6 = nullptr;      // remaining-time estimate
    QPushButton* Command16 = nullptr;  // "Locate run.bat" (hidden)
    platform::ScrollBar* HS = nullptr;
    platform::ScrollBar* VS = nullptr;
    platform::ControlArray<QPushButton> Command4;  // zoom 0 "+", 1 "-"

    // Style-file column and tool strip.
    QFrame* Frame3 = nullptr;
    QWidget* Picture3 = nullptr;   // style-file labels
    Labels Label18;                // style-file labels; 0 from the start
    platform::ScrollBar* vs1 = nullptr;
    Labels Image3;                 // tool icons 0, 1, 4, 6, 8, 9
    platform::ControlArray<QFrame> Picture5;  // boxes behind the tool icons (and 2)
    platform::Shape* Shape1 = nullptr;  // tool-icon outline
    QWidget* shape1_icon = nullptr;     // the tool icon Shape1 outlines; the first before any hover
    QLabel* Image5 = nullptr;      // search icon

    // Notices and panels over the map.
    QFrame* fram1 = nullptr;       // installed maps (hidden)
    QListWidget* List2 = nullptr;
    platform::ControlArray<QListWidget> Li;  // hidden column lists 0..4
    QLabel* Label16 = nullptr;     // "Installed Maps"
    QLabel* mru = nullptr;         // current product
    QLineEdit* Text14 = nullptr;   // search box
    QPushButton* Command21 = nullptr;  // "search"
    platform::ControlArray<QPushButton> Command2;   // 0 "Remove", 1 "Archive" (hidden)
    platform::ControlArray<QPushButton> Command25;  // 2 "Open Folder"
    platform::ControlArray<QPushButton> Command7;   // 0 "X"
    QFrame* Frame9 = nullptr;      // notice (hidden)
    QLabel* Label23 = nullptr;
    QFrame* Frame5 = nullptr;      // "Collecting FIDs" (hidden)
    QLabel* Label5 = nullptr;
    QFrame* Frame1 = nullptr;      // notice (hidden)
    QFrame* frame12 = nullptr;     // pause panel (hidden)
    platform::ControlArray<QPushButton> Command1;   // 0 "Continue"
    QPushButton* Command8 = nullptr;  // "Cancel"
    QFrame* Frame11 = nullptr;     // log pane (hidden)
    QTextEdit* Text7 = nullptr;    // log box
    QPushButton* Command5 = nullptr;  // log pane drag handle (hidden)

    // Hidden helpers.
    QTextEdit* Text10dos = nullptr;  // command output
    QListWidget* List5 = nullptr;    // TYP paths
    platform::FileListBox* File1 = nullptr;
    platform::FileListBox* File3 = nullptr;
    platform::FileListBox* File4 = nullptr;  // language files
    platform::DirListBox* Dir1 = nullptr;
    platform::DirListBox* Dir2 = nullptr;

    // Timers (all stopped until code starts them; fixed intervals).
    QTimer* Timer1 = nullptr;        // picker pop-up closer, 400 ms
    QTimer* tmstyl_updat = nullptr;  // style reload, 500 ms, one shot
    QTimer* timback = nullptr;       // style-backup reminder, 2000 ms, one shot
    QTimer* tm1 = nullptr;           // console watch, 1000 ms
    QTimer* tm3 = nullptr;           // build monitor, 2000 ms
    QTimer* tmdos = nullptr;         // splitter console watch, 2000 ms
    QTimer* splittertim = nullptr;   // split monitor, 2000 ms

    // Menus: top-level menus are QMenu, items QAction (separators included).
    using Items = platform::ControlArray<QAction>;
    QMenu* mfil = nullptr;
    Items mf;                        // 0, 1, 6, 7, 10..19 (14..19 recent files)
    QMenu* mf6 = nullptr;            // the sub-menu of mf(6)
    Items mback;                     // 0, 1
    QMenu* maut = nullptr;
    Items mau;                       // 0
    QMenu* mset = nullptr;
    QAction* msl = nullptr;
    Items mst;                       // 1..6 (5, 6 hidden)
    QMenu* medd = nullptr;
    Items med;                       // 0..2
    QMenu* mops = nullptr;
    Items mopp;                      // 0..2
    QMenu* mcont = nullptr;
    Items mcntn;                     // 1..7
    QMenu* mdem = nullptr;
    Items mcontrs;                   // 0..2
    QMenu* mtools = nullptr;
    Items mtls;                      // 2, 3, 14, 15, 20, 21, 31
    QMenu* mcon = nullptr;
    Items mconv;                     // 0, 1
    QMenu* mhlp = nullptr;
    Items mhl;                       // 0..18
    QMenu* mreg = nullptr;
    Items mrr;                       // 0..4
    QMenu* mhlth = nullptr;
    QAction* mdoctor = nullptr;
    QMenu* mlanguages = nullptr;
    Items mlan;                      // 0 "English"; more added at run time
    QMenu* msrch = nullptr;
    Items msrchm;                    // 0
    QMenu* mtypdel = nullptr;        // pop-up holders, never in the bar
    QAction* mtypdelremov = nullptr;
    QMenu* mdel = nullptr;
    QAction* mdelete = nullptr;
    QMenu* mprop = nullptr;
    Items mprp;                      // 1, 2

    // ---- main window utilities ------------------------------------------------------
    // -999: the file does not exist; -1: it cannot be opened without sharing (held
    // by another program, or a folder); 0: it is free.
    int32_t file_in_use(const std::string& path);

    // ---- fields several subsystems touch ------------------------------------------
    bool resizing = false;
    bool resize_pending = false;  // a size change came in during the pass
    bool activated = false;

    // Runs `fn` for mouse events of `type` on `w` (MouseDown,
    // MouseUp, MouseMove of controls that Qt gives no signal for). With
    // `consume` the event goes no further (not to the control's container).
    void on_mouse(QWidget* w, int type, std::function<void(QMouseEvent*)> fn, bool consume = true);

    // ---- what the subsystems ask of the window (MainForm) ---------------------------
    QWidget* widget() override { return this; }
    int panel_open_height(int index) const override { return panel_open_heights[static_cast<size_t>(index)]; }
    bool resizing_flag() const override { return resizing; }
    void set_resizing(bool on) override { resizing = on; }

    // ---- layout and panels ----------------------------------------------------
    // The layout pass; runs on every size change, queued (queue_resize).
    void Form_Resize();
    // Runs the layout pass once the events at hand are done: a size change
    // arrives inside Qt's own layout and animation steps, where the pass (which
    // lets pending events run and reads the tile files) must not run. Size
    // changes that come before it runs make one pass.
    void queue_resize();
    // Centres a window on the screen.
    void cent(QWidget* form);
    // Places the backing shape bktxt(n) behind `ctl` and fills it with its colour.
    void set_txt(QWidget* ctl, int n);
    void VS_Change();
    void vs1_Change();
    void Frame5_MouseDown();
    void Label23_MouseDown();
    void Command7_Click(int index);
    // Restacks the step panels.
    void framesetup() override;
    void Command3_Click(int index);
    void V2_Change();
    // Start-up steps of the panels and the layout (run by Form_Load): record
    // and collapse the panels; then arrange the regions before the first show.
    void panels_init();
    void layout_init();
    std::array<int32_t, 11> panel_open_heights{};
    std::array<int32_t, 11> panel_closed_heights{};

    // ---- action buttons ---------------------------------------------------------
    // Repaints action button `index` (0..4) in `state` (ButtonState, 1..4).
    void p4(int index, int state) override;
    void setbarzero() override;

    // ---- hover outlines and utilities ----------------------------------------------
    void mousemv(QWidget* ctl);
    void cmo() override;
    void text12col(int flag);
    void cap(const std::string& text) override;
    void mxjbs() override;
    bool dir_exist(const std::string& path) override;
    void echotagload() override;
    // Empty paths of osmconvert (clip and merge), 7-Zip and makensis name the
    // programs found on PATH.
    void fill_tool_paths();
    // A helper program that sits in the program folder (test-map, echotags), under
    // its Linux name; empty after telling the path looked at (message 35 + gap).
    std::string helper_program(const std::string& name, const std::string& gap);
    std::string daymonth() override;
    int ask_msgbx(const std::string& question) override;

    // ---- settings ---------------------------------------------------------------
    // The Settings action: shows the Settings dialog on page `tab`, then brings
    // the window up to date and writes the settings file, after Apply and Cancel alike.
    void msl_Click(int tab) override;
    // The extra-TYP icon shows the Settings dialog by itself, without saving.
    void Image4_MouseDown();
    // Connects the settings' handlers to the window's controls (the constructor runs it).
    void wire_settings();
    // Writes every stored value to `path`, or to system/ctlm6.dat when it is empty.
    void savedata(const std::string& path) override;
    // Reads a settings file: mode -1 system/ctlm6.dat (else ctlm5.dat), mode 2
    // no file, any other mode `path`.
    void loaddata(int mode, const std::string& path);
    void apply_profile(int slot);
    // The Settings menu's backup items: 2 save a backup, 4 open one.
    void mst_Click(int index);
    // Open Backup of Settings once `file` is chosen: reads it over the values
    // in use, after a question when `confirm`. False when nothing was read.
    bool open_backup(const std::string& file, bool confirm);
    // The tile map's scroll bars as kept in the settings file, whose own names
    // for them are hs_max_saved, vs_max_saved, hs_value_saved and
    // vs_value_saved (the zoom and offsets are the tile map's).
    int32_t tilemap_hs_max = 0;
    int32_t tilemap_vs_max = 0;
    int16_t tilemap_hs_value = 0;
    int16_t tilemap_vs_value = 0;

    // ---- file menu and recent files -------------------------------------------------
    void mf_Click(int index) override;
    void mback_Click(int index);
    void updatmf(const std::string& file);
    // A recent-file row shows `file`; it is live only while the file is there
    // (a blank row or a file that has gone is greyed, never dropped).
    static void show_recent(QAction* row, const std::string& file);

    // ---- menu bar: Options, Tools, Maps, Health Check and Help ---------------------------
    void mopp_Click(int index);
    void mtls_Click(int index);
    void mdoctor_Click();
    void mhl_Click(int index);
    // The output of the last jar version check (createmap.version_check_running
    // is true while it runs).
    std::string version_check_output;
    // Menu items whose windows belong to other subsystems: each opens its window
    // once that window exists (until then it does nothing visible).
    void mau_Click(int index);      // Auto > Auto Scripts: the automation-script editor
    void mconv_Click(int index);    // Convert: 0 the KML, 1 the GPX converter
    void mcntn_Click(int index);    // Contours menu
    void mcontrs_Click(int index);  // DEM menu
    void mprp_Click(int index);     // the tile map's pop-up menu
    void show_fsearch();            // the style text search, modal
    void show_updat();              // the update window, centred, modal

    // ---- panel commands ------------------------------------------------------------
    // Mouse buttons numbered 1 left, 2 right, 4 middle.
    void Image1_MouseDown(int index, int button);
    void Image2_MouseDown(int index, int button) override;
    void javlab_MouseDown();
    void Label8_MouseDown();
    void Picture5_MouseDown(int index);
    void Image5_MouseDown();
    void Image5_MouseUp();
    void Text12_Change();
    // The typed-character filters: false drops the character. `ch` is the
    // character's code (8 Backspace, 13 Enter).
    bool Text3_KeyPress(int ch);
    bool Text8_KeyPress(int ch);
    bool Text13_KeyPress(int ch);
    bool Text16_KeyPress(int ch);

    // ---- language files -------------------------------------------------------------
    // Module1.load_language with the main window's captions of the caption table.
    void load_language(const std::string& path);
    // Applies the <menus>, <tooltiptxt> and <labels> sections of language_text.
    void apply_caption_table();
    // Builds the Languages menu from the *.zlf files of languages_dir (File4).
    void loadlanguages();
    void mlan_Click(int index);
    void mlanguages_Click();
    // The file each Languages item was made from (index 1, 2, ...).
    std::map<int, std::string> mlan_files;

    // ---- the windows the subsystems open: made before the subsystems they serve ----
    std::unique_ptr<tools::ToolWindowCalls> toolwindows;
    std::unique_ptr<styledoc::DoctorCalls> doctorcalls;

    // ---- tile map and splitting ---------------------------------------------------
    tiles::TileMap tilemap{tilemap_wiring()};

    // ---- map compilation and output -----------------------------------------------
    compile::CreateMap createmap{createmap_wiring()};

    // ---- Garmin installation ---------------------------------------------------------
    garmin::InstalledMaps installed{garmin_wiring()};

    // ---- styles and TYP ----------------------------------------------------------------
    styles::StylePanel stylepanel{stylepanel_wiring()};

    // ---- contours and DEM ----------------------------------------------------------------
    contours::Elevation elevation{elevation_wiring()};

    // ---- converters, scripts and web tools ---------------------------------------------------
    tools::ToolStarters toolstarters{toolstarters_wiring()};

    // The size the window has when neither maximized nor minimized: while it is
    // maximized, the size it goes back to. A restored size counts from the start.
    QSize normal_size() const;
    void restore_normal_size(QSize size);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Start-up and shutdown: activation and closing.
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // What each subsystem class is given when it is made: the window's
    // services, its neighbours and the controls it drives (wire_<subsystem>.cpp).
    tiles::TileMap::Wiring tilemap_wiring();
    compile::CreateMap::Wiring createmap_wiring();
    garmin::InstalledMaps::Wiring garmin_wiring();
    styles::StylePanel::Wiring stylepanel_wiring();
    contours::Elevation::Wiring elevation_wiring();
    tools::ToolStarters::Wiring toolstarters_wiring();
    void create_controls();
    void fit_to_screen();
    void keep_frame_on_screen();
    bool frame_check_due_ = false;  // the frame is fitted to the screen once shown
    QSize startup_size_;            // the size start-up gave the window
    bool resize_queued_ = false;    // a layout pass waits to run
    // The last two sizes seen in the normal state: a window manager may send the
    // maximized size just before it says that the window is maximized.
    QSize normal_size_, earlier_normal_size_;
    void create_menus();
    void wire_mainwindow();
    void wire_startup();
    bool unloaded_ = false;
    bool second_instance_told_ = false;  // a second instance has said it keeps no settings
    bool settings_cut_short_ = false;     // the settings last read lacked lines: the backup stays
    bool restore_question_open_ = false;  // the start's question after a cut is unanswered: the backup stays
    bool ask_restore_after_cut(const std::string& file, int lines_read, int lines_written);
    // Hover handlers.
    void p44_MouseMove(int index);
    void Frame7_MouseMove(int index);
    void Frame4_MouseMove();
    void Frame2_MouseMove();
    void wire_filemenu();
    void wire_menus();
    void wire_panelcmds();
};
