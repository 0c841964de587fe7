/*
 * Helpers around a map build: finding a product in an earlier output folder, importing a
 * registration file through regedit, and checking a map title and family ID against the registered
 * ones. register_product writes 0.reg, starts regedit elevated through the replaceable
 * shell_execute, waits, then deletes the file.
 */
#include "garmin/upload.h"

#include "garmin/helpers.h"
#include "garmin/product.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <filesystem>
#include <system_error>

namespace garmin {

namespace {

// Whether an ID list ("," item "," ...) holds the item.
bool listed(const std::string& list, const std::string& item, bool ignore_case) {
    // Example: ",A,B," with "b" and ignore_case gives true. An empty entry matches only an empty
    // item.
    for (const std::string& entry : str::split(list, ","))
        if (ignore_case ? same_name(entry, item) : entry == item) return true;
    return false;
}

}  // namespace

PossibleMap find_possible_map(const std::string& output_dir) {
    PossibleMap m;
    std::vector<std::string> imgs = list_files(output_dir, "*.img");
    // No .img files means no map: message 13, and found stays false.
    if (imgs.empty()) {
        platform::msgbox(Module1::msg(13));
        return m;
    }
    for (const std::string& name : imgs)
        if (str::contains(name, "mdr.img")) m.index_request = true;
    for (const std::string& name : list_files(output_dir, "*.tdb")) {
        if (!str::contains(name, ".tdb")) continue;
        // Only the first .tdb counts: its family names the product.
        m.cur_mapname = family_of_file(name);
        break;
    }
    if (m.cur_mapname.empty()) {
        // The family's .tdb names the product: the box names where it was looked for.
        platform::msgbox(Module1::msg(35) + with_slash(output_dir) + "*.tdb" + g::crlf + g::crlf +
                         "The output folder holds no map product.");
        return m;
    }
    m.found = true;
    return m;
}

// Example: "C:/x/0.reg" gives /s "C:/x/0.reg" /s.
std::string regedit_params(const std::string& reg_file) { return "/s \"" + reg_file + "\" /s"; }

int start_regedit(const std::string& reg_file, const std::string& work_dir) {
    return shell_execute("runas", "regedit.exe", regedit_params(reg_file), work_dir, 1);
}

bool register_product(const std::string& install_dir, const std::string& reg_settings_text, const std::string& app_dir,
                      size_t output_file_count, bool mapsrc_pending, double wait_seconds) {
    // Fewer than 2 output files while mapsrc is pending stops the registration before anything is
    // written.
    if (output_file_count < 2 && mapsrc_pending) {
        platform::msgbox(Module1::msg(15));
        return false;
    }
    const std::string reg_file = install_dir + "/0.reg";
    Module1::save_textfile(reg_file, reg_settings_text);
    Module1::busy_cursor();
    start_regedit(reg_file, app_dir);
    Module1::do_events();
    Module1::do_events();
    // The start time is recorded before the wait, so that the wait is measured from this point.
    g::op_start_time = platform::seconds();
    Module1::wait_events(wait_seconds);
    std::error_code ec;
    // The error code keeps a file that cannot be removed, or is already gone, from throwing.
    std::filesystem::remove(std::filesystem::path(reg_file), ec);
    Module1::normal_cursor();
    return true;
}

int killtemp_check(int upmaps, const std::string& map_title, const std::string& fid_box, const std::string& reg_families,
                   const std::string& reg_fids, std::string& build_fid, std::string& remove_name) {
    // The box is read first, so that the first build checks the ID it will use.
    build_fid = str::trim(fid_box);
    // build_fid is set even when no check runs.
    if (upmaps != 1) return 0;
    // Family names are compared without regard to case; family IDs are compared exactly.
    if (!map_title.empty() && listed(reg_families, map_title, true)) {
        platform::msgbox("Mapname '" + map_title + Module1::msg(16) + g::crlf + g::crlf + Module1::msg(17));
        remove_name = map_title;
        return -1;
    }
    if (!build_fid.empty() && listed(reg_fids, build_fid, false)) {
        platform::msgbox("FID " + build_fid + " exists in Basecamp. ");
        Module1::normal_cursor();
        return -1;
    }
    return 0;
}

int chkmap_exists(const std::vector<Row>& rows, const std::string& name) {
    for (const Row& row : rows)
        if (same_name(row[0], name)) return platform::is_dir(row[4]) ? -1 : 1;
    return 0;
}

}  // namespace garmin
