#include "garmin/removal.h"

#include "garmin/helpers.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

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
    const auto cell = [&rows](size_t k, size_t column) { return k < rows.size() ? rows[k][column] : std::string(); };
    RemovalPick pick;
    for (size_t k = 0; k < selected.size(); ++k) {
        if (!selected[k] && !same_name(cell(k, 1), family)) continue;
        pick.row = static_cast<int>(k);
        break;
    }
    if (pick.row < 0 || str::contains(family, "\\")) {
        pick.row = -1;
        pick.refusal = Module1::msg(89) + " " + family;
    } else {
        const size_t k = static_cast<size_t>(pick.row);
        if (cell(k, 0) == "Installed" || (family == "---" && cell(k, 1) != "???")) pick.refusal = Module1::msg(114);
    }
    return pick;
}

std::string family_key(const std::string& family) { return "SOFTWARE\\Garmin\\mapsource\\families\\" + family; }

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
    // Only the mark goes: blanks inside the path belong to it.
    return str::starts_with(location, "?? ") ? location.substr(3) : location;
}

bool is_product_folder(const std::string& folder) {
    return platform::is_dir(folder) && !list_files(folder, "*.tdb").empty();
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
