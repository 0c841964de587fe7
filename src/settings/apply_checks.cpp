/*
 * Checks the settings dialog's entries and copies them into the globals in g, in one fixed order.
 * The first check that fails shows a message and returns Stopped, and any global written before it
 * keeps its new value. Stopping checks cover max-jobs, the map target folder, the script, folder
 * overlap, the logging file and the split size. A missing map target asks the user: Yes returns
 * TargetRetry, No carries on. The View callbacks are tested before each call, and apply may
 * rewrite e.output_dir.
 */
#include "settings/apply_checks.h"

#include "platform/dialogs.h"
#include "platform/fileid.h"
#include "platform/paths.h"
#include "platform/vbcontrols.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "tiles/tilefiles.h"

namespace settings_apply {

// A word's position in this list is the value stored in g::detail_level, from 0 to 6.
const char* const kDetailWords[7] = {"lowest", "lower", "low", "medium", "high", "higher", "highest"};

namespace {

// The leading number of a text, rounded into 16 bits; false on overflow.
bool leading_int16(const std::string& text, int& out) { return platform::to_int16(Module1::val(text), out); }

// Only exactly 1 counts as ticked; any other value reads as unticked.
bool ticked(int value) { return value == 1; }

}  // namespace

// Returns the typed text unchanged, or empty when it is empty, not all hex digits, longer than
// eight digits, or zero: "00ff" stays "00ff", while "000" gives empty.
std::string clean_land_tag(const std::string& typed) {
    if (typed.empty()) return {};
    for (char c : typed)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    // Eight digits at most fit the stored 32-bit value.
    if (typed.size() > 8) return {};
    return std::stoul(typed, nullptr, 16) == 0 ? std::string() : typed;
}

Outcome apply(Entries& e, const View& view) {
    const std::string nl = g::crlf;
    int n = 0;
    // If the number does not fit 16 bits, the previous value stays; zero is replaced by 5 further
    // down.
    if (leading_int16(e.hidden_count, n)) g::settings_int_a = static_cast<int16_t>(n);
    g::use_max_jobs = e.max_jobs_on;
    if (g::use_max_jobs == 1) {
        n = 0;
        leading_int16(e.max_jobs, n);
        // A max-jobs below 1 stops here, after use_max_jobs has already been set.
        if (n < 1) {
            platform::msgbox("max-jobs must be > 0 ");
            return Outcome::Stopped;
        }
        g::max_jobs = static_cast<int16_t>(n);
    }
    g::desc_is_bc_name = static_cast<uint8_t>(e.desc_is_bc_name);
    g::mapid_warnings = e.mapid_warnings;
    if (g::settings_int_a == 0) g::settings_int_a = 5;

    // Every folder below the map target may be emptied as a map product folder.
    if (platform::holds_home(str::trim(e.map_target))) {
        if (view.select_tab) view.select_tab(2);
        platform::msgbox(e.map_target + " cannot be the Map Target Folder:" + nl + nl +
                         "it is the root folder, your home folder or a folder above it.");
        if (view.focus_map_target) view.focus_map_target();
        return Outcome::Stopped;
    }

    platform::make_default_maps_dir(str::trim(e.map_target));
    const std::string target = str::lower(str::trim(e.map_target));
    // An empty result from dir_safe is taken as a missing folder.
    if (Module1::dir_safe(target, 16).empty()) {
        if (view.select_tab) view.select_tab(2);
        const std::string ask = e.map_target + " does not exist." + nl + nl + "Please create this folder " + nl + nl +
                                "Try again?";
        // Yes returns TargetRetry with the target box focused; No goes on to the remaining checks.
        if (platform::msgbox(ask, platform::vbYesNo) == platform::vbYes) {
            if (view.select_tab) view.select_tab(2);
            if (view.focus_map_target) view.focus_map_target();
            return Outcome::TargetRetry;
        }
    }

    // A detail text that matches none of the words leaves g::detail_level as it was.
    for (int i = 0; i < 7; ++i)
        if (e.detail_text == kDetailWords[i]) {
            g::detail_level = static_cast<uint8_t>(i);
            break;
        }
    g::tdbeditor_exe = e.tdb_editor;
    g::land_tag_on = e.land_tag_on;
    g::land_tag = ticked(e.land_tag_on) ? clean_land_tag(e.land_tag) : std::string();
    g::mapsource_exe = e.mapsource;

    g::script_mode = ticked(e.script_on);
    if (g::script_mode && (e.script.empty() || Module1::dir_safe(e.script, 0).empty())) {
        platform::msgbox(Module1::msg(82) + ":" + e.script);
        return Outcome::Stopped;
    }
    g::script_file = e.script;

    // The output folder used is the temporary folder when the one typed is not a folder.
    const std::string out = e.output_dir;
    // Usable only as an absolute path to an existing folder; a relative path falls back to the
    // temporary folder.
    const bool out_usable = !out.empty() && out[0] == '/' && platform::is_dir(out);
    // An emptying of one of the two folders would delete the other's results.
    if (const std::string overlap = tiles::folders_overlap(e.split_dir, out_usable ? out : g::temp_dir);
        !overlap.empty()) {
        if (view.select_tab) view.select_tab(0);
        platform::msgbox(overlap + nl + nl + "Choose another split folder or output folder.");
        return Outcome::Stopped;
    }

    g::basecamp_exe = e.basecamp;
    g::mkgmap_jar = e.mkgmap_jar;
    g::styles_dir = e.styles_dir;
    g::splitter_jar = e.splitter_jar;
    g::styleeditor_path = e.style_editor;
    g::qlandkarte_exe = e.qlandkarte;
    g::homeport_exe = e.homeport;
    g::split_dir = e.split_dir;
    g::makensis_exe = e.makensis;
    g::typeditor_path = e.typ_editor;
    g::pelvrin_exe = e.pelvrin;
    g::max_nodes = e.max_nodes;
    g::java_mem = e.java_mem;
    g::map_target_dir = e.map_target;
    g::archives_dir = e.archives_dir;
    g::logging_props = e.logging_props;
    g::backup_args_dir = e.backup_args_dir;
    // Stores the typed folder for now; it is written again below, after the fallback may have
    // replaced it.
    g::output_dir = e.output_dir;

    // The folder itself must exist; its name may be as short as it likes.
    if (!out_usable) {
        Module1::warn_default_dir(out);
        e.output_dir = g::temp_dir;
    }

    // An upload target outside 0 to 3 leaves the stored one unchanged.
    if (e.upload_target >= 0 && e.upload_target <= 3) g::upload_target = static_cast<int16_t>(e.upload_target);
    g::backup_reminder = ticked(e.backup_reminder);
    g::auto_add_fid = ticked(e.auto_add_fid);

    if (ticked(e.logging_on)) {
        if (!e.logging_props.empty() && Module1::dir_safe(e.logging_props, 0).empty()) {
            platform::msgbox(Module1::msg(223));
            return Outcome::Stopped;
        }
        g::logging_on = true;
    } else {
        g::logging_on = false;
    }

    g::id_to_gmapsupp = ticked(e.id_to_gmapsupp);
    // Stored inverted: a ticked reminder gives 0.
    g::no_typ_reminder = ticked(e.typ_reminder) ? 0 : 1;
    g::auto_update_check = ticked(e.auto_update);
    g::collect_fids = ticked(e.collect_fids);
    g::output_dir = e.output_dir;

    long long s = 0;
    const double v = Module1::val(e.split_mb);
    // The range check keeps the rounded value within 32 bits; anything outside leaves s at 0,
    // which the size check then rejects. For example, 11.6 rounds to 12 and passes.
    if (v > -2147483648.5 && v < 2147483647.5) s = platform::round_even(v);
    if (s < 12) {
        platform::msgbox(Module1::msg(225));
        return Outcome::Stopped;
    }
    g::split_mb = static_cast<int32_t>(s);
    return Outcome::Done;
}

}  // namespace settings_apply
