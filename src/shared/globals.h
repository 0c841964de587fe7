#pragma once
// The program-wide variables of the main program, shared by all its windows.
// They live as long as the program; start-up fills them from the built-in
// defaults, the program folders and the settings file. Texts are bytes (UTF-8).
// Booleans are bool here; the settings file writes them as -1/0. Switches are
// int 1/0. Colours are 32-bit values with red in the low byte.
//
// Keep each subsystem's variables in its own section so that changes merge.
#include <array>
#include <cstdint>
#include <string>

namespace g {

// ---- shared services -------------------------------------------------------
inline const std::string crlf = "\r\n";
inline const std::string quote_char = "\"";
inline const std::string app_version = "6.08";
inline std::string app_dir;     // the program folder, no trailing "/"
inline std::string system_dir;  // app_dir + "/system"
inline std::string temp_dir;    // app_dir + "/temp"
// Shared start time of the timed waits, in seconds of the monotonic clock.
inline double op_start_time = 0;
inline std::string hgt_land_list;
inline std::string style_file_kept;
inline std::string style_file_last;
// Filter of the shared file dialogs: pairs of description and pattern, each part
// followed by a NUL. Callers set it right before the dialog.
inline std::string dlg_filter;

// Language state.
inline std::string language_file;              // selected language file, empty = English
inline std::array<std::string, 251> lang_msgs;  // translated messages, index = number
inline std::string language_text;              // the loaded language file
inline std::array<std::string, 8> lang_words;   // command words 1..7 (index 0 unused)
inline std::array<std::string, 6> settings_texts;

// ---- main window -----------------------------------------------------------
inline bool collect_fids = true;
inline std::string used_mapids = ",";  // ID list of map IDs in use
inline int route_flag = 1;             // switch
inline int sea_flag = 1;               // switch
inline bool check_sea = true;
inline std::string max_nodes = "1000000";
inline std::string max_areas = "255";
inline std::string map_id = "13224385";
inline bool auto_update_check = true;
inline std::string splitter_extra = "--output=o5m\r\n";

// Program folders.
inline std::string files_dir;
inline std::string styles_dir;
inline std::string gmapsupp_dir;
inline std::string scripts_dir;
inline std::string archives_dir;
inline std::string backup_args_dir;
inline std::string languages_dir;
inline std::string split_dir;
inline std::string plugs_dir;

// ---- settings --------------------------------------------------------------
// Input size in MiB above which an input needs splitting.
inline int32_t split_mb = 17;
inline std::array<uint32_t, 3> tile_colours{};

// ---- tile map and splitting ------------------------------------------------

// ---- map compilation and output --------------------------------------------

// ---- Garmin installation ---------------------------------------------------

// ---- styles and TYP --------------------------------------------------------
inline std::string cur_typ;  // full path of the current TYP file (stored)
// Highest index of the style-file labels in use (0 also when none shows a file).
inline int16_t style_file_count = 0;
inline std::string styles_dir_tip;  // styles_dir at start-up: the tip of "Info"
// Outside programs chosen in Settings (stored by the settings file).
inline std::string styleeditor_path;
inline std::string typeditor_path;
inline std::string pelvrin_exe;
inline std::string tdbeditor_exe;
// The Settings dialog's tab for its next opening (0..4; 4 holds the editor paths).
inline int16_t settings_tab = 0;
// The Style Doctor opens as the compact TYP check when true.
inline bool doctor_compact = false;

// ---- style doctor ----------------------------------------------------------

// ---- contours and DEM ------------------------------------------------------
inline std::string hgt_root;
// HGT folder slots 0..4 chosen by the user, slot 5 found by the automatic search.
inline std::array<std::string, 6> hgt_dirs;

// ---- converters, scripts and web tools -------------------------------------

}  // namespace g

// RGB(r, g, b) as the design stores colours: red in the low byte.
constexpr uint32_t RGB(unsigned r, unsigned gr, unsigned b) { return (r & 0xff) | ((gr & 0xff) << 8) | ((b & 0xff) << 16); }
