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
inline uint32_t panel_back = 0xF0F0F0;       // RGB(240,240,240), step panels
inline uint32_t panel_highlight = 0xFEF3D3;  // RGB(211,243,254), the active input panel
// Read by the action buttons, the status link and the echo-tags start; stored
// by the settings file.
inline bool script_mode = false;  // "Use own script": button 0 reads "Apply Script"
inline int16_t upload_target = 0;  // 0 BaseCamp, 1 MapSource, 2 QLandkarteGT, 3 HomePort
inline int16_t max_jobs = -1;      // mkgmap's job count, -1 = automatic
inline std::string java_mem = "1024";
inline std::array<std::string, 6> echotags_params;
// Owned by the tile map (number of tile labels) and the elevation views (0 map
// tiles, 1 HGT/DEM, 2 contours, 3 clipped contours); the main window reads and
// resets them.
inline int tile_count = 0;
inline int16_t tile_view_mode = 0;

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
// ID lists of the installed maps ("," item "," ...), rebuilt by f1.get_regvals;
// empty until the first refresh.
inline std::string reg_fids;
inline std::string reg_families;
inline std::string install_dir;        // the product folder of the map made last
inline std::string reg_settings_text;  // its registration text, imported by "Add to"
inline std::string remove_name;        // the product name offered for removal
inline std::string extra_typ_file;     // never installed; emptied with every product
inline uint8_t extra_typ_flag = 0;

// ---- styles and TYP --------------------------------------------------------
inline std::string cur_typ;

// ---- style doctor ----------------------------------------------------------

// ---- contours and DEM ------------------------------------------------------
inline std::string hgt_root;
// HGT folder slots 0..4 chosen by the user, slot 5 found by the automatic search.
inline std::array<std::string, 6> hgt_dirs;

// ---- converters, scripts and web tools -------------------------------------

}  // namespace g

// RGB(r, g, b) as the design stores colours: red in the low byte.
constexpr uint32_t RGB(unsigned r, unsigned gr, unsigned b) { return (r & 0xff) | ((gr & 0xff) << 8) | ((b & 0xff) << 16); }
