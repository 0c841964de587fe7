#pragma once
// The checks Create Map makes before a build, as one plain function: the
// values they read in, the first check that fails and its message out. Create
// Map asks questions and changes state between some of them, so it runs them
// in stretches (from, to), each over the values of that moment.
#include <string>

namespace compile {

// In the order Create Map makes them.
enum class MapCheck {
    none,
    no_output,                // neither gmapsupp nor the upload is ticked
    clip_folder_missing,      // clipping with a clip folder that does not exist
    mp_with_elevation,        // Polish-format input with DEM or contours
    no_tiles_selected,        // a tile set without a selected tile
    no_input,                 // no input file and no tile set
    tiles_needed,             // a tile set and still nothing selected
    no_style,
    style_missing,            // the style's folder does not exist
    style_unversioned,        // the style has no version file
    no_map_target,            // the Map Target Folder does not exist
    typ_not_found,            // the TYP picker's file is not in the TYP list
    no_map_name,              // the upload needs a map name
    target_not_absolute,
    bad_name,                 // map or overview name that is no single file name
    fid_zero_locked,          // family ID 0 while it is locked
    input_missing,            // the input file does not exist
    no_map_name_for_input,    // the upload of a single input needs a map name
    no_fid,                   // no family ID and no automatic one
    elevation_without_tiles,  // DEM or contours need a split input
};

// What the checks read: controls of the main window and settings.
struct MapInputs {
    bool gmapsupp = false;           // "gmapsupp" ticked
    bool upload = false;             // the upload ticked
    std::string upload_caption;      // the upload box's caption
    std::string upload_target_name;  // the Garmin program a built map is added to
    int clip_dir_idx = 5;            // 0..4 name one of the clip folders
    bool clip = false;               // "Clip Contours" ticked
    std::string clip_folder;         // the clip folder of clip_dir_idx
    bool clip_folder_exists = false;
    std::string input_box;           // the input box as Create Map read it
    bool input_is_file = false;      // the input box names a file
    bool dem = false;                // "DEM" ticked
    bool contours = false;           // "Add Contours" ticked
    int use_tiles = 0;               // 1: built from a saved tile set
    int tiles_selected = 0;
    int tile_count = 0;
    std::string style;               // the style picker's caption, trimmed
    bool style_exists = false;       // the style's folder exists
    bool style_has_version = false;  // it holds a version file
    std::string map_target_dir;
    bool map_target_exists = false;
    bool typ = false;                // "TYP" ticked
    std::string typ_caption;         // the TYP picker's caption
    std::string cur_typ;             // the current TYP before the lookup
    bool typ_found = false;          // the lookup found the caption in the TYP list
    std::string map_name;            // the map name box
    std::string overview_name;       // the overview name box
    std::string fid;                 // the family ID box
    int fid_locked = 0;
    bool auto_add_fid = false;
};

struct MapCheckResult {
    MapCheck check = MapCheck::none;
    std::string message;  // empty when every check passed
};

// The first check of from..to (in their order) that fails, with its message.
MapCheckResult first_failing(const MapInputs& in, MapCheck from = MapCheck::no_output,
                             MapCheck to = MapCheck::elevation_without_tiles);

// Whether Create Map looks the TYP picker's caption up in the TYP list: the
// current TYP does not hold the caption, or the caption is empty.
bool typ_lookup_due(const std::string& cur_typ, const std::string& caption);

}  // namespace compile
