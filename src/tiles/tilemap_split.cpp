// Split Map: the splitter run, the split monitor and the end of a split.
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "compile/runtext.h"
#include "platform/fileid.h"
#include "platform/actionbutton.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "tiles/tilecanvas.h"
#include "tiles/tilemap.h"

namespace fs = std::filesystem;

namespace tiles {

namespace {

// Files directly in `folder` matching a pattern list such as "*.pbf;*.o5m".
int count_files(const std::string& folder, const std::string& pattern) {
    // The folder is resolved first. A folder that cannot be opened counts 0; an error part way
    // through ends the walk with the files seen so far, because the shared error code stops the
    // loop.
    int n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(platform::resolve(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        // An entry whose type cannot be read is skipped through its own error code, so it neither
        // counts nor ends the walk.
        if (it->is_regular_file(e2) && platform::wildcard_match(pattern, it->path().filename().string())) ++n;
    }
    return n;
}

}  // namespace

void TileMap::p44_MouseDown() {
    // Create Map decides whether a run may start now; only then is it prepared and the split
    // started.
    if (!w.createmap.action_allowed()) return;
    w.createmap.action_prepare(true);
    start_split();
}

void TileMap::start_split() {
    w.Label21->hide();
    // A map that was using tiles is switched back to not using them before a new split, and
    // set_cols(1) follows the change.
    if (g::use_tiles == 1) {
        g::use_tiles = 0;
        set_cols(1);
    }
    w.main.p4(2, MainForm::idle);
    w.main.p4(3, MainForm::idle);
    // The test looks for ".mp" anywhere in the lower-cased Text2, not only at its end, and refuses
    // with message 235.
    if (str::contains(str::lower(w.Text2->text().toStdString()), ".mp")) {
        platform::msgbox(Module1::msg(235));
        return;
    }
    // The monitor is to read template.args afresh for this run.
    template_read = false;
    w.main.set_resizing(false);
    platform::tw_set_width(w.Shape5[1], 15);
    // A name splitter cannot be given is said as such, not as a missing file.
    if (const std::string why = build::input_name_problem(g::input_file, platform::is_file(g::input_file));
        !g::input_file.empty() && !why.empty()) {
        platform::msgbox(why);
        return;
    }
    // An empty input, or one dir_safe returns nothing for, gets message 35 followed by the name.
    if (g::input_file.empty() || Module1::dir_safe(g::input_file, 0).empty()) {
        Module1::normal_cursor();
        platform::msgbox(Module1::msg(35) + " " + g::input_file);
        return;
    }
    if (!QFileInfo(QString::fromStdString(platform::resolve(g::input_file))).isReadable()) {
        platform::msgbox("Cannot read file " + g::input_file);
        return;
    }
    // Maxnodes is rounded before the check. Values from 10,000 to 99,999 pass here; do_splitter
    // then shows message 92 and replaces them with 800000.
    const double n = std::round(Module1::val(w.Text8->text().toStdString()));
    if (n < 10000) {
        platform::msgbox("Set Maxnodes >100,000");
        return;
    }
    // Kept as whole-number text; for example 123456.7 becomes "123457".
    g::max_nodes = std::to_string(static_cast<long long>(n));
    // The confirmation is asked only when needs_split finds no need, Create Map has not asked for
    // a split, and Check6 or Check12 is unticked. Anything but Yes ends the run.
    if (!Module1::needs_split(g::input_file) && !split_asked && !g::input_file.empty() &&
        (platform::check_value(w.Check6) == 0 || platform::check_value(w.Check12) == 0)) {
        const std::string ask = Module1::msg(5) + g::crlf + "Current min settings:" + std::to_string(g::split_mb) +
                                "mb" + g::crlf + g::crlf + w.mset->title().remove('&').toStdString() + " --> " +
                                Module1::settings_page() + g::crlf + g::crlf + Module1::msg(171);
        if (platform::msgbox(ask, platform::vbYesNo) != platform::vbYes) return;
    }
    // Before the run the monitor is stopped, the areas poly path is forgotten and the Text7 log is
    // emptied.
    set_tx2labs(1);
    w.splittertim->stop();
    g::areas_poly_path.clear();
    w.Text7->clear();
    do_splitter();
    w.tmdos->start();
}

void TileMap::do_splitter() {
    no_selargs();
    g::splitter_jar = str::trim(g::splitter_jar);
    // Opens the first settings tab, where the splitter jar is set.
    auto settings_first_tab = [this] {
        w.main.msl_Click(0);
    };
    if (g::splitter_jar.empty() || !platform::is_file(g::splitter_jar)) {
        platform::msgbox(Module1::msg(88));
        settings_first_tab();
        return;
    }
    if (Module1::dir_safe(g::input_file, 0).empty()) {
        platform::msgbox(Module1::msg(89) + g::input_file);
        return;
    }
    // The Java command comes from Create Map. The prefix flag is set on here, so the command built
    // below gets that prefix unless a call in between turns the flag off.
    g::java_cmd = w.createmap.tx8();
    g::java_prefix_on = 1;
    if (Module1::dir_safe(g::splitter_jar, 0).empty() || str::contains(g::splitter_jar, "*")) {
        platform::msgbox(Module1::msg(90));
        settings_first_tab();
        return;
    }
    // An earlier split that is still unsaved is only overwritten after Yes; the view then returns
    // to zoom 1.
    if (str::starts_with(g::tilemap_input, "/") && !g::last_split_file.empty() && g::tiles_unsaved) {
        const std::string ask = Module1::msg(91) + g::crlf + g::crlf + Module1::msg(193);
        if (platform::msgbox(ask, platform::vbYesNo) != platform::vbYes) return;
        set_view(1.0f, 0, 0);
        Command4_MouseDown(4);
    }
    // When main's dir_exist rejects the split folder, the run ends here without a message.
    if (!w.main.dir_exist(g::split_dir)) return;
    // Only what the program's runs wrote goes without a question; the input and
    // TYP files are never deleted. The output folder is emptied too; the user's
    // files of both folders are named in one question, and No deletes nothing.
    if (!w.createmap.empty_run_folders({{g::output_dir, "~tmp", "output folder"}, {g::split_dir, "", "split folder"}}))
        return;
    // With both folders emptied, the old split no longer stands: the unsaved mark and the last
    // split file are cleared and the settings are saved.
    g::tiles_unsaved = false;
    g::last_split_file.clear();
    w.main.savedata("");
    // For example, "50000" shows message 92 and the run uses 800000.
    if (Module1::val(g::max_nodes) < 100000) {
        platform::msgbox(Module1::msg(92));
        g::max_nodes = "800000";
        w.Text8->setText(QString::fromStdString(g::max_nodes));  // the box shows the value used
    }
    // Max areas is held between 10 and 255: "5" becomes "100", not 10, and "300" becomes "255".
    if (Module1::val(g::max_areas) < 10) {
        platform::msgbox(Module1::msg(93));
        g::max_areas = "100";
    }
    if (Module1::val(g::max_areas) > 255) {
        platform::msgbox(Module1::msg(94));
        g::max_areas = "255";
    }

    // Every value is one argument of run.bat, whatever it holds.
    std::string opts;
    opts += " " + build::one_arg("--mapid=" + str::trim(g::map_id)) + " ";
    opts += " " + build::one_arg("--output-dir=" + str::trim(Module1::short_path(g::split_dir, 16)));
    const std::string description = w.Text5->text().toStdString();
    // The description is added only when Text5 holds something, and then as one quoted value.
    if (!description.empty()) opts += " --description=" + build::quoted(description) + " ";
    opts += " " + build::one_arg("--max-nodes=" + str::trim(g::max_nodes)) + " ";
    opts += " " + build::one_arg("--max-areas=" + g::max_areas) + " ";
    // The extra options are added only when they are enabled and longer than two characters.
    // get_opts is given the options built so far.
    if (str::char_count(g::splitter_extra) > 2 && g::splitter_extra_on == 1)
        opts += " " + w.createmap.get_opts(g::splitter_extra, false, 0, true, opts);
    // A trailing CRLF is stripped from the stored extra options themselves, not only from this
    // command.
    if (str::ends_with(g::splitter_extra, g::crlf)) g::splitter_extra.resize(g::splitter_extra.size() - 2);
    // The order is jar, options, quoted input file, with the Java command put in front when the
    // flag is on.
    std::string command = build::one_arg(Module1::short_path(g::splitter_jar, 0)) + " " + opts;
    command += " " + build::quoted(g::input_file);
    if (g::java_prefix_on == 1) command = g::java_cmd + " " + command;

    remove_tile_labels();
    w.Label21->setText("");
    // The split has been taken up, so the next build asks again only if Create Map asks again.
    split_asked = false;
    // Each "--" starts a new log line, so "a --max-nodes=1 --max-areas=2" shows three lines.
    w.Text7->setPlainText(w.Text7->toPlainText() + QString::fromStdString(str::replace_all(command, "--", g::crlf + "--")));
    std::string scratch;
    w.createmap.createbat(command, scratch, g::cur_mapname, false);
    // When createbat reports failure, the monitor is not started and the split stays marked as
    // saved.
    if (g::run_failed) return;
    w.main.set_resizing(false);
    w.splittertim->start();
    g::tiles_unsaved = true;
    g::partial_sel.clear();
    g::partial_count = 0;
}

void TileMap::splittertim_Timer() {
    // Check9 stays disabled while the split runs; the end of the split, or split_failed, enables
    // it again.
    w.Check9->setEnabled(false);
    // Looked at before the folder: once the console has gone, splitter has
    // written all it will.
    const bool console_gone = !w.createmap.console_open();
    const std::string p = g::split_dir + "/template.args";
    // template.args is read once per run, and only after it holds something. Its map names give
    // the expected tile count, and the bar jumps to a third of its frame.
    if (!Module1::dir_safe(p, 0).empty() && !template_read && platform::file_size(p) > 0) {
        w.main.set_resizing(true);
        template_read = true;
        expected_tiles = static_cast<int16_t>(count_mapnames(Module1::read_textfile(p, 0)));
        platform::tw_set_width(w.Shape5[1], platform::tw_width(w.Shape5[0]) / 3);
        w.main.set_resizing(false);
        // Tiles are drawn from areas.list only when none are shown yet.
        if (g::tile_count == 0) get_splitmap();
    }
    const int n = count_files(g::split_dir, "*.pbf;*.o5m");
    // The bar follows the files only after more than half are written. For example, with 40
    // expected and 25 written it spans (frame − 300) × 25 / 40.
    if (n > expected_tiles / 2.0 && expected_tiles > 0)
        platform::tw_set_width(w.Shape5[1], (platform::tw_width(w.Shape5[0]) - 300) * n / expected_tiles);
    const int t = count_files(g::split_dir, "*.tmp");
    // The split counts as done once at least one tile file exists and no .tmp file remains.
    if (n > 0 && t == 0) {
        g::last_split_file = w.Text2->text().toStdString();
        w.splittertim->stop();
        Module1::busy_cursor();
        set_splitterfiles();
        w.Check9->setEnabled(true);
        platform::tw_set_width(w.Shape5[1], 15);
        Module1::normal_cursor();
        return;
    }
    if (console_gone)
        split_failed(n == 0 ? "splitter ended without writing any tile file." : "splitter ended before its tiles were complete.");
}

void TileMap::split_failed(const std::string& why) {
    // Both timers stop, the bar returns to zero, the tiles count as saved, and both p44 buttons
    // are enabled again.
    w.splittertim->stop();
    w.tmdos->stop();
    w.Check9->setEnabled(true);
    w.main.setbarzero();
    g::tiles_unsaved = false;
    for (int i : {0, 1})
        if (w.p44[i]) w.p44[i]->setEnabled(true);
    Module1::normal_cursor();
    // What the run said, where it said something; a guess only where it did not.
    const std::string said = w.createmap.run_error();
    const std::string cause = said.empty() ? "The input may be broken, or Java may lack memory. Tick 'Pause DOS' and "
                                             "split again to read splitter's messages."
                                           : "The run reported:" + g::crlf + g::crlf + said;
    platform::msgbox("The split failed: " + why + g::crlf + g::crlf + g::input_file + g::crlf + g::crlf + cause);
}

void TileMap::set_splitterfiles() {
    for (int i : {1, 0})
        if (w.p44[i]) w.p44[i]->setEnabled(true);
    w.tm3->stop();
    w.tmdos->stop();
    w.main.setbarzero();
    // The tile file count comes from the folder; any tile file ticks usesplitter.
    g::tile_file_count = static_cast<int16_t>(count_files(g::split_dir, "*.pbf;*.o5m"));
    if (g::tile_file_count > 0) platform::set_check_value(w.usesplitter, 1);
    // Taken before template.args is rewritten. It prefers templatenw.args when that file exists.
    const std::string t = new_id();
    g::split_date_text = chksplit_date();
    platform::set_fore_color(w.Label21, RGB(0, 0, 255));
    g::areas_poly_path = g::split_dir + "/areas.poly";
    const std::string p = Module1::clean_path(g::split_dir + "/template.args");
    const std::string input = w.Text2->text().toStdString();
    const std::string d = file_date_text(input);
    g::last_split_date = d;
    // The file's stamp is taken before the rewrite and handed to Create Map with the path
    // afterwards.
    const platform::FileStamp written = platform::link_stamp(p);
    // template.args becomes a header line naming the input and its date, followed by the dated
    // body.
    Module1::save_textfile(p, header_line(input, d) + g::crlf + t);
    w.createmap.rewrote(p, written);
    set_labels();
    g::plotted_input = input;
    // This tells get_splitmap to set the tile file count from the list, and it clears the flag
    // again. The folder's count is therefore kept in files first, for the comparison below.
    g::split_valid = true;
    const int files = g::tile_file_count;
    plot(1);
    med_Click(2);
    // A tile list that does not match the tile files is said at once.
    const std::string list = g::split_dir + "/areas.list";
    // For example, a list of 30 tiles with 32 tile files gives the second message. More listed
    // tiles than files says nothing.
    if (g::tile_count == 0)
        platform::msgbox("No tiles could be read from " + list + g::crlf + g::crlf +
                         "The file is missing, truncated or not splitter's tile list.");
    else if (g::tile_count < files)
        platform::msgbox(list + " lists " + std::to_string(g::tile_count) + " tiles, but the split folder holds " +
                         std::to_string(files) + " tile files." + g::crlf + g::crlf +
                         "The tile list may be truncated.");
}

void TileMap::get_splitmap() {
    const std::string list = Module1::clean_path(g::split_dir + "/areas.list");
    // Without areas.list nothing is drawn and the tile count is left as it was.
    if (Module1::dir_safe(list, 0).empty()) {
        g::tiles_unsaved = false;
        return;
    }
    const TileList tl = read_tiles(Module1::read_textfile(list, 0), "", true);
    remove_tile_labels();
    g::tile_count = static_cast<int>(tl.ids.size());
    if (g::split_valid) g::tile_file_count = static_cast<int16_t>(g::tile_count);
    // The spans are taken as absolute values, so the order of min and max does not matter to
    // tile_rect.
    const float span_lon = std::fabs(tl.max_lon - tl.min_lon), span_lat = std::fabs(tl.max_lat - tl.min_lat);
    const View v = tile_view();
    new_tile_labels(g::tile_count);
    // Tiles are numbered from 1. Tile k takes caption k−1 and corners 2(k−1) and 2(k−1)+1; tile 3
    // uses corners 4 and 5.
    for (int k = 1; k <= g::tile_count; ++k) {
        w.tilecanvas->set_caption(k, tl.captions[static_cast<size_t>(k - 1)]);
        set_tile_state(k, TileState::splitting);
        const size_t a = 2 * static_cast<size_t>(k - 1);
        Rect r;
        // A tile counts as unplaced when the corner list is too short for it or tile_rect fails.
        const bool placed =
            a + 1 < tl.corner_x.size() &&
            tile_rect(tl.corner_x[a], tl.corner_y[a], tl.corner_x[a + 1], tl.corner_y[a + 1], tl.min_lon, tl.min_lat,
                      span_lon, span_lat, v, r);
        // A tile without a place still shows where a new one stands.
        w.tilecanvas->place(k, placed ? platform::TwipsRect{r.left, r.top, r.width, r.height} : w.tilecanvas->tile_twips(k));
    }
    w.installed.restart_search();
    g::split_valid = false;
    // A warning only, shown when Maxnodes is above 1,000,000 and the tiles span more than 15
    // degrees of longitude.
    if (Module1::val(g::max_nodes) > 1000000 && span_lon > 15)
        platform::msgbox("Maxnodes (" + g::max_nodes + ") may need to be lowered to 800,000");
}

std::string TileMap::new_id() {
    std::string p = g::split_dir + "/templatenw.args";
    if (!platform::is_file(p)) p = g::split_dir + "/template.args";
    // With neither file present the id is empty.
    if (!platform::is_file(p)) return {};
    // The body is dated with the date of the file actually read.
    return dated_body(Module1::read_textfile(p, 0), file_date_text(p));
}

std::string TileMap::chksplit_date() {
    return generated_date(Module1::read_textfile(g::split_dir + "/areas.list", 0));
}

}  // namespace tiles
