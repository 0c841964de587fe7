#include "garmin/deadfolders.h"

#include "garmin/helpers.h"
#include "garmin/removal.h"
#include "platform/fileid.h"
#include "platform/paths.h"
#include "platform/strutil.h"
#include "shared/module1.h"

#include <QString>
#include <system_error>

namespace garmin {

bool folder_in_use(const std::string& folder, const std::vector<std::string>& locations) {
    const QString dir = QString::fromStdString(with_slash(folder));
    std::vector<std::string> paths;
    for (const std::string& location : locations) {
        const std::string path = removal_folder(location);
        if (path.empty()) continue;
        paths.push_back(path);
        // A spelling that differs only in case still counts: a folder is never
        // taken for unused on a guess.
        const QString loc = QString::fromStdString(with_slash(path));
        if (loc.startsWith(dir, Qt::CaseInsensitive)) return true;
        // A location written without its last "/" names the folder itself too.
        if (QString::fromStdString(path).compare(dir.chopped(1), Qt::CaseInsensitive) == 0) return true;
    }
    // Through a link, "..", another spelling on a case-folding card or a
    // product folder holding it: the folders as the file system knows them.
    return !path_in_folder(folder, paths).empty();
}

DeadFolders unused_maps(const std::string& folder, const std::vector<std::string>& locations) {
    DeadFolders dead;
    if (folder.empty() || !platform::is_dir(folder)) return dead;
    const std::string base = with_slash(platform::resolve(folder));
    for (const std::string& name : list_folders(base)) {
        const std::string path = base + name;
        // A link is never a map folder of its own: emptying it would empty what it names.
        if (platform::link_id(path) != platform::file_id(path)) continue;
        if (folder_in_use(path, locations)) continue;
        if (!list_files(path, "*.tdb").empty()) {
            dead.products.push_back(path + "/");
        } else {
            dead.no_tdb.push_back(name);
            Module1::do_events();
        }
    }
    return dead;
}

std::string dead_folder_problem(const std::string& folder, const std::string& map_target_dir) {
    if (std::string why = target_folder_problem(folder, map_target_dir); !why.empty()) return why;
    if (list_files(folder, "*.tdb", true).empty()) return "holds no .tdb file";
    return {};
}

namespace {

// True when a file of this name stays in a folder being deleted: a TYP file
// (".typ" in any letter case) unless `include_typ`.
bool kept_typ(const std::string& name, bool include_typ) {
    return !include_typ && str::ends_with(str::lower(name), ".typ");
}

}  // namespace

Emptied killfolder(const FolderPlan& plan, bool include_typ) {
    return empty_planned(plan, [include_typ](const std::string& name) { return kept_typ(name, include_typ); }, nullptr);
}

namespace {

// The key of a section line "[key]" (false for a deletion "[-key]" or no section).
bool section_key(const std::string& line, std::string& key) {
    const std::string t = str::trim_ws(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    key = t.substr(1, t.size() - 2);
    return true;
}

bool is_restorable(const std::string& key, const std::string& user_sid) {
    std::vector<std::string> parts = str::split(key, "\\");
    for (const std::string& p : parts)
        if (str::trim(p).empty()) return false;
    auto at = [&parts](size_t i, const char* word) { return i < parts.size() && str::iequals(parts[i], word); };
    if (at(0, "HKEY_LOCAL_MACHINE") && at(1, "SOFTWARE")) {
        size_t i = at(2, "Wow6432Node") ? 3 : 2;
        return at(i, "Garmin") && at(i + 1, "MapSource") && at(i + 2, "Families") && parts.size() > i + 3;
    }
    size_t i = 0;
    if (at(0, "HKEY_CURRENT_USER")) {
        i = 1;
    } else if (at(0, "HKEY_USERS") && !user_sid.empty() && at(1, user_sid.c_str())) {
        i = 2;
    } else {
        return false;
    }
    const bool program = at(i + 2, "BaseCamp") || at(i + 2, "MapSource") || at(i + 2, "HomePort");
    return at(i, "Software") && at(i + 1, "Garmin") && program && at(i + 3, "Settings") && parts.size() == i + 4;
}

}  // namespace

RestoreText garmin_keys_only(const std::string& reg_text, const std::string& user_sid) {
    RestoreText r;
    r.text = "REGEDIT4\r\n";
    bool keep = false;
    for (const std::string& line : str::split_lines(reg_text)) {
        const std::string t = str::trim_ws(line);
        if (!t.empty() && t.front() == '[') {
            std::string key;
            keep = section_key(t, key) && is_restorable(key, user_sid);
            if (keep) {
                r.keys.push_back(key);
                r.text += "\r\n";
            } else {
                r.left_out.push_back(t);
            }
        }
        if (keep) r.text += line + "\r\n";
    }
    return r;
}

}  // namespace garmin
