// The tile map: drawing, selection, zoom and scrolling, the input-mode panels,
// the argument file of the selected tiles and the clip polygon.
#include "tiles/tilemap.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "platform/actionbutton.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "tiles/tilecanvas.h"

namespace tiles {

namespace {

// The button codes lb1_MouseDown takes: 2 right, 4 middle, 1 for left and any other button.
int vb_button(Qt::MouseButton b) { return b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 1; }

int vb_shift(Qt::KeyboardModifiers m) {
    // Shift 1, Ctrl 2, Alt 4, summed; lb1_MouseDown treats 1, Shift alone, as a range click.
    return (m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) + (m & Qt::AltModifier ? 4 : 0);
}

// Paths are compared without regard to case.
bool same_text(const std::string& a, const std::string& b) { return str::lower(a) == str::lower(b); }

}  // namespace

TileMap::TileMap(Wiring wiring) : w(wiring) {}

// Reads whether k is selected from the selection text each time; loops over many tiles use restate
// with one SelectedTiles instead.
void TileMap::set_tile_state(int k, TileState state) { restate(k, state, is_selected(g::tile_selection, k)); }

void TileMap::restate(int k, TileState state, bool selected) {
    // A tile the canvas does not hold gets no state and no colour.
    if (!w.tilecanvas->exists(k)) return;
    // states_ grows on demand to hold k, new entries none, so tile_state stays defined for every
    // tile set so far.
    if (states_.size() < static_cast<size_t>(k)) states_.resize(static_cast<size_t>(k), TileState::none);
    states_[static_cast<size_t>(k - 1)] = state;
    w.tilecanvas->set_colour(k, tile_colour(selected, state, g::tile_colours));
}

TileState TileMap::tile_state(int k) const {
    // Tiles outside states_ read as none.
    return k >= 1 && static_cast<size_t>(k) <= states_.size() ? states_[static_cast<size_t>(k - 1)] : TileState::none;
}

// The table covers every tile of the canvas, so has needs no text search for them.
SelectedTiles TileMap::selected() const { return SelectedTiles(g::tile_selection, w.tilecanvas->count()); }

void TileMap::reset_tile_states() {
    const SelectedTiles sel = selected();
    for (int k = 1; k <= w.tilecanvas->count(); ++k) restate(k, TileState::none, sel.has(k));
}

void TileMap::clear_building() {
    const SelectedTiles sel = selected();
    // Built tiles keep their colour and every other one loses its building mark; restate ignores
    // numbers up to g::tile_count that the canvas lacks.
    for (int k = 1; k <= g::tile_count; ++k)
        if (tile_state(k) != TileState::built) restate(k, TileState::none, sel.has(k));
}

void TileMap::mark_built() {
    const SelectedTiles sel = selected();
    for (int k = 1; k <= g::tile_count; ++k)
        if (sel.has(k)) restate(k, TileState::built, true);
}

// k is a position among the selected tiles of the canvas: those before it turn built, the k-th
// turns building, later ones stay. E.g. "#2#5#9#" and k 2 make tile 2 built and tile 5 building; k
// 0 changes nothing, and a k beyond the selection marks them all built.
void TileMap::mark_progress(int k) {
    const SelectedTiles sel = selected();
    int seen = 0;
    for (int i = 1; i <= g::tile_count && k > 0; ++i) {
        if (!w.tilecanvas->exists(i) || !sel.has(i)) continue;
        ++seen;
        if (seen < k) {
            restate(i, TileState::built, true);
        } else {
            restate(i, TileState::building, true);
            break;
        }
    }
}

void TileMap::new_tile_labels(int count) {
    w.tilecanvas->reset(count);
    // All states restart at none, one per new tile.
    states_.assign(static_cast<size_t>(count), TileState::none);
    // New tiles lie above the map's other controls.
    w.tilecanvas->raise();
}

void TileMap::remove_tile_labels() {
    w.tilecanvas->reset(0);
    states_.clear();
    // g::tile_count follows the canvas to zero, so loops over g::tile_count do nothing.
    g::tile_count = 0;
}

void TileMap::read_tile_files(int mode) {
    // The plotted input wins over the tile-map input when it is set.
    std::string s = g::plotted_input.empty() ? g::tilemap_input : g::plotted_input;
    std::string list, args;
    // The last split file's tiles come from the split folder; any other input looks for its folder
    // under the backup folder.
    if (same_text(s, g::last_split_file)) {
        list = g::split_dir + "/areas.list";
        args = g::split_dir + "/template.args";
        // The split folder's tiles: the label tells the date of that split.
        if (g::use_tiles == 0) show_split_date();
    } else {
        const std::string name = Module1::path_part(s, 1);
        const std::string folder = g::backup_args_dir + "/" + name;
        // With no such folder the date line is cleared and the tiles stay as they are.
        if (name.empty() || !platform::is_dir(folder)) {
            w.Label21->setText("");
            return;
        }
        g::areas_poly_path = folder + "/areas.poly";
        list = folder + "/areas.list";
        args = folder + "/template.args";
        // The date line shows when the backup list last changed.
        w.Label21->setText(QString::fromStdString(file_date_text(list)));
    }
    list = str::replace_all(list, "//", "/");
    // Without areas.list the tiles are left as they were.
    if (!platform::is_file(list)) {
        if (w.installed.search_wrapped()) platform::msgbox(Module1::msg(4));
        g::tiles_unsaved = false;
        return;
    }
    std::string areas_text = Module1::read_textfile(list, 0), template_text = Module1::read_textfile(args, 0);
    // The texts are parsed again only when either file changed or nothing is cached, so zooming
    // and scrolling reuse read_.
    if (areas_text != read_areas_ || template_text != read_template_ || read_.ids.empty()) {
        read_ = read_tiles(areas_text, template_text);
        read_areas_ = std::move(areas_text);
        read_template_ = std::move(template_text);
    }
    const TileList& tl = read_;
    const int t = static_cast<int>(tl.ids.size());
    // Only mode 1 makes new tiles; other modes keep the canvas and recaption its tiles.
    if (mode == 1) new_tile_labels(t);
    for (int k = 1; k <= t; ++k) w.tilecanvas->set_caption(k, tl.captions[static_cast<size_t>(k - 1)]);
    corner_count = static_cast<int>(tl.corner_lon.size());
    map_min_lon = tl.min_lon;
    map_max_lon = tl.max_lon;
    map_min_lat = tl.min_lat;
    map_max_lat = tl.max_lat;
    map_span_lon = std::fabs(map_max_lon - map_min_lon);
    // A zero span makes tile_rect refuse every tile, so none is placed.
    map_span_lat = std::fabs(map_max_lat - map_min_lat);
    // The tile-file count is taken only for a plot that chkplot or Label17_MouseDown found
    // current; the flag is cleared at the end so later plots do not take it.
    if (g::split_valid) g::tile_file_count = static_cast<int16_t>(t);
    g::tile_count = t;
    // Every corner read is offered to place_tiles, two per tile.
    place_tiles(mode, corner_count);
    w.Label21->raise();
    w.installed.restart_search();
    g::split_valid = false;
}

void TileMap::show_split_date() {
    w.Label21->setText(QString::fromStdString(g::split_date_text));
    split_date_colour();
}

void TileMap::split_date_colour() {
    // Red when areas.list has changed since the split, else blue.
    platform::set_fore_color(w.Label21, chksplit_date() != g::split_date_text ? RGB(255, 0, 0) : RGB(0, 0, 255));
}

void TileMap::plot(int mode) {
    w.p1->update();
    // Mode 1 starts over: the tiles are removed and read again.
    if (mode == 1 && g::tile_count > 0) remove_tile_labels();
    // Mode 0 only places the tiles already read, at most two corners per known tile, and recolours
    // them as unbuilt.
    if (mode == 0) {
        if (g::use_tiles == 0) show_split_date();
        place_tiles(0, std::min(2 * g::tile_count, corner_count));
        w.Label21->raise();
        w.installed.restart_search();
        g::split_valid = false;
        return;
    }
    // Modes 1 and 2 read the files; mode 2, used by zoom and scroll, keeps each tile's colour in
    // place_tiles.
    read_tile_files(mode);
}

// The tile map's current view: its size in twips, the zoom and the offsets.
QRect TileMap::shown_area() const {
    // The map fills the part of the panel that shows: inside the map frame,
    // above and left of the scroll bars, below the split-date line.
    QRect shown = w.p1->rect();
    // The frame's rectangle, mapped into p1, cuts off what the frame hides.
    if (QWidget* frame = w.p1->parentWidget()) shown &= QRect(w.p1->mapFrom(frame, QPoint(0, 0)), frame->size());
    if (QWidget* top = w.form; top && top->isAncestorOf(w.p1)) {
        // A scroll bar counts only when it shows and sits directly on the form.
        if (w.HS && !w.HS->isHidden() && w.HS->parentWidget() == top)
            shown.setBottom(std::min(shown.bottom(), w.p1->mapFrom(top, w.HS->pos()).y() - 1));
        if (w.VS && !w.VS->isHidden() && w.VS->parentWidget() == top)
            shown.setRight(std::min(shown.right(), w.p1->mapFrom(top, w.VS->pos()).x() - 1));
    }
    if (w.Label21) shown.setTop(std::max(shown.top(), w.Label21->geometry().bottom() + 1));
    // A sliver under 2 pixels falls back to all of p1, so the view never gets a vanishing width or
    // height.
    if (shown.width() < 2 || shown.height() < 2) shown = w.p1->rect();
    return shown;
}

View TileMap::tile_view() const {
    View v;
    const QRect shown = shown_area();
    // Inner and outer size are both the shown area.
    v.W = v.Wo = platform::to_twips(shown.width());
    v.H = v.Ho = platform::to_twips(shown.height());
    v.x0 = platform::to_twips(shown.left());
    v.y0 = platform::to_twips(shown.top());
    v.zoom = zoom;
    v.dx = tilemap_x_offset;
    v.dy = tilemap_y_offset;
    return v;
}

void TileMap::place_tiles(int mode, int corners) {
    const View v = tile_view();
    // The canvas clips drawing and presses to the same area the view was measured from.
    w.tilecanvas->set_shown(shown_area());
    const SelectedTiles sel = selected();
    bool placed = false;
    for (int k = 1;; ++k) {
        // Tile k uses corners 2k-2 and 2k-1 of the list read.
        const int a = 2 * (k - 1), b = a + 1;
        // The loop ends at the first pair past any of the three limits; an odd corner count leaves
        // its last corner unused.
        if (a >= corners || b >= corner_count || b >= static_cast<int>(read_.corner_x.size())) break;
        // A tile the canvas lacks is skipped, but later pairs are still tried.
        if (!w.tilecanvas->exists(k)) continue;
        Rect r;
        if (!tile_rect(read_.corner_x[static_cast<size_t>(a)], read_.corner_y[static_cast<size_t>(a)],
                       read_.corner_x[static_cast<size_t>(b)], read_.corner_y[static_cast<size_t>(b)], map_min_lon,
                       map_min_lat, map_span_lon, map_span_lat, v, r))
            continue;
        // Mode 2 keeps each tile's build colour across zoom and scroll; other modes reset it to
        // none.
        if (mode != 2) restate(k, TileState::none, sel.has(k));
        w.tilecanvas->place(k, {r.left, r.top, r.width, r.height});
        placed = true;
    }
    // The canvas goes on top only when a tile was placed.
    if (placed) w.tilecanvas->raise();
}

void TileMap::chkplot() {
    // Input-file mode: the tiles are cleared, then plotted only when the input is the last split
    // file and its modification date still equals the split's, compared without case.
    if (g::use_tiles == 0) {
        remove_tile_labels();
        const std::string input = w.Text2->text().toStdString();
        if (!same_text(input, g::last_split_file)) return;
        if (str::lower(file_date_text(input)) != str::lower(g::last_split_date)) return;
        g::plotted_input = input;
        // Marks this plot as one of a current split, so read_tile_files takes the tile-file count.
        g::split_valid = true;
        plot(1);
        return;
    }
    // Tileset mode plots the named tileset, or what was plotted before when none is named.
    if (!g::tileset_name.empty()) g::plotted_input = g::tileset_name;
    plot(1);
}

void TileMap::select_list11(int mode) {
    g::plotted_input.clear();
    // Blank input leaves nothing plotted.
    if (str::trim(g::tilemap_input).empty()) return;
    g::plotted_input = g::tilemap_input;
    g::todo_list.clear();
    g::hgt_needed.clear();
    g::hgt_found_dir.clear();
    g::tiles_selected = static_cast<int16_t>(selection_count(g::tile_selection));
    // Both ways reset zoom and offsets; modes of 5 and above only show the date line without
    // plotting.
    if (mode < 5) {
        set_view(1.0f, 0, 0);
        plot(1);
        return;
    }
    set_view(1.0f, 0, 0);
    w.Label21->show();
}

void TileMap::no_selargs() {
    set_view(1.0f, 0, 0);
    w.main.cmo();
}

void TileMap::set_labels() {
    QLabel* caption = w.Label20[0];
    if (!caption) return;
    QFont f = caption->font();
    f.setItalic(false);
    // Tileset mode: bold caption with the tileset and its selected count. Otherwise plain, naming
    // the input with its partial count, all splitter files, or "NOT split" when the splitter box
    // is off.
    if (g::use_tiles == 1) {
        // A negative count is shown, and kept, as 0.
        if (g::tiles_selected < 0) g::tiles_selected = 0;
        platform::set_check_value(w.usesplitter, 1);
        f.setBold(true);
        caption->setText(QString::fromStdString(Module1::msg(10) + ":" + g::tileset_name + " (" +
                                                std::to_string(g::tiles_selected) + ")"));
    } else {
        if (g::partial_count < 0) g::partial_count = 0;
        f.setBold(false);
        if (platform::check_value(w.usesplitter) == 1)
            caption->setText(QString::fromStdString(
                g::partial_count > 0 ? Module1::msg(10) + ":" + Module1::path_part(g::input_file, 0) + " (" +
                                           std::to_string(g::partial_count) + ")"
                                     : std::string("Using all splitter files")));
        else
            caption->setText(
                QString::fromStdString(Module1::path_part(w.Text2->text().toStdString(), 0) + " NOT split"));
    }
    caption->setFont(f);
}

void TileMap::set_cols(int) {
    // Both input panels get the plain colour first, then the active one is highlighted; the
    // argument is not used.
    for (int k : {1, 2})
        if (w.Frame7[k]) platform::set_back_color(w.Frame7[k], g::panel_back);
    g::tiles_selected = static_cast<int16_t>(selection_count(g::tile_selection));
    set_labels();
    if (g::use_tiles == 0) {
        if (w.Frame7[1]) platform::set_back_color(w.Frame7[1], g::panel_highlight);
        platform::set_back_color(w.Label17, g::panel_highlight);
        set_tx2labs(1);
        if (g::partial_count > 0) {
            w.main.cap(Module1::path_part(g::input_file, 0));
        } else {
            if (w.Label20[0]) w.Label20[0]->setText(w.Text2->text());
            w.main.cap(g::input_file);
        }
        return;
    }
    platform::set_check_value(w.usesplitter, 1);
    platform::set_back_color(w.Label17, g::panel_back);
    // Without a ready selection, tileset mode empties the selection and the title omits the count.
    if (!g::selargs_ready) {
        g::tile_selection.clear();
        g::tiles_selected = static_cast<int16_t>(selection_count(g::tile_selection));
        w.main.cap(g::tileset_name);
    } else {
        w.main.cap(g::tileset_name + " (Maps Selected:" + std::to_string(g::tiles_selected) + ")");
    }
    // Tileset mode locks the input box.
    w.Text2->setEnabled(false);
    if (w.Frame7[2]) platform::set_back_color(w.Frame7[2], g::panel_highlight);
    if (g::tiles_selected < 0) g::tiles_selected = 0;
}

// Returns true in tileset mode, or when the input is the last split file but its date changed,
// which marks it as needing a new split (state 13).
bool TileMap::set_tx2labs(int) {
    if (g::use_tiles == 1) return true;
    const std::string s = str::trim(w.Text2->text().toStdString());
    // No input file: the partial selection is dropped and the mark hidden (state 2).
    if (s.empty() || !platform::is_file(s)) {
        g::partial_count = 0;
        g::partial_sel.clear();
        shap2(2);
        return false;
    }
    const std::string text = w.Text2->text().toStdString();
    // A file other than the last split turns the splitter box off; state 12 when needs_split says
    // so, else 2.
    if (!same_text(text, g::last_split_file)) {
        platform::set_check_value(w.usesplitter, 0);
        if (w.Label20[0]) w.Label20[0]->setText(w.Text2->text());
        shap2(Module1::needs_split(g::input_file) ? 12 : 2);
        return false;
    }
    // The last split file is state 10 unless the date test below turns it to 13.
    shap2(10);
    if (str::lower(file_date_text(text)) != str::lower(g::last_split_date)) {
        Module1::needs_split(g::input_file);
        platform::set_check_value(w.usesplitter, 1);
        shap2(13);
        return true;
    }
    // A current split returns false, as a file that is not split does.
    return false;
}

void TileMap::shap2(int code) {
    // A code without a case keeps the previous colour and text but is still stored.
    split_state_code = code;
    switch (code) {
        case 0: split_state_colour = 0, split_state_text = "No files"; break;
        case 1: split_state_colour = RGB(255, 0, 0), split_state_text = Module1::msg(35); break;
        case 2: split_state_colour = RGB(200, 200, 200), split_state_text.clear(); break;
        case 10: split_state_colour = RGB(0, 255, 0), split_state_text = Module1::msg(37); break;
        case 12: split_state_colour = RGB(252, 125, 0), split_state_text = Module1::msg(36); break;
        case 13: split_state_colour = RGB(17, 125, 5), split_state_text = "Splitter files may not be up-to-date"; break;
        default: break;
    }
    // The needs-split mark of the input panel shows the state.
    if (QLabel* mark = w.Label9[6]) {
        mark->setText(QString::fromStdString(split_state_text));
        platform::set_fore_color(mark, split_state_colour);
        // The mark hides when there is no text, as for code 2.
        mark->setVisible(!split_state_text.empty());
    }
}

void TileMap::usesplitter_MouseUp() {
    if (w.p44[0]) w.p44[0]->setEnabled(true);
    set_tx2labs(1);
    // The input box is editable only while the splitter box is off.
    w.Text2->setEnabled(platform::check_value(w.usesplitter) == 0);
}

void TileMap::Label17_MouseDown() {
    g::use_tiles = 0;
    set_cols(1);
    const std::string input = w.Text2->text().toStdString();
    g::tilemap_input = input;
    // Plots only when the box names the last split; split_valid is set for that one plot and
    // cleared after it.
    if (!g::last_split_file.empty() && same_text(g::last_split_file, input)) {
        g::split_valid = true;
        g::plotted_input = input;
        set_view(1.0f, 0, 0);
        plot(1);
        set_cols(0);
        g::split_valid = false;
        return;
    }
    // Module1::msg(106) when there was no split yet, else a request naming the last split file.
    if (str::trim(g::last_split_file).empty())
        platform::msgbox(Module1::msg(106));
    else
        platform::msgbox("Please open: " + g::crlf + g::crlf + g::last_split_file);
}

void TileMap::lb1_MouseDown(int i, int button, int shift) {
    TileCanvas* canvas = w.tilecanvas;
    // Saved because view modes replace the selection for this click and restore it below.
    const std::string saved = g::tile_selection;
    // In view modes a click of button code 1 makes the clicked tile the only one selected while
    // elevation_click runs.
    if (button < 2 && g::tile_view_mode >= 1) g::tile_selection = "#" + std::to_string(i) + "#";
    last_clicked_label = i;
    const bool tile = canvas->exists(i);
    // In view modes the overlay label covers the clicked tile with its text and its own back
    // colour.
    if (g::tile_view_mode != 0 && tile) {
        const platform::TwipsRect r = canvas->tile_twips(i);
        platform::tw_set(w.Label7, r.left, r.top, r.width, r.height);
        w.Label7->setText(canvas->tile_text(i));
        w.Label7->show();
        platform::set_back_color(w.Label7, RGB(5, 180, 253));
        w.Label7->raise();
    }
    if (g::tile_count >= 1) platform::set_fore_color(canvas, 0);
    // A right click opens mprop at the cursor and leaves the selection as it was.
    if (button == 2) {
        w.mprop->popup(QCursor::pos());
        return;
    }
    if (g::tile_view_mode != 0) {
        g::clicked_tile = static_cast<int16_t>(i);
        w.elevation.elevation_click(i);
        // The saved selection is restored before cmd_Click, so the one-tile selection lasts only
        // for elevation_click.
        g::tile_selection = saved;
        w.elevation.cmd_Click(g::tile_view_mode);
        Module1::normal_cursor();
        return;
    }
    // No selection change while tm3 is active or for a tile the canvas lacks.
    if (w.tm3->isActive() || !tile) return;
    g::tile_selection = is_selected(g::tile_selection, i) ? unselect(g::tile_selection, i) : select(g::tile_selection, i);
    set_tile_state(i, TileState::none);
    // Any click that is not Shift alone forgets the range anchor.
    if (shift != 1) {
        shift_anchor = 0;
        return;
    }
    // The first Shift click toggles its tile and sets the anchor; the second selects the range
    // between the two tiles.
    if (shift_anchor == 0) {
        shift_anchor = i;
        return;
    }
    if (!canvas->exists(shift_anchor)) {
        shift_anchor = 0;
        return;
    }
    using platform::round_even;
    const platform::TwipsRect a = canvas->tile_twips(shift_anchor), t = canvas->tile_twips(i);
    // The later-starting tile gives the far edge; on a tie the clicked one does.
    const platform::TwipsRect& lower = a.top > t.top ? a : t;
    const platform::TwipsRect& righter = a.left > t.left ? a : t;
    // All four edges are rounded half to even, as are the centres below.
    const long long top = round_even(std::min(a.top, t.top));
    const long long bottom = round_even(lower.top + lower.height);
    const long long left = round_even(std::min(a.left, t.left));
    const long long right = round_even(righter.left + righter.width);
    // The selection is read once; each tile of the range is added in place.
    const SelectedTiles before = selected();
    for (int j = 1; j <= g::tile_count; ++j) {
        if (!canvas->exists(j)) continue;
        const platform::TwipsRect l = canvas->tile_twips(j);
        const long long cx = round_even(l.left + l.width / 2);
        const long long cy = round_even(l.top + l.height / 2);
        // A tile counts when its rounded centre lies in the half-open range. E.g. anchor at 0,0
        // and clicked tile at 200,200, both 100 twips square, give 0..300 both ways: a tile
        // centred at 150,150 joins, one at 350,50 does not.
        if (top <= cy && cy < bottom && left <= cx && cx < right) {
            // before was read after the toggle, so a clicked tile the toggle just unselected is
            // added again when its centre lies in range, and no tile is added twice.
            if (!before.has(j)) add_selected(g::tile_selection, j);
            restate(j, TileState::none, true);
        }
    }
    shift_anchor = 0;
}

// The overlay passes its press on to the tile it covers, without modifiers.
void TileMap::Label7_MouseDown(int button) { lb1_MouseDown(last_clicked_label, button, 0); }

void TileMap::med_Click(int index) {
    g::tile_selection = "#";
    w.main.cmo();
    // Index 2 selects every tile 1..g::tile_count; any other index leaves the selection as "#",
    // none.
    if (g::tile_count > 0 && index == 2)
        for (int k = 1; k <= g::tile_count; ++k) g::tile_selection += std::to_string(k) + "#";
    g::tiles_selected = static_cast<int16_t>(selection_count(g::tile_selection));
    const SelectedTiles sel = selected();
    // Every tile is recoloured from the new selection with its build state reset.
    for (int k = 1; k <= g::tile_count; ++k) restate(k, TileState::none, sel.has(k));
}

bool TileMap::reselect_stored() {
    // The stored text names tiles of this split: at least one, none beyond it.
    const std::vector<std::string> parts = str::split(g::tile_selection, "#");
    int named = 0;
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        // At most six digits, so stoi cannot overflow; any other piece rejects the whole text.
        if (p.size() > 6 || p.find_first_not_of("0123456789") != std::string::npos) return false;
        const int k = std::stoi(p);
        if (k < 1 || k > g::tile_count) return false;
        ++named;
    }
    // An empty selection is rejected too; on success the count and colours follow the stored text.
    if (named == 0) return false;
    g::tiles_selected = static_cast<int16_t>(selection_count(g::tile_selection));
    reset_tile_states();
    return true;
}

void TileMap::Command4_MouseDown(int index) {
    // Index 0 zooms in by 0.2 and 1 out; any other index, as from rest_zoom, only redraws and
    // recentres the bars. Zoom never falls below 1.
    if (index == 0) zoom += 0.2f;
    if (index == 1) zoom -= 0.2f;
    if (zoom < 1.0f) zoom = 1.0f;
    plot(2);
    // Both bars go back to 50 with ranges for the new zoom; the frame height is rounded half to
    // even first.
    rest_scroll_bar(w.VS, static_cast<double>(platform::round_even(platform::tw_height(w.Frame2))));
    rest_scroll_bar(w.HS, platform::tw_width(w.Frame2));
}

void TileMap::rest_scroll_bar(platform::ScrollBar* bar, double frame_size) {
    const bool vertical = bar == w.VS;
    const View v = tile_view();
    // The range follows the shown area's length along the bar, so the map's edges can just come
    // into view.
    const ScrollRange range = scroll_range(vertical ? v.Ho : v.Wo, zoom);
    bar->setMin(range.min);
    bar->setMax(range.max);
    bar->setLargeChange(frame_size / 10);
    bar->setValue(50);
    bar->setSmallChange(frame_size / 20);
    // A large step below the small one is set to the bar's maximum.
    if (bar->largeChange() < bar->smallChange()) bar->setLargeChange(bar->max());
    // An offset not from the bar (one read from the settings) goes too.
    int32_t& offset = vertical ? tilemap_y_offset : tilemap_x_offset;
    // Redraws only when the offset actually changed.
    if (offset != 0) {
        offset = 0;
        plot(2);
    }
}

void TileMap::HS_Scroll() {
    int offset;
    // Position 50 is offset 0 and each step is 5 twips: position 40 gives offset 50. An offset
    // outside 16 bits is ignored.
    if (!platform::to_int16((50 - w.HS->value()) * 5.0, offset)) return;
    tilemap_x_offset = offset;
    plot(2);
}

void TileMap::Frame7_MouseDown(int index) {
    w.stylepanel.clear_popup();
    // Choosing an input panel redraws the tiles in the map's colours: the view
    // icons then frame the map view, not the elevation view left behind.
    if ((index == 1 || index == 2) && g::tile_view_mode != 0) w.elevation.cmd_Click(0);
    switch (index) {
        // Input-file mode: replot, hide the date line, forget the backup polygon and unlock the
        // input box.
        case 1:
            g::use_tiles = 0;
            chkplot();
            w.Label21->hide();
            g::areas_poly_path.clear();
            w.Text2->setEnabled(true);
            set_cols(1);
            break;
        case 2:
            g::use_tiles = 1;
            // Tileset mode opens its panel to full height when it is not, then lays the frames out
            // again.
            if (QFrame* panel = w.Frame7[2]; panel && platform::tw_height(panel) != w.main.panel_open_height(2)) {
                platform::tw_set_height(panel, w.main.panel_open_height(2));
                w.main.framesetup();
                Module1::highlight_control(panel);
            }
            chkplot();
            set_cols(1);
            break;
        // Index 0 only recolours the panels.
        case 0:
            set_cols(1);
            break;
        default:
            break;
    }
}

void TileMap::Label4_MouseDown(int) {
    // Only a switch from tileset mode to input-file mode.
    if (g::use_tiles != 1) return;
    g::use_tiles = 0;
    set_cols(1);
}

void TileMap::Text2_MouseDown() {
    if (g::use_tiles == 1) {
        g::use_tiles = 0;
        set_cols(1);
    }
    // Any press in the input box hides the date line and forgets areas_poly_path.
    w.Label21->hide();
    g::areas_poly_path.clear();
}

void TileMap::Text2_KeyPress(int key) {
    // 13 is Return.
    if (key == 13) no_selargs();
}

bool TileMap::createselectedarg(int) {
    const std::string old_sel = g::partial_sel;
    const int16_t old_count = g::partial_count;
    const std::string old_template = g::template_file;
    // Collects zero-based tile indices between commas, e.g. ",0,4," for tiles 1 and 5.
    std::string list = ",";
    const std::string title = w.Text12->text().toStdString();
    std::string text;
    int entries = 0;
    const SelectedTiles sel = selected();
    missing_tile_files.clear();
    for (int k = 1; k <= g::tile_count; ++k) {
        if (!w.tilecanvas->exists(k) || !sel.has(k)) continue;
        const std::vector<std::string> lines = str::split(w.tilecanvas->tile_caption(k), g::crlf);
        const std::string id = lines.empty() ? std::string() : lines[0];
        const std::string description = lines.size() > 1 ? lines[1] : std::string();
        std::string missing;
        const std::string file = tile_file(g::split_dir, g::backup_args_dir, id, &missing);
        if (file.empty()) {
            platform::msgbox(Module1::msg(35) + missing);
            missing_tile_files.push_back(missing);
            continue;
        }
        text += arg_entry(id, description.empty() ? title : description, file);
        ++entries;
        list += std::to_string(k - 1) + ",";
    }
    // Nothing to build: the partial selection stays as it was.
    if (entries == 0) {
        platform::msgbox(Module1::msg(20));
        g::partial_sel = old_sel;
        return false;
    }
    g::partial_count = 0;
    // Fewer entries than tile files make a partial build from templatetmp.args; otherwise all
    // tiles are used and the partial selection is dropped.
    if (entries < g::tile_file_count) {
        g::partial_count = static_cast<int16_t>(entries);
        g::partial_sel = list;
        g::template_file = g::split_dir + "/templatetmp.args";
        // The writer's own CRLF after the last entry leaves an empty last line.
        if (!Module1::save_textfile(g::template_file, text)) {
            // The old file still lists other tiles: never let a build take it.
            g::partial_sel = old_sel;
            g::partial_count = old_count;
            g::template_file = old_template;
            platform::msgbox("The tiles of the selection could not be written to " + g::split_dir +
                             "/templatetmp.args." + g::crlf + g::crlf + "The map is not built.");
            return false;
        }
    } else {
        g::partial_sel.clear();
    }
    return true;
}

std::string TileMap::create_poly(int) {
    g::tiles_selected = static_cast<int16_t>(selection_count(g::tile_selection));
    Box box;
    const SelectedTiles sel = selected();
    for (int k = 1; k <= g::tile_count; ++k) {
        if (!w.tilecanvas->exists(k) || !sel.has(k)) continue;
        const std::vector<std::string> lines = str::split(w.tilecanvas->tile_caption(k), g::crlf);
        widen(box, lines.size() > 2 ? lines[2] : std::string(), lines.size() > 3 ? lines[3] : std::string());
    }
    // With no tile selected the box keeps its start values in both the file and the returned text.
    Module1::save_textfile(g::system_dir + "/clip2.poly", poly_text(box));
    return box_text(box);
}

void TileMap::wire() {
    const int press = QEvent::MouseButtonPress;
    // Every tile shows the tooltip of lb1[0], when that label exists.
    w.tilecanvas->set_tip(w.lb1[0] ? w.lb1[0]->toolTip() : QString());
    QObject::connect(w.tilecanvas, &TileCanvas::pressed, w.main.widget(),
                     [this](int k, Qt::MouseButton b, Qt::KeyboardModifiers m) { lb1_MouseDown(k, vb_button(b), vb_shift(m)); });
    if (ActionButton* split = w.p44[1])
        QObject::connect(split, &ActionButton::mouseDown, w.main.widget(),
                         [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { p44_MouseDown(); });
    QObject::connect(w.splittertim, &QTimer::timeout, w.main.widget(), [this] { splittertim_Timer(); });
    // The split monitor also looks when splitter's console ends, not only at
    // its next tick.
    QObject::connect(&platform::console::events(), &platform::console::Events::ended, w.main.widget(), [this] {
        // Queued, so the check runs from the event loop after the signal, and only while the
        // monitor timer is active.
        if (w.splittertim->isActive()) splittertim_Timer();
    }, Qt::QueuedConnection);
    // Both a change of the bar and its dragging recompute the horizontal offset.
    QObject::connect(w.HS, &platform::ScrollBar::Change, w.main.widget(), [this] { HS_Scroll(); });
    QObject::connect(w.HS, &platform::ScrollBar::Scroll, w.main.widget(), [this] { HS_Scroll(); });
    for (int i : {0, 1})
        platform::on_mouse(w.Command4[i], press, [this, i](QMouseEvent*) { Command4_MouseDown(i); });
    for (int i : {0, 2})
        QObject::connect(w.med[i], &QAction::triggered, w.main.widget(), [this, i] { med_Click(i); });
    platform::on_mouse(w.Label17, press, [this](QMouseEvent*) { Label17_MouseDown(); });
    platform::on_mouse(w.Label7, press, [this](QMouseEvent* e) { Label7_MouseDown(vb_button(e->button())); });
    QObject::connect(w.usesplitter, &QCheckBox::clicked, w.main.widget(), [this] { usesplitter_MouseUp(); });
    // Each edit of the input box updates g::input_file at once.
    QObject::connect(w.Text2, &QLineEdit::textChanged, w.main.widget(), [](const QString& t) { g::input_file = t.toStdString(); });
    QObject::connect(w.Text2, &QLineEdit::returnPressed, w.main.widget(), [this] { Text2_KeyPress(13); });
    platform::on_mouse(w.Text2, press, [this](QMouseEvent*) { Text2_MouseDown(); }, false);
    for (auto& [i, l] : w.Label4) {
        const int index = i;
        platform::on_mouse(l, press, [this, index](QMouseEvent*) { Label4_MouseDown(index); });
    }
    for (int k : {1, 2})
        if (QFrame* panel = w.Frame7[k])
            platform::on_mouse(panel, press, [this, k, panel](QMouseEvent* e) {
                // A press counts for the panel only on its own background, not on a child control.
                if (panel->childAt(e->position().toPoint()) == nullptr) Frame7_MouseDown(k);
            }, false);
}

bool TileMap::zoomed() const { return zoom != 1.0f; }

void TileMap::set_view(float new_zoom, int32_t x_offset, int32_t y_offset) {
    // Only stores the view; nothing is redrawn here.
    zoom = new_zoom;
    tilemap_x_offset = x_offset;
    tilemap_y_offset = y_offset;
}
bool TileMap::tile_exists(int k) const { return w.tilecanvas->exists(k); }
std::string TileMap::tile_caption(int k) const { return w.tilecanvas->tile_caption(k); }
void TileMap::set_tile_colour(int k, uint32_t rgb) { w.tilecanvas->set_colour(k, rgb); }
void TileMap::set_tile_tip(const std::string& tip) { w.tilecanvas->set_tip(QString::fromStdString(tip)); }

void TileMap::rest_zoom() {
    // Zoom goes back to 1; Command4_MouseDown with an index that changes no zoom then redraws and
    // recentres both bars.
    zoom = 1.0f;
    Command4_MouseDown(4);
}

}  // namespace tiles
