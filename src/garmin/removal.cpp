#include "garmin/removal.h"

#include "garmin/helpers.h"
#include "garmin/regdump.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
namespace reg = platform::registry;

namespace garmin {

namespace {

constexpr reg::View kView = reg::View::Wow32;

bool key_opens(const std::string& path) {
    reg::Tree tree;
    return reg::load(tree) && tree.key_exists(path, kView);
}

std::string error_description(long rc, const std::string& error) {
    if (!error.empty()) return error;
    return rc == reg::ERROR_ACCESS_DENIED ? "Access is denied." : "The system cannot find the file specified.";
}

std::error_code remove_path(const std::string& path) {
    if (delete_file) return delete_file(path);
    std::error_code ec;
    fs::remove(fs::path(path), ec);
    return ec;
}

bool permission_refused(const std::error_code& ec) {
    return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
}

}  // namespace

RemovalPick pick_removal(const std::vector<Row>& rows, const std::vector<bool>& selected, const std::string& family) {
    const size_t count = std::min(rows.size(), selected.size());
    const auto name_of = [&rows](size_t k) { return rows[k][0] == "Installed" ? rows[k][1] : rows[k][0]; };
    RemovalPick pick;
    // The row the user picked wins over a row that merely carries the same name.
    for (size_t k = 0; k < count && pick.row < 0; ++k)
        if (selected[k]) pick.row = static_cast<int>(k);
    for (size_t k = 0; k < count && pick.row < 0; ++k)
        if (same_name(name_of(k), family)) pick.row = static_cast<int>(k);
    for (size_t k = 0; k < count && pick.row < 0; ++k)
        if (same_name(rows[k][1], family)) pick.row = static_cast<int>(k);
    if (pick.row >= 0) pick.family = name_of(static_cast<size_t>(pick.row));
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

std::string family_key(const std::string& family) { return "SOFTWARE\\Garmin\\mapsource\\families\\" + family; }

namespace {

// The TDB files a key tree names, as the installed-maps list reads them.
void collect_tdbs(const reg::Tree& tree, const std::string& key, int depth, std::vector<std::string>& out) {
    if (depth > 32) return;
    for (const reg::Value& v : tree.values(key, kView)) {
        if (v.type != reg::REG_SZ && v.type != reg::REG_EXPAND_SZ) continue;
        const std::string text = str::replace_all(v.text(), "//", "/");
        if (str::icontains(text, ".tdb") && str::contains(text, "/")) out.push_back(text);
    }
    for (const std::string& name : tree.subkeys(key, kView)) collect_tdbs(tree, key + "\\" + name, depth + 1, out);
}

std::string folder_of(const std::string& file) { return file.substr(0, file.rfind('/') + 1); }

}  // namespace

FamilyKey find_family_key(const reg::Tree& tree, const std::string& family_text, const std::string& location) {
    const std::string families = "HKEY_LOCAL_MACHINE\\" + family_key("");
    const std::string families_key = families.substr(0, families.size() - 1);
    const std::string wanted = str::trim(family_text);
    const std::string place = with_slash(removal_folder(location));
    FamilyKey best;
    for (const std::string& name : tree.subkeys(families_key, kView)) {
        const std::string key = families + name;
        if (str::trim(subkey_caption(tree, key, name)) != wanted) continue;
        std::vector<std::string> tdbs;
        collect_tdbs(tree, key, 0, tdbs);
        FamilyKey k{true, name, tdbs.empty() ? std::string() : tdbs.back()};
        for (const std::string& tdb : tdbs)
            if (!place.empty() && folder_of(tdb) == place) k.tdb = tdb;
        const bool placed = !k.tdb.empty() && folder_of(k.tdb) == place;
        if (!best.found || placed) best = k;
        if (placed) break;
    }
    return best;
}

void reg_delete_subkeys(const std::string& root, const std::string& key) {
    const std::string path = root + "\\" + key;
    reg::Tree tree;
    if (!reg::load(tree) || !tree.key_exists(path, kView)) {
        platform::msgbox(adminmsg(Module1::msg(124) + key + "'"));
        return;
    }
    // Every name is collected before anything is deleted.
    for (const std::string& name : tree.subkeys(path, kView)) {
        reg_delete_subkeys(root, key + "\\" + name);
        std::string error;
        long rc = reg::delete_key(path + "\\" + name, kView, &error);
        if (rc != reg::ERROR_SUCCESS) platform::msgbox(adminmsg("del subkey") + error_description(rc, error));
    }
}

void reg_delete_tree(const std::string& root, const std::string& key) {
    std::string k = key;
    if (str::ends_with(k, "\\")) k.pop_back();
    reg_delete_subkeys(root, k);
    const size_t cut = k.rfind('\\');
    if (cut == std::string::npos) {
        reg::delete_key(root + "\\" + k, kView);
        return;
    }
    const std::string parent = root + "\\" + k.substr(0, cut);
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

bool is_below(const std::string& folder, const std::string& parent) {
    if (folder.empty() || parent.empty() || folder[0] != '/' || parent[0] != '/') return false;
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(fs::path(platform::resolve(folder)), ec);
    if (ec) return false;
    const fs::path p = fs::weakly_canonical(fs::path(platform::resolve(parent)), ec);
    if (ec) return false;
    const fs::path rel = f.lexically_relative(p);
    if (rel.empty() || rel == ".") return false;
    const std::string first = rel.begin()->string();
    return first != ".." && first != ".";
}

std::string target_folder_problem(const std::string& folder, const std::string& map_target_dir) {
    if (!platform::is_dir(folder)) return "it does not exist";
    if (!is_below(folder, map_target_dir)) return "it is not below the map target folder " + map_target_dir;
    return {};
}

std::string product_folder_problem(const std::string& folder, const std::string& map_target_dir,
                                   const std::string& family_tdb) {
    if (std::string why = target_folder_problem(folder, map_target_dir); !why.empty()) return why;
    const auto same_folder = [](const std::string& a, const std::string& b) {
        return fs::path(with_slash(a)).lexically_normal() == fs::path(with_slash(b)).lexically_normal();
    };
    if (family_tdb.empty() || !same_folder(folder, folder_of(family_tdb)) || !platform::is_file(family_tdb))
        return "it does not hold the family's TDB file";
    return {};
}

void empty_product_folder(const std::string& folder, const std::function<int(const std::string&)>& on_locked,
                          double settle_seconds) {
    const std::string dir = str::ends_with(folder, "/") ? folder : folder + "/";
    // A file held open gets one more pass after the question, not an endless retry.
    bool retried = false;
    for (bool again = true; again;) {
        again = false;
        Module1::normal_cursor();
        Module1::busy_cursor();
        for (const std::string& name : list_files(dir, "*.*")) {
            std::error_code ec = remove_path(platform::resolve(dir + name));
            if (ec && permission_refused(ec) && !retried && on_locked && on_locked(ec.message()) == platform::vbYes) {
                retried = again = true;
                break;
            }
            Module1::do_events();
        }
    }
    const bool left = !list_files(dir, "*.*").empty();
    if (settle_seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(settle_seconds));
    if (left) platform::msgbox("Not all files were removed");
    std::error_code ec;
    fs::remove(fs::path(platform::resolve(folder)), ec);
    Module1::do_events();
}

}  // namespace garmin
