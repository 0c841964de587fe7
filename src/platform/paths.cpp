/*
 * Answers, on a case-sensitive file system, for file names the user may spell in any case, and
 * names the folders the program works in. resolve() walks a path one part at a time and swaps in
 * the spelling found on disk; exists(), is_dir() and is_file() test the resolved path, while the
 * _exact tests take the name as spelled. program_dir_for() picks the program folder from
 * $CARTOLOOM_HOME, the executable's folder (when own_folder() accepts it) or user_program_dir(),
 * then normalizes it and refuses it when holds_home() accepts it. The other folders come from
 * environment variables, falling back to places below home_dir().
 */
#include "platform/paths.h"
#include "platform/fileid.h"

#include "platform/strutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// '?' takes any one character and other characters match with ASCII case folded; '*' first matches
// nothing, and on a later mismatch the match restarts one character further past where that star
// began. For example, "*.pbf" against "a.b.pbf" fails at ".b", backtracks, and matches when the
// star has taken "a.b". Stars left in the pattern once the name is used up match the empty rest.
bool glob(const char* p, const char* s) {
    // Iterative matcher with backtracking on the last '*'.
    const char* star = nullptr;
    const char* ss = nullptr;
    while (*s) {
        if (*p == '?' || (*p && str::ascii_lower(*p) == str::ascii_lower(*s))) {
            ++p;
            ++s;
        } else if (*p == '*') {
            star = p++;
            ss = s;
        } else if (star) {
            p = star + 1;
            s = ++ss;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

}  // namespace

// An unset variable and one set to "" both give "", so callers cannot tell them apart.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Each ';'-separated piece is trimmed and tried in turn, and empty pieces are skipped. The loop
// runs while start <= size so that the last piece is also tried. For example, "*.pbf; *.o5m"
// matches "x.O5M" on its second piece.
bool wildcard_match(const std::string& pattern, const std::string& name) {
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t end = pattern.find(';', start);
        if (end == std::string::npos) end = pattern.size();
        const std::string one = str::trim(pattern.substr(start, end - start));
        if (!one.empty() && glob(one.c_str(), name.c_str())) return true;
        // "*.*" matches names without a dot as well, as on Windows.
        if (one == "*.*") return true;
        start = end + 1;
    }
    return false;
}

// Each part that is missing under its own spelling is looked up in its parent folder by lowercase
// name, and the first entry in directory order wins. A relative path is looked up from "." but
// stays relative. For example, "maps/A.PBF" comes back as "maps/a.pbf" when only that file exists.
// If any part has no match, the whole input is returned as given, not a partly resolved path.
std::string resolve(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    if (fs::exists(fs::path(path), ec)) return path;

    auto join = [](const std::string& a, const std::string& b) {
        if (a.empty()) return b;
        return a.back() == '/' ? a + b : a + "/" + b;
    };
    std::string cur = path[0] == '/' ? "/" : "";
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        i = j + 1;
        // Empty parts from doubled or leading slashes are skipped, so "a//b" comes back as "a/b".
        if (part.empty()) continue;
        std::string candidate = join(cur, part);
        if (!fs::exists(fs::path(candidate), ec)) {
            std::string want = str::lower(part);
            std::string found;
            // An error while reading the folder ends the scan with nothing found, which gives back
            // the original path.
            for (fs::directory_iterator it(cur.empty() ? "." : cur, ec), end; !ec && it != end; it.increment(ec)) {
                std::string n = it->path().filename().string();
                if (str::lower(n) == want) {
                    found = n;
                    break;
                }
            }
            if (found.empty()) return path;
            candidate = join(cur, found);
        }
        cur = candidate;
    }
    // A trailing slash in the input is kept in the result.
    if (path.back() == '/' && !cur.empty() && cur.back() != '/') cur += '/';
    return cur;
}

bool exists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::exists(fs::path(resolve(path)), ec);
}

bool is_dir(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_directory(fs::path(resolve(path)), ec);
}

bool is_file(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(resolve(path)), ec);
}

bool is_file_exact(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

bool is_dir_exact(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_directory(fs::path(path), ec);
}

// When there is no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string file_part(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string without_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// $HOME is used first and Qt's home path only when it is unset or empty.
std::string home_dir() {
    std::string h = env("HOME");
    if (h.empty()) h = QDir::homePath().toStdString();
    return without_slash(h);
}

// Qt's answer is only used when an application object exists. Without one, the target of
// /proc/self/exe is used, and if that link cannot be read, the current folder.
static std::string executable_dir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec).string();
    return p.parent_path().string();
}

std::string user_program_dir() {
    std::string data = without_slash(env("XDG_DATA_HOME"));
    if (data.empty()) data = home_dir() + "/.local/share";
    return data + "/cartoloom";
}

// The executable's folder is the program's own only when it holds what a build
// puts beside the executable (the elevation land list) or what an earlier start
// there wrote (the settings file): a folder of the user's holding a copied
// executable, such as ~/Downloads, is never taken, since start-up creates and
// deletes files in the program folder. A program installed system-wide (also
// by root, who may write there) keeps its files out of the system's folders.
static bool own_folder(const std::string& dir) {
    // dir + "/" is compared so that "/usr" itself is refused while a folder such as "/usrlocal" is
    // not.
    if (::access(dir.c_str(), W_OK) != 0) return false;
    for (const char* system : {"/usr/", "/opt/", "/bin/", "/sbin/", "/lib/", "/lib64/"})
        if (str::starts_with(dir + "/", system)) return false;
    for (const char* mark : {"/system/hgt_land", "/system/ctlm6.dat"})
        if (is_file_exact(dir + mark)) return true;
    return false;
}

// Without a Qt application, executable_dir() falls back to /proc/self/exe or the current folder.
std::string program_dir(std::string* error) { return program_dir_for(executable_dir(), error); }

std::string program_dir_for(const std::string& executable_folder, std::string* error) {
    // A folder given in $CARTOLOOM_HOME skips the own_folder() test but still goes through the
    // holds_home() check below.
    std::string dir = env("CARTOLOOM_HOME");
    if (dir.empty()) {
        dir = executable_folder;
        if (!own_folder(dir)) {
            dir = user_program_dir();
            std::error_code made;
            // A failure to create the folder is ignored here; the path is returned all the same.
            fs::create_directories(fs::path(dir), made);
        }
    }
    std::error_code ec;
    fs::path abs = fs::absolute(fs::path(dir), ec);
    // Making the path absolute and lexically normal lets holds_home() see the folder as "/" or
    // home even when it is spelled as "." or "a/..".
    if (!ec) dir = abs.lexically_normal().string();
    dir = without_slash(dir);
    if (holds_home(dir)) {
        fs::path canon = fs::weakly_canonical(fs::path(dir), ec);
        // The message shows the fully resolved folder when it can be had, so a link to the home
        // folder is named by its target.
        const std::string c = ec ? dir : without_slash(canon.string());
        if (error)
            *error = "Cartoloom will not use " + c +
                     " as its program folder: it creates and deletes files there. "
                     "Set CARTOLOOM_HOME to a folder of its own.";
        return "";
    }
    if (error) error->clear();
    return dir;
}

std::string plugin_dir() {
    std::string home = env("CARTOLOOM_HOME");
    if (!home.empty()) return without_slash(home) + "/plugs";
    // Without $CARTOLOOM_HOME, the plugins sit beside the executable, whatever program_dir()
    // chooses.
    return executable_dir();
}

std::string appdata_dir() {
    // $APPDATA wins over $XDG_DATA_HOME.
    std::string v = env("APPDATA");
    if (!v.empty()) return without_slash(v);
    v = env("XDG_DATA_HOME");
    if (!v.empty()) return without_slash(v);
    return home_dir() + "/.local/share";
}

std::string programdata_dir() {
    std::string v = env("PROGRAMDATA");
    if (!v.empty()) return without_slash(v);
    return home_dir() + "/.local/share/ProgramData";
}

std::string garmin_maps_dir() { return home_dir() + "/Garmin/Maps"; }

bool make_default_maps_dir(const std::string& dir) {
    // The comparison is exact apart from trailing slashes; no case folding and no resolve().
    if (without_slash(dir) != garmin_maps_dir()) return false;
    std::error_code ec;
    // create_directories() gives false when the folder already exists, so only a folder made now
    // returns true.
    return fs::create_directories(fs::path(garmin_maps_dir()), ec);
}

}  // namespace platform
