/*
 * Helpers for backing up style folders: the name of a dated backup folder, "MM/yyyy" month texts
 * and their age, a breadth-first walk of a folder tree, mapping paths under the styles folder onto
 * a backup target, and a checked copy of one file. getdirs lists subfolders level by level, up to
 * kMaxDepth levels and kMaxFolders entries. It skips any folder whose canonical path was already
 * seen, so linked folders cannot loop. destination maps a folder under styles_dir to the same
 * relative place under the target, where copy_whole stages and commits each file.
 */
#include "styles/backups.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/strutil.h"

namespace fs = std::filesystem;

namespace styles::backup {

// Month first, then day, then the four-digit year, each zero-padded, after "styles_".
std::string folder_name(const QDate& day) { return "styles_" + day.toString("MM-dd-yyyy").toStdString(); }

std::string month_text(const QDate& day) { return day.toString("MM/yyyy").toStdString(); }

std::optional<int> months_since(const std::string& month, const QDate& now) {
    const std::string t = str::trim(month);
    const size_t slash = t.find('/');
    // Accepts "M/yyyy" or "MM/yyyy" after trimming, with exactly four year digits; anything else
    // gives nullopt.
    if (slash == std::string::npos || slash == 0 || slash > 2 || t.size() - slash - 1 != 4) return std::nullopt;
    int m = 0, y = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (i == slash) continue;
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        (i < slash ? m : y) = (i < slash ? m : y) * 10 + (t[i] - '0');
    }
    if (m < 1 || m > 12 || y < 100) return std::nullopt;
    // Whole months from the given month up to `now`, for example 12 + (2 - 11) = 3 across one year
    // change. A later month gives a negative count.
    return (now.year() - y) * 12 + (now.month() - m);
}

std::vector<std::string> getdirs(const std::string& root) {
    std::vector<std::string> result;
    std::error_code ec;
    if (root.empty() || !platform::is_dir(root)) return result;
    std::string base = root;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::set<std::string> walked;
    // The root is recorded first, so a link back to it is never listed.
    walked.insert(fs::canonical(fs::path(platform::resolve(base)), ec).string());
    std::vector<std::string> level{base};
    for (int depth = 0; depth < kMaxDepth && !level.empty(); ++depth) {
        std::vector<std::string> next;
        for (const std::string& folder : level) {
            std::vector<std::string> names;
            for (fs::directory_iterator it(fs::path(platform::resolve(folder)), ec), end; !ec && it != end;
                 it.increment(ec)) {
                std::error_code e2;
                if (it->is_directory(e2)) names.push_back(it->path().filename().string());
            }
            // Case-blind order within each folder; the levels come out one after another.
            std::sort(names.begin(), names.end(),
                      [](const std::string& a, const std::string& b) { return str::lower(a) < str::lower(b); });
            for (const std::string& n : names) {
                // Avoids a doubled "/" under the root folder.
                const std::string path = (folder == "/" ? folder : folder + "/") + n;
                std::error_code e3;
                const std::string real = fs::canonical(fs::path(platform::resolve(path)), e3).string();
                // A folder that cannot be resolved, or one already seen, is skipped together with
                // its whole subtree.
                if (e3 || !walked.insert(real).second) continue;
                next.push_back(path);
                result.push_back(path);
                // Stops at kMaxFolders, even in the middle of a level.
                if (result.size() >= static_cast<size_t>(kMaxFolders)) return result;
            }
        }
        level = std::move(next);
    }
    return result;
}

// Tests only the part after styles_dir (or the whole folder when styles_dir is not in it),
// ignoring case. Both sides get a trailing "/", so the style "abc" does not match "abcd".
bool in_style(const std::string& folder, const std::string& styles_dir, const std::string& style) {
    const std::string dir = platform::without_slash(styles_dir);
    const size_t p = folder.find(dir);
    const std::string below = p == std::string::npos ? folder : folder.substr(p + dir.size());
    return str::contains(str::lower(below) + "/", str::lower(style) + "/");
}

std::optional<std::string> destination(const std::string& folder, const std::string& styles_dir,
                                       const std::string& target) {
    // "/home/u/styles/" and "/home/u/styles" name one folder: the part below it
    // starts with its "/" either way.
    const std::string dir = platform::without_slash(styles_dir);
    const size_t p = folder.find(dir);
    if (dir.empty() || p == std::string::npos) return std::nullopt;
    // "/home/u/styles/topo/x" with styles_dir "/home/u/styles/" and target "/b/" gives
    // "/b/topo/x".
    return platform::without_slash(target) + folder.substr(p + dir.size());
}

bool copy_whole(const std::string& from, const std::string& to, std::string* error) {
    // Staged beside the target and renamed over it: a failed copy leaves the
    // file of an earlier backup as it was.
    platform::StagedFiles staged;
    if (!staged.copy(from, to, error) || !staged.commit(nullptr, error)) return false;
    // The sizes are compared after the commit, so on a mismatch the target already holds the new
    // copy while false is returned.
    const long long want = platform::file_size(from), got = platform::file_size(to);
    if (want != got) {
        if (error) *error = "the copy holds " + std::to_string(got) + " of " + std::to_string(want) + " bytes";
        return false;
    }
    return true;
}

}  // namespace styles::backup
