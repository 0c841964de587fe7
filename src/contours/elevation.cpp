#include "contours/elevation.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>
#include <set>

#include "contours/cells.h"
#include "contours/demsettings.h"
#include "contours/editcontours.h"
#include "contours/formutil.h"
#include "contours/unzipmerge.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "shared/mainform.h"
#include "tiles/tilefiles.h"

namespace contours {

namespace {

const std::string& crlf = g::crlf;
using form::exists_file;

// A folder setting that names a file is no folder.
bool exists_dir(const std::string& path) { return platform::is_dir(path); }

// The file as it is spelled on disk (names are matched without regard to case).
std::string on_disk(const std::string& path) { return platform::resolve(path); }

// Indices 0 to 4 name a fixed folder slot; an index of 5 or more reads slot 5, which find_5 fills
// by searching.
int hgt_slot() { return g::hgt_dir_idx < 5 ? g::hgt_dir_idx : 5; }
// Unlike hgt_slot, any index outside 0..4, negative ones included, reads slot 5.
int clip_slot() { return g::clip_dir_idx >= 0 && g::clip_dir_idx < 5 ? g::clip_dir_idx : 5; }

}  // namespace

// Keeps the controls and main-window hooks that every handler reaches through w.
Elevation::Elevation(Wiring wiring) : w(wiring) {}

void Elevation::wire() {
    const int press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease;
    // A right press reports button 2 and any other button reports 1, the numbers cmd_MouseDown and
    // Label21_MouseDown expect.
    const auto button_of = [](QMouseEvent* e) { return e->button() == Qt::RightButton ? 2 : 1; };
    // The "DEM" label opens the settings as the last elevation step left them:
    // clip mode while missing files are listed.
    platform::on_mouse(w.Label22, press, [this](QMouseEvent*) { show_contours_window(); });
    // Slots without a button are skipped. A press reports which button went down, and only a left
    // release counts as a click, so a right click never switches the view.
    for (int i = 0; i < 4; ++i) {
        if (!w.cmd[i]) continue;
        platform::on_mouse(w.cmd[i], press, [this, i, button_of](QMouseEvent* e) { cmd_MouseDown(i, button_of(e)); });
        platform::on_mouse(w.cmd[i], release, [this, i](QMouseEvent* e) {
            if (e->button() == Qt::LeftButton) cmd_Click(i);
        });
    }
    platform::on_mouse(w.Label21, press, [this, button_of](QMouseEvent* e) { Label21_MouseDown(button_of(e)); });
    // The Contours, DEM and pop-up menu items reach mcntn_Click, mcontrs_Click
    // and mprp_Click through the main window's menu handlers.
    // The merge window is offered at the end of the Contours menu.
    if (w.mcont) {
        // The separator and item are added once, when wire runs, so calling wire again would add a
        // second merge item.
        w.mcont->addSeparator();
        QAction* merge = w.mcont->addAction("Merge PBF Files");
        merge->setObjectName("mmerge");
        QObject::connect(merge, &QAction::triggered, w.main.widget(), [this] { show_merge(); });
    }
    // A user's click only: setting a box from code runs none of these.
    QObject::connect(w.Check6, &QCheckBox::clicked, w.main.widget(), [this] { Check6_MouseUp(); });
    QObject::connect(w.Check13, &QCheckBox::clicked, w.main.widget(), [this] { Check13_MouseUp(); });
    QObject::connect(w.Check14, &QCheckBox::clicked, w.main.widget(), [this] { Check14_MouseUp(); });
    QObject::connect(w.Check16, &QCheckBox::clicked, w.main.widget(), [this] { Check16_MouseUp(); });
    // Setting a tooltip runs no handler, so these lines can sit after the connections.
    w.Check13->setToolTip("See Contour Settings ");
    w.Check16->setToolTip("See Contour Settings ");
    w.Label22->setToolTip(" Click to see Options");
    // Indices 2 and 3 both show the contour tip, because buttons 2 and 3 both open contour views.
    static const char* tips[4] = {"Show Map", "Show HGT", "Show Contours", "Show Contours"};
    for (int i = 0; i < 4; ++i)
        if (w.cmd[i]) w.cmd[i]->setToolTip(tips[i]);
}

// Reports true while some window whose title contains "cmd.exe" is listed. The callback keeps the
// first match in found and returns 0 for it, -1 for every other window. clip polls this to wait
// for its batch console, so any other window with such a title also holds that wait.
bool console_running() {
    long long found = 0;
    platform::windows::enumerate([&found](platform::windows::Handle h, long) -> long {
        if (str::contains(platform::windows::title(h), "cmd.exe")) {
            found = h;
            return 0;
        }
        return -1;
    });
    return found != 0;
}

// The numbers 6, 12 and 13 pick their boxes, and any other number, 16 included, picks Check16. A
// missing box counts as unticked.
bool Elevation::ticked_box(int which) const {
    QCheckBox* box = which == 6 ? w.Check6 : which == 12 ? w.Check12 : which == 13 ? w.Check13 : w.Check16;
    return box && platform::check_value(box) == 1;
}

// Appends text exactly as given. Callers add their own crlf, so two logs in a row run together
// without one.
void Elevation::log(const std::string& text) {
    if (w.Text7) w.Text7->setPlainText(w.Text7->toPlainText() + QString::fromStdString(text));
}

// ---- the cells of the tiles ------------------------------------------------------------

std::string Elevation::captions() const {
    // Each caption of tiles 1..tile_count is followed by a '\x1e' separator. A change in any
    // caption, or in the tile count, gives a different string, which is what cells_ready compares
    // against.
    std::string all;
    for (int t = 1; t <= g::tile_count; ++t) all += w.tilemap.tile_caption(t) + '\x1e';
    return all;
}

// The lists are stale once the captions differ from those tile_data saw, e.g. after a new split.
bool Elevation::cells_ready() const { return tile_cells_ready && built_for_ == captions(); }

// Builds the cell text of every tile from its caption and the land list, loading that list first
// if it is empty. Index 0 of tile_hgtlist stays unused, so tile t is at index t. do_events keeps
// the window answering between tiles.
void Elevation::tile_data() {
    if (g::hgt_land_list.empty()) Module1::load_hgt_land();
    tile_cells_ready = true;
    Module1::busy_cursor();
    built_for_ = captions();
    // A negative tile count is treated as 0, leaving a single unused entry.
    tile_hgtlist.assign(static_cast<size_t>(std::max(g::tile_count, 0)) + 1, std::string());
    for (int t = 1; t <= g::tile_count; ++t) {
        tile_hgtlist[static_cast<size_t>(t)] = tile_cell_text(w.tilemap.tile_caption(t), g::hgt_land_list);
        Module1::do_events();
    }
    Module1::normal_cursor();
}

// Tiles outside 1..tile_count, or tiles beyond a list built for fewer tiles, have no cells.
std::string Elevation::cells_of(int tile) const {
    return tile >= 1 && static_cast<size_t>(tile) < tile_hgtlist.size() ? tile_hgtlist[static_cast<size_t>(tile)]
                                                                         : std::string();
}

// Searches the folder slots for the one holding this tile's cells.
void Elevation::find_5(int tile) {
    g::hgt_found_dir.clear();
    g::hgt_found_dir = find_slot(g::hgt_dirs, cells_of(tile));
    Module1::do_events();
    // The hit is stored in slot 5 too, so to_do and hgt_slot readers in auto mode look in that
    // folder.
    g::hgt_dirs[5] = g::hgt_found_dir;
}

std::string Elevation::to_do(int tile) {
    g::todo_list.clear();
    // In auto mode an empty slot 5 takes the folder found earlier before the missing files are
    // listed.
    if (g::hgt_dirs[5].empty() && g::hgt_dir_idx == 5) g::hgt_dirs[5] = g::hgt_found_dir;
    g::todo_list = missing_files(cells_of(tile), g::tile_view_mode, g::hgt_dirs[static_cast<size_t>(hgt_slot())],
                                 g::clip_dirs[static_cast<size_t>(clip_slot())]);
    return g::todo_list;
}

// ---- what a build receives -----------------------------------------------------------------

bool Elevation::get_contours(int mode) {
    using platform::msgbox;
    // The count is reset so a build that stops early hands on no contours.
    g::contour_count = 0;
    // fixed means a chosen slot 0..4; index 5 searches the slots cell by cell.
    const bool fixed = g::hgt_dir_idx < 5;
    const std::string slot = fixed ? g::hgt_dirs[g::hgt_dir_idx] : std::string();
    // A fixed slot that is not a folder stops the build before any cell is looked at.
    if (fixed && !exists_dir(slot)) {
        msgbox(Module1::msg(237) + crlf + crlf + Module1::msg(234));
        return false;
    }
    // In auto mode the found folder starts empty, so the first cell's search sets it and later
    // cells look only there.
    g::hgt_found_dir = slot;
    g::hgt_needed.clear();
    if (mode == 0) {
        g::todo_list.clear();
        told_.clear();
    }
    if (g::check_sea) {
        if (g::hgt_land_list.empty()) Module1::load_hgt_land();
        // The message is shown but the build goes on without sea data.
        if (g::hgt_land_list.empty()) msgbox(Module1::msg(35) + "sea data:" + g::system_dir + "/hgt_land");
    }

    // Neighbouring tiles share cells, so each cell is handled and counted once.
    std::set<std::string> handled;
    std::vector<std::string> found, missing_contours, wrong_case, wrong_case_cells;
    std::set<std::string> in_found, in_missing;  // what the two lists hold, for a quick look-up
    int needed = 0;
    const auto add_once = [](std::vector<std::string>& list, std::set<std::string>& in, const std::string& item) {
        if (in.insert(item).second) list.push_back(item);
    };
    const tiles::SelectedTiles selected(g::tile_selection, g::tile_count);
    for (int t = 1; t <= g::tile_count; ++t) {
        if (!selected.has(t) || !w.tilemap.tile_exists(t)) continue;
        for (const std::string& cell : tile_cells(w.tilemap.tile_caption(t), g::hgt_land_list)) {
            if (!handled.insert(cell).second) continue;
            // The cell name without its last four characters, e.g. "N47E011.hgt" gives "N47E011".
            const std::string base = cell.substr(0, cell.size() - 4);
            g::hgt_needed += cell + crlf;
            ++needed;
            // Box 16 means existing clipped contours are used instead of HGT files.
            const bool existing_clips = ticked_box(16);
            std::string f;
            // Tries name a, then name b, by exact spelling first. Only when neither matches
            // exactly does a match that ignores case count; it is noted in wrong_case and returned
            // in its on-disk spelling. An empty result means neither name exists.
            const auto first_of = [&](const std::string& folder, const std::string& a, const std::string& b) {
                // mkgmap opens a cell only under its exact name: such a file
                // wins, and one that answers only without regard to case is noted.
                for (const std::string& name : {a, b}) {
                    const std::string p = Module1::clean_path(in_folder(folder, name));
                    if (platform::is_file_exact(p)) return p;
                }
                for (const std::string& name : {a, b}) {
                    const std::string p = Module1::clean_path(in_folder(folder, name));
                    if (!exists_file(p)) continue;
                    wrong_case.push_back(on_disk(p) + " (mkgmap opens " + p + ")");
                    wrong_case_cells.push_back(cell);
                    return on_disk(p);
                }
                return std::string();
            };
            // In auto mode only slots holding a full path are searched, in order 0 to 4, until one
            // holds the cell. For "N47E011.hgt" the names are "N47E011.hgt.zip", then
            // "N47E011.hgt". A fixed slot instead tries "N47E011.zip", then "N47E011.hgt".
            if (!fixed) {
                if (g::hgt_found_dir.empty()) {
                    for (int k = 0; k < 5 && f.empty(); ++k) {
                        // Only a full path counts as a folder slot.
                        if (!str::starts_with(g::hgt_dirs[k], "/")) continue;
                        f = first_of(g::hgt_dirs[k], cell + ".zip", cell);
                    }
                    // The folder part of the first hit becomes the found folder for every later
                    // cell.
                    if (!f.empty()) g::hgt_found_dir = Module1::path_part(f, 2);
                } else {
                    f = first_of(g::hgt_found_dir, cell + ".zip", cell);
                }
            } else if (!existing_clips) {
                f = first_of(slot, base + ".zip", cell);
            } else {
                // In clip mode f is the clip file path, e.g. "N47E011clp.pbf" in the clip folder,
                // whether or not it exists. So a cell is never counted as missing here.
                f = in_folder(g::clip_dirs[static_cast<size_t>(clip_slot())], base + "clp.pbf");
            }
            // An auto clip slot that is no folder takes the HGT folder in its place.
            if (existing_clips && clip_slot() == 5 && !exists_dir(g::clip_dirs[5])) g::clip_dirs[5] = g::hgt_found_dir;
            if (f.empty()) g::todo_list += cell + crlf;
            // Without Contours ticked only the HGT lookup matters, and the DEM label shows the
            // folder found.
            if (!ticked_box(6)) {
                w.Label22->setToolTip(QString::fromStdString(g::hgt_found_dir));
                continue;
            }
            // An HGT file that is present points to its contour file: a contour that exists is
            // counted found, otherwise the HGT file is noted as lacking contours.
            if (!f.empty() && exists_file(f) && !existing_clips) {
                const std::string c = trycont(f);
                if (exists_file(c))
                    add_once(found, in_found, on_disk(c));
                else
                    add_once(missing_contours, in_missing, f);
            } else {
                // Otherwise a fixed, non-clip lookup still tries the contour file named after the
                // cell, and clip mode tests the clip file itself.
                const std::string c = fixed && !existing_clips ? trycont(in_folder(slot, cell)) : f;
                if (exists_file(c)) add_once(found, in_found, on_disk(c));
            }
        }
    }

    // A DEM build would quietly lose the heights of a cell that mkgmap does not
    // read: the user is told which and decides.
    const auto go_on = [](const std::string& why, const std::vector<std::string>& files, const std::string& advice) {
        // With nothing to report it goes on without asking. It lists at most 10 files, e.g. 13
        // files show 10 and "... and 3 more", and goes on only on Yes.
        if (files.empty()) return true;
        std::string ask = why + crlf;
        const size_t shown = std::min<size_t>(files.size(), 10);
        for (size_t i = 0; i < shown; ++i) ask += crlf + files[i];
        if (shown < files.size()) ask += crlf + "... and " + std::to_string(files.size() - shown) + " more";
        ask += crlf + crlf + advice + crlf + crlf + Module1::msg(171);
        return msgbox(ask, platform::vbYesNo) == platform::vbYes;
    };
    if (mode == 0 && ticked_box(12)) {
        if (!go_on("mkgmap opens elevation files by their exact names. These are named otherwise, so the map would "
                   "have no heights there:",
                   wrong_case, "Rename the files to build with their heights."))
            return false;
        // Once the user accepts, these cells are remembered as told, alongside any unreadable
        // ones.
        told_ = wrong_case_cells;
        // mkgmap ignores a cell file that holds no whole grid of heights (empty or cut short).
        std::vector<std::string> unreadable;
        // Each needed cell is checked in the found folder; without a folder nothing is checked.
        if (!g::hgt_found_dir.empty())
            for (const std::string& cell : crlf_entries(g::hgt_needed))
                if (std::string bad = unreadable_hgt(g::hgt_found_dir, cell); !bad.empty()) {
                    unreadable.push_back(std::move(bad));
                    told_.push_back(cell);
                }
        if (!go_on("These elevation files are empty or hold no whole grid of heights (a download or unzip cut "
                   "short), so mkgmap ignores them and the map would have no heights there:",
                   unreadable, "Download or unzip these cells again to build with their heights."))
            return false;
    }
    // The cells missing from the HGT folder, once the user has chosen to build without them.
    const auto told_missing = [&] {
        // Only a fresh build records the missing cells as told.
        if (mode != 0) return;
        for (const std::string& cell : crlf_entries(g::todo_list)) told_.push_back(cell);
    };
    // m counts the cells with no HGT file; n counts the HGT files that lack a contour file.
    const int m = static_cast<int>(crlf_entries(g::todo_list).size());
    const int n = static_cast<int>(missing_contours.size());
    // No cell at all. "#" means no tile is selected. Otherwise Yes builds without contours, and No
    // restores add_contours from the box and opens the settings.
    if (needed == 0) {
        g::add_contours = 0;
        if (g::tile_selection == "#") {
            msgbox("Please select Tile.");
            // add_contours follows Check6 again, so stopping here does not leave it at 0 while the
            // box is ticked.
            g::add_contours = platform::check_value(w.Check6) == 1 ? 1 : 0;
            return false;
        }
        if (msgbox("Can't find hgt file(s) for this region." + crlf + crlf + Module1::msg(171), platform::vbYesNo) ==
            platform::vbYes)
            return true;
        g::add_contours = platform::check_value(w.Check6) == 1 ? 1 : 0;
        show_contours_window();
        return false;
    }
    // Without contours only missing HGT files matter: none missing goes on at once, and an unknown
    // folder stops with advice.
    if (!ticked_box(6)) {
        if (m == 0) return true;
        if (g::hgt_found_dir.empty()) {
            msgbox("Cannot locate HGT files. Check Contours/Dem Settings" + crlf + crlf + "Untick DEM or Contours");
            g::add_contours = 0;
            show_contours_window();
            return false;
        }
        std::string hint;
        // The missing cells are listed only when there are 1 to 10 of them.
        if (m > 0 && m < 11) hint += crlf + g::todo_list + crlf;
        if (fixed) hint += "Perhaps select Auto Search DEM/Contours,Settings" + crlf;
        if (!g::check_sea) hint += crlf + Module1::msg(242) + crlf;
        // E.g. 3 of 12 cells missing asks "3/12 hgt file(s) not found.", and Yes records them as
        // told.
        const std::string ask = std::to_string(m) + "/" + std::to_string(needed) + " hgt file(s) not found." + crlf +
                                crlf + "Folder: '" + g::hgt_found_dir + "'" + crlf + hint + crlf + crlf +
                                Module1::msg(171);
        if (msgbox(ask, platform::vbYesNo) != platform::vbYes) {
            g::add_contours = 0;
            return false;
        }
        told_missing();
        return true;
    }

    // The contour files: a found HGT file stands for the contour file beside it.
    std::string list;
    // Any ".zip" is dropped and ".hgt" becomes ".osm", e.g. "N47E011.hgt.zip" gives "N47E011.osm".
    // Names without them, like clip files, pass unchanged.
    for (const std::string& f : found) {
        std::string c = str::replace_all(str::replace_all(f, ".zip", ""), ".hgt", ".osm");
        if (exists_file(c)) c = on_disk(c);
        list += c + crlf;
    }
    g::contour_list = list;
    // Contour files are missing for some HGT files; No stops the build.
    if (n > 0) {
        std::string ask = g::hgt_found_dir + crlf + crlf + "Missing OSM Contour files (" + std::to_string(n) + "/" +
                          std::to_string(needed) + ")" + crlf + crlf;
        if (m > 0) {
            ask += "HGT files missing (" + std::to_string(m) + ")" + crlf + crlf;
            if (m < 11) ask += g::todo_list + crlf;
        }
        ask += Module1::msg(171);
        if (msgbox(ask, platform::vbYesNo) != platform::vbYes) return false;
        if (m > 0) told_missing();
    }
    if (!found.empty()) {
        // With clipping ticked the list is replaced by the clips. An empty result, whether
        // cancelled or failed, stops the build.
        if (ticked_box(13)) {
            list = clip(list);
            if (list.empty()) return false;
            g::contour_list = list;
        }
        g::contour_count = static_cast<int16_t>(crlf_entries(list).size());
        // E.g. 8 contours, 1 missing HGT and 3 missing contours logs "8/12 contour(s).".
        if (mode == 0 && m + n > 0)
            log(std::to_string(g::contour_count) + "/" + std::to_string(g::contour_count + m + n) + " contour(s)." + crlf);
        // Outside a fresh build the needed list becomes the contour files themselves.
        if (mode != 0) g::hgt_needed = list;
        // The land list is let go; the next step that needs it loads it again.
        g::hgt_land_list.clear();
        return true;
    }
    Module1::normal_cursor();
    if (mode != 0 && g::tile_selection == "#") {
        msgbox("Please select a Tile.");
        return false;
    }
    msgbox("No contours found. Untick contours." + crlf + crlf +
           (ticked_box(16) ? "Check the 5 clip folders you have specified" : "Perhaps,select Auto Search ") +
           " --> Dem/Contours,Settings.");
    return false;
}

// For each needed entry looks for a clip named after its path part 1 plus "clp.pbf" in the clip
// folder. Entries that are absent or empty are counted and reported in one message.
std::string Elevation::clipcnt() {
    std::string result;
    int missing = 0;
    for (const std::string& entry : crlf_entries(g::hgt_needed)) {
        const std::string path =
            in_folder(g::clip_dirs[static_cast<size_t>(clip_slot())], Module1::path_part(entry, 1) + "clp.pbf");
        // An empty clipped file holds no contours to hand on.
        if (exists_file(path) && platform::file_size(path) > 0)
            result += on_disk(path) + crlf;
        else
            ++missing;
    }
    if (missing > 0) platform::msgbox("Clipped contours missing: " + std::to_string(missing));
    return result;
}

// ---- clipping ----------------------------------------------------------------------------

std::string Elevation::clip(const std::string& files) {
    using platform::msgbox;
    // The trimmed path is stored back, so later checks and the batch use it.
    g::clip_osmconvert_exe = str::trim(g::clip_osmconvert_exe);
    const std::string folder = g::clip_dirs[static_cast<size_t>(clip_slot())];
    if (!exists_dir(folder)) {
        msgbox("Clip path : " + crlf + crlf + folder + " ?" + crlf + crlf + " --> Contours,Clip Settings");
        return {};
    }
    // No returns an empty list, which get_contours takes as a reason to stop.
    if (msgbox("Path : " + crlf + crlf + folder + crlf + crlf + "Clip file(s)?", platform::vbYesNo) != platform::vbYes)
        return {};
    if (!exists_file(g::clip_osmconvert_exe)) {
        msgbox("Clipping contours:" + crlf + crlf + "Please locate osmconvert in Contour/Contour Clip Settings.");
        // The settings open so osmconvert can be located; this call still returns nothing.
        clip_settings();
        return {};
    }
    const std::vector<std::string> entries = crlf_entries(files);
    const std::string out_folder = getf_contclip(entries.empty() ? std::string() : entries.front());
    if (out_folder.empty()) return {};
    w.tilemap.create_poly(0);
    std::vector<std::string> inputs, outputs;
    std::string missing;
    // There is one output name per entry. Any missing input cancels the whole clip, so inputs and
    // outputs stay index for index.
    for (const std::string& f : entries) {
        outputs.push_back(clip_output(out_folder, f));
        if (exists_file(f))
            inputs.push_back(on_disk(f));
        else
            missing += f + crlf;
    }
    if (!missing.empty()) {
        msgbox("Clipping cancelled :Can't find" + crlf + missing + crlf + crlf + Module1::msg(234));
        log("Clipping cancelled:Can't find" + crlf + missing);
        return {};
    }
    log("Clipping:" + crlf + files + crlf);
    w.Label23->setText("Clipping");
    w.Frame9->show();
    w.Frame9->raise();
    g::hgt_land_list.clear();
    // osmconvert writes each clip under a name of this run first, and what it
    // says of each input to a file of the system folder: a clip that failed is
    // never put in place of a good one.
    std::string token;
    // A token is drawn again until no output has a part file of that name, so this run never takes
    // or deletes a file left by another.
    do {
        token = form::run_token();
    } while (std::any_of(outputs.begin(), outputs.end(),
                         [&token](const std::string& out) { return platform::exists(clip_part(out, token)); }));
    const std::string batch = g::system_dir + "/clip.cmd";
    // If the batch cannot be saved, the progress frame is hidden again and nothing is clipped.
    if (!Module1::save_textfile(batch, clip_batch(inputs, out_folder, g::clip_osmconvert_exe,
                                                  g::system_dir + "/clip2.poly", token, g::system_dir))) {
        w.Frame9->hide();
        return {};
    }
    Module1::do_events();
    Module1::do_events();
    Module1::busy_cursor();
    platform::shell_execute("", batch, "", g::app_dir, 1);
    // The console closes itself when the batch has ended.
    do {
        g::op_start_time = platform::seconds();
        Module1::wait_events(clip_poll_ms / 1000.0);
    } while (console_running());
    w.Label23->setText("Please Wait...");
    g::op_start_time = platform::seconds();
    Module1::do_events();
    // Good clips replace their outputs; failed ones leave the old file in place.
    const ClipTaken taken = take_clips(inputs, outputs, token, g::system_dir);
    Module1::wait_events(std::min(1.0, clip_poll_ms / 1000.0));
    w.Frame9->hide();
    Module1::normal_cursor();
    if (!taken.failed.empty()) {
        msgbox("Clipping failed for:" + crlf + taken.failed + crlf + "The clipped file(s) made before are kept.");
        log("Clipping failed:" + crlf + taken.failed);
    }
    // A clip that could not be moved into place, or a part left behind, empties the result and so
    // stops the build.
    if (!taken.unwritten.empty()) {
        msgbox("Cannot save clipped contours:" + crlf + taken.unwritten);
        return {};
    }
    return taken.result;
}

// For each output i, the part file and log of this run decide the result. Any text in the log
// fails the clip. Otherwise a part that holds data is renamed over the output and listed in
// result. A failed rename goes to unwritten; a failed clip goes to failed with the log text. Any
// part file still present afterwards is removed.
Elevation::ClipTaken Elevation::take_clips(const std::vector<std::string>& inputs,
                                           const std::vector<std::string>& outputs, const std::string& token,
                                           const std::string& log_folder) {
    namespace fs = std::filesystem;
    ClipTaken t;
    for (size_t i = 0; i < outputs.size(); ++i) {
        const std::string& out = outputs[i];
        const std::string part = clip_part(out, token);
        const std::string log_file = clip_log(log_folder, token, i);
        // A warning about the input (osmconvert reads a cut file to its end,
        // says "unexpected end of input file" and ends as if all were well)
        // fails the clip as surely as a clip without data.
        std::string said;
        // Blank lines are dropped. The 2000 check comes before each line is added, so the text can
        // pass 2000 by one line.
        for (const std::string& line : str::split_lines(Module1::read_textfile(log_file, 12)))
            if (!str::trim(line).empty() && said.size() < 2000) said += "   " + str::trim(line) + crlf;
        std::error_code ec;
        // The log is removed whatever it held, and a failure to remove it is ignored.
        fs::remove(fs::path(log_file), ec);
        ec.clear();
        const bool data = fs::is_regular_file(fs::path(part), ec) && pbf_holds_data(part);
        if (data && said.empty()) {
            fs::rename(fs::path(part), fs::path(out), ec);
            if (!ec) {
                t.result += on_disk(out) + crlf;
                continue;
            }
            t.unwritten += out + "  " + ec.message() + crlf;
        } else {
            // The input names the failure when one stands at the same index; otherwise the output
            // does.
            t.failed += (i < inputs.size() ? inputs[i] : out) + crlf +
                        (said.empty() ? "   osmconvert wrote no contours." + crlf : said);
        }
        // What this run wrote under its own name and did not take goes.
        ec.clear();
        // Only a regular file is removed, never a link of that name. A renamed part is skipped by
        // the continue above.
        if (fs::symlink_status(fs::path(part), ec).type() == fs::file_type::regular && !fs::remove(fs::path(part), ec))
            t.unwritten += part + "  " + ec.message() + crlf;
    }
    return t;
}

// The argument is not read. With clipping ticked, a missing folder gives a message and an empty
// result, which clip takes as cancel.
std::string Elevation::getf_contclip(const std::string&) {
    std::string folder = g::clip_dirs[static_cast<size_t>(clip_slot())];
    if (ticked_box(13) && !exists_dir(folder)) {
        platform::msgbox("Clip folder does not exist." + crlf + crlf + folder);
        folder.clear();
    }
    return folder;
}

// Looks for each cell's .osm file in the HGT slot, e.g. 3 of 4 found shows "OSM Tiles Found  3/4",
// and reports whether clipping gave any files.
bool Elevation::get_contrs(int tile) {
    const std::vector<std::string> cells = split_cells(cells_of(tile));
    std::string list;
    int count = 0;
    for (const std::string& cell : cells) {
        const std::string path =
            in_folder(g::hgt_dirs[static_cast<size_t>(hgt_slot())], cell.substr(0, cell.size() - 4) + ".osm");
        if (exists_file(path)) {
            list += on_disk(path) + crlf;
            ++count;
        }
    }
    if (list.empty()) {
        platform::msgbox("Convert hgt to osm first.");
        return false;
    }
    platform::msgbox("OSM Tiles Found  " + std::to_string(count) + "/" + std::to_string(cells.size()));
    return !clip(list).empty();
}

void Elevation::chk13() {
    // An empty first clip folder forces the auto clip slot.
    if (str::trim(g::clip_dirs[0]).empty()) g::clip_dir_idx = 5;
    std::string a = Module1::msg(243), b = Module1::msg(244);
    if (g::clip_dir_idx >= 0 && g::clip_dir_idx < 5) {
        // A fixed slot is named on both boxes, e.g. index 1 adds " (CF2)".
        const std::string cf = " (CF" + std::to_string(g::clip_dir_idx + 1) + ")";
        a += cf;
        b += cf;
    }
    w.Check13->setText(QString::fromStdString(a));
    w.Check16->setText(QString::fromStdString(b));
}

void Elevation::clip_settings() {
    g::contour_mode = 0;
    g::todo_list = "xxx";
    g::contour_todo.clear();
    show_contours_window();
    w.main.savedata("");
    chk13();
    if (g::tile_view_mode == clipped_view) cmd_Click(clipped_view);
}

void Elevation::show_contours_window() {
    // Created once on first use, then reused for every later opening.
    if (!contours_window) contours_window = new DemSettings(w.main.widget());
    contours_window->show_modal();
}

// ---- the elevation views -------------------------------------------------------------------

void Elevation::colour_tile(int t) {
    // In auto mode with no folder yet, this tile's cells start the search.
    if (g::hgt_found_dir.empty() && g::hgt_dir_idx == 5) find_5(t);
    g::hgt_needed = cells_of(t);
    const int view = g::tile_view_mode;
    uint32_t colour;
    // A tile without cells gets the colour for zero counts.
    if (g::hgt_needed.empty()) {
        colour = view_colour(view, 0, 0, 0, false);
    } else {
        g::todo_list = to_do(t);
        const int n = count_of(g::hgt_needed, ".hgt");
        if (view == hgt_view) {
            // The HGT view weighs the tile's cells against its missing ".hgt" entries.
            colour = view_colour(view, n, count_of(g::todo_list, ".hgt"), 0, false);
        } else {
            // Other views count files made, e.g. 4 cells with 1 ".osm" missing gives 3. The last
            // flag marks auto mode with no folder found.
            const int missing = count_of(g::todo_list, view == contour_view ? ".osm" : "clp.pbf");
            colour = view_colour(view, n, 0, n - missing, g::hgt_dir_idx == 5 && g::hgt_found_dir.empty());
        }
    }
    w.tilemap.set_tile_colour(t, colour);
}

void Elevation::cmd_Click(int index) {
    // Only views 0 to 3 exist; other indices do nothing.
    if (index < 0 || index > 3) return;
    if (w.cmd[index]) platform::outline(w.Shape10, w.cmd[index], 10);
    // While a view is being painted, resizing_flag is set, so clicks on other views are ignored
    // until it ends.
    if (index > 0 && w.main.resizing_flag()) return;
    w.main.set_resizing(false);
    if (index == 0 && g::tile_view_mode == 0) return;
    if (index != g::tile_view_mode) w.Label7->hide();
    if (index > 0) {
        if (g::hgt_land_list.empty()) Module1::load_hgt_land();
        // Views other than the map need a selection; without one the map view is shown again.
        if (g::tile_selection == "#") {
            platform::msgbox("Please select tile(s)  (CTRL/SHIFT Select)");
            w.main.set_resizing(false);
            cmd_Click(0);
            return;
        }
        // Stale or missing cell lists are rebuilt before any tile is coloured.
        if (!cells_ready()) {
            w.Label21->setText("Please Wait...");
            w.Label21->show();
            tile_data();
        }
    }
    g::tile_view_mode = static_cast<int16_t>(index);
    w.main.set_resizing(true);
    w.tilemap.set_tile_tip(index == 0 ? "Click To Select or Deselect  ( CTRL/SHIFT Select)" : "Right Click To Change");
    w.Label21->setVisible(index == 0 && g::tile_count > 0);
    if (index == 0) {
        w.Label21->setText(QString::fromStdString(g::split_date_text));
        w.tilemap.plot(0);
        w.main.set_resizing(false);
        return;
    }
    Module1::busy_cursor();
    const tiles::SelectedTiles selected(g::tile_selection, g::tile_count);
    // Only selected tiles that exist are coloured.
    for (int t = 1; t <= g::tile_count; ++t)
        if (selected.has(t) && w.tilemap.tile_exists(t)) colour_tile(t);
    Module1::normal_cursor();
    std::string label;
    // The label names the clip folder in the clipped view, the fixed HGT slot when one is chosen,
    // or else the found folder.
    if (index == clipped_view) {
        label = g::clip_dirs[static_cast<size_t>(clip_slot())];
        if (label.empty()) label = "Select Clip Directory";
    } else if (g::hgt_dir_idx < 5) {
        label = g::hgt_dirs[g::hgt_dir_idx];
    } else {
        label = g::hgt_found_dir.empty() ? "Select Dem Directory" : g::hgt_found_dir;
    }
    w.Label21->setText(QString::fromStdString(label));
    w.Label21->show();
    w.main.set_resizing(false);
}

void Elevation::cmd_MouseDown(int index, int button) {
    // A right press on the active view's button acts like a right press on the folder label.
    if (index == g::tile_view_mode && button == 2) Label21_MouseDown(button);
    w.Label7->hide();
}

// In the map view this hides the label. In the clipped view it opens clip settings. In the HGT and
// contour views it opens the settings and forgets the found folder, so the repaint searches again.
void Elevation::Label21_MouseDown(int) {
    const int view = g::tile_view_mode;
    if (view == map_view) {
        w.Label21->hide();
    } else if (view == clipped_view) {
        mcntn_Click(2);
    } else {
        mcontrs_Click(0);
        g::hgt_found_dir.clear();
    }
    cmd_Click(view);
}

void Elevation::elevation_click(int tile) {
    const int view = g::tile_view_mode;
    // Cell lists are rebuilt if the tiles changed since they were built.
    if (!cells_ready()) tile_data();
    if (view == hgt_view || view == contour_view) {
        g::hgt_needed = cells_of(tile);
        g::todo_list = to_do(tile);
        // HGT and contour views open the editor with contour_mode set to 2*view-1; the clipped
        // view clips that tile's .osm files.
        do_hgt(2 * view);
    } else if (view == clipped_view) {
        get_contrs(tile);
    }
}

void Elevation::do_hgt(int mode) {
    // The selection is narrowed to the clicked tile outside the map view and restored at the end,
    // whatever the editor did.
    const std::string saved = g::tile_selection;
    if (g::tile_view_mode != 0) g::tile_selection = "#" + std::to_string(g::clicked_tile) + "#";
    Module1::busy_cursor();
    if (g::tile_view_mode == 0) {
        if (!cells_ready()) {
            w.Label21->setText("Please Wait...");
            w.Label21->show();
            tile_data();
            w.Label21->setText(QString::fromStdString(g::split_date_text));
        }
        // In auto mode the search starts afresh, at the first selected tile.
        if (g::hgt_dir_idx == 5) g::hgt_found_dir.clear();
        std::string needed, missing;
        const tiles::SelectedTiles selected(g::tile_selection, g::tile_count);
        for (int t = 1; t <= g::tile_count; ++t) {
            if (!selected.has(t)) continue;
            if (g::hgt_found_dir.empty() && g::hgt_dir_idx == 5) find_5(t);
            needed += cells_of(t);
            missing += to_do(t);
        }
        g::hgt_needed = needed;
        g::todo_list = missing;
    }
    // If still unfound, a fixed slot is taken as it stands, or else every tile is searched in
    // turn.
    if (g::hgt_found_dir.empty()) {
        if (g::hgt_dir_idx < 5)
            g::hgt_found_dir = g::hgt_dirs[g::hgt_dir_idx];
        else
            for (int t = 1; t <= g::tile_count && g::hgt_found_dir.empty(); ++t) find_5(t);
        if (g::hgt_found_dir.empty()) platform::msgbox("Can't locate HGT folder. Click on a Tile with HGT files");
    }
    // Mode 2 gives contour_mode 1 and mode 4 gives 3.
    g::contour_mode = static_cast<uint8_t>(mode - 1);
    // Cleared before the editor opens, so only changes it reports trigger a repaint.
    g::contours_changed = false;
    if (!editcontours_window) editcontours_window = new EditContours(w.main.widget());
    editcontours_window->show_modal();
    if (g::tile_view_mode != 0 && g::contours_changed) cmd_Click(g::tile_view_mode);
    g::tile_selection = saved;
    Module1::normal_cursor();
}

// ---- menus and switches ---------------------------------------------------------------------

void Elevation::mcntn_Click(int index) {
    switch (index) {
        case 1:
            // Only the map view opens the contour editor; other views ask for a tile click.
            if (g::tile_view_mode == map_view)
                mcontrs_Click(4);
            else
                platform::msgbox(g::tile_view_mode == contour_view ? "Please click on Tile"
                                                                   : "Please click on Contour Icon & Select Tile");
            return;
        case 2: clip_settings(); return;
        case 3: mcontrs_Click(0); return;
        case 5: {
            // Clipping and contours are ticked and existing clips unticked for one
            // get_contours(-1) run. The two clip boxes and add_contours are then put back.
            const int clip_before = platform::check_value(w.Check13), existing_before = platform::check_value(w.Check16);
            const int add_before = g::add_contours;
            platform::set_check_value(w.Check13, 1);
            platform::set_check_value(w.Check6, 1);
            platform::set_check_value(w.Check16, 0);
            get_contours(-1);
            // "Add Contours" stays ticked; the switch behind it keeps its value.
            platform::set_check_value(w.Check13, clip_before);
            platform::set_check_value(w.Check16, existing_before);
            g::add_contours = add_before;
            if (g::tile_view_mode == clipped_view) cmd_Click(clipped_view);
            return;
        }
        case 7: show_unzip(); return;
        default: return;
    }
}

void Elevation::mcontrs_Click(int index) {
    // A fixed slot is taken as the found folder before any action.
    if (g::hgt_dir_idx < 5) g::hgt_found_dir = g::hgt_dirs[g::hgt_dir_idx];
    switch (index) {
        case 0:
            // "#" or an empty selection means no tile is chosen.
            if (g::tile_selection == "#" || g::tile_selection.empty()) {
                platform::msgbox("Please Select Tile(s)");
                return;
            }
            g::contour_mode = 0;
            g::todo_list.clear();
            g::contour_todo.clear();
            show_contours_window();
            w.main.savedata("");
            break;
        case 2:
            if (g::tile_view_mode != map_view) cmd_Click(map_view);
            do_hgt(2);
            break;
        case 4:
            if (g::tile_view_mode != map_view) cmd_Click(map_view);
            if (g::tile_selection == "#" || g::tile_selection.empty()) {
                platform::msgbox(g::tile_count > 0 ? "Please select tile(s)"
                                                   : "Please SPLIT file to obtain hgt files needed.");
                return;
            }
            do_hgt(4);
            break;
        default: return;
    }
    // A showing HGT or contour view is repainted, since the settings or editor may have changed
    // its files.
    if (g::tile_view_mode == hgt_view || g::tile_view_mode == contour_view) cmd_Click(g::tile_view_mode);
    chk13();
}

void Elevation::mprp_Click(int index) {
    // Index 1 opens the clip settings and index 2 the contour settings; other indices do nothing.
    if (index == 1) mcntn_Click(2);
    if (index == 2) mcontrs_Click(0);
}

void Elevation::Check6_MouseUp() {
    // The clip boxes are usable only while contours are added.
    g::add_contours = platform::check_value(w.Check6) == 1 ? 1 : 0;
    w.Check13->setEnabled(g::add_contours == 1);
    w.Check16->setEnabled(g::add_contours == 1);
}

void Elevation::Check13_MouseUp() {
    // Clipping and existing clips exclude each other, so ticking one unticks the other.
    if (ticked_box(13)) platform::set_check_value(w.Check16, 0);
}

// The box is what the build acts on; each start ticks it again.
void Elevation::Check14_MouseUp() { g::check_sea = platform::check_value(w.Check14) == 1; }

void Elevation::Check16_MouseUp() {
    if (ticked_box(16)) platform::set_check_value(w.Check13, 0);
    // The contour view is repainted after the switch changes.
    if (g::tile_view_mode == contour_view) cmd_Click(contour_view);
}

void Elevation::show_unzip() {
    // Created once on first use and shown modally each time after.
    if (!unzip_window) unzip_window = new Unzip(w.main.widget());
    unzip_window->show_modal();
}

void Elevation::show_merge() {
    if (!merge_window) merge_window = new Merge(w.main.widget());
    merge_window->show_modal();
}

}  // namespace contours
