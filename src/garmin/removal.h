#pragma once
// Removing an installed map product: its family key tree in Garmin's registry,
// the files of its product folder and the folder itself.
#include "garmin/installed.h"
#include "platform/fileid.h"

#include <functional>
#include <string>
#include <system_error>
#include <utility>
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
// is). The folder and the target are told apart by the file system (device and
// inode), never by their names. A map target that is "/", the home folder or a
// folder above it is refused. The reason reads after "it" ("is not below ...").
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
// registered_paths and the .gmap products of BaseCamp's map folder: every map
// product Garmin's programs know of.
std::vector<std::string> product_paths(const platform::registry::Tree& tree, const std::string& except_key);
// The first of `paths` that is `folder`, lies in it or below it, or that
// `folder` lies in (a product folder holding it), decided by the file system's
// identity of each folder and its parents; "" when none does.
std::string path_in_folder(const std::string& folder, const std::vector<std::string>& paths);

// A folder as it was when the user was asked: which folder it is and which
// files were then in it. Only these files, still the same files, are deleted.
struct FolderPlan {
    std::string path;
    platform::FileId id;
    std::vector<std::pair<std::string, platform::FileStamp>> files;  // name and stamp
};
// Looks at `folder` without following a link at its last part: "" and the plan,
// else why it cannot be planned (to follow the folder's path).
std::string plan_folder(const std::string& folder, FolderPlan& plan);

// What emptying a planned folder did.
struct Emptied {
    std::string refused;            // why nothing was deleted: the folder is not the one planned
    std::vector<std::string> left;  // names of the files still in the folder
    bool folder_gone = false;
};
// Opens the planned folder again and, when it is still that folder and no
// planned file has been replaced by another, deletes the planned files still
// there, relative to the open folder, each only while it is exactly the
// planned file (HeldFolder::remove_planned), except those `keep` names; then
// the folder itself when nothing is left in it. Files added since stay. A file
// found replaced on the way stops it: nothing more goes. A file refused for
// want of permission asks `retry` (with the error) whether to go over the
// files once more.
Emptied empty_planned(const FolderPlan& plan, const std::function<bool(const std::string& name)>& keep,
                      const std::function<bool(const std::error_code& error)>& retry);

// What removing one row of the installed-maps list does to its folder. The key
// is the row's own key (below HKEY_LOCAL_MACHINE), the location its column 4.
struct RemovalPlan {
    std::string folder;  // the folder as listed; "" when none exists under exactly that name
    std::string empty;   // the folder to empty and delete (canonical); "" when it stays
    std::string kept;    // why an existing folder stays, to follow "it"
    FolderPlan files;    // the folder and files to delete, when it goes
};
RemovalPlan plan_removal(const platform::registry::Tree& tree, const std::string& key, const std::string& location,
                         const std::string& map_target_dir);
// Why a planned folder must now stay, with the registry as it is now (the
// removed family's key gone, other maps perhaps registered meanwhile): "" when
// it may still go. The reason reads after "it".
std::string folder_now_kept(const platform::registry::Tree& tree, const std::string& key, const RemovalPlan& plan,
                            const std::string& map_target_dir);

// Empties the planned folder of a removal (files directly in it; sub-folders
// are not entered) and deletes it when empty. A file refused for want of
// permission asks `on_locked` (with the error's text) whether to try again: 6
// (Yes) runs the emptying once more. Shows no box: the caller tells the user
// what was refused, left or deleted.
Emptied empty_product_folder(const FolderPlan& plan, const std::function<int(const std::string& error)>& on_locked);

}  // namespace garmin
