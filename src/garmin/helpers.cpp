/*
 * Helpers for the Garmin map installation: the administrator hint, an offer to close Garmin
 * programs before a retry, case-insensitive name comparison, creating a folder path level by
 * level, sorted folder listings, and checks for characters a registry key, folder name or quoted
 * REGEDIT4 text cannot hold. Both listings go through one routine that skips dot-names and sorts
 * without regard to case.
 */
#include "garmin/helpers.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace garmin {

std::string adminmsg(const std::string& detail) { return detail + g::crlf + g::crlf + Module1::msg(230); }

int querymapsource(const std::string& error_text, const std::function<bool(bool)>& close_garmin_apps) {
    // The callback is asked with false, meaning without a question; when it reports a close, the
    // caller gets vbYes and retries without a prompt.
    if (close_garmin_apps && close_garmin_apps(false)) {
        platform::msgbox(Module1::msg(87));
        Module1::busy_cursor();
        return platform::vbYes;
    }
    return platform::msgbox(error_text + ". Please close Basecamp/Mapinstall/Mapsource." + g::crlf + g::crlf + "Try again?",
                            platform::vbYesNo);
}

bool same_name(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

void regi(std::string& path) {
    path = str::replace_all(path, "//", "/");
    // The leading "/" is kept so an absolute path stays absolute; the empty parts from a leading
    // or doubled separator are skipped. Example: "/a//b" becomes "/a/b", creating "/a" and then
    // "/a/b".
    std::string prefix = !path.empty() && path[0] == '/' ? "/" : "";
    for (const std::string& part : str::split(path, "/")) {
        if (part.empty()) continue;
        prefix += part;
        if (Module1::dir_safe(prefix, 16).empty()) {
            std::error_code ec;
            // The error_code form ignores a failed create, and the deeper levels are still tried.
            fs::create_directory(fs::path(prefix), ec);
        }
        Module1::do_events();
        Module1::do_events();
        prefix += "/";
    }
}

namespace {

std::vector<std::string> list_entries(const std::string& folder, const std::string& pattern, bool folders,
                                      bool exact = false) {
    std::vector<std::string> names;
    std::error_code ec;
    // With `exact` the folder is not resolved, so only that spelling is opened; the first
    // iteration error ends the listing with the names gathered so far.
    for (fs::directory_iterator it(fs::path(exact ? folder : platform::resolve(folder)), ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (n.empty() || n[0] == '.') continue;
        std::error_code ec2;
        if (folders ? !it->is_directory(ec2) : !it->is_regular_file(ec2)) continue;
        if (!pattern.empty() && !platform::wildcard_match(pattern, n)) continue;
        names.push_back(n);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string la = str::lower(a), lb = str::lower(b);
        // Names equal without case fall back to byte order, so "Abc" comes before "abc".
        return la != lb ? la < lb : a < b;
    });
    return names;
}

}  // namespace

std::vector<std::string> list_files(const std::string& folder, const std::string& pattern, bool exact) {
    return list_entries(folder, pattern, false, exact);
}

std::vector<std::string> list_folders(const std::string& folder) { return list_entries(folder, "", true); }

std::string text_problem(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return "it holds a control character";
    return {};
}

std::string name_problem(const std::string& name) {
    if (str::trim(name).empty()) return "it is empty";
    std::string why = text_problem(name);
    if (!why.empty()) return why;
    if (name.find_first_of("[]") != std::string::npos) return "it holds '[' or ']'";
    if (name.find_first_of("/\\") != std::string::npos) return "it holds '/' or '\\'";
    // A "." name and any ".." anywhere, as in "a..b", are refused.
    if (name == "." || str::contains(name, "..")) return "it holds '..'";
    return {};
}

std::string with_slash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace garmin
