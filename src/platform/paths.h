#pragma once
// Paths on a case-sensitive file system for names the user may spell in any case,
// and the folders that Windows names for us.
#include <string>

namespace platform {

// The existing path that `path` names: an exact match wins, else each part is
// matched without regard to case. Returns `path` unchanged when nothing matches.
std::string resolve(const std::string& path);

// True when `path` (resolved) exists; `folder` asks for a folder, else a regular file.
bool exists(const std::string& path);
bool is_dir(const std::string& path);
bool is_file(const std::string& path);
// True when a regular file (or a link to one) answers to `path` exactly as
// spelled: no case-blind lookup. For files an outside program opens by name.
bool is_file_exact(const std::string& path);
// True when `path` is an existing folder under exactly this name (a link to a
// folder counts); never a folder whose name differs only in letter case.
bool is_dir_exact(const std::string& path);

// What follows the last "/" of `path`: the file's name, or all of `path`.
std::string file_part(const std::string& path);
// `path` without its trailing "/"s; "/" itself stays.
std::string without_slash(std::string path);

// Matches `name` against a pattern with * and ?, without regard to case.
// Several patterns may be joined with ';' ("*.pbf;*.o5m").
bool wildcard_match(const std::string& pattern, const std::string& name);

// The program folder: $CARTOLOOM_HOME when set, else the folder of the
// executable when it is the program's own and can be written, else
// user_program_dir() (created). Sets `error` and returns "" when that folder is
// "/", the user's home folder or a folder above it (start-up writes and deletes
// files there).
std::string program_dir(std::string* error = nullptr);
// The same for an executable in `executable_folder`. It is the program's own
// when it holds system/hgt_land (put there by the build) or system/ctlm6.dat
// (written by an earlier start there); a folder the user cannot write, or one
// below /usr, /opt, /bin, /sbin, /lib or /lib64, is not used.
std::string program_dir_for(const std::string& executable_folder, std::string* error = nullptr);
// $XDG_DATA_HOME/cartoloom (~/.local/share/cartoloom): the program folder of a
// program installed where it cannot write.
std::string user_program_dir();

// The folder of the small programs: $CARTOLOOM_HOME/plugs when CARTOLOOM_HOME is
// set, else the folder of their executable.
std::string plugin_dir();

std::string home_dir();
// Known folders.
std::string appdata_dir();      // %APPDATA%
std::string programdata_dir();  // %PROGRAMDATA%
std::string garmin_maps_dir();  // c:\garmin\maps
// The default map target is ours: when `dir` is it and it is missing, it is
// created (true when it was made now).
bool make_default_maps_dir(const std::string& dir);
std::string env(const char* name);

}  // namespace platform
