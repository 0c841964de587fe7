/*
 * Decides whether an installed map's product folder may be emptied, empties it, and deletes
 * registry keys. pick_removal chooses the list row to remove. plan_removal checks that the folder
 * lies strictly below the map target folder, holds the family's TDB and is named by no other
 * registered product, then records its files with their stamps. empty_planned later deletes only
 * files still matching those stamps, and removes the folder from its parent only when it is empty
 * and the entry still has the planned id. reg_delete_tree deletes a key's subkeys depth first,
 * then the key, all in the 32-bit view.
 */
#include "garmin/removal.h"

#include "garmin/helpers.h"
#include "garmin/regdump.h"
#include "platform/canonical.h"
#include "platform/fileid.h"
#include "platform/paths.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
namespace reg = platform::registry;

namespace garmin {

namespace {

constexpr reg::View kView = reg::View::Wow32;

// Loads a fresh tree for each check.
bool key_opens(const std::string& path) {
    reg::Tree tree;
    return reg::load(tree) && tree.key_exists(path, kView);
}

std::string error_description(long rc, const std::string& error) {
    if (!error.empty()) return error;
    // Without a text from the store, any code but access denied reads as not found.
    return rc == reg::ERROR_ACCESS_DENIED ? "Access is denied." : "The system cannot find the file specified.";
}

// Both errno forms of a refused permission count; only these are offered a retry.
bool permission_refused(const std::error_code& ec) {
    return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
}

}  // namespace

RemovalPick pick_removal(const std::vector<Row>& rows, const std::vector<bool>& selected, const std::string& family) {
    // Rows beyond the shorter of the two lists are ignored.
    const size_t count = std::min(rows.size(), selected.size());
    // An "Installed" row carries its name in the second column.
    const auto name_of = [&rows](size_t k) { return rows[k][0] == "Installed" ? rows[k][1] : rows[k][0]; };
    RemovalPick pick;
    // The row the user picked wins over a row that merely carries the same name.
    for (size_t k = 0; k < count && pick.row < 0; ++k)
        if (selected[k]) pick.row = static_cast<int>(k);
    // Then the first row whose shown name matches, then the first whose second column matches.
    for (size_t k = 0; k < count && pick.row < 0; ++k)
        if (same_name(name_of(k), family)) pick.row = static_cast<int>(k);
    for (size_t k = 0; k < count && pick.row < 0; ++k)
        if (same_name(rows[k][1], family)) pick.row = static_cast<int>(k);
    if (pick.row >= 0) pick.family = name_of(static_cast<size_t>(pick.row));
    // No row found, or a name with a backslash, gives message 89 with the family asked for and no
    // row.
    if (pick.row < 0 || str::contains(pick.family, "\\")) {
        pick.row = -1;
        pick.family.clear();
        pick.refusal = Module1::msg(89) + " " + family;
    } else {
        const Row& row = rows[static_cast<size_t>(pick.row)];
        if (row[0] == "Installed" || (pick.family == "---" && row[1] != "???")) pick.refusal = Module1::msg(114);
    }
    return pick;
}

void reg_delete_subkeys(const std::string& root, const std::string& key) {
    const std::string path = root + "\\" + key;
    reg::Tree tree;
    // A key that cannot be opened is reported and nothing is deleted.
    if (!reg::load(tree) || !tree.key_exists(path, kView)) {
        platform::msgbox(adminmsg(Module1::msg(124) + key + "'"));
        return;
    }
    // Every name is collected before anything is deleted.
    for (const std::string& name : tree.subkeys(path, kView)) {
        // Depth first: each subkey is emptied before it is deleted; each failed deletion gets its
        // own box and the loop goes on.
        reg_delete_subkeys(root, key + "\\" + name);
        std::string error;
        long rc = reg::delete_key(path + "\\" + name, kView, &error);
        if (rc != reg::ERROR_SUCCESS) platform::msgbox(adminmsg("del subkey") + error_description(rc, error));
    }
}

void reg_delete_tree(const std::string& root, const std::string& key) {
    std::string k = key;
    // One trailing backslash is dropped.
    if (str::ends_with(k, "\\")) k.pop_back();
    reg_delete_subkeys(root, k);
    const size_t cut = k.rfind('\\');
    // A top-level key is deleted directly, with no parent check and no error box.
    if (cut == std::string::npos) {
        reg::delete_key(root + "\\" + k, kView);
        return;
    }
    const std::string parent = root + "\\" + k.substr(0, cut);
    // The key is deleted only when its parent opens.
    if (!key_opens(parent)) {
        platform::msgbox(Module1::msg(123));
        return;
    }
    reg::delete_key(parent + "\\" + k.substr(cut + 1), kView);
}

std::string removal_folder(const std::string& location) {
    // Only the mark goes: blanks and question marks inside the path belong to it.
    return str::starts_with(location, "?? ") ? location.substr(3) : location;
}

std::string target_folder_problem(const std::string& folder, const std::string& map_target_dir) {
    // The folder must be absolute and exist exactly as spelled.
    if (folder.empty() || folder[0] != '/' || !platform::is_dir_exact(folder)) return "does not exist";
    // A target folder that holds_home reports refuses every folder.
    if (platform::holds_home(map_target_dir))
        return "lies in the map target folder " + map_target_dir +
               ", which is the root folder, the home folder or a folder above it";
    if (platform::same_file(folder, map_target_dir)) return "is the map target folder itself";
    // An empty target folder contains nothing, so every folder is refused.
    if (map_target_dir.empty() || !platform::strictly_within(folder, map_target_dir))
        return "is not below the map target folder " + map_target_dir;
    return {};
}

namespace {

// Keeps the trailing slash: "/a/b.tdb" gives "/a/"; a name without "/" gives "".
std::string parent_of(const std::string& file) { return file.substr(0, file.rfind('/') + 1); }

// Every text value of a key tree that names a path, as the installed-maps list reads it.
void collect_paths(const reg::Tree& tree, const std::string& key, const std::string& except, int depth,
                   std::vector<std::string>& out) {
    // Recursion stops past 32 levels; the except key and everything below it are skipped, matched
    // without case.
    if (depth > 32 || (!except.empty() && str::iequals(key, except))) return;
    for (const reg::Value& v : tree.values(key, kView)) {
        if (v.type != reg::REG_SZ && v.type != reg::REG_EXPAND_SZ) continue;
        // Quotes are dropped and double slashes collapsed: "\"/maps//A/\"" gives "/maps/A/".
        const std::string text = str::replace_all(str::replace_all(v.text(), "\"", ""), "//", "/");
        // Only absolute paths count.
        if (!text.empty() && text[0] == '/') out.push_back(text);
    }
    for (const std::string& name : tree.subkeys(key, kView)) collect_paths(tree, key + "\\" + name, except, depth + 1, out);
}

}  // namespace

std::vector<std::string> registered_paths(const reg::Tree& tree, const std::string& except_key) {
    // except_key is relative to HKEY_LOCAL_MACHINE, like the four roots.
    const std::string except = except_key.empty() ? std::string() : "HKEY_LOCAL_MACHINE\\" + except_key;
    std::vector<std::string> out;
    for (const char* key : {"SOFTWARE\\Garmin\\mapsource\\families", "SOFTWARE\\Garmin\\mapsource\\familiesnt",
                            "SOFTWARE\\Garmin\\mapsource\\product", "SOFTWARE\\Garmin\\Installed"})
        collect_paths(tree, std::string("HKEY_LOCAL_MACHINE\\") + key, except, 0, out);
    return out;
}

std::vector<std::string> product_paths(const reg::Tree& tree, const std::string& except_key) {
    std::vector<std::string> out = registered_paths(tree, except_key);
    // BaseCamp's products, also those the installed-maps list leaves out.
    for (const std::string& path : basecamp_products()) out.push_back(path);
    return out;
}

std::string path_in_folder(const std::string& folder, const std::vector<std::string>& paths) {
    // Compares file identities from platform::file_id and id_chain, not path text.
    const platform::FileId self = platform::file_id(folder);
    // A folder of unknown identity matches nothing.
    if (!self.known) return {};
    const std::vector<platform::FileId> above = platform::id_chain(folder);
    for (const std::string& path : paths) {
        // Relative paths are skipped.
        if (path.empty() || path[0] != '/') continue;
        // The path is the folder or lies below it ...
        const std::vector<platform::FileId> chain = platform::id_chain(path);
        if (std::find(chain.begin(), chain.end(), self) != chain.end()) return path;
        // ... or the folder lies inside it.
        const platform::FileId product = platform::file_id(path);
        if (product.known && std::find(above.begin(), above.end(), product) != above.end()) return path;
    }
    return {};
}

std::string product_folder_problem(const std::string& folder, const std::string& map_target_dir,
                                   const std::string& family_tdb) {
    if (std::string why = target_folder_problem(folder, map_target_dir); !why.empty()) return why;
    std::error_code ec;
    // The TDB must be a regular file directly in this folder; one deeper down does not count.
    if (family_tdb.empty() || !platform::same_file(folder, parent_of(family_tdb)) ||
        !fs::is_regular_file(fs::path(family_tdb), ec))
        return "does not hold the family's TDB file";
    return {};
}

std::string plan_folder(const std::string& folder, FolderPlan& plan) {
    // Reset first, so on failure the plan holds only its path.
    plan = FolderPlan();
    plan.path = platform::without_slash(folder);
    const platform::HeldFolder held(plan.path);
    // A folder that cannot be held returns its error with no files recorded.
    if (!held.is_open()) return held.error();
    plan.id = held.id();
    // Each file's stamp is taken now and compared at deletion time.
    for (const std::string& name : held.files()) plan.files.emplace_back(name, held.entry_stamp(name));
    return {};
}

Emptied empty_planned(const FolderPlan& plan, const std::function<bool(const std::string&)>& keep,
                      const std::function<bool(const std::error_code&)>& retry) {
    Emptied out;
    platform::HeldFolder held;
    out.refused = platform::hold_planned(plan.path, plan.id, held);
    // A refusal from hold_planned ends the call before anything is deleted.
    if (!out.refused.empty()) return out;
    // A planned file that another file has taken the place of since the question: nothing goes.
    const auto replaced = [&](const std::string& name) {
        out.refused = plan.path + "/" + name + " is no longer the file that was checked";
        out.left = held.files();
        return out;
    };
    for (const auto& [name, stamp] : plan.files) {
        const platform::FileStamp now = held.entry_stamp(name);
        // A file whose stamp cannot be read now is not counted as replaced here.
        if (now.known() && now != stamp) return replaced(name);
    }
    // A granted retry restarts the pass from the first planned file.
    for (bool again = true; again;) {
        again = false;
        for (const auto& [name, stamp] : plan.files) {
            // Files the keep callback claims stay in place.
            if (keep && keep(name)) continue;
            // Each pass, the retry's too, deletes a file only while it is the planned one.
            const platform::HeldFolder::Deletion d = held.remove_planned(name, stamp);
            if (d.outcome == platform::HeldFolder::Deletion::replaced) {
                Emptied stopped = replaced(name);
                // When the file was set aside, remove_planned's own reason replaces the generic
                // one.
                if (!d.aside.empty()) stopped.refused = plan.path + "/" + name + " " + d.why();
                return stopped;
            }
            // Only a permission failure asks for a retry; other failures leave the file and go on.
            if (d.outcome == platform::HeldFolder::Deletion::failed && permission_refused(d.error) && retry &&
                retry(d.error)) {
                again = true;
                break;
            }
            Module1::do_events();
        }
    }
    // left lists what the folder holds afterwards: kept, failed and unplanned files alike.
    out.left = held.files();
    if (out.left.empty() && held.folders().empty()) {
        // The folder goes from its parent, and only when it is still the folder held.
        const size_t cut = plan.path.rfind('/');
        // cut 0 means the folder sits directly under "/".
        const platform::HeldFolder parent(cut == 0 ? std::string("/") : plan.path.substr(0, cut));
        const std::string name = plan.path.substr(cut + 1);
        // The entry id check keeps a folder put in its place since planning from being removed.
        if (parent.is_open() && parent.entry_id(name) == plan.id) out.folder_gone = !parent.remove_folder(name);
    }
    return out;
}

RemovalPlan plan_removal(const reg::Tree& tree, const std::string& key, const std::string& location,
                         const std::string& map_target_dir) {
    RemovalPlan plan;
    const std::string folder = removal_folder(location);
    // A location that is not an existing absolute folder gives a plan with no folder.
    if (folder.empty() || folder[0] != '/' || !platform::is_dir_exact(folder)) return plan;
    plan.folder = folder;
    // The family's own TDB file: the one in this folder, else any it names.
    std::vector<std::string> own;
    // Paths under the family's own key; none with an empty key.
    if (!key.empty()) collect_paths(tree, "HKEY_LOCAL_MACHINE\\" + key, "", 0, own);
    std::string tdb;
    for (const std::string& path : own) {
        if (!str::ends_with(str::lower(path), ".tdb")) continue;
        // The first TDB found is taken, then replaced by one whose folder is this folder.
        if (tdb.empty() || platform::same_file(parent_of(path), folder)) tdb = path;
    }
    // Checks run in order and the first reason stops the rest; plan.empty is set only when nothing
    // keeps the folder.
    plan.kept = product_folder_problem(folder, map_target_dir, tdb);
    if (plan.kept.empty()) plan.kept = folder_now_kept(tree, key, plan, map_target_dir);
    if (plan.kept.empty()) {
        if (std::string why = plan_folder(folder, plan.files); !why.empty()) plan.kept = "is not a plain folder: " + why;
    }
    if (plan.kept.empty()) plan.empty = platform::canonical_path(folder);
    return plan;
}

std::string folder_now_kept(const reg::Tree& tree, const std::string& key, const RemovalPlan& plan,
                            const std::string& map_target_dir) {
    if (std::string why = target_folder_problem(plan.folder, map_target_dir); !why.empty()) return why;
    // The family's own key is excluded, so its own paths do not count as another map's use.
    const std::string used = path_in_folder(plan.folder, product_paths(tree, key));
    if (!used.empty()) return "is used by another installed map: " + used;
    return {};
}

Emptied empty_product_folder(const FolderPlan& plan, const std::function<int(const std::string&)>& on_locked) {
    Module1::normal_cursor();
    Module1::busy_cursor();
    // A file held open gets one more pass after the question, not an endless retry.
    bool retried = false;
    Emptied done = empty_planned(plan, nullptr, [&](const std::error_code& ec) {
        // No callback, a second lock, or any answer but Yes ends the retries.
        if (retried || !on_locked || on_locked(ec.message()) != platform::vbYes) return false;
        retried = true;
        Module1::normal_cursor();
        Module1::busy_cursor();
        return true;
    });
    Module1::do_events();
    return done;
}

}  // namespace garmin
