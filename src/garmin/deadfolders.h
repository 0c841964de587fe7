#pragma once
// Map product folders that no installed product uses ("dead folders"): finding
// them below a folder, deleting one, and the part of a product's REGEDIT4 file
// that may be imported again to re-register it.
#include "garmin/removal.h"

#include <string>
#include <vector>

namespace garmin {

struct DeadFolders {
    // Sub-folders that hold a .tdb file and that no location uses: full paths
    // ending with "/", in alphabetical order.
    std::vector<std::string> products;
    // Names of unused sub-folders that hold no .tdb file.
    std::vector<std::string> no_tdb;
};

// Whether `folder` is in use: a location of the installed-maps list (with or
// without the mark of a missing folder), or another path a map names, is that
// folder or lies inside it: compared as written without regard to case, and
// as canonical paths (links and ".." resolved).
bool folder_in_use(const std::string& folder, const std::vector<std::string>& locations);

// The sub-folders of `folder` that no location uses.
DeadFolders unused_maps(const std::string& folder, const std::vector<std::string>& locations);

// Why `folder` must not be deleted as a dead map folder ("" when it may): it must
// lie below the map target folder and hold a .tdb file. The reason reads after "it".
std::string dead_folder_problem(const std::string& folder, const std::string& map_target_dir);

// Deletes the planned files of a folder (a TYP file is kept unless
// `include_typ`) relative to the folder as planned, and then the folder when
// nothing is left; nothing when the folder is no longer the one planned.
Emptied killfolder(const FolderPlan& plan, bool include_typ);

// The Garmin keys of a REGEDIT4 text that a restore may import: the sections of
// map families (HKEY_LOCAL_MACHINE\SOFTWARE[\Wow6432Node]\Garmin\MapSource\Families\<name>)
// and of the settings keys of BaseCamp, MapSource and HomePort
// (HKEY_CURRENT_USER\Software\Garmin\<program>\Settings, also below HKEY_USERS\<the user's SID>).
// Every other section, and every key deletion, is left out.
struct RestoreText {
    std::string text;                  // REGEDIT4 text of the kept sections
    std::vector<std::string> keys;     // the kept keys, in file order
    std::vector<std::string> left_out;  // the sections left out
};
RestoreText garmin_keys_only(const std::string& reg_text, const std::string& user_sid);

}  // namespace garmin
