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

// Command runner and console windows.
inline bool command_done = false;  // set whenever DOSOutputs.ExecuteCommand returns
inline long long cmd_window = 0;   // the console window the console search found last
inline bool abort_flag = false;    // Esc and Cancel set it; long loops test it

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
// panel_back, panel_highlight, script_mode, upload_target, max_jobs, java_mem and
// echotags_params are stored values: see the settings section.
// Owned by the tile map (number of tile labels) and the elevation views (0 map
// tiles, 1 HGT/DEM, 2 contours, 3 clipped contours); the main window reads and
// resets them.
inline int tile_count = 0;
inline int16_t tile_view_mode = 0;

// Start-up and first activation.
inline std::string java_version = "Java not installed";  // first line of "java -version"
inline std::string basecamp_tilecache;  // BaseCamp's tile cache below the local AppData
inline uint8_t options_page = 0;        // options page 0..2; 251 marks a second instance
inline std::string logo_file;           // system_dir + "/logo.gif"
inline int16_t is64 = 0;                // f1.Is64bit
inline std::string illegal_name_chars;  // characters a map name must not hold
inline std::string not_ready_drives;    // f1.get_cd
inline std::string input_file;          // the input file; follows the input box Text2
inline std::string used_mapfids;        // ID list of family IDs on the device (plugs/mapfids.txt)
inline uint32_t panel_back = 0xF0F0F0;       // RGB(240,240,240), step panels
inline uint32_t panel_highlight = 0xFEF3D3;  // RGB(211,243,254), the active input panel
inline int16_t msgbx_answer = 0;        // last answer of the Yes/No box: 6 Yes, 7 No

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
// Every value below is stored in the settings file (system/ctlm6.dat); the line
// table in settings/settings_table.cpp gives each its line and kind. Start
// values are those in place before the file is read. Switches are int 1/0,
// bytes uint8_t, 16-bit integers int16_t. Stored values declared in other
// sections: collect_fids, route_flag, sea_flag, check_sea, max_nodes, max_areas,
// map_id, auto_update_check, the folders styles_dir, archives_dir,
// backup_args_dir, split_dir, language_file, cur_typ and hgt_dirs.
// Input size in MiB above which an input needs splitting.
inline int32_t split_mb = 17;
// Tile colours: 0 selected, 1 being built, 2 built.
inline std::array<uint32_t, 3> tile_colours{0xFFF9C8, 0x4EE9FE, 0xF87B58};

// Lines 0 to 51.
inline int mkgmap_extra_on = 1;  // switch
inline std::string last_open_dir;
inline std::string splitter_jar;
inline std::string mapsource_exe;
inline uint8_t detail_level = 3;  // lowest, lower, low, medium, high, higher, highest
inline std::string basecamp_exe;
inline std::string mkgmap_jar;
inline int open_log_after_run = 0;  // switch
inline int splitter_extra_on = 1;   // switch
inline int16_t settings_int_a = 0;  // shown by the Settings dialog only
inline int java_prefix_on = 0;      // switch
inline std::string java_mem = "1024";  // Java heap in MB
inline std::string country_name = "my_country";
inline std::string spare_text_1;
inline std::string map_target_dir;  // root of the installed map products
inline std::string typeditor_path;
inline std::array<std::string, 7> download_urls;  // map-data download sites
inline std::string output_dir;
inline std::string styleeditor_path;
inline std::string pelvrin_exe;
inline std::string tdbeditor_exe;
inline std::string land_tag;  // hexadecimal digits
inline std::string family_id;
inline int mapid_locked = 0;  // switch
inline int fid_locked = 0;    // switch

// Lines after the TYP path list.
inline int16_t upload_target = 0;  // 0 BaseCamp, 1 MapSource, 2 QLandkarteGT, 3 HomePort
inline int16_t new_fid_from = 0;
inline uint8_t fid_base_on = 0;  // 1 = new family IDs start at new_fid_from
inline int land_tag_on = 0;      // switch
inline uint8_t desc_is_bc_name = 0;  // 1 = the description follows the map name
inline std::string hgt2osm_exe;
inline int add_contours = 0;  // switch, the Add Contours box
inline std::string qlandkarte_exe;
inline int nsis_mode = 0;  // switch
inline int16_t spare_int_1 = 0;
inline std::string makensis_exe;
inline std::string kml2mp_line_type;
inline std::string kml2mp_line_type2;
inline std::string kml2mp_poi_type;
inline std::string kml2mp_line_word = "bridleway";
inline std::string gpx2mp_line_type;
inline std::string gpx2mp_line_type2;
inline std::string spare_text_2;
inline std::string gpx2mp_start_type;
inline std::string gpx2mp_half_type;
inline std::string gpx2mp_finish_type;
inline bool backup_reminder = false;  // the monthly style-backup reminder
inline std::string last_backup_month;  // "mm/yyyy"
inline bool auto_add_fid = true;
inline std::array<std::string, 6> echotags_params;
inline std::string tileset_name;
inline std::string tile_selection;  // "#" + each selected tile's number + "#"
inline std::string last_split_file;
inline bool selargs_ready = false;
inline int16_t tile_file_count = 0;
inline std::string split_date_text;
inline std::string last_split_date;
inline std::string partial_sel;
inline int use_tiles = 0;        // switch: 1 = build from a saved tile set
inline int no_typ_reminder = 1;  // switch
inline bool tiles_unsaved = false;
inline std::array<std::string, 8> mkgmap_opt_names{" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8"};
inline int16_t mkgmap_opt_idx = 0;  // 0..7
inline bool script_mode = false;    // "Use own script"
inline bool logging_on = false;
inline std::string logging_props;  // Java logging configuration file
inline bool id_to_gmapsupp = false;
inline int16_t unicode_flag = 0;
inline int16_t profile_index = 0;  // map profile applied after a read, -1 = none
inline std::string homeport_exe;
inline int mapid_warnings = 0;  // switch
inline std::string spare_text_3;
inline std::string last_tdb;
inline std::string spare_text_4;
inline std::string contour_interval;
inline std::string dem_options;  // several lines
inline std::string clip_osmconvert_exe;
inline bool log_pane_flag = false;
inline std::string sevenzip_exe;
inline std::string unzip_dir;
inline uint8_t hgt_dir_idx = 0;  // 5 = automatic search
inline std::string auto_script_path;
inline float spare_number_1 = 0;
inline int16_t max_jobs = -1;  // mkgmap's job count, -1 = automatic
inline int use_max_jobs = 0;   // switch
inline float dp_tolerance = 0.12f;  // Douglas-Peucker tolerance handed to Hgt2Osm
inline std::string spare_text_5;
inline std::string merge_dir;
inline std::string merge_osmconvert_exe;
inline std::array<std::string, 6> clip_dirs;  // clip folders 0..4 (stored), 5 the default
inline int16_t clip_dir_idx = 5;              // active clip folder slot, 5 = the default
inline std::string draw_priority;
inline std::string eros_continent;
inline std::string eros_base_url;
inline std::string style_backup_dir;

// Map profiles: nine slots, applied after a read when profile_index > -1.
inline std::array<std::array<uint8_t, 21>, 9> profile_flags{};  // flags 0..19 stored
inline std::array<std::array<std::string, 5>, 9> profile_texts;
inline std::array<std::string, 9> profile_fids;
inline std::array<std::string, 9> profile_names;
inline std::array<std::string, 9> profile_extra_a;
inline std::array<std::string, 9> profile_extra_b;
inline std::array<uint8_t, 9> profile_extra_c{};

// The tab the Settings dialog opens on (0 Key Software .. 4 Other).
inline int16_t settings_tab = 0;
// The tile colour the colour picker edits (0..2).
inline int16_t colour_slot = 0;
// The current style's folder, styles_dir + "/" + its name; the Settings action
// sets it before it shows the dialog.
inline std::string curstyle_path;

// ---- tile map and splitting ------------------------------------------------
inline int16_t tiles_selected = 0;  // number of tiles in tile_selection
inline int16_t partial_count = 0;   // 0 = all tiles of the split
inline std::string plotted_input;   // the input whose tiles the map draws
inline std::string tilemap_input;   // the input file the tile map works with
inline bool split_valid = false;    // the split folder belongs to the input
inline std::string areas_poly_path; // the split's areas.poly (the DEM polygon of a build)
inline std::string template_file;   // the argument file of the current build
inline int16_t clicked_tile = 0;    // the tile last clicked in an elevation view

// ---- map compilation and output --------------------------------------------
// The eight mkgmap option sets, read at start-up from system/mkopts1..8.
inline std::array<std::string, 8> mkgmap_opt_sets;
inline std::string mkgmap_extra;     // the current option set's text, as the run takes it
// State of the build that the Garmin installation reads and sets.
inline std::string overview_name;    // the family name of the build (its .tdb's name)
inline std::string map_title;        // the map title from the map name box
inline std::string build_fid;        // the family ID of the build, as text
inline std::string cur_mapname;      // the map name of the current mkgmap run
inline bool testing_mode = false;    // map title "testing123": nothing is registered or installed
inline bool mapsrc_pending = false;  // true while no map product is certain
// An extra .mp input under 2048 bytes, or a zero-length output the user did not
// accept; reset by Create Map.
inline bool small_mp_flag = false;
inline std::string java_cmd;        // the Java launcher prefix (f1.tx8)
inline std::string lastfile_text;   // the input-box text Create Map recorded
inline std::string result_file;     // the file whose appearance ends a build
inline bool run_failed = false;
inline double run_start = 0;        // seconds (monotonic) when run.bat was started
inline bool map_uploaded = false;
inline int16_t tile_seconds = 20;   // estimate of seconds per tile
inline int16_t last_tile_count = 0;
inline int16_t contour_count = 0;
inline int16_t input_count = 0;
inline std::string typ_tmp_copy;    // the family-ID-patched TYP copy written last
inline std::string contour_list;    // contour files chosen for the selected tiles (CRLF list)
inline std::string opt_inputs;      // option lines found among the input files
inline std::string upload_target_name = "Basecamp";  // the Garmin program a built map is added to

// ---- Garmin installation ---------------------------------------------------
// ID lists of the installed maps ("," item "," ...), rebuilt by f1.get_regvals;
// empty until the first refresh.
inline std::string reg_fids;
inline std::string reg_families;
inline std::string install_dir;        // the product folder of the map made last
inline std::string reg_settings_text;  // its registration text, imported by "Add to"
inline std::string remove_name;        // the product name offered for removal
// The installed product picked in the installed-maps list: its family name, or
// its product name where the family column reads "Installed".
inline std::string sel_family;
inline std::string extra_typ_file;     // never installed; emptied with every product
inline uint8_t extra_typ_flag = 0;

// ---- styles and TYP --------------------------------------------------------
inline std::string cur_typ;
inline std::string styles_dir_tip;  // copy of styles_dir taken at start-up
// Highest index of the style-file labels in use (0 also when none shows a file).
inline int16_t style_file_count = 0;
// The Style Doctor opens as the compact TYP check when true.
inline bool doctor_compact = false;

// ---- style doctor ----------------------------------------------------------

// ---- contours and DEM ------------------------------------------------------
inline std::string hgt_root;
// HGT folder slots 0..4 chosen by the user, slot 5 found by the automatic search.
inline std::array<std::string, 6> hgt_dirs;
// Cells and contour files the selected tiles still lack; the found HGT folder.
inline std::string todo_list;
inline std::string hgt_needed;
inline std::string hgt_found_dir;

// ---- converters, scripts and web tools -------------------------------------
inline std::string script_file;  // scripts_dir + "/myscript.txt"

}  // namespace g

// RGB(r, g, b) as the design stores colours: red in the low byte.
constexpr uint32_t RGB(unsigned r, unsigned gr, unsigned b) { return (r & 0xff) | ((gr & 0xff) << 8) | ((b & 0xff) << 16); }
