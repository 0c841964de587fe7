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

inline const std::string crlf = "\r\n";
inline const std::string quote_char = "\"";
inline const std::string app_version = "6.08";

// Every variable of the program's state, with its start value. The names
// below refer into the one instance, so code reads and writes g::name while
// reset() can put all of them back at once (tests do so before each test).
struct State {
    // ---- shared services -------------------------------------------------------
    std::string app_dir;     // the program folder, no trailing "/"
    std::string system_dir;  // app_dir + "/system"
    std::string temp_dir;    // app_dir + "/temp"
    // Shared start time of the timed waits, in seconds of the monotonic clock.
    double op_start_time = 0;
    std::string hgt_land_list;
    std::string style_file_kept;
    std::string style_file_last;

    // Command runner and console windows.
    bool command_done = false;  // set whenever DOSOutputs.ExecuteCommand returns
    long long cmd_window = 0;   // the console window the console search found last
    bool abort_flag = false;    // Esc and Cancel set it; long loops test it

    // Language state.
    std::string language_file;              // selected language file, empty = English
    std::array<std::string, 251> lang_msgs;  // translated messages, index = number
    std::string language_text;              // the loaded language file
    std::array<std::string, 8> lang_words;   // command words 1..7 (index 0 unused)
    std::array<std::string, 6> settings_texts;

    // ---- main window -----------------------------------------------------------
    bool collect_fids = true;
    std::string used_mapids = ",";  // ID list of map IDs in use
    int route_flag = 1;             // switch
    int sea_flag = 1;               // switch
    bool check_sea = true;
    std::string max_nodes = "1000000";
    std::string max_areas = "255";
    std::string map_id = "13224385";
    bool auto_update_check = true;
    std::string splitter_extra = "--output=o5m\r\n";
    // panel_back, panel_highlight, script_mode, upload_target, max_jobs, java_mem and
    // echotags_params are stored values: see the settings section.
    // Owned by the tile map (number of tile labels) and the elevation views (0 map
    // tiles, 1 HGT/DEM, 2 contours, 3 clipped contours); the main window reads and
    // resets them.
    int tile_count = 0;
    int16_t tile_view_mode = 0;

    // Start-up and first activation.
    std::string java_version = "Java not installed";  // first line of "java -version"
    std::string basecamp_tilecache;  // BaseCamp's tile cache below the local AppData
    uint8_t options_page = 0;        // options page 0..2; 251 marks a second instance
    std::string logo_file;           // system_dir + "/logo.gif"
    int16_t is64 = 0;                // f1.Is64bit
    std::string illegal_name_chars;  // characters a map name must not hold
    std::string not_ready_drives;    // f1.get_cd
    std::string input_file;          // the input file; follows the input box Text2
    std::string used_mapfids;        // ID list of family IDs on the device (plugs/mapfids.txt)
    uint32_t panel_back = 0xF0F0F0;       // RGB(240,240,240), step panels
    uint32_t panel_highlight = 0xFEF3D3;  // RGB(211,243,254), the active input panel
    int16_t msgbx_answer = 0;        // last answer of the Yes/No box: 6 Yes, 7 No

    // Program folders.
    std::string files_dir;
    std::string styles_dir;
    std::string gmapsupp_dir;
    std::string scripts_dir;
    std::string archives_dir;
    std::string backup_args_dir;
    std::string languages_dir;
    std::string split_dir;
    std::string plugs_dir;

    // ---- settings --------------------------------------------------------------
    // Every value below is stored in the settings file (system/ctlm6.dat); the line
    // table in settings/settings_table.cpp gives each its line and kind. Start
    // values are those in place before the file is read. Switches are int 1/0,
    // bytes uint8_t, 16-bit integers int16_t. Stored values declared in other
    // sections: collect_fids, route_flag, sea_flag, check_sea, max_nodes, max_areas,
    // map_id, auto_update_check, the folders styles_dir, archives_dir,
    // backup_args_dir, split_dir, language_file, cur_typ and hgt_dirs.
    // Input size in MiB above which an input needs splitting.
    int32_t split_mb = 17;
    // Tile colours: 0 selected, 1 being built, 2 built.
    std::array<uint32_t, 3> tile_colours{0xFFF9C8, 0x4EE9FE, 0xF87B58};

    // Lines 0 to 51.
    int mkgmap_extra_on = 1;  // switch
    std::string last_open_dir;
    std::string splitter_jar;
    std::string mapsource_exe;
    uint8_t detail_level = 3;  // lowest, lower, low, medium, high, higher, highest
    std::string basecamp_exe;
    std::string mkgmap_jar;
    int open_log_after_run = 0;  // switch
    int splitter_extra_on = 1;   // switch
    int16_t settings_int_a = 0;  // shown by the Settings dialog only
    int java_prefix_on = 0;      // switch
    std::string java_mem = "1024";  // Java heap in MB
    std::string country_name = "my_country";
    std::string spare_text_1;
    std::string map_target_dir;  // root of the installed map products
    std::string typeditor_path;
    std::array<std::string, 7> download_urls;  // map-data download sites
    std::string output_dir;
    std::string styleeditor_path;
    std::string pelvrin_exe;
    std::string tdbeditor_exe;
    std::string land_tag;  // hexadecimal digits
    std::string family_id;
    int mapid_locked = 0;  // switch
    int fid_locked = 0;    // switch

    // Lines after the TYP path list.
    int16_t upload_target = 0;  // 0 BaseCamp, 1 MapSource, 2 QLandkarteGT, 3 HomePort
    int16_t new_fid_from = 0;
    uint8_t fid_base_on = 0;  // 1 = new family IDs start at new_fid_from
    int land_tag_on = 0;      // switch
    uint8_t desc_is_bc_name = 0;  // 1 = the description follows the map name
    std::string hgt2osm_exe;
    int add_contours = 0;  // switch, the Add Contours box
    std::string qlandkarte_exe;
    int nsis_mode = 0;  // switch
    int16_t spare_int_1 = 0;
    std::string makensis_exe;
    std::string kml2mp_line_type;
    std::string kml2mp_line_type2;
    std::string kml2mp_poi_type;
    std::string kml2mp_line_word = "bridleway";
    std::string gpx2mp_line_type;
    std::string gpx2mp_line_type2;
    std::string spare_text_2;
    std::string gpx2mp_start_type;
    std::string gpx2mp_half_type;
    std::string gpx2mp_finish_type;
    bool backup_reminder = false;  // the monthly style-backup reminder
    std::string last_backup_month;  // "mm/yyyy"
    bool auto_add_fid = true;
    std::array<std::string, 6> echotags_params;
    std::string tileset_name;
    std::string tile_selection;  // "#" + each selected tile's number + "#"
    std::string last_split_file;
    bool selargs_ready = false;
    int16_t tile_file_count = 0;
    std::string split_date_text;
    std::string last_split_date;
    std::string partial_sel;
    int use_tiles = 0;        // switch: 1 = build from a saved tile set
    int no_typ_reminder = 1;  // switch
    bool tiles_unsaved = false;
    std::array<std::string, 8> mkgmap_opt_names{" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8"};
    int16_t mkgmap_opt_idx = 0;  // 0..7
    bool script_mode = false;    // "Use own script"
    bool logging_on = false;
    std::string logging_props;  // Java logging configuration file
    bool id_to_gmapsupp = false;
    int16_t unicode_flag = 0;
    int16_t profile_index = 0;  // map profile applied after a read, -1 = none
    std::string homeport_exe;
    int mapid_warnings = 0;  // switch
    std::string spare_text_3;
    std::string last_tdb;
    std::string spare_text_4;
    std::string contour_interval;
    std::string dem_options;  // several lines
    std::string clip_osmconvert_exe;
    bool log_pane_flag = false;
    std::string sevenzip_exe;
    std::string unzip_dir;
    uint8_t hgt_dir_idx = 0;  // 5 = automatic search
    std::string auto_script_path;
    float spare_number_1 = 0;
    int16_t max_jobs = -1;  // mkgmap's job count, -1 = automatic
    int use_max_jobs = 0;   // switch
    float dp_tolerance = 0.12f;  // Douglas-Peucker tolerance handed to Hgt2Osm
    std::string spare_text_5;
    std::string merge_dir;
    std::string merge_osmconvert_exe;
    std::array<std::string, 6> clip_dirs;  // clip folders 0..4 (stored), 5 the default
    int16_t clip_dir_idx = 5;              // active clip folder slot, 5 = the default
    std::string draw_priority;
    std::string eros_continent;
    std::string eros_base_url;
    std::string style_backup_dir;

    // Map profiles: nine slots, applied after a read when profile_index > -1.
    std::array<std::array<uint8_t, 21>, 9> profile_flags{};  // flags 0..19 stored
    std::array<std::array<std::string, 5>, 9> profile_texts;
    // "0", what the settings reader makes of an empty line: the first file
    // written is then the one every later start writes back.
    std::array<std::string, 9> profile_fids{"0", "0", "0", "0", "0", "0", "0", "0", "0"};
    std::array<std::string, 9> profile_names{"0", "0", "0", "0", "0", "0", "0", "0", "0"};
    std::array<std::string, 9> profile_extra_a;
    std::array<std::string, 9> profile_extra_b;
    std::array<uint8_t, 9> profile_extra_c{};

    // The tile colour the colour picker edits (0..2).
    int16_t colour_slot = 0;
    // The current style's folder, styles_dir + "/" + its name; the Settings action
    // sets it before it shows the dialog.
    std::string curstyle_path;

    // ---- tile map and splitting ------------------------------------------------
    int16_t tiles_selected = 0;  // number of tiles in tile_selection
    int16_t partial_count = 0;   // 0 = all tiles of the split
    std::string plotted_input;   // the input whose tiles the map draws
    std::string tilemap_input;   // the input file the tile map works with
    bool split_valid = false;    // the split folder belongs to the input
    std::string areas_poly_path; // the split's areas.poly (the DEM polygon of a build)
    std::string template_file;   // the argument file of the current build
    int16_t clicked_tile = 0;    // the tile last clicked in an elevation view

    // ---- map compilation and output --------------------------------------------
    // The eight mkgmap option sets, read at start-up from system/mkopts1..8.
    std::array<std::string, 8> mkgmap_opt_sets;
    std::string mkgmap_extra;     // the current option set's text, as the run takes it
    // State of the build that the Garmin installation reads and sets.
    std::string overview_name;    // the family name of the build (its .tdb's name)
    std::string map_title;        // the map title from the map name box
    std::string build_fid;        // the family ID of the build, as text
    std::string cur_mapname;      // the map name of the current mkgmap run
    bool testing_mode = false;    // map title "testing123": nothing is registered or installed
    bool mapsrc_pending = false;  // true while no map product is certain
    // An extra .mp input under 2048 bytes, or a zero-length output the user did not
    // accept; reset by Create Map.
    bool small_mp_flag = false;
    std::string java_cmd;        // the Java launcher prefix (f1.tx8)
    std::string lastfile_text;   // the input-box text Create Map recorded
    std::string result_file;     // the file whose appearance ends a build
    bool run_failed = false;
    double run_start = 0;        // seconds (monotonic) when run.bat was started
    bool map_uploaded = false;
    int16_t tile_seconds = 20;   // estimate of seconds per tile
    int16_t last_tile_count = 0;
    int16_t contour_count = 0;
    int16_t input_count = 0;
    std::string typ_tmp_copy;    // the family-ID-patched TYP copy written last
    std::string contour_list;    // contour files chosen for the selected tiles (CRLF list)
    std::string opt_inputs;      // option lines found among the input files
    std::string upload_target_name = "Basecamp";  // the Garmin program a built map is added to

    // ---- Garmin installation ---------------------------------------------------
    // ID lists of the installed maps ("," item "," ...), rebuilt by f1.get_regvals;
    // empty until the first refresh.
    std::string reg_fids;
    std::string reg_families;
    std::string install_dir;        // the product folder of the map made last
    std::string reg_settings_text;  // its registration text, imported by "Add to"
    std::string remove_name;        // the product name offered for removal
    // The installed product picked in the installed-maps list: its family name, or
    // its product name where the family column reads "Installed".
    std::string sel_family;
    std::string extra_typ_file;     // never installed; emptied with every product
    uint8_t extra_typ_flag = 0;

    // ---- styles and TYP --------------------------------------------------------
    std::string cur_typ;
    std::string styles_dir_tip;  // copy of styles_dir taken at start-up
    // Highest index of the style-file labels in use (0 also when none shows a file).
    int16_t style_file_count = 0;
    // The Style Doctor opens as the compact TYP check when true.
    bool doctor_compact = false;
    // Set after the first file error told in the run (style backups, the Style Doctor's writer).
    bool file_error_shown = false;
    // The words of the last style text search, kept while the program runs.
    std::string tagsearch_words;

    // ---- style doctor ----------------------------------------------------------
    // A copy of cur_typ taken when the Style Doctor opens.
    std::string curtyp_path;

    // ---- contours and DEM ------------------------------------------------------
    std::string hgt_root;
    // HGT folder slots 0..4 chosen by the user, slot 5 found by the automatic search.
    std::array<std::string, 6> hgt_dirs;
    // Cells and contour files the selected tiles still lack; the found HGT folder.
    std::string todo_list;
    std::string hgt_needed;
    std::string hgt_found_dir;
    uint8_t contour_mode = 0;       // page of the contour creator: 1 download, 3 contours
    std::string contour_todo;       // cells the contour creator still has to convert
    bool contours_changed = false;  // the contour creator changed files
    int16_t contour_show_text = 0;  // switch: show the conversion console (not stored)

    // ---- converters, scripts and web tools -------------------------------------
    std::string script_file;  // scripts_dir + "/myscript.txt"
    // Assumed download speed of f1.dwnload, size units per second; 0 or above 5 means 1.2.
    float download_speed_factor = 0;

};

inline State state;
inline void reset() { state = State{}; }

inline std::string& app_dir = state.app_dir;
inline std::string& system_dir = state.system_dir;
inline std::string& temp_dir = state.temp_dir;
inline double& op_start_time = state.op_start_time;
inline std::string& hgt_land_list = state.hgt_land_list;
inline std::string& style_file_kept = state.style_file_kept;
inline std::string& style_file_last = state.style_file_last;
inline bool& command_done = state.command_done;
inline long long& cmd_window = state.cmd_window;
inline bool& abort_flag = state.abort_flag;
inline std::string& language_file = state.language_file;
inline std::array<std::string, 251>& lang_msgs = state.lang_msgs;
inline std::string& language_text = state.language_text;
inline std::array<std::string, 8>& lang_words = state.lang_words;
inline std::array<std::string, 6>& settings_texts = state.settings_texts;
inline bool& collect_fids = state.collect_fids;
inline std::string& used_mapids = state.used_mapids;
inline int& route_flag = state.route_flag;
inline int& sea_flag = state.sea_flag;
inline bool& check_sea = state.check_sea;
inline std::string& max_nodes = state.max_nodes;
inline std::string& max_areas = state.max_areas;
inline std::string& map_id = state.map_id;
inline bool& auto_update_check = state.auto_update_check;
inline std::string& splitter_extra = state.splitter_extra;
inline int& tile_count = state.tile_count;
inline int16_t& tile_view_mode = state.tile_view_mode;
inline std::string& java_version = state.java_version;
inline std::string& basecamp_tilecache = state.basecamp_tilecache;
inline uint8_t& options_page = state.options_page;
inline std::string& logo_file = state.logo_file;
inline int16_t& is64 = state.is64;
inline std::string& illegal_name_chars = state.illegal_name_chars;
inline std::string& not_ready_drives = state.not_ready_drives;
inline std::string& input_file = state.input_file;
inline std::string& used_mapfids = state.used_mapfids;
inline uint32_t& panel_back = state.panel_back;
inline uint32_t& panel_highlight = state.panel_highlight;
inline int16_t& msgbx_answer = state.msgbx_answer;
inline std::string& files_dir = state.files_dir;
inline std::string& styles_dir = state.styles_dir;
inline std::string& gmapsupp_dir = state.gmapsupp_dir;
inline std::string& scripts_dir = state.scripts_dir;
inline std::string& archives_dir = state.archives_dir;
inline std::string& backup_args_dir = state.backup_args_dir;
inline std::string& languages_dir = state.languages_dir;
inline std::string& split_dir = state.split_dir;
inline std::string& plugs_dir = state.plugs_dir;
inline int32_t& split_mb = state.split_mb;
inline std::array<uint32_t, 3>& tile_colours = state.tile_colours;
inline int& mkgmap_extra_on = state.mkgmap_extra_on;
inline std::string& last_open_dir = state.last_open_dir;
inline std::string& splitter_jar = state.splitter_jar;
inline std::string& mapsource_exe = state.mapsource_exe;
inline uint8_t& detail_level = state.detail_level;
inline std::string& basecamp_exe = state.basecamp_exe;
inline std::string& mkgmap_jar = state.mkgmap_jar;
inline int& open_log_after_run = state.open_log_after_run;
inline int& splitter_extra_on = state.splitter_extra_on;
inline int16_t& settings_int_a = state.settings_int_a;
inline int& java_prefix_on = state.java_prefix_on;
inline std::string& java_mem = state.java_mem;
inline std::string& country_name = state.country_name;
inline std::string& spare_text_1 = state.spare_text_1;
inline std::string& map_target_dir = state.map_target_dir;
inline std::string& typeditor_path = state.typeditor_path;
inline std::array<std::string, 7>& download_urls = state.download_urls;
inline std::string& output_dir = state.output_dir;
inline std::string& styleeditor_path = state.styleeditor_path;
inline std::string& pelvrin_exe = state.pelvrin_exe;
inline std::string& tdbeditor_exe = state.tdbeditor_exe;
inline std::string& land_tag = state.land_tag;
inline std::string& family_id = state.family_id;
inline int& mapid_locked = state.mapid_locked;
inline int& fid_locked = state.fid_locked;
inline int16_t& upload_target = state.upload_target;
inline int16_t& new_fid_from = state.new_fid_from;
inline uint8_t& fid_base_on = state.fid_base_on;
inline int& land_tag_on = state.land_tag_on;
inline uint8_t& desc_is_bc_name = state.desc_is_bc_name;
inline std::string& hgt2osm_exe = state.hgt2osm_exe;
inline int& add_contours = state.add_contours;
inline std::string& qlandkarte_exe = state.qlandkarte_exe;
inline int& nsis_mode = state.nsis_mode;
inline int16_t& spare_int_1 = state.spare_int_1;
inline std::string& makensis_exe = state.makensis_exe;
inline std::string& kml2mp_line_type = state.kml2mp_line_type;
inline std::string& kml2mp_line_type2 = state.kml2mp_line_type2;
inline std::string& kml2mp_poi_type = state.kml2mp_poi_type;
inline std::string& kml2mp_line_word = state.kml2mp_line_word;
inline std::string& gpx2mp_line_type = state.gpx2mp_line_type;
inline std::string& gpx2mp_line_type2 = state.gpx2mp_line_type2;
inline std::string& spare_text_2 = state.spare_text_2;
inline std::string& gpx2mp_start_type = state.gpx2mp_start_type;
inline std::string& gpx2mp_half_type = state.gpx2mp_half_type;
inline std::string& gpx2mp_finish_type = state.gpx2mp_finish_type;
inline bool& backup_reminder = state.backup_reminder;
inline std::string& last_backup_month = state.last_backup_month;
inline bool& auto_add_fid = state.auto_add_fid;
inline std::array<std::string, 6>& echotags_params = state.echotags_params;
inline std::string& tileset_name = state.tileset_name;
inline std::string& tile_selection = state.tile_selection;
inline std::string& last_split_file = state.last_split_file;
inline bool& selargs_ready = state.selargs_ready;
inline int16_t& tile_file_count = state.tile_file_count;
inline std::string& split_date_text = state.split_date_text;
inline std::string& last_split_date = state.last_split_date;
inline std::string& partial_sel = state.partial_sel;
inline int& use_tiles = state.use_tiles;
inline int& no_typ_reminder = state.no_typ_reminder;
inline bool& tiles_unsaved = state.tiles_unsaved;
inline std::array<std::string, 8>& mkgmap_opt_names = state.mkgmap_opt_names;
inline int16_t& mkgmap_opt_idx = state.mkgmap_opt_idx;
inline bool& script_mode = state.script_mode;
inline bool& logging_on = state.logging_on;
inline std::string& logging_props = state.logging_props;
inline bool& id_to_gmapsupp = state.id_to_gmapsupp;
inline int16_t& unicode_flag = state.unicode_flag;
inline int16_t& profile_index = state.profile_index;
inline std::string& homeport_exe = state.homeport_exe;
inline int& mapid_warnings = state.mapid_warnings;
inline std::string& spare_text_3 = state.spare_text_3;
inline std::string& last_tdb = state.last_tdb;
inline std::string& spare_text_4 = state.spare_text_4;
inline std::string& contour_interval = state.contour_interval;
inline std::string& dem_options = state.dem_options;
inline std::string& clip_osmconvert_exe = state.clip_osmconvert_exe;
inline bool& log_pane_flag = state.log_pane_flag;
inline std::string& sevenzip_exe = state.sevenzip_exe;
inline std::string& unzip_dir = state.unzip_dir;
inline uint8_t& hgt_dir_idx = state.hgt_dir_idx;
inline std::string& auto_script_path = state.auto_script_path;
inline float& spare_number_1 = state.spare_number_1;
inline int16_t& max_jobs = state.max_jobs;
inline int& use_max_jobs = state.use_max_jobs;
inline float& dp_tolerance = state.dp_tolerance;
inline std::string& spare_text_5 = state.spare_text_5;
inline std::string& merge_dir = state.merge_dir;
inline std::string& merge_osmconvert_exe = state.merge_osmconvert_exe;
inline std::array<std::string, 6>& clip_dirs = state.clip_dirs;
inline int16_t& clip_dir_idx = state.clip_dir_idx;
inline std::string& draw_priority = state.draw_priority;
inline std::string& eros_continent = state.eros_continent;
inline std::string& eros_base_url = state.eros_base_url;
inline std::string& style_backup_dir = state.style_backup_dir;
inline std::array<std::array<uint8_t, 21>, 9>& profile_flags = state.profile_flags;
inline std::array<std::array<std::string, 5>, 9>& profile_texts = state.profile_texts;
inline std::array<std::string, 9>& profile_fids = state.profile_fids;
inline std::array<std::string, 9>& profile_names = state.profile_names;
inline std::array<std::string, 9>& profile_extra_a = state.profile_extra_a;
inline std::array<std::string, 9>& profile_extra_b = state.profile_extra_b;
inline std::array<uint8_t, 9>& profile_extra_c = state.profile_extra_c;
inline int16_t& colour_slot = state.colour_slot;
inline std::string& curstyle_path = state.curstyle_path;
inline int16_t& tiles_selected = state.tiles_selected;
inline int16_t& partial_count = state.partial_count;
inline std::string& plotted_input = state.plotted_input;
inline std::string& tilemap_input = state.tilemap_input;
inline bool& split_valid = state.split_valid;
inline std::string& areas_poly_path = state.areas_poly_path;
inline std::string& template_file = state.template_file;
inline int16_t& clicked_tile = state.clicked_tile;
inline std::array<std::string, 8>& mkgmap_opt_sets = state.mkgmap_opt_sets;
inline std::string& mkgmap_extra = state.mkgmap_extra;
inline std::string& overview_name = state.overview_name;
inline std::string& map_title = state.map_title;
inline std::string& build_fid = state.build_fid;
inline std::string& cur_mapname = state.cur_mapname;
inline bool& testing_mode = state.testing_mode;
inline bool& mapsrc_pending = state.mapsrc_pending;
inline bool& small_mp_flag = state.small_mp_flag;
inline std::string& java_cmd = state.java_cmd;
inline std::string& lastfile_text = state.lastfile_text;
inline std::string& result_file = state.result_file;
inline bool& run_failed = state.run_failed;
inline double& run_start = state.run_start;
inline bool& map_uploaded = state.map_uploaded;
inline int16_t& tile_seconds = state.tile_seconds;
inline int16_t& last_tile_count = state.last_tile_count;
inline int16_t& contour_count = state.contour_count;
inline int16_t& input_count = state.input_count;
inline std::string& typ_tmp_copy = state.typ_tmp_copy;
inline std::string& contour_list = state.contour_list;
inline std::string& opt_inputs = state.opt_inputs;
inline std::string& upload_target_name = state.upload_target_name;
inline std::string& reg_fids = state.reg_fids;
inline std::string& reg_families = state.reg_families;
inline std::string& install_dir = state.install_dir;
inline std::string& reg_settings_text = state.reg_settings_text;
inline std::string& remove_name = state.remove_name;
inline std::string& sel_family = state.sel_family;
inline std::string& extra_typ_file = state.extra_typ_file;
inline uint8_t& extra_typ_flag = state.extra_typ_flag;
inline std::string& cur_typ = state.cur_typ;
inline std::string& styles_dir_tip = state.styles_dir_tip;
inline int16_t& style_file_count = state.style_file_count;
inline bool& file_error_shown = state.file_error_shown;
inline std::string& tagsearch_words = state.tagsearch_words;
inline bool& doctor_compact = state.doctor_compact;
inline std::string& curtyp_path = state.curtyp_path;
inline std::string& hgt_root = state.hgt_root;
inline std::array<std::string, 6>& hgt_dirs = state.hgt_dirs;
inline std::string& todo_list = state.todo_list;
inline std::string& hgt_needed = state.hgt_needed;
inline std::string& hgt_found_dir = state.hgt_found_dir;
inline uint8_t& contour_mode = state.contour_mode;
inline std::string& contour_todo = state.contour_todo;
inline bool& contours_changed = state.contours_changed;
inline int16_t& contour_show_text = state.contour_show_text;
inline std::string& script_file = state.script_file;
inline float& download_speed_factor = state.download_speed_factor;

}  // namespace g

// RGB(r, g, b) as the settings file stores colours: red in the low byte.
constexpr uint32_t RGB(unsigned r, unsigned gr, unsigned b) { return (r & 0xff) | ((gr & 0xff) << 8) | ((b & 0xff) << 16); }
