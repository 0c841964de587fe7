#pragma once
// ShellExecuteA: batch files run in a console window, programs as child
// processes with their parameters split by Windows rules (no shell ever),
// folders, documents and web addresses open with the desktop's opener, and
// regedit imports into the registry stand-in.
#include <functional>

#include "platform/registry.h"
#include <string>
#include <vector>

namespace platform {

// Result codes, as Windows gives them: above 32 is success.
enum : int {
    SE_ERR_FNF = 2,           // file not found
    SE_ERR_PNF = 3,           // path not found
    SE_ERR_ACCESSDENIED = 5,  // access denied
    ERROR_BAD_FORMAT = 11,    // not a program that can run here
    SE_ERR_NOASSOC = 31,      // no program for this file or verb
    SHELL_OK = 42,
};

// Show flags: 0 hidden, 1 normal (others as Windows' SW_ values).
// Verbs: "" (the default action), "open", and "runas", which is "open" here.
// A relative `file` is taken in `dir` ("" = the current folder).
int shell_execute(const std::string& verb, const std::string& file, const std::string& params,
                  const std::string& dir, int show);

namespace shell {

// Imports a REGEDIT4 file into the registry stand-in; false (with `error`) when it
// cannot. Tests may replace it; unset, every import fails as access denied does.
inline std::function<bool(const std::string& file, std::string* error)> regedit_import = registry::import_file;

// Opens a folder, a document or a web address; the default runs xdg-open.
// Returns false when nothing could open it; shell_execute then shows
// not_opened_text in a message box and returns SE_ERR_NOASSOC.
inline std::function<bool(const std::string& target)> opener;
// How long the default opener waits for xdg-open to tell a failure.
inline int opener_wait_ms = 2000;
// The message for a target that nothing could open: the target on a line of its own.
// `no_opener`: the desktop's opener program itself is missing.
std::string not_opened_text(const std::string& target, bool no_opener = false);

// Record mode for tests: calls are recorded and nothing is opened or run.
struct Call {
    std::string verb, file, params, dir;
    int show = 0;
};
void record(bool on);  // switching it on empties the record
bool recording();
const std::vector<Call>& calls();

}  // namespace shell
}  // namespace platform
