#pragma once
// The tile map on the main window and Split Map: drawing the tiles of a split,
// their selection, zoom and scrolling, the input-mode panels, the argument
// file of the selected tiles, the clip polygon, the splitter run and its monitor.
#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

#include "compile/createmap_calls.h"
#include "contours/elevation_calls.h"
#include "garmin/installed_calls.h"
#include "platform/vbcontrols.h"
#include "shared/mainform.h"
#include "styles/stylepanel_calls.h"
#include "tiles/tilefiles.h"
#include "tiles/tilemap_calls.h"

class ActionButton;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QTimer;
class QWidget;
namespace platform {
class ScrollBar;
class Shape;
}

namespace tiles {

class TileCanvas;

class TileMap : public TileMapCalls {
public:
    // What the tile map drives: the window's services, its neighbours and the
    // main window's controls it owns, as f1 makes them.
    struct Wiring {
        MainForm& main;
        compile::CreateMapCalls& createmap;
        garmin::InstalledCalls& installed;
        contours::ElevationCalls& elevation;
        styles::StylePanelCalls& stylepanel;
        // Controls: references to the window's members, which it fills after
        // the tile map is made.
        QWidget*& form;
        QWidget*& p1;
        TileCanvas*& tilecanvas;
        platform::ControlArray<QLabel>& lb1;
        QLabel*& Label7;
        QLabel*& Label21;
        QFrame*& Frame2;
        platform::ScrollBar*& HS;
        platform::ScrollBar*& VS;
        platform::ControlArray<QPushButton>& Command4;
        platform::ControlArray<platform::Shape>& Shape5;
        platform::ControlArray<QFrame>& Frame7;
        platform::ControlArray<QLabel>& Label4;
        platform::ControlArray<QLabel>& Label9;
        platform::ControlArray<QLabel>& Label20;
        QLabel*& Label17;
        QLineEdit*& Text2;
        QLineEdit*& Text5;
        QLineEdit*& Text8;
        QLineEdit*& Text12;
        QTextEdit*& Text7;
        QCheckBox*& usesplitter;
        QCheckBox*& Check6;
        QCheckBox*& Check9;
        QCheckBox*& Check12;
        platform::ControlArray<ActionButton>& p44;
        platform::ControlArray<QAction>& med;
        QMenu*& mprop;
        QMenu*& mset;
        QTimer*& splittertim;
        QTimer*& tm3;
        QTimer*& tmdos;
    };
    explicit TileMap(Wiring wiring);
    // Connects the handlers to the window's controls (f1's constructor runs it).
    void wire();

    // ---- Split Map ----------------------------------------------------------------
    // A press of any mouse button on the Split Map button p44(1): the action
    // buttons' first steps (Create Map's), then start_split.
    void p44_MouseDown();
    void start_split();
    void do_splitter();
    void splittertim_Timer();
    void set_splitterfiles() override;
    void get_splitmap();
    std::string new_id();
    std::string chksplit_date();
    // The split-date label: the date of the last split in red or blue
    // (areas.list changed since or not); split_date_colour sets the colour only.
    void show_split_date();
    void split_date_colour();

    // ---- the map ------------------------------------------------------------------
    // 0 recolour and re-place, 1 rebuild, 2 re-read and re-place keeping colours.
    void plot(int mode) override;
    void chkplot();
    void select_list11(int mode);
    void no_selargs();
    void set_labels();
    void set_cols(int flag) override;
    bool set_tx2labs(int flag);
    void shap2(int code);
    void usesplitter_MouseUp();
    void Label17_MouseDown();
    // button 1 left, 2 right; shift 1 SHIFT, 2 CTRL, 4 ALT, added.
    void lb1_MouseDown(int index, int button, int shift);
    void Label7_MouseDown(int button);
    void med_Click(int index);
    // Shows the stored selection again when it names tiles of the drawn split
    // and nothing else; false leaves everything as it was.
    bool reselect_stored();
    void Command4_MouseDown(int index) override;
    void HS_Scroll();
    // Puts a scroll bar of the map at its rest (offset 0) with the range the
    // zoom needs; its steps follow the map frame's size along it.
    void rest_scroll_bar(platform::ScrollBar* bar, double frame_size);
    void Frame7_MouseDown(int index);
    void Label4_MouseDown(int index);
    void Text2_MouseDown();
    void Text2_KeyPress(int key);
    bool createselectedarg(int unused) override;
    std::vector<std::string> missing_tiles() const override { return missing_tile_files; }
    std::string create_poly(int unused) override;

    // ---- build state of the tiles ------------------------------------------------------
    // A tile's colour follows g::tile_selection and its state; each of these
    // redraws the tiles it changes.
    void set_tile_state(int k, TileState state);
    TileState tile_state(int k) const;
    // Every tile back to its selection colour.
    void reset_tile_states() override;
    // Tiles being built fall back to the selected colour; built ones stay.
    void clear_building();
    // Every selected tile is built.
    void mark_built() override;
    // Of the selected tiles in order, those before the k-th are built, the k-th
    // is being built (none for k = 0).
    void mark_progress(int k) override;

    int16_t expected_tiles = 0;      // "mapname:" entries of the running split
    bool template_read = false;      // the running split's template.args was read
    bool split_asked = false;        // Create Map asked for a split
    void ask_split(bool asked) override { split_asked = asked; }
    void forget_template() override { template_read = false; }
    bool zoomed() const override;
    // The view, kept in the settings file (there zoom, ScrollX and ScrollY):
    // the zoom and the offsets in twips (the tile map's code also calls the
    // offsets scroll_x and scroll_y).
    float zoom = 1.0f;
    int32_t tilemap_x_offset = 0;
    int32_t tilemap_y_offset = 0;
    void set_view(float new_zoom, int32_t x_offset, int32_t y_offset);
    bool tile_exists(int k) const override;
    std::string tile_caption(int k) const override;
    void set_tile_colour(int k, uint32_t rgb) override;
    void set_tile_tip(const std::string& tip) override;
    void rest_zoom() override;
    int shift_anchor = 0;            // first tile of a SHIFT range, 0 = none
    int last_clicked_label = 0;
    int corner_count = 0;  // corners of the tiles last read (two per tile)
    float map_min_lon = 0, map_max_lon = 0, map_min_lat = 0, map_max_lat = 0;
    float map_span_lon = 0, map_span_lat = 0;
    // The split-state indicator: code, colour and text (f1.shap2).
    int split_state_code = 0;
    uint32_t split_state_colour = 0;
    std::string split_state_text;

private:
    Wiring w;
    std::vector<std::string> missing_tile_files;  // the last createselectedarg left them out
    void remove_tile_labels();
    void new_tile_labels(int count);
    void place_tiles(int mode, int corners);
    // The part of the map panel that shows, in its pixels.
    QRect shown_area() const;
    View tile_view() const;
    void split_failed(const std::string& why);
    void read_tile_files(int mode);
    // Sets tile k's state and draws it in the colour that and its selection give.
    void restate(int k, TileState state, bool selected);
    // The selection, read for asking about every tile.
    SelectedTiles selected() const;
    std::vector<TileState> states_;  // index k - 1
    // The last files read and what they gave (the tiles' corners among it):
    // re-placing re-reads them, and only different text is parsed again.
    std::string read_areas_, read_template_;
    TileList read_;
};

}  // namespace tiles
