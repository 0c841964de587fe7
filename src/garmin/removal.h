#pragma once
// Removing an installed map product: its family key tree in Garmin's registry,
// the files of its product folder and the folder itself.
#include "garmin/installed.h"

#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace platform::registry {
class Tree;
}

namespace garmin {

// The row Remove works on: the row whose visible line is selected (`selected[k]`
// for rows[k]); else the first whose name (its family, or its product for an
// "Installed" row) is `family`; else the first whose product is `family`. The key
// and the folder both come from that row. `refusal` is the box that stops the
// removal: no such row (or a "\" in the row's name, which would make the key name
// a path to another key; `row` is then -1), or a protected product.
struct RemovalPick {
    int row = -1;
    std::string family;  // the picked row's name, as the question shows it
    std::string refusal;
};
RemovalPick pick_removal(const std::vector<Row>& rows, const std::vector<bool>& selected, const std::string& family);

// Deletes root\key with everything below it, deepest first, in the 32-bit view.
// Keys that cannot be opened or deleted are reported in boxes and skipped.
void reg_delete_tree(const std::string& root, const std::string& key);
// Deletes everything below root\key.
void reg_delete_subkeys(const std::string& root, const std::string& key);

// The product folder of a location entry of the installed-maps list: without the
// mark "?? " of a missing folder.
std::string removal_folder(const std::string& location);
// Why `folder` is not an existing folder below the map target folder ("" when it
// is): the folder under exactly that name, compared with the target after links
// and ".." are resolved. The reason reads after "it" ("is not below ...").
std::string target_folder_problem(const std::string& folder, const std::string& map_target_dir);
// Why the removal must not empty `folder` ("" when it may): it must be a folder
// below the map target folder that holds the family's TDB file.
std::string product_folder_problem(const std::string& folder, const std::string& map_target_dir,
                                   const std::string& family_tdb);

// The paths that Garmin's map keys name (every text value of the families,
// familiesnt and product trees that holds a "/": LOC, BMAP, TDB, TYP) and the
// product folders of the Installed key, leaving out the tree of `except_key`
// (below HKEY_LOCAL_MACHINE; "" leaves out nothing).
std::vector<std::string> registered_paths(const platform::registry::Tree& tree, const std::string& except_key);
// The first of `paths` that is `folder` or lies in it, compared as canonical
// paths; "" when none does.
std::string path_in_folder(const std::string& folder, const std::vector<std::string>& paths);

// What removing one row of the installed-maps list does to its folder. The key
// is the row's own key (below HKEY_LOCAL_MACHINE), the location its column 4.
struct RemovalPlan {
    std::string folder;  // the folder as listed; "" when none exists under exactly that name
    std::string empty;   // the folder to empty and delete (canonical); "" when it stays
    std::string kept;    // why an existing folder stays, to follow "it"
};
RemovalPlan plan_removal(const platform::registry::Tree& tree, const std::string& key, const std::string& location,
                         const std::string& map_target_dir);

// Deletes one file; tests replace it to meet a file held open by another program.
inline std::function<std::error_code(const std::string& path)> delete_file;

// Deletes the files directly in the folder (sub-folders are not entered) and then
// the folder when it is empty; the folder is taken under exactly its name. A file refused for want of permission asks
// `on_locked` (with the error's text) whether to try again: 6 (Yes) runs the
// emptying once more. `settle_seconds` passes before the folder is looked at
// again; "Not all files were removed" is shown when files are left.
void empty_product_folder(const std::string& folder, const std::function<int(const std::string& error)>& on_locked,
                          double settle_seconds);

}  // namespace garmin
