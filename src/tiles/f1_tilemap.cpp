// The tile map: drawing, selection, zoom and scrolling, the input-mode panels,
// the argument file of the selected tiles and the clip polygon.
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

#include "mainwindow/actionbutton.h"
#include "mainwindow/f1.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "tiles/tilefiles.h"
#include "shared/upcoming.h"

namespace {

// Back colour of an unselected tile. The selection is read back from this colour elsewhere: any
// other colour counts as selected in lb1_MouseDown, createselectedarg and create_poly.
constexpr uint32_t kWhite = 0xFFFFFF;
// Name of the label property that holds the raw caption with its carriage returns kept. The
// visible text has them removed.
const char* kCaptionProp = "cartoloom_caption";

// Maps Qt buttons to the codes lb1_MouseDown tests: right gives 2, which opens the popup; middle
// gives 4; every other button gives 1.
int vb_button(Qt::MouseButton b) { return b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 1; }

// Sums Shift 1, Ctrl 2 and Alt 4. lb1_MouseDown range-selects only on exactly 1, so Shift+Ctrl,
// which gives 3, clicks the tile singly and clears the anchor.
int vb_shift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) + (m & Qt::AltModifier ? 4 : 0);
}

// Paths are compared without regard to case.
bool same_text(const std::string& a, const std::string& b) { return str::lower(a) == str::lower(b); }

}  // namespace

// Gives an empty string for a null label. Otherwise it returns the caption as stored, including
// "\r", so callers can split it on g::crlf.
std::string f1::tile_caption(const QLabel* label) {
    return label ? label->property(kCaptionProp).toString().toStdString() : std::string();
}

// The raw caption goes into the property and the displayed text drops "\r". createselectedarg and
// create_poly split the property on CRLF, so only the visible copy may lose the CRs.
void f1::set_tile_caption(QLabel* label, const std::string& caption) {
    if (!label) return;
    label->setProperty(kCaptionProp, QString::fromStdString(caption));
    label->setText(QString::fromStdString(str::replace_all(caption, "\r", "")));
}

// Label 0 is the template: new labels copy its tooltip. A label stays hidden until place_tiles
// shows it, and its presses reach lb1_MouseDown with its own key k.
QLabel* f1::new_tile_label(int k) {
    QLabel* t = lb1[0];
    auto* label = new QLabel(p1);
    label->setObjectName(QString("lb1(%1)").arg(k));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFrameShape(QFrame::Box);
    label->setToolTip(t ? t->toolTip() : QString());
    QFont f = label->font();
    f.setFamily("Arial");
    f.setPointSize(7);
    label->setFont(f);
    label->hide();
    platform::set_back_color(label, kWhite);
    lb1.set(k, label);
    on_mouse(label, QEvent::MouseButtonPress, [this, k](QMouseEvent* e) {
        lb1_MouseDown(k, vb_button(e->button()), vb_shift(e->modifiers()));
    });
    return label;
}

void f1::remove_tile_labels() {
    // Keys are gathered first so lb1 is not changed while it is being iterated. Label 0, the
    // template, is kept.
    std::vector<int> keys;
    for (auto& [k, l] : lb1)
        if (k > 0) keys.push_back(k);
    for (int k : keys) {
        delete lb1[k];
        lb1.remove(k);
    }
    g::tile_count = 0;
}

void f1::read_tile_files(int mode) {
    // A plotted input takes precedence over the tile-map input.
    std::string s = g::plotted_input.empty() ? g::tilemap_input : g::plotted_input;
    std::string list, args;
    // The last split file reads its lists from split_dir. Any other input reads them from a folder
    // under backup_args_dir named by path part 1. Without such a folder, Label21 is blanked and
    // nothing is plotted.
    if (same_text(s, g::last_split_file)) {
        list = g::split_dir + "/areas.list";
        args = g::split_dir + "/template.args";
    } else {
        const std::string name = Module1::path_part(s, 1);
        const std::string folder = g::backup_args_dir + "/" + name;
        if (name.empty() || !platform::is_dir(folder)) {
            Label21->setText("");
            return;
        }
        g::areas_poly_path = folder + "/areas.poly";
        list = folder + "/areas.list";
        args = folder + "/template.args";
        Label21->setText(QString::fromStdString(tiles::file_date_text(list)));
    }
    // Collapses doubled slashes in the list path, e.g. a split_dir ending in "/" gives
    // "dir//areas.list", which becomes "dir/areas.list".
    list = str::replace_all(list, "//", "/");
    if (!platform::is_file(list)) {
        if (installed.search_row == 1) platform::msgbox(Module1::msg(4));
        g::tiles_unsaved = false;
        return;
    }
    // Captions are zero-based while labels are one-based, so label k takes captions[k-1]. Mode 1
    // builds new labels; other modes reuse lb1[k], and a null there is skipped by
    // set_tile_caption.
    const tiles::TileList tl = tiles::read_tiles(Module1::read_textfile(list, 0), Module1::read_textfile(args, 0));
    const int t = static_cast<int>(tl.ids.size());
    for (int k = 1; k <= t; ++k) {
        QLabel* label = mode == 1 ? new_tile_label(k) : lb1[k];
        set_tile_caption(label, tl.captions[k - 1]);
    }
    corner_lon = tl.corner_lon;
    corner_lat = tl.corner_lat;
    // Corners come in pairs, two per tile, which place_tiles reads as indexes 2(k-1) and 2(k-1)+1.
    corner_count = static_cast<int>(tl.corner_lon.size());
    map_min_lon = tl.min_lon;
    map_max_lon = tl.max_lon;
    map_min_lat = tl.min_lat;
    map_max_lat = tl.max_lat;
    // Taking the absolute value keeps the spans non-negative whatever order min and max arrive in.
    map_span_lon = std::fabs(map_max_lon - map_min_lon);
    map_span_lat = std::fabs(map_max_lat - map_min_lat);
    // tile_file_count is refreshed only on a split-file plot. createselectedarg compares the
    // selection size against it to decide whether a selection is partial.
    if (g::split_valid) g::tile_file_count = static_cast<int16_t>(t);
    g::tile_count = t;
    place_tiles(mode, corner_count);
    Label21->raise();
    installed.search_row = 0;
    // split_valid lasts for one plot only.
    g::split_valid = false;
}

// Mode 0 re-places the existing labels and recolours them from the selection without reading
// files. Mode 1 drops the labels and rebuilds them from the files. Other modes, such as 2 from
// zoom and scroll, re-read the captions into the existing labels and keep their colours.
void f1::plot(int mode) {
    p1->update();
    if (mode == 1 && g::tile_count > 0) remove_tile_labels();
    if (mode == 0) {
        if (g::use_tiles == 0) {
            Label21->setText(QString::fromStdString(g::split_date_text));
            platform::set_fore_color(Label21, chksplit_date() != g::split_date_text ? RGB(255, 0, 0) : RGB(0, 0, 255));
        }
        // The limit keeps to corner pairs that have labels. For example, 3 tiles with 10 corners
        // give 6 corners, so tiles 1 to 3 are placed.
        place_tiles(0, std::min(2 * g::tile_count, corner_count));
        Label21->raise();
        installed.search_row = 0;
        g::split_valid = false;
        return;
    }
    read_tile_files(mode);
}

// The tile map's current view: its size in twips, the zoom and the offsets.
tiles::View f1::tile_view() const {
    // Both the current and the original size are set to the panel's present size.
    tiles::View v;
    v.W = v.Wo = platform::tw_width(p1);
    v.H = v.Ho = platform::tw_height(p1);
    v.zoom = zoom;
    v.dx = tilemap_x_offset;
    v.dy = tilemap_y_offset;
    return v;
}

void f1::place_tiles(int mode, int corners) {
    const tiles::View v = tile_view();
    // The loop stops at the first pair past either limit. With corners = 6, tile 3 uses corners 4
    // and 5, and tile 4 (a = 6) ends it. Missing labels and tiles that tile_rect rejects are
    // skipped, not ended on.
    for (int k = 1;; ++k) {
        const int a = 2 * (k - 1), b = a + 1;
        if (a >= corners || b >= corner_count) break;
        QLabel* label = lb1[k];
        if (!label) continue;
        tiles::Rect r;
        if (!tiles::tile_rect(Module1::val(corner_lon[a]), Module1::val(corner_lat[a]), Module1::val(corner_lon[b]),
                              Module1::val(corner_lat[b]), map_min_lon, map_min_lat, map_span_lon, map_span_lat, v, r))
            continue;
        // Mode 2 keeps the colours that clicks have set, so a zoom or scroll does not undo a
        // selection made since the last full plot.
        if (mode != 2)
            platform::set_back_color(label, tiles::is_selected(g::tile_selection, k) ? g::tile_colours[0] : kWhite);
        platform::tw_set(label, r.left, r.top, r.width, r.height);
        label->raise();
        label->show();
    }
}

void f1::chkplot() {
    // In file mode the map is cleared. It is replotted only if Text2 names the last split file and
    // that file's date still matches last_split_date, both compared without case.
    if (g::use_tiles == 0) {
        remove_tile_labels();
        const std::string input = Text2->text().toStdString();
        if (!same_text(input, g::last_split_file)) return;
        if (str::lower(tiles::file_date_text(input)) != str::lower(g::last_split_date)) return;
        g::plotted_input = input;
        g::split_valid = true;
        plot(1);
        return;
    }
    if (!g::tileset_name.empty()) g::plotted_input = g::tileset_name;
    plot(1);
}

void f1::select_list11(int mode) {
    // An empty or blank tile-map input leaves plotted_input empty and stops before any reset.
    g::plotted_input.clear();
    if (str::trim(g::tilemap_input).empty()) return;
    g::plotted_input = g::tilemap_input;
    g::todo_list.clear();
    g::hgt_needed.clear();
    g::hgt_found_dir.clear();
    g::tiles_selected = static_cast<int16_t>(tiles::selection_count(g::tile_selection));
    // Modes below 5 reset the view and replot. Higher modes only reset the view and show Label21.
    if (mode < 5) {
        zoom = 1.0f;
        tilemap_x_offset = 0;
        tilemap_y_offset = 0;
        plot(1);
        return;
    }
    zoom = 1.0f;
    tilemap_x_offset = 0;
    tilemap_y_offset = 0;
    Label21->show();
}

// Resets zoom and both offsets before cmo runs.
void f1::no_selargs() {
    zoom = 1.0f;
    tilemap_x_offset = 0;
    tilemap_y_offset = 0;
    cmo();
}

void f1::set_labels() {
    QLabel* caption = Label20[0];
    if (!caption) return;
    QFont f = caption->font();
    f.setItalic(false);
    if (g::use_tiles == 1) {
        // Negative counts are clamped to 0 before they are shown.
        if (g::tiles_selected < 0) g::tiles_selected = 0;
        platform::set_check_value(usesplitter, 1);
        f.setBold(true);
        caption->setText(QString::fromStdString(Module1::msg(10) + ":" + g::tileset_name + " (" +
                                                std::to_string(g::tiles_selected) + ")"));
    } else {
        if (g::partial_count < 0) g::partial_count = 0;
        f.setBold(false);
        if (platform::check_value(usesplitter) == 1)
            caption->setText(QString::fromStdString(
                g::partial_count > 0 ? Module1::msg(10) + ":" + Module1::path_part(g::input_file, 0) + " (" +
                                           std::to_string(g::partial_count) + ")"
                                     : std::string("Using all splitter files")));
        else
            caption->setText(QString::fromStdString(Module1::path_part(Text2->text().toStdString(), 0) + " NOT split"));
    }
    caption->setFont(f);
}

void f1::set_cols(int) {
    // Both panels are first reset to the plain back colour, and then only the active one is
    // highlighted.
    for (int k : {1, 2})
        if (Frame7[k]) platform::set_back_color(Frame7[k], g::panel_back);
    g::tiles_selected = static_cast<int16_t>(tiles::selection_count(g::tile_selection));
    set_labels();
    if (g::use_tiles == 0) {
        if (Frame7[1]) platform::set_back_color(Frame7[1], g::panel_highlight);
        platform::set_back_color(Label17, g::panel_highlight);
        set_tx2labs(1);
        if (g::partial_count > 0) {
            cap(Module1::path_part(g::input_file, 0));
        } else {
            if (Label20[0]) Label20[0]->setText(Text2->text());
            cap(g::input_file);
        }
        return;
    }
    platform::set_check_value(usesplitter, 1);
    platform::set_back_color(Label17, g::panel_back);
    // Without ready selection arguments, any selection is discarded and the count is zeroed.
    if (!g::selargs_ready) {
        g::tiles_selected = 0;
        g::tile_selection.clear();
        cap(g::tileset_name);
    } else {
        cap(g::tileset_name + " (Maps Selected:" + std::to_string(g::tiles_selected) + ")");
    }
    Text2->setEnabled(false);
    if (Frame7[2]) platform::set_back_color(Frame7[2], g::panel_highlight);
    if (g::tiles_selected < 0) g::tiles_selected = 0;
}

// Returns true in tileset mode, or when Text2 is the last split file but its date no longer
// matches, which is state 13. Every other path returns false. The argument is ignored.
bool f1::set_tx2labs(int) {
    if (g::use_tiles == 1) return true;
    const std::string s = str::trim(Text2->text().toStdString());
    // A blank or missing input file clears the partial selection and shows state 2.
    if (s.empty() || !platform::is_file(s)) {
        g::partial_count = 0;
        g::partial_sel.clear();
        shap2(2);
        return false;
    }
    const std::string text = Text2->text().toStdString();
    if (!same_text(text, g::last_split_file)) {
        platform::set_check_value(usesplitter, 0);
        if (Label20[0]) Label20[0]->setText(Text2->text());
        shap2(Module1::needs_split(g::input_file) ? 12 : 2);
        return false;
    }
    shap2(10);
    // A date mismatch replaces state 10, set just above, with 13.
    if (str::lower(tiles::file_date_text(text)) != str::lower(g::last_split_date)) {
        Module1::needs_split(g::input_file);
        platform::set_check_value(usesplitter, 1);
        shap2(13);
        return true;
    }
    return false;
}

void f1::shap2(int code) {
    // The code is stored even when it is unknown; only the listed codes change the colour and
    // text.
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
    if (QLabel* mark = Label9[6]) {
        mark->setText(QString::fromStdString(split_state_text));
        platform::set_fore_color(mark, split_state_colour);
        // State 2 has no text, so it hides the mark.
        mark->setVisible(!split_state_text.empty());
    }
}

void f1::usesplitter_MouseUp() {
    if (p44[0]) p44[0]->setEnabled(true);
    set_tx2labs(1);
    // The input box can be edited only while the splitter is unchecked.
    Text2->setEnabled(platform::check_value(usesplitter) == 0);
}

void f1::Label17_MouseDown() {
    g::use_tiles = 0;
    set_cols(1);
    const std::string input = Text2->text().toStdString();
    g::tilemap_input = input;
    // When Text2 is the last split file, it is plotted with the view reset. Otherwise the user is
    // told which file to open, or is given message 106 when no split file is known.
    if (!g::last_split_file.empty() && same_text(g::last_split_file, input)) {
        g::split_valid = true;
        g::plotted_input = input;
        zoom = 1.0f;
        tilemap_x_offset = 0;
        tilemap_y_offset = 0;
        plot(1);
        set_cols(0);
        // plot(1) already clears the flag through read_tile_files. Clearing it again also covers
        // the early returns there.
        g::split_valid = false;
        return;
    }
    if (str::trim(g::last_split_file).empty())
        platform::msgbox(Module1::msg(106));
    else
        platform::msgbox("Please open: " + g::crlf + g::crlf + g::last_split_file);
}

void f1::lb1_MouseDown(int i, int button, int shift) {
    const std::string saved = g::tile_selection;
    // In the elevation view modes, a button-1 click makes this tile the only one selected, for
    // elevation_click. The saved selection is put back before cmd_Click.
    if (button < 2 && g::tile_view_mode >= 1) g::tile_selection = "#" + std::to_string(i) + "#";
    last_clicked_label = i;
    QLabel* tile = lb1[i];
    // Label7 is laid over the clicked tile with its text. Its presses come back through
    // Label7_MouseDown to last_clicked_label.
    if (g::tile_view_mode != 0 && tile) {
        platform::tw_set(Label7, platform::tw_left(tile), platform::tw_top(tile), platform::tw_width(tile),
                         platform::tw_height(tile));
        Label7->setText(tile->text());
        Label7->show();
        platform::set_back_color(Label7, RGB(5, 180, 253));
        Label7->raise();
    }
    for (int k = 1; k <= g::tile_count; ++k)
        if (lb1[k]) platform::set_fore_color(lb1[k], 0);
    if (button == 2) {
        mprop->popup(QCursor::pos());
        return;
    }
    if (g::tile_view_mode != 0) {
        g::clicked_tile = static_cast<int16_t>(i);
        upcoming::contours().elevation_click(i);
        g::tile_selection = saved;
        upcoming::contours().cmd_Click(g::tile_view_mode);
        Module1::normal_cursor();
        return;
    }
    // While tm3 runs, clicks in select mode do nothing.
    if (tm3->isActive() || !tile) return;
    // Toggles the tile. The selection string has the form "#3#5#": starting from "#", a click on 3
    // gives "#3#", then a click on 5 gives "#3#5#".
    if (platform::back_color(tile) == kWhite) {
        platform::set_back_color(tile, g::tile_colours[0]);
        g::tile_selection += std::to_string(i) + "#";
    } else {
        platform::set_back_color(tile, kWhite);
        g::tile_selection = tiles::unselect(g::tile_selection, i);
    }
    // A range needs two Shift-only clicks. The first sets the anchor, which has already been
    // toggled above, and the second fills the box. Any other click clears the anchor.
    if (shift != 1) {
        shift_anchor = 0;
        return;
    }
    if (shift_anchor == 0) {
        shift_anchor = i;
        return;
    }
    QLabel* a = lb1[shift_anchor];
    if (!a) {
        shift_anchor = 0;
        return;
    }
    using platform::round_even;
    using platform::tw_height;
    using platform::tw_left;
    using platform::tw_top;
    using platform::tw_width;
    // The later-starting label gives the far edge; on a tie the clicked one does.
    QLabel* lower = tw_top(a) > tw_top(tile) ? a : tile;
    QLabel* righter = tw_left(a) > tw_left(tile) ? a : tile;
    const long long top = round_even(std::min(tw_top(a), tw_top(tile)));
    const long long bottom = round_even(tw_top(lower) + tw_height(lower));
    const long long left = round_even(std::min(tw_left(a), tw_left(tile)));
    const long long right = round_even(tw_left(righter) + tw_width(righter));
    for (int j = 1; j <= g::tile_count; ++j) {
        QLabel* l = lb1[j];
        if (!l) continue;
        platform::set_fore_color(l, 0);
        // A tile joins when its centre lies in the half-open box. For example, a tile at left 1500
        // with width 1500 has cx 2250, which falls within a box from 1500 to 4500. Tiles already
        // selected are not added twice, and none are unselected.
        const long long cx = round_even(tw_left(l) + tw_width(l) / 2);
        const long long cy = round_even(tw_top(l) + tw_height(l) / 2);
        if (top <= cy && cy < bottom && left <= cx && cx < right) {
            platform::set_back_color(l, g::tile_colours[0]);
            if (!tiles::is_selected(g::tile_selection, j)) g::tile_selection += std::to_string(j) + "#";
        }
    }
    shift_anchor = 0;
}

// Clicks on the overlay are forwarded with no modifier, so they never take part in a range.
void f1::Label7_MouseDown(int button) { lb1_MouseDown(last_clicked_label, button, 0); }

void f1::med_Click(int index) {
    // Index 0 whitens every tile and leaves the selection as "#". Index 2 colours every tile and
    // lists them all, e.g. "#1#2#3#" for three tiles.
    g::tile_selection = "#";
    g::tiles_selected = 0;
    cmo();
    if (g::tile_count <= 0) return;
    const uint32_t colour = index == 0 ? kWhite : g::tile_colours[0];
    for (int k = 1; k <= g::tile_count; ++k) {
        if (QLabel* l = lb1[k]) platform::set_back_color(l, colour);
        if (index == 2) {
            g::tile_selection += std::to_string(k) + "#";
            ++g::tiles_selected;
        }
    }
}

void f1::Command4_MouseDown(int index) {
    // Zoom moves in steps of 0.2 and never drops below 1. For example, 1.0 zoomed out gives 0.8,
    // which is raised back to 1.0.
    if (index == 0) zoom += 0.2f;
    if (index == 1) zoom -= 0.2f;
    if (zoom < 1.0f) zoom = 1.0f;
    plot(2);
    auto fix = [](platform::ScrollBar* s) {
        // A large step smaller than the small step is replaced by the full range.
        if (s->largeChange() < s->smallChange()) s->setLargeChange(s->max());
    };
    const double fh = static_cast<double>(platform::round_even(platform::tw_height(Frame2)));
    VS->setMax((fh - (platform::tw_top(p1) + platform::tw_height(p1))) / zoom);
    VS->setLargeChange(fh / 10);
    // The vertical bar starts centred. The horizontal bar starts at 50, which HS_Scroll maps to
    // offset 0.
    VS->setValue(VS->max() / 2.0);
    VS->setSmallChange(fh / 20);
    fix(VS);
    const double fw = platform::tw_width(Frame2);
    HS->setMax(fw - (platform::tw_left(p1) + platform::tw_width(p1)) / zoom);
    HS->setLargeChange(fw / 10);
    HS->setValue(50);
    HS->setSmallChange(fw / 20);
    fix(HS);
}

void f1::HS_Scroll() {
    int offset;
    // The offset is (50 - value) × 5: a value of 40 gives 50 and a value of 50 gives 0. A result
    // outside the 16-bit range leaves the offset and the map unchanged.
    if (!platform::to_int16((50 - HS->value()) * 5.0, offset)) return;
    tilemap_x_offset = offset;
    plot(2);
}

void f1::Frame7_MouseDown(int index) {
    // Index 1 switches to file mode and index 2 to tileset mode. Index 0 only recolours the
    // panels.
    popup_open = 0;
    switch (index) {
        case 1:
            g::use_tiles = 0;
            chkplot();
            Label21->hide();
            g::areas_poly_path.clear();
            Text2->setEnabled(true);
            set_cols(1);
            break;
        case 2:
            g::use_tiles = 1;
            // A panel not at its open height is opened and the frames are laid out again before
            // plotting.
            if (QFrame* panel = Frame7[2]; panel && platform::tw_height(panel) != panel_open_heights[2]) {
                platform::tw_set_height(panel, panel_open_heights[2]);
                framesetup();
                Module1::highlight_control(panel);
            }
            chkplot();
            set_cols(1);
            break;
        case 0:
            set_cols(1);
            break;
        default:
            break;
    }
}

void f1::Label4_MouseDown(int) {
    // Clicks act only in tileset mode, switching back to file mode.
    if (g::use_tiles != 1) return;
    g::use_tiles = 0;
    set_cols(1);
}

void f1::Text2_MouseDown() {
    if (g::use_tiles == 1) {
        g::use_tiles = 0;
        set_cols(1);
    }
    Label21->hide();
    g::areas_poly_path.clear();
}

void f1::Text2_KeyPress(int key) {
    // Code 13 is Enter, wired from returnPressed.
    if (key == 13) no_selargs();
}

bool f1::createselectedarg(int) {
    // The old state is kept so that a failed write can restore it.
    const std::string old_sel = g::partial_sel;
    const int16_t old_count = g::partial_count;
    const std::string old_template = g::template_file;
    // Collects the zero-based indexes of the chosen tiles, e.g. tiles 2 and 5 give ",1,4,".
    std::string list = ",";
    const std::string title = Text12->text().toStdString();
    std::string text;
    int entries = 0;
    for (int k = 1; k <= g::tile_count; ++k) {
        QLabel* label = lb1[k];
        if (!label || platform::back_color(label) == kWhite) continue;
        const std::vector<std::string> lines = str::split(tile_caption(label), g::crlf);
        const std::string id = lines.empty() ? std::string() : lines[0];
        const std::string description = lines.size() > 1 ? lines[1] : std::string();
        std::string tried;
        const std::string file = tiles::tile_file(g::split_dir, g::backup_args_dir, id, &tried);
        // A tile whose file is not found is reported with the paths tried and left out.
        if (file.empty()) {
            platform::msgbox(Module1::msg(35) + tried);
            continue;
        }
        text += tiles::arg_entry(id, description.empty() ? title : description, file);
        ++entries;
        list += std::to_string(k - 1) + ",";
    }
    if (entries == 0) {
        platform::msgbox(Module1::msg(20));
        g::partial_sel = old_sel;
        return false;
    }
    g::partial_count = 0;
    // Fewer entries than split files makes a partial build from templatetmp.args. Taking every
    // file clears partial_sel and leaves template_file as it was.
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

std::string f1::create_poly(int) {
    g::tiles_selected = 0;
    tiles::Box box;
    for (int k = 1; k <= g::tile_count; ++k) {
        QLabel* label = lb1[k];
        if (!label || platform::back_color(label) == kWhite) continue;
        const std::vector<std::string> lines = str::split(tile_caption(label), g::crlf);
        tiles::widen(box, lines.size() > 2 ? lines[2] : std::string(), lines.size() > 3 ? lines[3] : std::string());
        ++g::tiles_selected;
    }
    Module1::save_textfile(g::system_dir + "/clip2.poly", tiles::poly_text(box));
    return tiles::box_text(box);
}

void f1::wire_tiles() {
    const int press = QEvent::MouseButtonPress;
    // Both Change and Scroll of the horizontal bar move the map.
    connect(splittertim, &QTimer::timeout, this, &f1::splittertim_Timer);
    connect(HS, &platform::ScrollBar::Change, this, &f1::HS_Scroll);
    connect(HS, &platform::ScrollBar::Scroll, this, &f1::HS_Scroll);
    for (int i : {0, 1})
        on_mouse(Command4[i], press, [this, i](QMouseEvent*) { Command4_MouseDown(i); });
    for (int i : {0, 2})
        connect(med[i], &QAction::triggered, this, [this, i] { med_Click(i); });
    on_mouse(Label17, press, [this](QMouseEvent*) { Label17_MouseDown(); });
    on_mouse(Label7, press, [this](QMouseEvent* e) { Label7_MouseDown(vb_button(e->button())); });
    connect(usesplitter, &QCheckBox::clicked, this, [this] { usesplitter_MouseUp(); });
    // Keeps g::input_file in step with every edit of Text2.
    connect(Text2, &QLineEdit::textChanged, this, [](const QString& t) { g::input_file = t.toStdString(); });
    connect(Text2, &QLineEdit::returnPressed, this, [this] { Text2_KeyPress(13); });
    on_mouse(Text2, press, [this](QMouseEvent*) { Text2_MouseDown(); }, false);
    for (auto& [i, l] : Label4) {
        const int index = i;
        on_mouse(l, press, [this, index](QMouseEvent*) { Label4_MouseDown(index); });
    }
    for (int k : {1, 2})
        if (QFrame* panel = Frame7[k])
            on_mouse(panel, press, [this, k, panel](QMouseEvent* e) {
                // Only presses on the panel itself switch mode; presses on its child controls are
                // left to those controls.
                if (panel->childAt(e->position().toPoint()) == nullptr) Frame7_MouseDown(k);
            }, false);
}
