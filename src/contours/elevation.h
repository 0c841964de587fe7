#pragma once
// Elevation data on the main window: the SRTM cells each tile needs, the HGT
// and clip folders, the DEM folder and the contour files a build receives,
// contour clipping with osmconvert, and the captions of the clip boxes.
#include <QPointer>
#include <string>
#include <vector>

#include "contours/elevation_calls.h"
#include "platform/vbcontrols.h"
#include "tiles/tilemap_calls.h"

class MainForm;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QTextEdit;

namespace contours {

class DemSettings;
class EditContours;
class Unzip;
class Merge;

class Elevation : public ElevationCalls {
public:
    // What the elevation behaviour drives: the window's services, the tile map
    // whose tiles it reads and colours, and the main window's controls it owns,
    // as f1 makes them.
    struct Wiring {
        MainForm& main;
        tiles::TileMapCalls& tilemap;
        QCheckBox*& Check6;   // add contours
        QCheckBox*& Check12;  // DEM
        QCheckBox*& Check13;  // "Clip Contours"
        QCheckBox*& Check14;  // "Check Sea"
        QCheckBox*& Check16;  // "Use Existing Clipped Contours"
        QLabel*& Label22;     // "DEM"
        QLabel*& Label21;     // "Last Split"
        QLabel*& Label7;      // tile highlight
        platform::ControlArray<QLabel>& cmd;  // view icons 0..3
        platform::Shape*& Shape10;            // view-icon outline
        QFrame*& Frame9;      // notice
        QLabel*& Label23;
        QTextEdit*& Text7;    // log box
        QMenu*& mcont;        // Contours menu
    };
    explicit Elevation(Wiring wiring);
    // Connects the handlers to the window's controls (f1's constructor runs it).
    void wire();

    // ---- the cells of the tiles -----------------------------------------------------
    // Builds tile_hgtlist for the tiles in hand.
    void tile_data();
    // True while tile_hgtlist describes the tiles now on the map.
    bool cells_ready() const;
    // Auto Search for one tile: sets g::hgt_found_dir and g::hgt_dirs[5].
    void find_5(int tile);
    // What the tile still lacks in the current view (also left in g::todo_list).
    std::string to_do(int tile);
    // The cell list of tile t ("" outside the lists).
    std::string cells_of(int tile) const;
    std::vector<std::string> tile_hgtlist;  // index 0 .. tile_count; entry 0 empty
    bool tile_cells_ready = false;

    // ---- what a build receives ---------------------------------------------------
    // mode 0: Create Map; -1: "Clip Contours for Selected Tiles". False stops.
    bool get_contours(int mode) override;
    std::vector<std::string> cells_told() const override { return told_; }
    // The existing clipped contour files of the cells in g::hgt_needed.
    std::string clipcnt() override;

    // ---- clipping -------------------------------------------------------------------------
    // Clips the contour files (each path followed by CRLF) to the selection;
    // returns the files clipped by this run, each followed by CRLF. A clip
    // that came out empty or missing is named, and its clipped file before stays.
    std::string clip(const std::string& files);
    std::string getf_contclip(const std::string& unused);
    // Clips the contour files of one tile; true when a file was clipped.
    bool get_contrs(int tile);
    // The captions of the two clip boxes.
    void chk13() override;
    // The clip settings action (Contours > Clip Settings).
    void clip_settings();
    // Shows the DEM settings window modally; its mode follows g::todo_list.
    void show_contours_window();
    QPointer<DemSettings> contours_window;
    int clip_poll_ms = 2000;  // the wait for the clipping console

    // ---- the elevation views of the tile map -----------------------------------------
    // Switches to view `index` (0 map, 1 HGT, 2 contours, 3 clipped contours).
    void cmd_Click(int index) override;
    // button 1 left, 2 right.
    void cmd_MouseDown(int index, int button);
    void Label21_MouseDown(int button);
    // A tile clicked in an elevation view (the tile map has set clicked_tile).
    void elevation_click(int tile) override;
    // Opens the contour creator: mode 2 its download page, 4 its contour page.
    void do_hgt(int mode);

    // ---- menus and switches ----------------------------------------------------------------
    void mcntn_Click(int index);    // Contours menu
    void mcontrs_Click(int index);  // DEM menu (4: Create Contours)
    void mprp_Click(int index);     // the tiles' pop-up menu
    void Check6_MouseUp();
    void Check13_MouseUp();
    void Check14_MouseUp();
    void Check16_MouseUp();
    // Shows the unzip window modally.
    void show_unzip();
    // Shows the PBF merge window modally.
    void show_merge();
    QPointer<EditContours> editcontours_window;
    QPointer<Unzip> unzip_window;
    QPointer<Merge> merge_window;

private:
    std::vector<std::string> told_;  // cells_told
    Wiring w;
    bool ticked_box(int which) const;  // 6, 12, 13, 16
    void log(const std::string& text);
    void colour_tile(int tile);
    std::string built_for_;  // the tile captions tile_hgtlist was made from
    std::string captions() const;
    // After a clipping run: each clip that holds data, of an input osmconvert
    // said nothing about, replaces its clipped file. What osmconvert said of
    // input i is in clip_log(log_folder, token, i).
    struct ClipTaken {
        std::string result;     // the clipped files taken, each followed by CRLF
        std::string failed;     // the inputs whose clip failed, each with what osmconvert said
        std::string unwritten;  // files that could not be replaced or deleted, and why
    };
    ClipTaken take_clips(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                         const std::string& token, const std::string& log_folder);
};

// A console window of this program (titled "cmd.exe") is still open.
bool console_running();

}  // namespace contours
