#pragma once
// The shared module: text files, folders, paths, dialogs, the mouse pointer, the
// message catalogue and map-data helpers that every window calls. Helpers never
// throw: failures give an empty text, 0 or false, or a message box.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

class QObject;
class QWidget;
class QListWidget;

namespace Module1 {

// ---- message catalogue -----------------------------------------------------
// Message n: the loaded language's text when it gives one, else the built-in
// English text (1..244), else "". Also trims `language_file` and resets the pointer.
std::string msg(int n);
// The Settings page that the hints name after " --> ": the language's entry,
// else the English file's ("Advanced"), so a hint never ends on an arrow.
std::string settings_page();
std::string builtin_msg(int n);
// The text that the loaded language gives `key` ("key:" up to the line end, cut
// before a "#" except for "op3"); "" when it gives none.
std::string keyed_caption(const std::string& key);
// Sets the caption ("text") of a label, button, check box or menu item to the
// keyed text when there is one; otherwise the caption stays.
void apply_caption(QObject* ctl, const std::string& key);

// ---- text files, folders and paths ------------------------------------------
// Name (without folder) of the first entry matching `path` (wildcards * ? in the
// last part, case-blind); attributes 0: ordinary files, 16: folders as well.
std::string dir_safe(const std::string& path, int attributes);
bool drive_ok(const std::string& root, const std::string& context = "");
// 0 file name, 1 name before its first ".", 2 folder with trailing "/", 3 root.
std::string path_part(const std::string& path, int mode);
std::string clean_path(const std::string& path);
std::string add_backslash(const std::string& text);  // ensures a trailing "/"
std::string make_folders(const std::string& path);
// The path to hand to a command line: the path itself
// when it exists; kind 16 creates a missing folder first. "" for a missing file.
std::string short_path(const std::string& path, int kind);
// Mode 12: raw; any other mode: one "--" option per line.
std::string read_textfile(const std::string& file, int mode);
// A text file of the user's that a window shows and may write back (scripts,
// option sets, file lists): UTF-8 when its bytes are valid UTF-8, else
// Windows-1252, as UTF-8 text; then as read_textfile's `mode`. Characters stay
// as spelt, so a path in it keeps naming its file.
std::string read_user_textfile(const std::string& file, int mode);
std::string one_option_per_line(const std::string& text);
// Replaces the file with text + CRLF (atomically). Returns false after showing
// a box when the file could not be written; the old file then stays.
bool save_textfile(const std::string& file, const std::string& text);
std::string load_style_text(const std::string& file, bool remember, bool raw);
std::string load_binary_text(const std::string& file);
void load_hgt_land();
int decimal_sep_pos(const std::string& text);
int16_t floor_int(double value);
double int_part(const std::string& text);
// The leading decimal number of a text (blanks
// inside are ignored, "." is the decimal point, &H and &O prefixes accepted).
double val(const std::string& text);

// Receives the echo of every argument file written (the main window's log box).
inline std::function<void(const std::string&)> log_sink;
// Pumps pending window messages.
void do_events();
// Handles window messages as they come for `seconds`, sleeping in between.
void wait_events(double seconds);

// ---- dialogs, cursor and screen helpers --------------------------------------
void busy_cursor();
void normal_cursor();
// `filter`: pairs of description and pattern, each part followed by a NUL.
// In save mode `target` adds the extension and asks before an existing file is
// replaced (see platform::save_file_dialog).
std::string file_dialog(int save_mode, QWidget* owner, const std::string& start_folder, const std::string& start_name,
                        const std::string& filter, const platform::SaveTarget& target = {});
// Appends the chosen files to the owner's list "List3".
void add_files_dialog(QWidget* owner, const std::string& filter);
std::string browse_folder(QWidget* owner, const std::string& title, const std::string& start_folder);
void set_list_tabs(QListWidget* list, const std::vector<double>& positions);
void centre_form(QWidget* window);
// Moves the main window's frame "blue" around the control.
void highlight_control(QWidget* control);
void warn_default_dir(const std::string& name);
void no_association_msg(const std::string& file_type);

// ---- update check and processor clock -----------------------------------------
// The maker's web site and the version page on it; $CARTOLOOM_UPDATE_URL
// replaces the version page's address.
std::string maker_url();
std::string update_url();
// A synchronous GET that keeps the window responsive: the reply's body whatever
// its status, or "" when anything fails or no reply came within `timeout_ms`.
// Only http and https addresses are fetched. `error`, when given, receives why
// the page could not be read ("" when it was).
std::string http_get(const std::string& address, int timeout_ms = 10000, std::string* error = nullptr);
// The update check with its outcome: `failure` says why the version page could
// not be read, naming its address; it is empty when the check was made.
struct UpdateCheck {
    bool newer = false;
    std::string failure;
};
UpdateCheck check_for_update();
// The processor clock in MHz, 0 when unknown.
long get_cpu_mhz();

// ---- command runner and console windows ---------------------------------------
// Closes the console windows (titled with the COMSPEC value) after asking when
// `ask` is true. True when the user declined, or when a console was still open
// after about 10 seconds of quit requests (then a box says so).
bool close_dos_windows(bool ask);
// The enumeration callback of the console search: stores a window whose title
// holds "cmd.exe" in g::cmd_window and stops (0); otherwise goes on (-1).
int32_t find_cmd_window_cb(long long hwnd, int32_t unused);
// The title of the last open window of a Garmin program, or "".
std::string find_garmin_window();
// Asks an open Garmin program to quit (after message 204 when `ask`) and waits
// 3 seconds. True when none was found or one was asked to quit.
bool close_garmin_apps(bool ask);

// ---- map-data helpers --------------------------------------------------------
std::string read_tdb_header(const std::string& file, int mode);
// read_tdb_header of the bytes read from the file's start (up to 500).
std::string tdb_header(const std::string& bytes, int mode);
std::string zero_pad2(const std::string& value);
bool needs_split(const std::string& file);
std::string hgt_tile_name(const std::string& latitude, const std::string& longitude);
std::string mp_img_header();
// Hex$ of a value: upper case, no leading zeros.
std::string hex(unsigned long value);

std::string trim(const std::string& s);

}  // namespace Module1
