// Create Map: the action buttons, the checks before a build, the family ID and
// map ID, the mkgmap command and its argument files, the TYP copy and the
// delivery of a gmapsupp.img.
#include "compile/createmap.h"

#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <random>

#include "compile/maptext.h"
#include "compile/runtext.h"
#include "platform/actionbutton.h"
#include "platform/canonical.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "tiles/tilefiles.h"

namespace fs = std::filesystem;

namespace compile {

namespace {


// A missing box, or any check value other than 1, counts as not ticked.
bool ticked(const QCheckBox* box) { return box && platform::check_value(box) == 1; }
// A missing box reads as empty text, so a check on a widget that is not there sees "".
std::string text_of(const QLineEdit* e) { return e ? e->text().toStdString() : std::string(); }
std::string text_of(const QLabel* l) { return l ? l->text().toStdString() : std::string(); }
void set_text(QLineEdit* e, const std::string& t) {
    if (e) e->setText(QString::fromStdString(t));
}
// Rewrites the whole log on each append, so the cost of each call grows with the length of the
// log.
void append_log(QTextEdit* log, const std::string& t) {
    if (log) log->setPlainText(log->toPlainText() + QString::fromStdString(t));
}
// Errors are swallowed: a file that is absent or cannot be removed leaves nothing behind to
// report.
void remove_file(const std::string& path) {
    std::error_code ec;
    fs::remove(fs::path(path), ec);
}

// One generator for the process, seeded once from a random device mixed with the steady clock.
// Every family ID and map ID draw shares it.
std::mt19937& rng() {
    static std::mt19937 r(static_cast<unsigned>(std::random_device{}() ^
                                                std::chrono::steady_clock::now().time_since_epoch().count()));
    return r;
}

}  // namespace

CreateMap::CreateMap(Wiring wiring) : w(wiring) {}

// ---- action buttons --------------------------------------------------------------

bool CreateMap::action_allowed() {
    // Any open style popup is closed first. A Java version text holding "not inst", in any letter
    // case, refuses every action button with a message.
    w.stylepanel.clear_popup();
    if (str::contains(str::lower(g::java_version), "not inst")) {
        platform::msgbox(Module1::msg(109));
        return false;
    }
    return true;
}

void CreateMap::action_prepare(bool starts_run) {
    if (w.Shape2) w.Shape2->hide();
    // A memory setting whose value reads as 0 and that is shorter than three characters, such as
    // "" or "0", becomes "1024". A three-character text is kept as it is.
    if (Module1::val(g::java_mem) == 0 && g::java_mem.size() < 3) g::java_mem = "1024";
    // Only the Create Map button (index 0) starts a run. The other buttons leave the timer, the
    // clock label and the run lists as they are.
    if (starts_run) {
        w.tm3->stop();
        w.Label15->setText("00");
        // Folders noted by a preparation that stopped before its run started
        // are no longer as noted: this run notes them afresh.
        if (!run_started) run_states.clear();
        // The files a preparation wrote, such as the TYP copy, are listed afresh for each run.
        prepared_files.clear();
    }
}

// The index selects the button: 0 Create Map, 2 upload, 3 gmapsupp delivery, 4 open the output
// folder. The second argument, the mouse button, is not used.
void CreateMap::p44_MouseDown(int index, int) {
    if (!action_allowed()) return;
    // Outside testing mode, when the button p44(2) shows this exact green, Create Map first asks
    // whether to build over a map that was made but not uploaded.
    if (index == 0 && !g::testing_mode && w.p44[2] && w.p44[2]->backColor() == RGB(220, 251, 125)) {
        const std::string ask = "'A map has been created but not uploaded!" + g::crlf + g::crlf +
                                " Create a new map anyway?";
        if (platform::msgbox(ask, platform::vbYesNo) != platform::vbYes) return;
        // A Yes to the second question draws a new family ID and a new map ID before the build.
        if (platform::msgbox("Reset FID & Map ID?", platform::vbYesNo) == platform::vbYes) {
            chk_fids_Click();
            new_map_id();
            Module1::normal_cursor();
        }
    }
    // This runs only after the questions, so a No to the first one stops everything running as
    // before.
    action_prepare(index == 0);
    switch (index) {
        case 0: {
            const auto missing = [](const std::string& p) {
                return str::trim(p).empty() || !platform::is_file(str::trim(p));
            };
            // Registration needs no Garmin program; its path is asked for where
            // the program is started (the launch after the registration).
            if (ticked(w.upmaps) && missing(g::basecamp_exe) && !missing(g::mapsource_exe)) {
                // With no BaseCamp program but a MapSource program on disk, the upload target
                // switches to 1 (MapSource) and the icons and captions are redrawn to match.
                g::upload_target = 1;
                showdefaulticon();
            }
            // The reserved testing name is cleared from the map name box, with a message, before
            // the checks start.
            if (str::lower(str::trim(text_of(w.Text12))) == "testing123") {
                platform::msgbox("Used for testing only");
                w.Text12->clear();
            }
            start_map();
            break;
        }
        case 2: w.installed.start_upload(); break;
        case 3: start_findgmapsup(); break;
        // The output folder is opened when it exists. Otherwise the user is warned and the
        // temporary folder becomes the output folder.
        case 4:
            if (!g::output_dir.empty() && platform::is_dir(g::output_dir)) {
                platform::shell_execute("", g::output_dir, "", g::app_dir, 1);
            } else {
                Module1::warn_default_dir(g::output_dir);
                g::output_dir = g::temp_dir;
            }
            break;
        default: break;
    }
}

// ---- Create Map checks -----------------------------------------------------------

void CreateMap::read_inputs(MapInputs& in) const {
    // Collects a snapshot of the widgets and globals for first_failing. It is taken again before
    // each refused call because the prompts and steps in between change globals. It does not set
    // input_box, dem or contours: those are set by start_map and keep their values across later
    // calls.
    in.gmapsupp = ticked(w.Check2);
    in.upload = ticked(w.upmaps);
    in.upload_caption = w.upmaps->text().toStdString();
    in.upload_target_name = g::upload_target_name;
    in.clip_dir_idx = g::clip_dir_idx;
    in.clip = ticked(w.Check13);
    // A clip index outside clip_dirs gives an empty clip folder instead of reading past the list.
    const bool slot = g::clip_dir_idx >= 0 && static_cast<size_t>(g::clip_dir_idx) < g::clip_dirs.size();
    in.clip_folder = slot ? g::clip_dirs[static_cast<size_t>(g::clip_dir_idx)] : std::string();
    in.clip_folder_exists = platform::is_dir(in.clip_folder);
    in.input_is_file = platform::is_file(in.input_box);
    in.use_tiles = g::use_tiles;
    in.tiles_selected = g::tiles_selected;
    in.tile_count = g::tile_count;
    in.style = str::trim(w.stylepanel.style_name());
    in.style_exists = platform::is_dir(g::styles_dir + "/" + in.style);
    in.style_has_version = !Module1::dir_safe(g::styles_dir + "/" + in.style + "/version", 0).empty();
    in.map_target_dir = g::map_target_dir;
    // make_default_maps_dir is called before the existence test, so a default map folder can count
    // as present.
    platform::make_default_maps_dir(g::map_target_dir);
    in.map_target_exists = platform::is_dir(g::map_target_dir);
    in.typ = ticked(w.Check8);
    in.typ_caption = text_of(w.Text4[1]);
    in.cur_typ = g::cur_typ;
    // Always starts as not found; start_map sets it only after a TYP lookup that returns a path.
    in.typ_found = false;
    in.map_name = text_of(w.Text12);
    in.overview_name = text_of(w.Text16);
    in.fid = text_of(w.Text3);
    in.fid_locked = g::fid_locked;
    in.auto_add_fid = g::auto_add_fid;
}

bool CreateMap::refused(const MapInputs& in, MapCheck from, MapCheck to) {
    // first_failing tries the checks from `from` to `to` in the order of the enum and returns the
    // first one that fails. Some checks act before the message box, others move the focus or open
    // a page after it.
    const MapCheckResult r = first_failing(in, from, to);
    switch (r.check) {
        case MapCheck::none: return false;
        case MapCheck::fid_zero_locked: Module1::normal_cursor(); break;
        case MapCheck::no_fid: w.Shape2->show(); break;
        default: break;
    }
    platform::msgbox(r.message);
    switch (r.check) {
        case MapCheck::no_input:
            w.Text2->setFocus();
            Module1::normal_cursor();
            break;
        case MapCheck::no_map_target:
            w.main.msl_Click(2);
            break;
        case MapCheck::no_map_name: w.Text12->setFocus(); break;
        case MapCheck::no_map_name_for_input:
            w.Text12->setFocus();
            Module1::normal_cursor();
            break;
        case MapCheck::input_missing:
        case MapCheck::no_fid: Module1::normal_cursor(); break;
        case MapCheck::elevation_without_tiles: w.tilemap.ask_split(true); break;
        default: break;
    }
    // True means the build stops here: the message has been shown and the caller returns.
    return true;
}

// Runs the checks before a build in stages, with prompts between them, and hands over to do_it
// only when every stage passes. Each stage re-reads the inputs because the steps before it can
// change globals, for example the number of selected tiles or the clip folder index.
void CreateMap::start_map() {
    // The missing tiles and told elevation cells belong to this attempt only.
    absent_tiles.clear();
    dem_cells_told.clear();
    w.main.mxjbs();
    const auto stop_normal = [] { Module1::normal_cursor(); };
    MapInputs in;
    read_inputs(in);
    if (refused(in, MapCheck::no_output, MapCheck::no_output)) return;
    // A preset index from 0 to 7 replaces the extra mkgmap options with that preset's text.
    if (g::mkgmap_opt_idx >= 0 && g::mkgmap_opt_idx <= 7) g::mkgmap_extra = g::mkgmap_opt_sets[g::mkgmap_opt_idx];
    w.installed.tell_map_exists(false);
    w.Label21->hide();
    w.Frame9->hide();
    w.elevation.chk13();
    read_inputs(in);
    if (refused(in, MapCheck::clip_folder_missing, MapCheck::clip_folder_missing)) return;
    // Indexes 0 to 4 are the user's clip folders. When contour clipping is on and the chosen
    // folder is empty, a Yes switches to index 5 for the whole build.
    if (g::clip_dir_idx >= 0 && g::clip_dir_idx < 5) {
        const std::string& folder = g::clip_dirs[g::clip_dir_idx];
        if (platform::check_value(w.Check6) != 0 && ticked(w.Check16) && folder.empty()) {
            const std::string ask = "Clip folder " + std::to_string(g::clip_dir_idx + 1) + " contains no files." +
                                    g::crlf + g::crlf + "Use default folder?";
            if (platform::msgbox(ask, platform::vbYesNo) != platform::vbYes) return stop_normal();
            g::clip_dir_idx = 5;
        }
    }
    // A tile map showing another view is switched back and drawn again with plot(1) before
    // building.
    if (g::tile_view_mode != 0) {
        w.main.cmo();
        w.tilemap.plot(1);
    }
    if (w.tilemap.zoomed()) w.tilemap.rest_zoom();
    if (ticked(w.transp) && g::route_flag == 1) {
        if (platform::msgbox(Module1::msg(240) + g::crlf + g::crlf + Module1::msg(171), platform::vbYesNo) !=
            platform::vbYes)
            return stop_normal();
    }
    g::input_count = 0;
    count_changed_at = 0;
    // The input box and the elevation ticks as they are now count for every
    // check below.
    in.input_box = text_of(w.Text2);
    // A local copy is kept because later steps compare against the input box and elevation ticks
    // as they were here.
    in.dem = ticked(w.Check12);
    in.contours = ticked(w.Check6);
    const std::string input_box = in.input_box;
    const bool dem = in.dem, contours = in.contours;
    read_inputs(in);
    if (refused(in, MapCheck::mp_with_elevation, MapCheck::mp_with_elevation)) return;
    w.tilemap.reset_tile_states();
    g::tile_seconds = 20;
    // In script mode the command is only handed to createbat with empty strings, and the build
    // stops here.
    if (g::script_mode) {
        Module1::busy_cursor();
        std::string command, scratch, name;
        createbat(command, scratch, name, true);
        return;
    }
    w.main.p4(2, MainForm::idle);
    w.main.p4(3, MainForm::idle);
    g::opt_inputs.clear();
    w.Text7->clear();
    g::contour_list.clear();
    // The selection text lists tile numbers between '#' marks. For example, "#1#2#3#" counts 3
    // selected tiles.
    g::tiles_selected = static_cast<int16_t>(tiles::selection_count(g::tile_selection));
    read_inputs(in);
    if (refused(in, MapCheck::no_tiles_selected, MapCheck::tiles_needed)) return;
    bool split_accepted = false;
    // With no tiles selected, an input large enough to need a split asks first; a Yes sets
    // split_accepted and clears tile_count. The build then counts as one tile and does not use the
    // splitter.
    if (g::tiles_selected == 0) {
        if (Module1::needs_split(g::input_file)) {
            const std::string ask = Module1::msg(61) + " '" + g::input_file + "'" + g::crlf + g::crlf +
                                    Module1::msg(173) + std::to_string(g::split_mb) + "mb" + g::crlf + g::crlf +
                                    w.mset->title().remove('&').toStdString() + " --> " + Module1::settings_page() +
                                    ", 'split if ' " + g::crlf + g::crlf + Module1::msg(177) + g::crlf + g::crlf +
                                    Module1::msg(171);
            if (platform::msgbox(ask, platform::vbYesNo) != platform::vbYes) return;
            split_accepted = true;
            g::tile_count = 0;
        }
        g::tiles_selected = 1;
        platform::set_check_value(w.usesplitter, 0);
    }
    read_inputs(in);
    if (refused(in, MapCheck::no_style, MapCheck::no_map_target)) return;
    const std::string name = text_of(w.Text12);
    g::testing_mode = str::lower(name) == "testing123";
    read_inputs(in);
    // The TYP file is looked up only when typ_lookup_due says so, and a path that is found becomes
    // the current TYP before the TYP and name checks run.
    if (typ_lookup_due(in.cur_typ, in.typ_caption)) {
        const std::string typ = w.stylepanel.get_typ();
        in.typ_found = !typ.empty();
        if (in.typ_found) g::cur_typ = typ;
    }
    if (refused(in, MapCheck::typ_not_found, MapCheck::bad_name)) return;
    // Set when the FID box is edited (see wire). The killtemp check then runs once, and -1 stops
    // the build.
    if (conflict_check_due) {
        if (w.installed.killtemp() == -1) return;
        conflict_check_due = false;
    }
    Module1::busy_cursor();
    // For an upload, the family ID and title are taken from the boxes. A family ID whose value is
    // 0 is replaced by a freshly drawn one.
    if (ticked(w.upmaps)) {
        g::build_fid = str::trim(text_of(w.Text3));
        g::map_title = str::trim(text_of(w.Text12));
        read_inputs(in);
        if (refused(in, MapCheck::fid_zero_locked, MapCheck::fid_zero_locked)) return;
        if (Module1::val(g::build_fid) == 0) {
            stripp();
            g::build_fid = str::trim(text_of(w.Text3));
        }
        // A map title already registered as a family, with chkmap_exists returning -1, opens the
        // removal of that map instead of building.
        if (str::contains(str::lower(g::reg_families), "," + str::lower(g::map_title) + ",") &&
            w.installed.chkmap_exists(g::map_title) == -1) {
            w.installed.tell_map_exists(true);
            g::remove_name = g::map_title;
            Module1::normal_cursor();
            w.installed.Image1_MouseDown(1, 1);
            return;
        }
        // A family ID that is already registered asks to draw a new one, except in testing mode.
        if (str::contains(g::reg_fids, "," + g::build_fid + ",") && !g::testing_mode) {
            w.Shape2->show();
            const std::string ask = "FID " + g::build_fid + " " + Module1::msg(175) + g::crlf + g::crlf +
                                    "Let Cartoloom create new FID?";
            if (platform::msgbox(ask, platform::vbYesNo) != platform::vbYes) return stop_normal();
            chk_fids_Click();
        }
    }
    read_inputs(in);
    if (refused(in, MapCheck::input_missing, MapCheck::no_map_name_for_input)) return;
    if (g::use_tiles == 0) w.tilemap.set_cols(0);
    if (!ticked(w.upmaps)) w.Label21->setText("Gmapsupp Only");
    // The input counts as the last split's input when both paths are equal, ignoring letter case.
    const bool same_input = !g::last_split_file.empty() && str::lower(g::last_split_file) == str::lower(input_box);
    // The same input whose file date differs from the last split's date asks before going on,
    // unless a split was already accepted; a Yes marks split_accepted.
    if (g::use_tiles == 0 && same_input &&
        str::lower(tiles::file_date_text(input_box)) != str::lower(g::last_split_date) &&
        Module1::needs_split(g::input_file) && !split_accepted) {
        platform::set_fore_color(w.Label21, RGB(255, 0, 0));
        const std::string ask = Module1::msg(61) + g::crlf + g::crlf + g::input_file + g::crlf + g::crlf +
                                Module1::msg(197) + g::crlf + g::crlf + Module1::msg(171);
        if (platform::msgbox(ask, platform::vbYesNo) != platform::vbYes) return;
        split_accepted = true;
    }
    Module1::normal_cursor();
    if (g::use_tiles != 1) {
        g::split_valid = true;
        // A split of this input is used whatever its size: the tiles the user
        // deselected must not be built.
        if ((Module1::needs_split(g::input_file) || same_input) && !split_accepted && g::tile_count > 0) {
            if (!w.tilemap.createselectedarg(0)) return;
            absent_tiles = w.tilemap.missing_tiles();
        }
    }
    g::lastfile_text = input_box;
    // Without a TYP, and unless the reminder is turned off in Settings, the user must confirm
    // building without one.
    if (!ticked(w.Check8) && g::no_typ_reminder == 0) {
        if (platform::msgbox(Module1::msg(69) + g::crlf + g::crlf + "(Cancel message in Settings)", platform::vbYesNo) !=
            platform::vbYes)
            return stop_normal();
    }
    // Ticking the splitter box makes gmapsupp() take its tiles branch for this input.
    if (same_input) platform::set_check_value(w.usesplitter, 1);
    read_inputs(in);
    if (refused(in, MapCheck::no_fid, MapCheck::no_fid)) return;
    // An empty family ID box gets a drawn ID before the build.
    if (str::trim(text_of(w.Text3)).empty()) {
        Module1::busy_cursor();
        stripp();
    }
    // A split that is still being watched is stopped and its tile files are taken now.
    if (w.tmdos->isActive()) {
        w.tmdos->stop();
        Module1::busy_cursor();
        w.tilemap.set_splitterfiles();
    }
    Module1::close_dos_windows(true);
    if (w.tm1->isActive()) {
        w.tm1->stop();
        close_dos(false);
    }
    w.tm3->stop();
    g::small_mp_flag = false;
    w.main.set_resizing(false);
    w.tilemap.forget_template();
    // The style panel words this message.
    if (ticked(w.Check8) && !platform::is_file(g::cur_typ)) {
        w.stylepanel.msg_notyp(g::cur_typ);
        return stop_normal();
    }
    platform::tw_set_width(w.Shape5[1], 15);
    // With DEM or contours ticked, the elevation check runs and get_contours must succeed. The
    // cells it told the user about are kept for the run.
    if (dem || contours) {
        g::hgt_found_dir.clear();
        read_inputs(in);
        if (refused(in, MapCheck::elevation_without_tiles, MapCheck::elevation_without_tiles)) return;
        if (!w.elevation.get_contours(0)) return;
        dem_cells_told = w.elevation.cells_told();
    }
    w.Frame9->hide();
    // Counted again because the steps above can change the selection.
    g::tiles_selected = static_cast<int16_t>(tiles::selection_count(g::tile_selection));
    // With memory exactly 1024 and four or more tiles, a No opens Settings page 2 and stops the
    // build.
    if (Module1::val(g::java_mem) == 1024 && g::tiles_selected >= 4) {
        if (platform::msgbox("Consider increasing memory." + g::crlf + g::crlf + Module1::msg(171), platform::vbYesNo) !=
            platform::vbYes) {
            w.main.msl_Click(2);
            return;
        }
    }
    do_it();
}

// ---- build preparation -----------------------------------------------------------

bool CreateMap::chkmkg() {
    // The mkgmap jar must be named, hold no '*' and be found on disk; otherwise its message shows
    // and Settings page 0 opens.
    if (g::mkgmap_jar.empty() || str::contains(g::mkgmap_jar, "*") || Module1::dir_safe(g::mkgmap_jar, 0).empty()) {
        platform::msgbox(Module1::msg(46));
        w.main.msl_Click(0);
        return false;
    }
    return true;
}

bool CreateMap::makedir(int) {
    // The argument is not used. The output folder is emptied with nothing kept by name, and the
    // split folder is noted before the build writes into it.
    if (!empty_output_folder("")) return false;
    // The build writes its argument files into the split folder.
    begin_run_record(g::split_dir);
    return true;
}

bool CreateMap::empty_output_folder(const std::string& keep) {
    // With no output folder there is nothing to empty, and the run may go on.
    if (g::output_dir.empty() || !platform::is_dir(g::output_dir)) return true;
    w.File3->setPath(g::output_dir);
    w.File3->setPattern("*.*");
    w.File3->refresh();
    return empty_run_folders({{g::output_dir, keep, "output folder"}});
}

// Empties the folders before a run, keeping files whose path holds their
// `keep` (when not empty), the input and the TYP file. Outside the program
// folder only what the program's runs wrote goes at once; other files of the
// kinds a run writes are named in one question for all the folders, and No
// stops the run with nothing deleted in any of them.
bool CreateMap::may_empty(const std::vector<RunFolder>& folders) {
    // The first folder that refuse_to_empty rejects stops the run with its reason, before anything
    // is deleted in any folder.
    const std::string nl = g::crlf;
    for (const RunFolder& f : folders) {
        const std::string why = build::refuse_to_empty(f.folder, g::app_dir, platform::home_dir(), g::input_file);
        if (!why.empty()) {
            platform::msgbox("The " + f.what + " " + f.folder + " is " + why + ": it is not emptied." + nl + nl +
                             "Choose another " + f.what + " in Settings.");
            return false;
        }
    }
    // A split folder and output folder that overlap also stop the run, with nothing deleted.
    if (const std::string overlap = tiles::folders_overlap(g::split_dir, g::output_dir); !overlap.empty()) {
        platform::msgbox(overlap + nl + nl + "Nothing is deleted. Choose another folder in Settings.");
        return false;
    }
    return true;
}

// Plans each folder, asks one question for all files the run did not write, then empties the
// folders one by one. A folder that fails stops the run, but folders emptied before it stay
// emptied.
bool CreateMap::empty_run_folders(const std::vector<RunFolder>& folders) {
    const std::string nl = g::crlf;
    if (!may_empty(folders)) return false;
    // A run whose end was not seen has ended by now when no console is open.
    if (!console_open()) finish_run_records();
    const std::string record = build::run_record_path(g::app_dir);
    std::vector<build::EmptyPlan> plans;
    std::vector<size_t> asking;  // the folders with files the user is asked about
    for (const RunFolder& f : folders) {
        // The input file and the current TYP file are kept whatever folder they are in.
        plans.push_back(build::plan_emptying(f.folder, f.keep, {g::input_file, g::cur_typ}, g::app_dir, record));
        if (!plans.back().foreign.empty()) asking.push_back(plans.size() - 1);
    }
    if (!asking.empty()) {
        // The text names the first files; the details name every one, by folder.
        constexpr size_t kShown = 12;
        // For example, 15 such files in two folders list the first 12 in the text, then "... and 3
        // more"; the details list all 15.
        size_t total = 0, shown = 0;
        std::string names, details;
        for (size_t i : asking) {
            const build::EmptyPlan& plan = plans[i];
            total += plan.foreign.size();
            // Folder headings appear in the short list only when more than one folder asks.
            if (asking.size() > 1) names += nl + "The " + folders[i].what + " " + folders[i].folder + ":" + nl;
            details += (details.empty() ? "" : nl) + "The " + folders[i].what + " " + plan.folder + ":" + nl;
            for (const std::string& name : plan.foreign) {
                details += name + nl;
                if (shown < kShown) {
                    names += name + nl;
                    ++shown;
                }
            }
        }
        if (total > shown) names += "... and " + std::to_string(total - shown) + " more (every name is in the details)" + nl;
        const std::string own_kinds = "files that this program did not write, but that the run would take for its own:";
        std::string ask;
        if (asking.size() == 1) {
            const RunFolder& f = folders[asking[0]];
            ask = "The " + f.what + " " + f.folder + " holds " + own_kinds + nl + nl + names;
        } else {
            ask = "These folders hold " + own_kinds + nl + names;
        }
        ask += nl + "Delete them and go on?" + nl + "No stops the run and deletes nothing.";
        if (platform::msgbox(ask, platform::vbYesNo, "", details) != platform::vbYes) return false;
    }
    for (size_t i = 0; i < folders.size(); ++i) {
        if (const std::string failed = build::carry_out(plans[i], record); !failed.empty()) {
            platform::msgbox("The " + folders[i].what + " " + folders[i].folder + " was not emptied:" + nl + nl + failed +
                             "." + nl + nl + "Nothing more is deleted and the run does not start.");
            return false;
        }
        // Each folder is noted right after it is emptied, so its state before the run's first
        // write is what counts.
        begin_run_record(folders[i].folder);
    }
    return true;
}

void CreateMap::begin_run_record(const std::string& folder) {
    build::FolderState now = build::folder_state(folder);
    // A folder whose identity cannot be read is not noted, so nothing is recorded for it at the
    // end of the run.
    if (!now.id.known) return;
    // The state before the first write of this run counts.
    for (const build::FolderState& s : run_states)
        if (s.id == now.id) return;
    // The first state noted for a folder is kept; a later note of the same folder, even by another
    // path, is ignored.
    run_states.push_back(std::move(now));
}

void CreateMap::finish_run_records() {
    // Only a run that was started wrote anything; the states of a run still
    // being prepared wait for it.
    if (!run_started) return;
    // Cleared first, so a second call before the next run records nothing twice.
    run_started = false;
    const std::string record = build::run_record_path(g::app_dir);
    // Each noted folder is recorded with the outputs of this run, then the list starts empty for
    // the next run.
    for (const build::FolderState& s : run_states) build::record_written(record, s, run_outputs);
    run_states.clear();
}

void CreateMap::rewrote(const std::string& file, const platform::FileStamp& before) {
    // Updates the run record for a file the program changed after the run wrote it, by the stamp
    // it had before the change.
    build::rerecord(build::run_record_path(g::app_dir), file, before);
}

void CreateMap::do_it() {
    // Prepares and starts the mkgmap run once start_map's checks have passed. The closing steps
    // re-enable the Create Map button, clear the progress bar and restore the cursor on the paths
    // that end it.
    w.main.set_resizing(false);
    g::mapsrc_pending = false;
    w.tilemap.ask_split(false);
    Module1::busy_cursor();
    const auto closing = [this] {
        if (w.p44[0]) w.p44[0]->setEnabled(true);
        w.main.setbarzero();
        Module1::normal_cursor();
        w.main.set_resizing(false);
        Module1::do_events();
    };
    // An argument file left by an earlier template in the program's args folder is removed before
    // a new one is written.
    remove_file(g::app_dir + "/args/templatenw.args");
    // A missing output folder falls back to the temporary folder.
    if (!platform::is_dir(g::output_dir)) g::output_dir = g::temp_dir;
    w.main.setbarzero();
    while (g::map_target_dir.size() > 1 && g::map_target_dir.back() == '/') g::map_target_dir.pop_back();
    // Trailing slashes were stripped from the map target folder above, keeping at least one
    // character, so "C:/maps//" becomes "C:/maps" and "/" stays.
    const std::string box = text_of(w.Text3);
    // A family ID equal to an item of the list Li(2) stops an upload. A device build asks first.
    if (QListWidget* fids = w.Li[2]) {
        for (int i = 0; i < fids->count(); ++i) {
            if (fids->item(i)->text().toStdString() != box) continue;
            if (ticked(w.upmaps)) {
                platform::msgbox("FID " + box + Module1::msg(228) + ". Cannot Continue." + g::crlf + g::crlf +
                                 "Click green 'new' to create new FID.");
                return closing();
            }
            if (platform::msgbox("FID " + box + Module1::msg(228) + " This may be on your device.Continue?",
                                 platform::vbYesNo) != platform::vbYes)
                return;
            break;
        }
    }
    if (!chkmkg()) return;
    if (!w.stylepanel.chkstyles()) return;
    MapInputs in;
    read_inputs(in);
    if (refused(in, MapCheck::no_output, MapCheck::no_output)) return closing();
    if (g::route_flag == 1 && !w.stylepanel.chkrouting()) {
        platform::msgbox(Module1::msg(73));
        return closing();
    }
    // The start time of the operation, taken once the checks above have passed.
    op_start = platform::seconds();
    if (ticked(w.upmaps)) g::map_title = str::trim(text_of(w.Text12));
    g::java_prefix_on = 1;
    g::java_cmd = tx8();
    g::build_fid = text_of(w.Text3);
    const std::string overview = text_of(w.Text16);
    // An empty overview box names the overview map after the map title.
    g::overview_name = str::trim(overview).empty() ? g::map_title : overview;
    if (!makedir(0)) return closing();
    g::run_failed = false;
    // Without upload the build is for the device. For example, overview "Alps" makes the expected
    // result output/Alps.tdb for an install, or output/gmapsupp.img for the device.
    build_is_device = !ticked(w.upmaps);
    g::result_file = build_is_device ? g::output_dir + "/gmapsupp.img" : g::output_dir + "/" + g::overview_name + ".tdb";
    w.tm3->stop();
    if (!fncreate()) {
        w.tm3->stop();
        if (w.p44[2]) w.p44[2]->setEnabled(true);
        return;
    }
    // After fncreate returns, the TYP copy path is set back to the current TYP file.
    g::typ_tmp_copy = g::cur_typ;
    closing();
}

// ---- family ID and map ID --------------------------------------------------------

void CreateMap::chk_fids_Click() {
    // Draws a new family ID. The resizing flag doubles as a guard, so a second click while a draw
    // runs does nothing.
    w.stylepanel.clear_popup();
    if (w.main.resizing_flag()) return;
    w.main.set_resizing(true);
    stripp();
    w.main.set_resizing(false);
}

void CreateMap::stripp() {
    w.Frame5->raise();
    // A locked family ID is never redrawn; the user is asked to unlock it.
    if (g::fid_locked == 1) {
        platform::msgbox("Please unlock FID");
        return;
    }
    w.Frame5->show();
    w.Shape2->hide();
    // For an upload with no registered IDs loaded, and outside testing mode, the registered values
    // are read first, so the draw avoids them.
    if (ticked(w.upmaps) && g::reg_fids.empty() && !g::testing_mode) w.installed.get_regvals("");
    // The draw avoids registered family IDs and those on the device. The result 0 means every ID
    // in the range is taken, and the box keeps its text.
    const int fid = build::draw_family_id(rng(), g::reg_fids, g::used_mapfids, g::fid_base_on == 1, g::new_fid_from);
    if (fid == 0)
        platform::msgbox("No free family ID was found: every family ID of the range is registered or on the device.");
    else if (g::fid_locked == 0)
        set_text(w.Text3, std::to_string(fid));
    w.Frame5->hide();
}

void CreateMap::Image6_Click() {
    // Locking stores the box text as the family ID; unlocking keeps the stored value.
    if (g::fid_locked != 1) {
        g::fid_locked = 1;
        g::family_id = text_of(w.Text3);
    } else {
        g::fid_locked = 0;
    }
    chk_text3();
}

void CreateMap::chk_text3() {
    // The box colour and the lock icon both follow fid_locked, which indexes Image7 as 0 or 1.
    platform::set_back_color(w.Text3, g::fid_locked == 1 ? RGB(220, 220, 180) : RGB(255, 255, 255));
    if (w.Image6 && w.Image7[g::fid_locked]) w.Image6->setPixmap(w.Image7[g::fid_locked]->pixmap());
}

// Draws a map ID with room for as many IDs as the larger of 1, the selected tiles and all the
// split's tiles. For example, 3 of 40 tiles selected still needs room for 40 IDs. An empty draw
// keeps the old map ID and returns false.
bool CreateMap::new_map_id() {
    // The IDs the build numbers: one per tile of the split, selected or not.
    const std::string id =
        build::draw_map_id(rng(), g::used_mapids, std::max<int>({1, g::tiles_selected, g::tile_count}));
    if (id.empty()) {
        platform::msgbox("No free map ID was found: the map ID stays " + g::map_id + ".");
        return false;
    }
    g::map_id = id;
    return true;
}

bool CreateMap::fncreate() {
    if (Module1::val(g::map_id) == 0) {
        platform::msgbox("Map ID:" + g::map_id + "?");
        return false;
    }
    // The map ID must be exactly eight digits: "63240001" passes, "6324001" and "6324000a" stop
    // the build.
    if (g::map_id.size() != 8 || g::map_id.find_first_not_of("0123456789") != std::string::npos) {
        platform::msgbox("8 numbers?");
        return false;
    }
    // A map ID found among those on the device is redrawn when it is not locked; a locked one only
    // warns, if warnings are on.
    if (str::contains(g::used_mapids, "," + g::map_id + ",")) {
        if (g::mapid_locked != 1) {
            if (g::mapid_warnings == 1 && ticked(w.Check2))
                platform::msgbox("Changing Map ID to avoid possible conflict.");
            new_map_id();
        } else if (g::mapid_warnings == 1) {
            platform::msgbox("Caution!" + g::crlf + g::crlf + "Your device may contain map id:" + g::map_id + g::crlf +
                             g::crlf + "Unlock Map ID.");
        }
    }
    // An empty map target folder is passed as "1". gmapsupp() may replace the target with the
    // template it chose.
    std::string target = g::map_target_dir.empty() ? "1" : g::map_target_dir;
    if (g::overview_name.empty()) g::overview_name = g::map_title;
    w.main.setbarzero();
    // gmapsupp() builds the command, writes the argument files and starts the run; false means no
    // run started.
    const bool started = gmapsupp(target);
    if (!started) Module1::normal_cursor();
    if (g::cur_mapname != "cancelxyz" && (g::cur_mapname.empty() || (ticked(w.upmaps) && g::overview_name.empty())))
        platform::msgbox("No data.");
    return started;
}

// ---- TYP copy --------------------------------------------------------------------

int CreateMap::loadtyp(const std::string& typ, const std::string& fid_text) {
    // Copies the TYP file with the family ID written into it. It returns that family ID, or 0 when
    // the TYP file is missing, cannot be read, cannot be patched or cannot be saved.
    if (typ.empty() || !platform::is_file(typ)) return 0;
    Module1::busy_cursor();
    Module1::do_events();
    std::string bytes, error;
    if (!platform::read_file(typ, bytes, &error)) {
        platform::msgbox("Cannot read TYP file:" + g::crlf + typ + g::crlf + error);
        return 0;
    }
    bool corrected = false;
    const int fid = build::family_id_of(fid_text, corrected);
    // patch_typ changes the bytes in memory; the original TYP file is never written.
    if (!build::patch_typ(bytes, fid, error)) {
        platform::msgbox(error + g::crlf + g::crlf + typ + g::crlf + g::crlf + "Choose another TYP file or untick TYP.");
        return 0;
    }
    return savebinary(typ, bytes) ? fid : 0;
}

bool CreateMap::savebinary(const std::string& typ, const std::string& data) {
    Module1::busy_cursor();
    // The copy goes into the output folder under typ_copy_name's name. typ_tmp_copy points at it
    // even when the write fails.
    const std::string path = g::output_dir + "/" + build::typ_copy_name(typ);
    Module1::do_events();
    g::typ_tmp_copy = path;
    remove_file(path);
    std::string error;
    // The written size must equal the data size; a short or failed write removes the copy and
    // stops the build.
    if (!platform::write_file_atomic(path, data, &error) || platform::file_size(path) != static_cast<long long>(data.size())) {
        remove_file(path);
        platform::msgbox("The TYP copy could not be written:" + g::crlf + path + g::crlf + error + g::crlf + g::crlf +
                         "The map is not built.");
        return false;
    }
    // An install build names the TYP file itself; its copy is the run's all the same.
    prepared_files.push_back(path);
    return true;
}

// ---- argument files --------------------------------------------------------------

std::string CreateMap::create_smalltemparg(std::string& list) {
    // The contour files come first when added, then the List3 entries from index 1 on (entry 0 is
    // skipped), each ending in CR LF.
    if (g::add_contours == 1) list += g::contour_list;
    for (int i = 1; w.List3 && i < w.List3->count(); ++i) list += w.List3->item(i)->text().toStdString() + g::crlf;
    std::string options;
    // The single-input argument file is logged, and saved as args/template1.args in the program
    // folder.
    const std::string text = build::single_input_args(list, g::map_id, text_of(w.Text5), &options);
    append_log(w.Text7, text + g::crlf);
    Module1::save_textfile(g::app_dir + "/args/template1.args", text);
    return options;
}

std::string CreateMap::save_newtemplate(const std::string& source) {
    // Writes the run's copy of the tile template with new map IDs, plus the contour argument file,
    // and returns the copy's path. A source under a "/backup" folder gives that folder, ending in
    // '/', as the prefix of the tile file paths.
    std::string prefix;
    if (str::contains(str::lower(source), "/backup")) prefix = Module1::path_part(source, 2);
    if (!prefix.empty() && prefix.back() != '/') prefix += "/";
    const std::string text = platform::is_file(source) ? Module1::read_textfile(source, 0) : std::string();
    Module1::do_events();
    // DEM with no hgt folder found only warns here; write_demargs stops the build later.
    if (ticked(w.Check12) && Module1::dir_safe(g::hgt_found_dir, 16).empty())
        platform::msgbox("Please locate hgt folder for DEM");
    std::string contour_text;
    // Clipped contours come from clipcnt. Otherwise the stored contour list is used, and its count
    // is reset when clipping is off.
    if (ticked(w.Check6)) {
        if (ticked(w.Check16))
            contour_text = w.elevation.clipcnt() + g::crlf;
        else {
            contour_text = g::contour_list;
            if (!ticked(w.Check13)) g::contour_count = 0;
        }
    }
    // A selection is numbered by the places of its tiles in the split's own list.
    const std::string whole_file = Module1::path_part(source, 2) + "template.args";
    // The whole split's template is read only when it is a different file from the source, for
    // example a selection file.
    const std::string whole =
        whole_file != source && platform::is_file(whole_file) ? Module1::read_textfile(whole_file, 0) : std::string();
    const build::NewTemplate t =
        build::renumber_template(text, g::map_id, text_of(w.Text5), text_of(w.Text12), prefix, contour_text, whole);
    remove_file(g::app_dir + "/plugs/main");
    Module1::save_textfile(g::app_dir + "/plugs/main", t.main);
    if (!contour_text.empty()) {
        // The contour count comes from the renumbered template. nodem.args is written only when
        // contour lines were produced.
        g::contour_count = static_cast<int16_t>(t.contour_count);
        if (!t.contours.empty()) Module1::save_textfile(g::split_dir + "/nodem.args", t.contours);
    }
    const std::string out = g::split_dir + "/templatenw.args";
    Module1::save_textfile(out, t.tiles);
    // Doubled slashes are collapsed in the returned path, which goes into the command.
    return str::replace_all(out, "//", "/");
}

bool CreateMap::write_demargs() {
    // Without a hgt folder found, the build stops and asks to untick DEM.
    if (Module1::dir_safe(g::hgt_found_dir, 16).empty() || str::trim(g::hgt_found_dir).empty()) {
        platform::msgbox("No hgt files found . Please untick DEM");
        return false;
    }
    w.tilemap.create_poly(0);
    // The areas polygon falls back to the split folder's areas.poly, and is passed to dem.args
    // only when that file is not empty.
    if (g::areas_poly_path.empty() || platform::file_size(g::areas_poly_path) <= 0)
        g::areas_poly_path = g::split_dir + "/areas.poly";
    const std::string poly = platform::file_size(g::areas_poly_path) > 0 ? g::areas_poly_path : std::string();
    Module1::save_textfile(g::split_dir + "/dem.args", build::dem_args(g::hgt_found_dir, g::dem_options, poly));
    Module1::do_events();
    return true;
}

// ---- the mkgmap command ----------------------------------------------------------

bool CreateMap::gmapsupp(std::string& target) {
    // Builds the mkgmap command and its argument files, then hands them to createbat. On success
    // `target` holds the template used.
    w.tm3->stop();
    g::cur_mapname = g::map_id;
    if (!str::trim(text_of(w.Text16)).empty()) g::overview_name = text_of(w.Text16);
    g::country_name = text_of(w.Text6);
    if (Module1::dir_safe(g::mkgmap_jar, 0).empty() || str::contains(g::mkgmap_jar, "*")) {
        platform::msgbox(Module1::msg(46));
        return false;
    }
    if (g::cur_mapname.empty()) {
        platform::msgbox(Module1::msg(138));
        return false;
    }
    // The splitter box decides between a tiles build from a template and a build from the single
    // input file.
    const bool tiles_build = ticked(w.usesplitter);
    if (!tiles_build && Module1::dir_safe(g::input_file, 0).empty()) {
        platform::msgbox(Module1::msg(139) + g::input_file);
        return false;
    }
    // A draw priority whose value is 0 becomes "10".
    if (Module1::val(g::draw_priority) == 0) g::draw_priority = "10";
    bool corrected = false;
    // family_id_of may correct the box text; the corrected ID is put back into the box further on.
    const int fid = build::family_id_of(text_of(w.Text3), corrected);
    if (corrected) platform::msgbox(Module1::msg(140));
    const std::string fid_text = std::to_string(fid);
    const bool gmap = ticked(w.Check2), upload = ticked(w.upmaps);
    // A TYP is used only for a device or install build. A missing TYP asks; Yes unticks TYP and
    // builds without one. Otherwise the patched copy must be written.
    if (ticked(w.Check8) && (gmap || upload)) {
        if (g::cur_typ.empty() || Module1::dir_safe(g::cur_typ, 0).empty()) {
            if (!str::contains(str::lower(g::cur_typ), ".typ")) g::cur_typ.clear();
            if (platform::msgbox(Module1::msg(141) + g::cur_typ + g::crlf + g::crlf + g::lang_words[4],
                                 platform::vbYesNo) != platform::vbYes) {
                Module1::normal_cursor();
                return false;
            }
            platform::set_check_value(w.Check8, 0);
        } else if (loadtyp(g::cur_typ, fid_text) == 0) {
            Module1::normal_cursor();
            return false;
        }
    }
    set_text(w.Text3, fid_text);
    const std::string style = w.stylepanel.style_name();
    Module1::busy_cursor();
    set_text(w.Text2, g::input_file);
    if (!tiles_build && (Module1::dir_safe(g::input_file, 0).empty() || str::contains(g::input_file, "*"))) {
        platform::msgbox(Module1::msg(35) + g::crlf + g::crlf + g::input_file);
        Module1::normal_cursor();
        return false;
    }

    build::CommandSwitches s;
    s.gmapsupp = gmap;
    s.upload = upload;
    s.drive_right = ticked(w.rght);
    s.transparent = ticked(w.transp);
    s.poi_area = ticked(w.Check4);
    s.poi_line = ticked(w.Check5);
    s.route_flag = g::route_flag;
    s.sea_flag = g::sea_flag;
    s.use_max_jobs = g::use_max_jobs;
    s.max_jobs = g::max_jobs;
    s.mkgmap_extra = g::mkgmap_extra;
    s.mkgmap_extra_on = g::mkgmap_extra_on;
    s.java_cmd = g::java_cmd;
    s.mkgmap_jar = Module1::short_path(g::mkgmap_jar, 0);
    s.mapname = g::cur_mapname;
    s.family_id = fid;
    s.country = g::country_name;
    if (ticked(w.Check8)) {
        // A device build names the patched copy; an install build names the original TYP file.
        const std::string typ = gmap ? g::typ_tmp_copy : g::cur_typ;
        if (!typ.empty() && !Module1::dir_safe(typ, 0).empty()) s.typ_file = Module1::short_path(typ, 0);
    }
    const std::string title = str::trim(text_of(w.Text12));
    if (!title.empty()) g::map_title = title;
    // A first build (no map title taken yet) names its overview map as later
    // builds do, not mkgmap's "osmmap".
    if (str::trim(g::overview_name).empty()) g::overview_name = g::map_title;
    // The title passed to mkgmap comes from the box alone; an empty box leaves the earlier
    // map_title in g::map_title but passes an empty title.
    s.title = title;
    s.overview = g::overview_name;
    s.styles_dir = Module1::short_path(g::styles_dir, 16);
    s.style = style;
    const std::string style_dir = Module1::short_path(w.stylepanel.style_folder(), 16);
    // A style folder that gives fewer than two characters through dir_safe stops the build, unless
    // the style is "default".
    if (str::char_count(Module1::dir_safe(style_dir, 16)) < 2 && str::lower(style) != "default") {
        platform::msgbox(Module1::msg(89) + w.stylepanel.style_folder());
        Module1::normal_cursor();
        return false;
    }
    // The style options are left out for Polish-format input, which carries its own.
    s.with_style = !str::contains(str::lower(g::input_file), ".mp");
    s.output_dir = Module1::short_path(g::output_dir, 16);
    s.description = str::trim(text_of(w.Text5)).empty() ? std::string() : text_of(w.Text5);
    s.draw_priority = g::draw_priority;
    // One input is counted for an upload without tiles, and one more for a device build.
    if (upload && g::tile_count == 0) ++g::input_count;
    if (!g::mkgmap_extra.empty() && g::mkgmap_extra_on == 1) {
        std::string extra = g::mkgmap_extra;
        // get_opts is given the command built so far, before the argument files are added.
        s.option_text = get_opts(extra, false, 0, true, build::mkgmap_command(s));
    }
    g::opt_inputs.clear();
    if (gmap) ++g::input_count;

    if (tiles_build) {
        std::string chosen;
        if (!g::last_split_file.empty() && str::lower(g::last_split_file) == str::lower(text_of(w.Text2)) &&
            g::use_tiles == 0) {
            // The input that was last split, with tiles in use off, takes the split folder's
            // template, or templatetmp.args when only part of the split is kept. A missing
            // template clears the selection and stops the build.
            chosen = g::split_dir + (g::partial_count != 0 ? "/templatetmp.args" : "/template.args");
            if (Module1::dir_safe(chosen, 0).empty()) {
                g::tile_selection.clear();
                g::tiles_selected = static_cast<int16_t>(tiles::selection_count(g::tile_selection));
                platform::msgbox(Module1::msg(144) + chosen + g::crlf + g::crlf + Module1::msg(61));
                w.tilemap.set_cols(0);
                Module1::normal_cursor();
                return false;
            }
        } else if (g::selargs_ready) {
            // A prepared selection file is used otherwise; with neither, the tileset's template in
            // the backup folder is used.
            chosen = g::split_dir + (g::use_tiles == 1 ? "/templatesel.args" : "/templatetmp.args");
        } else {
            chosen = g::backup_args_dir + "/" + g::tileset_name + "/template.args";
        }
        target = chosen;
        g::template_file = chosen;
        // The chosen template is renumbered into a copy, and the copy is what mkgmap reads.
        const std::string copy = save_newtemplate(chosen);
        if (!platform::is_file(copy)) {
            platform::msgbox(Module1::msg(89) + " " + chosen);
            w.main.setbarzero();
            Module1::normal_cursor();
            return false;
        }
        // A copy shorter than 3 bytes, or with no "input-file:" line, holds no tile and stops the
        // build.
        if (platform::file_size(copy) < 3 || !str::contains(Module1::read_textfile(copy, 0), "input-file:")) {
            platform::msgbox(Module1::msg(145));
            Module1::normal_cursor();
            return false;
        }
        // An extra argument file goes in front of the tiles when it was written.
        const auto add_arg_file = [&](const std::string& file, const std::string& missing) {
            if (platform::is_file(file)) {
                s.arg_files.push_back(Module1::short_path(file, 0));
                append_log(w.Text7, "arg:" + file + g::crlf);
            } else {
                platform::msgbox(missing);
            }
        };
        // Contours come before DEM, and both come before the tile template in the argument list.
        if (ticked(w.Check6) && !g::contour_list.empty())
            add_arg_file(g::split_dir + "/nodem.args", "Contours not added.");
        if (ticked(w.Check12)) {
            if (!write_demargs()) {
                Module1::normal_cursor();
                return false;
            }
            add_arg_file(g::split_dir + "/dem.args", "Problem with dem.args");
        }
        g::template_file = copy;
        s.arg_files.push_back(Module1::short_path(copy, 0));
        append_log(w.Text7, "arg:" + copy + g::crlf);
    } else {
        // A .osm.pbf input keeps its full path; any other input is passed by its short path.
        const std::string input =
            str::contains(g::input_file, ".osm.pbf") ? g::input_file : Module1::short_path(g::input_file, 0);
        std::string list = input + g::crlf;
        create_smalltemparg(list);
        g::template_file = g::app_dir + "/args/template1.args";
        // The argument file is named relative to the program folder.
        s.arg_files.push_back("args/template1.args");
        append_log(w.Text7, "arg:template1" + g::crlf);
    }
    std::string command = build::mkgmap_command(s);

    w.main.cap(g::input_file);
    if (!str::trim(text_of(w.Text16)).empty()) g::overview_name = text_of(w.Text16);
    g::build_fid = fid_text;
    // A device build keeps the TYP copy only when TYP is ticked. An install build names the
    // original TYP.
    if (gmap)
        g::typ_tmp_copy = ticked(w.Check8) ? g::typ_tmp_copy : std::string();
    else
        g::typ_tmp_copy = g::cur_typ;
    std::string scratch;
    // After createbat, the map name "cancelxyz" or a failed run means no build was started.
    createbat(command, scratch, g::cur_mapname, true);
    // The log shows each "--" option and each " -c" on a line of its own.
    std::string logged = str::replace_all(command, "--", g::crlf + "--");
    logged = str::replace_all(logged, " -c", g::crlf + "-c");
    append_log(w.Text7, logged + g::crlf);
    if (g::cur_mapname == "cancelxyz" || g::run_failed) {
        Module1::normal_cursor();
        return false;
    }
    // The build monitor timer starts unless the run was aborted.
    if (!g::abort_flag)
        w.tm3->start();
    else
        platform::tw_set_width(w.Shape5[1], 15);
    Module1::normal_cursor();
    return true;
}

// ---- gmapsupp delivery -----------------------------------------------------------

void CreateMap::start_findgmapsup() {
    // Copies a gmapsupp.img left in the output folder into the gmapsupp folder, then opens that
    // folder whether or not anything was copied. The source is removed only after a checked copy.
    w.main.p4(3, MainForm::idle);
    const auto finish = [this] {
        w.main.p4(3, MainForm::idle);
        Module1::normal_cursor();
    };
    const std::string source = g::output_dir + "/gmapsupp.img";
    if (!version_check_running && platform::is_file(source)) {
        // Only the very file a complete build made goes without a question.
        const std::string ask =
            build::delivery_question(last_build(Delivery::gmapsupp), "the gmapsupp.img in the output folder", source,
                                     "Copy it to the gmapsupp folder all the same?");
        // An empty question means a complete build made this very file; anything else needs a Yes
        // first.
        const bool fresh = ask.empty();
        if (!fresh && platform::msgbox(ask, platform::vbYesNo) != platform::vbYes) return finish();
        const std::string base = build::safe_file_name(str::trim(text_of(w.Text13)), "gmapsupp");
        std::string target;
        const auto exists = [](const std::string& p) { return platform::exists(p); };
        const auto ask_overwrite = [&](const std::string& p) {
            return !exists(p) || platform::msgbox(Module1::msg(57), platform::vbYesNo) == platform::vbYes;
        };
        // With the ID option on, the name is the base plus the family ID text, and an existing
        // file is replaced only after a Yes. Otherwise free_gmapsupp_name picks a name that no
        // file in the gmapsupp folder has yet.
        if (g::id_to_gmapsupp) {
            target = g::gmapsupp_dir + "/" + build::safe_file_name(base + str::trim(text_of(w.Text3)), "gmapsupp") + ".img";
            if (!ask_overwrite(target)) return finish();
        } else {
            target = g::gmapsupp_dir + "/" + build::free_gmapsupp_name(base, [&](const std::string& name) {
                         Module1::do_events();
                         return exists(g::gmapsupp_dir + "/" + name);
                     });
        }
        // A locked map ID overrides both choices with "gmap" and the map ID.
        if (g::mapid_locked == 1) {
            target = g::gmapsupp_dir + "/gmap" + build::safe_file_name(g::map_id, "") + ".img";
            if (!ask_overwrite(target)) return finish();
        }
        // The target is removed before copying, since an overwrite was agreed to or the name was
        // free.
        if (exists(target)) {
            remove_file(target);
            Module1::do_events();
        }
        std::error_code ec;
        fs::create_directories(fs::path(g::gmapsupp_dir), ec);
        fs::copy_file(fs::path(platform::resolve(source)), fs::path(target), fs::copy_options::overwrite_existing, ec);
        // A copy error or a size different from the source removes the partial target and keeps
        // the source.
        if (ec || platform::file_size(target) != platform::file_size(source)) {
            remove_file(target);
            platform::msgbox("The map could not be copied to " + target + ":" + g::crlf + ec.message());
            return finish();
        }
        Module1::do_events();
        Module1::do_events();
        w.main.p4(3, MainForm::done);
        // The first message is added only for a fresh map.
        platform::msgbox((fresh ? Module1::msg(58) + g::crlf + g::crlf : std::string()) + "Copied as '" + target + "'");
        gmapsup_eo(target);
        // The source goes only after a successful copy, so a failed copy leaves it for the next
        // try.
        remove_file(source);
    }
    platform::shell_execute("", g::gmapsupp_dir + "/", "", g::app_dir, 1);
    g::op_start_time = platform::seconds();
    Module1::wait_events(gmapsupp_wait);
    finish();
}

build::BuildEnd CreateMap::last_build(Delivery which) const {
    // The record file is read on each call, so a build ended in the meantime counts at once.
    return build::judge_delivery(build::load_build_record(build::build_record_path(g::app_dir)),
                                 which == Delivery::gmapsupp, g::output_dir);
}

bool CreateMap::record_build(build::Verdict verdict) {
    // Writes the verdict of the last Create Map. Only a complete or failed build records files:
    // those in the output folder that are map files and were written by this run.
    build::BuildRecord record;
    record.verdict = verdict;
    const bool ended = verdict == build::Verdict::complete || verdict == build::Verdict::failed;
    if (ended) {
        const std::string folder = platform::canonical_path(g::output_dir);
        const platform::HeldFolder held(folder);
        for (const std::string& name : held.files())
            if (build::map_file(name) && written_now(g::output_dir + "/" + name))
                record.files.push_back({folder + "/" + name, held.entry_stamp(name)});
    }
    const std::string path = build::build_record_path(g::app_dir);
    std::string why;
    if (build::save_build_record(path, record, &why)) return true;
    // A record that cannot be written is reported, and false is returned. For an ended build the
    // delivery buttons will then ask before delivering.
    platform::msgbox("The record of the last build could not be written:" + g::crlf + path + g::crlf + why + g::crlf +
                     g::crlf +
                     (ended ? "Gmapsupp and \"Add to\" will ask before they deliver its map."
                            : "Nothing was started."));
    return false;
}

void CreateMap::gmapsup_eo(const std::string& path) {
    // Writes the byte 0x01 at offset 14 of the delivered file, in place, and only when the file is
    // longer than 14 bytes.
    if (path.empty() || !platform::is_file(path)) return;
    Module1::busy_cursor();
    QFile f(QString::fromStdString(platform::resolve(path)));
    if (f.open(QIODevice::ReadWrite) && f.size() > 14 && f.seek(14)) f.write("\x01", 1);
    f.close();
    Module1::normal_cursor();
}

// ---- step-1 icons and the upload target ------------------------------------------

void CreateMap::showdefaulticon() {
    // All four step-1 icons are hidden, icons 1 to 3 are moved onto icon 0's place, and then only
    // the icon for the upload target, clamped to 0 to 3, is shown.
    for (int i = 0; i <= 3; ++i)
        if (w.Image2[i]) {
            w.Image2[i]->hide();
            if (i > 0 && w.Image2[0]) w.Image2[i]->move(w.Image2[0]->pos());
        }
    const int t = std::clamp<int>(g::upload_target, 0, 3);
    if (w.Image2[t]) w.Image2[t]->show();
    std::string caption = Module1::msg(42);
    g::upload_target_name = "Basecamp";
    // Repainting the Add button recolours the tiles, which the build monitor
    // owns while a build runs; the end of the run repaints it.
    if (!w.tm3->isActive() && !w.tm1->isActive()) w.main.p4(2, MainForm::idle);
    // Target 0 keeps the Basecamp name and caption set above; 1, 2 and 3 replace both.
    if (t == 3) {
        g::upload_target_name = "HomePort";
        caption = Module1::msg(113);
    } else if (t == 1) {
        g::upload_target_name = "Mapsource";
        caption = Module1::msg(43);
    } else if (t == 2) {
        g::upload_target_name = "QLandkarteGT";
        caption = "Create tdb file";
    }
    w.upmaps->setText(QString::fromStdString(caption));
    if (w.Label3[2]) w.Label3[2]->setText(QString::fromStdString(g::upload_target_name + " " + Module1::msg(45)));
}

void CreateMap::pict2_MouseUp(int index) {
    w.stylepanel.clear_popup();
    // Icon 0 opens geofab, icon 1 runs mf_Click(0), and icon 2 picks a TYP file from the current
    // TYP's folder. A cancelled dialog keeps the current TYP.
    if (index == 0) {
        w.toolwindows.geofab();
    } else if (index == 1) {
        w.main.mf_Click(0);
    } else if (index == 2) {
        const std::string filter =
            platform::file_filter({{"TYP files (*.typ)", "*.typ"}, {"txt files (*.txt)", "*.txt"}});
        const std::string path =
            Module1::file_dialog(0, w.main.widget(), Module1::path_part(g::cur_typ, 2), "*.typ", filter);
        if (path.empty()) return;
        w.stylepanel.combo5ad(path);
        g::cur_typ = path;
    }
}

void CreateMap::wire() {
    // Connects the run controls, the switches, the action buttons, the family ID controls and the
    // step-1 icons to this object.
    wire_runs();
    wire_switches();
    // p44(1), Split Map, is the tile map's.
    for (int i : {0, 2, 3, 4})
        if (ActionButton* b = w.p44[i])
            QObject::connect(b, &ActionButton::mouseDown, w.main.widget(), [this, i](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                // Left button is 1, right is 2 and any other is 4, though p44_MouseDown does not
                // read it.
                p44_MouseDown(i, button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4);
            });
    QObject::connect(w.chk_fids, &QPushButton::clicked, w.main.widget(), [this] { chk_fids_Click(); });
    platform::on_mouse(w.Image6, QEvent::MouseButtonPress, [this](QMouseEvent*) { Image6_Click(); });
    // Any edit of the family ID box makes the next Create Map run the killtemp check once.
    QObject::connect(w.Text3, &QLineEdit::textEdited, w.main.widget(), [this] { conflict_check_due = true; });
    // pict2(1) opens a file from the File menu's own wiring.
    for (int i : {0, 2})
        if (QLabel* icon = w.pict2[i]) platform::on_mouse(icon, QEvent::MouseButtonRelease, [this, i](QMouseEvent*) { pict2_MouseUp(i); });
}

}  // namespace compile
