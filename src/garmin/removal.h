#pragma once
// Removing an installed map product: its family key tree in Garmin's registry,
// the files of its product folder and the folder itself.
#include "garmin/installed.h"

#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace garmin {

// The row Remove works on: the first whose visible line is selected
// (`selected[k]` for rows[k]) or whose product is `family`. `refusal` is the box
// that stops the removal: no such row (or a "\" in the name, which would make
// the key name a path to another key; `row` is then -1), or a protected product.
struct RemovalPick {
    int row = -1;
    std::string refusal;
};
RemovalPick pick_removal(const std::vector<Row>& rows, const std::vector<bool>& selected, const std::string& family);

// The registry key of an installed family below HKEY_LOCAL_MACHINE (32-bit view).
std::string family_key(const std::string& family);

// Deletes root\key with everything below it, deepest first, in the 32-bit view.
// Keys that cannot be opened or deleted are reported in boxes and skipped.
void reg_delete_tree(const std::string& root, const std::string& key);
// Deletes everything below root\key.
void reg_delete_subkeys(const std::string& root, const std::string& key);

// The product folder of a location entry of the installed-maps list: without the
// mark "?? " of a missing folder.
std::string removal_folder(const std::string& location);
// Whether a folder is a map product folder that the removal may empty: it holds a .tdb file.
bool is_product_folder(const std::string& folder);

// Deletes one file; tests replace it to meet a file held open by another program.
inline std::function<std::error_code(const std::string& path)> delete_file;

// Deletes the files directly in the folder (sub-folders are not entered) and then
// the folder when it is empty. A file refused for want of permission asks
// `on_locked` (with the error's text) whether to try again: 6 (Yes) runs the
// emptying once more. `settle_seconds` passes before the folder is looked at
// again; "Not all files were removed" is shown when files are left.
void empty_product_folder(const std::string& folder, const std::function<int(const std::string& error)>& on_locked,
                          double settle_seconds);

}  // namespace garmin
