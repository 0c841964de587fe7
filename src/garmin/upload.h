#pragma once
#include "platform/shell.h"
// Registering a map product with regedit, finding a product in an earlier
// build's output folder, and the registry checks before a build.
#include "garmin/installed.h"

#include <functional>
#include <string>
#include <vector>

namespace garmin {

// A map found in the output folder of an earlier build.
struct PossibleMap {
    bool found = false;
    bool index_request = false;  // the folder holds an "mdr.img" file
    std::string cur_mapname;     // the family name of its first .tdb
};
// Looks for a built map in the output folder; shows message 13 or 35 when there is none.
PossibleMap find_possible_map(const std::string& output_dir);

// regedit's parameters for importing `reg_file` silently; the path is one quoted argument.
std::string regedit_params(const std::string& reg_file);

// The shell's ShellExecute; tests may replace it.
inline std::function<int(const std::string& verb, const std::string& file, const std::string& params,
                         const std::string& dir, int show)>
    shell_execute = platform::shell_execute;

// Starts regedit through the shell with the elevating verb to import `reg_file`.
int start_regedit(const std::string& reg_file, const std::string& work_dir);

// Writes the registration text as "0.reg" in the product folder, imports it with
// regedit, waits, and deletes it again (the registration of f1.start_upload).
// False, after message 15, when the output folder lacks the map's images.
bool register_product(const std::string& install_dir, const std::string& reg_settings_text,
                      const std::string& app_dir, size_t output_file_count, bool mapsrc_pending,
                      double wait_seconds = 3);

// The family-ID check before a build (f1.killtemp after its registry re-read):
// -1 after reporting a map title that is a registered family name (without
// regard to case) or a family ID that is registered, else 0. `build_fid` takes
// the Family ID box's text first; `remove_name` takes a conflicting title.
int killtemp_check(int upmaps, const std::string& map_title, const std::string& fid_box, const std::string& reg_families,
                   const std::string& reg_fids, std::string& build_fid, std::string& remove_name);

// -1 when a row has the family name (without regard to case) and its location
// is an existing folder, 1 when its location is not, 0 when no row has it.
int chkmap_exists(const std::vector<Row>& rows, const std::string& name);

}  // namespace garmin
