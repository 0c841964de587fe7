#pragma once
// The texts and numbers of a map build: the mkgmap command from the switch
// states, the argument files, the family-ID and map-ID draws, the TYP
// family-ID patch and the free name of a gmapsupp copy. Plain functions: no
// widgets, no boxes.
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace build {

// Everything the mkgmap command depends on, as the window and the settings hold it.
struct CommandSwitches {
    bool gmapsupp = false;      // "gmapsupp"
    bool upload = false;        // "Upload to Basecamp"
    bool drive_right = false;
    bool transparent = false;
    bool poi_area = false;
    bool poi_line = false;
    int route_flag = 1;
    int sea_flag = 1;
    int use_max_jobs = 0;
    int max_jobs = -1;
    std::string mkgmap_extra;   // the current option set
    int mkgmap_extra_on = 1;
    std::string java_cmd;       // "java -Xmx..m -ea -jar"
    std::string mkgmap_jar;
    std::string mapname;        // the map ID of the run
    int family_id = 0;          // already within 1..65500
    std::string country;
    std::string typ_file;       // the TYP file to name, empty for none
    std::string title;          // the map name box, trimmed
    std::string overview;       // the overview (family) name
    bool with_style = true;     // the style options are written
    std::string styles_dir;
    std::string style;
    std::string output_dir;
    std::string description;    // trimmed; empty for none
    std::string draw_priority;  // already corrected
    // The "-c" argument files in order (tile file last), or the single-input file.
    std::vector<std::string> arg_files;
    // The user's options, already through the option-text parser (" --a  --b ").
    std::string option_text;
};

// The family ID of a text, and whether it had to become 100 (outside 1..65500).
int family_id_of(const std::string& text, bool& corrected);

// The mkgmap command line, every user text one argument.
std::string mkgmap_command(const CommandSwitches& s);

// A value of an argument file: line breaks become blanks, so one value stays one line.
std::string arg_value(const std::string& text);

// The numeric start of a map ID (leading number, 0 when none).
long long mapid_number(const std::string& map_id);

// template1.args: one entry per input line ("--" lines are options and make no
// entry). `options` receives the option lines, each after a blank.
std::string single_input_args(const std::string& list, const std::string& map_id, const std::string& description,
                              std::string* options = nullptr);

// The renumbered tile file, the plugs/main text and the contour entries.
// Each tile is numbered from the map ID by its place among the tiles of the
// whole split (`whole`: the split's own argument file; empty: `source`), so a
// selection that skips a tile skips its number; the contours follow the
// split's last tile.
struct NewTemplate {
    std::string tiles;    // templatenw.args
    std::string main;     // plugs/main
    std::string contours; // nodem.args, empty when none
    int contour_count = 0;
};
// `source` is the tile argument file's text; `prefix` goes in front of every
// input file (a saved tile set's folder); `contour_text` lists contour files
// (CRLF-separated, "--" lines are options).
NewTemplate renumber_template(const std::string& source, const std::string& map_id, const std::string& description,
                              const std::string& title, const std::string& prefix, const std::string& contour_text,
                              const std::string& whole = "");

// dem.args: the HGT folder, the DEM options (joined with the character 31) and
// the polygon when not empty.
std::string dem_args(const std::string& hgt_dir, const std::string& dem_options, const std::string& poly);

// A new family ID that is in neither ID list: 200..8200, or new_fid_from..+8000
// with `base_on`. 0 when none was found within `tries` draws (then every ID of
// the range is tested once before giving up).
int draw_family_id(std::mt19937& rng, const std::string& reg_fids, const std::string& used_mapfids, bool base_on,
                   int new_fid_from, int tries = 20000);

// A free 8-digit map ID: none of the `count` IDs from it is in `used_mapids`.
// Empty when none was found.
std::string draw_map_id(std::mt19937& rng, const std::string& used_mapids, int count);

// Whether `bytes` look like a TYP file ("GARMIN TYP" after the header length).
bool is_typ(const std::string& bytes);
// Writes the family ID into a TYP file's bytes (little-endian at 0x2F).
// False with `error` when the bytes are no TYP file.
bool patch_typ(std::string& bytes, int family_id, std::string& error);
// The name of the patched copy: "~tmp" + the name up to its first dot (at most
// 8 characters) + ".typ".
std::string typ_copy_name(const std::string& typ_path);

// The first free copy name in the gmapsupp folder: base, baseA..baseZ,
// baseAA..baseAZ, baseAAA.. (each + ".img"); `taken` tells whether a name exists.
std::string free_gmapsupp_name(const std::string& base, const std::function<bool(const std::string&)>& taken);

// Whether `bytes` start like a Garmin IMG file (DSKIMG and GARMIN signatures).
bool is_garmin_img(const std::string& bytes);

}  // namespace build

namespace build {
// A character that keeps a name from being one file name of a map's: "/" or
// a control character (a tab, a line break, DEL, ...).
bool unfit_in_file_name(char c);
// A name that stays one file inside its folder: no "/" or control characters,
// not "." or ".."; `fallback` when nothing usable is left.
std::string safe_file_name(const std::string& name, const std::string& fallback);
}  // namespace build
