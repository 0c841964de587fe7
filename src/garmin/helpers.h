#pragma once
// Small helpers of the Garmin installation: the administrator hint, closing the
// Garmin programs before a retry, creating a folder level by level, and the
// folder and file listings the installed-maps list and the product use.
#include <functional>
#include <string>
#include <vector>

namespace garmin {

// The detail, two line breaks and message 230.
std::string adminmsg(const std::string& detail);

// Closes a running Garmin program (`close_garmin_apps` without its question) or
// asks the user to close it: 6 when a close was attempted, else the answer
// (6 Yes, 7 No) to "Try again?". `error_text` is the failure being handled.
int querymapsource(const std::string& error_text, const std::function<bool(bool ask)>& close_garmin_apps);

// Family names compare as registry keys do: without regard to case.
bool same_name(const std::string& a, const std::string& b);

// Rewrites `path` with single "/" separators and creates every missing level.
void regi(std::string& path);

// Names of the ordinary files of a folder that match `pattern` (without regard
// to case), in alphabetical order without regard to case; hidden files are left out.
// `exact` lists only the folder of exactly that name (for a deletion), never one
// whose name differs in letter case.
std::vector<std::string> list_files(const std::string& folder, const std::string& pattern, bool exact = false);
// Names of the sub-folders of a folder, in the same order.
std::vector<std::string> list_folders(const std::string& folder);
// `folder` ending with one "/" ("" stays "").
std::string with_slash(const std::string& folder);

// Why a family or product name cannot become a registry key and a folder below
// the map target folder ("" when it can).
std::string name_problem(const std::string& name);
// Why a text cannot stand between quotes in a REGEDIT4 line ("" when it can).
std::string text_problem(const std::string& text);

}  // namespace garmin
