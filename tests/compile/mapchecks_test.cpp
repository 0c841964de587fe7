// The checks before a build: each one fails with its own message, the first
// failing one wins, and a build that passes them all gets no message.
#include <functional>
#include <gtest/gtest.h>

#include "compile/mapchecks.h"
#include "shared/module1.h"

namespace {

using compile::MapCheck;
using compile::MapInputs;

// Expected messages are compared byte for byte, so every line break in them must be this CR LF
// pair, often doubled between a message and the value it names.
const std::string nl = "\r\n";

// A device build of one existing input with a style, a target and a family ID.
MapInputs passing() {
    // Every field is set so that first_failing returns none (the "device build" case below checks
    // this), and each row then changes one or two fields so that only the check under test fails.
    MapInputs in;
    in.gmapsupp = true;
    in.upload_caption = "Upload to Basecamp";
    in.upload_target_name = "Basecamp";
    // Index 5 is the one the passing cases treat as the default clip folder, which is never
    // checked, so the clip fields here cannot trip a check.
    in.clip_dir_idx = 5;
    in.input_box = "/maps/in.pbf";
    in.input_is_file = true;
    // One selected tile and four tiles in the split keep both the tile-selection check and the
    // elevation checks passing until a row clears them.
    in.tiles_selected = 1;
    in.tile_count = 4;
    in.style = "tiny";
    in.style_exists = true;
    in.style_has_version = true;
    in.map_target_dir = "/maps";
    in.map_target_exists = true;
    in.map_name = "My Map";
    in.fid = "4711";
    return in;
}

// A row pairs an edit of passing() with the check it must trip and the exact message expected;
// name only labels a failing expectation.
struct Row {
    const char* name;
    std::function<void(MapInputs&)> change;
    MapCheck check;
    std::function<std::string()> message;  // the catalogue is read when the row runs
};

// Built once on first call and kept for the program's life.
const std::vector<Row>& rows() {
    static const std::vector<Row> r = {
        {"neither gmapsupp nor upload",
         [](MapInputs& in) { in.gmapsupp = false; },
         MapCheck::no_output, [] { return Module1::msg(72) + "Upload to Basecamp"; }},
        {"clip folder 3 missing",
         [](MapInputs& in) {
             // The message shows "(3)" for index 2, so the index is zero-based and the message
             // counts from one.
             in.clip_dir_idx = 2;
             in.clip = true;
             in.clip_folder = "/clips/c";
         },
         MapCheck::clip_folder_missing, [] { return "Clip folder (3) does not exist." + nl + nl + "/clips/c"; }},
        {"clip folder 1 empty",
         [](MapInputs& in) {
             // The folder is marked as existing, but its text is empty, and the check still fails;
             // the message then ends in two line breaks with no path after them.
             in.clip_dir_idx = 0;
             in.clip = true;
             in.clip_folder_exists = true;
         },
         MapCheck::clip_folder_missing, [] { return "Clip folder (1) does not exist." + nl + nl; }},
        {"Polish input with DEM",
         [](MapInputs& in) {
             // An upper-case ".MP" counts as Polish input here, like the lower-case name in the
             // next row.
             in.input_box = "/maps/Area.MP";
             in.dem = true;
         },
         MapCheck::mp_with_elevation, [] { return Module1::msg(236); }},
        {"Polish input with contours",
         [](MapInputs& in) {
             in.input_box = "/maps/area.mp";
             in.contours = true;
         },
         MapCheck::mp_with_elevation, [] { return Module1::msg(236); }},
        {"tile set, nothing selected",
         [](MapInputs& in) {
             // With nothing selected in a tile set and a .pbf input, the result is
             // no_tiles_selected rather than a missing-input check.
             in.use_tiles = 1;
             in.tiles_selected = 0;
         },
         MapCheck::no_tiles_selected, [] { return std::string("Please select tile(s)"); }},
        {"tile set with an upper-case Polish name, nothing selected",
         [](MapInputs& in) {
             in.use_tiles = 1;
             in.tiles_selected = 0;
             // Unlike in the elevation rows, this upper-case Polish name is treated like a .pbf:
             // the row expects no_tiles_selected, while the lower-case ".mp" row below gets
             // tiles_needed.
             in.input_box = "/maps/A.MP";
         },
         MapCheck::no_tiles_selected, [] { return std::string("Please select tile(s)"); }},
        {"no input file",
         [](MapInputs& in) { in.input_box.clear(); },
         MapCheck::no_input, [] { return Module1::msg(59); }},
        {"tile set with a Polish name, nothing selected",
         [](MapInputs& in) {
             // Only the lower-case ".mp" extension turns an empty tile selection into
             // tiles_needed.
             in.use_tiles = 1;
             in.tiles_selected = 0;
             in.input_box = "/maps/a.mp";
         },
         MapCheck::tiles_needed, [] { return Module1::msg(60); }},
        {"no style", [](MapInputs& in) { in.style.clear(); }, MapCheck::no_style, [] { return Module1::msg(62); }},
        {"style picker's prompt",
         [](MapInputs& in) { in.style = "Select Style"; },
         MapCheck::no_style, [] { return Module1::msg(62); }},
        {"style folder missing",
         [](MapInputs& in) { in.style_exists = false; },
         MapCheck::style_missing, [] { return Module1::msg(63) + "tiny"; }},
        {"style without version",
         [](MapInputs& in) { in.style_has_version = false; },
         MapCheck::style_unversioned, [] { return Module1::msg(64) + nl + nl + "tiny"; }},
        {"map target missing",
         [](MapInputs& in) { in.map_target_exists = false; },
         MapCheck::no_map_target, [] { return Module1::msg(65); }},
        {"TYP caption not in the list",
         [](MapInputs& in) {
             // typ_found is left false and there is no current TYP, so the caption cannot be
             // resolved; the message quotes it after "Please locate:".
             in.typ = true;
             in.typ_caption = "missing.typ";
         },
         MapCheck::typ_not_found, [] { return Module1::msg(66) + nl + nl + "Please locate:'missing.typ'"; }},
        {"TYP caption not in the list, another TYP current",
         [](MapInputs& in) {
             in.typ = true;
             in.typ_caption = "missing.typ";
             // A current TYP whose path does not hold the caption does not rescue the build; see
             // typ_lookup_due below.
             in.cur_typ = "/typ/other.typ";
         },
         MapCheck::typ_not_found, [] { return Module1::msg(66) + nl + nl + "Please locate:'missing.typ'"; }},
        {"upload without map name",
         [](MapInputs& in) {
             // The message begins with upload_target_name from passing(), so its text follows that
             // field.
             in.upload = true;
             in.map_name.clear();
         },
         MapCheck::no_map_name, [] { return "Basecamp " + Module1::msg(172); }},
        {"relative map target",
         [](MapInputs& in) { in.map_target_dir = "maps"; },
         MapCheck::target_not_absolute, [] { return Module1::msg(67); }},
        {"map name with a folder",
         [](MapInputs& in) { in.map_name = "../x"; },
         MapCheck::bad_name,
         [] {
             // A path separator is named by the character itself, in quotes.
             return std::string(
                 "The map name holds \"/\", which a file name cannot hold: the map's files are named after it.");
         }},
        {"overview name ..",
         [](MapInputs& in) { in.overview_name = " .. "; },
         MapCheck::bad_name,
         [] {
             // The name is trimmed before the check, so the message shows ".." without the
             // surrounding spaces.
             return std::string(
                 "The overview name \"..\" cannot name the map's files: \".\" and \"..\" stand for folders.");
         }},
        // A tab pasted into the box: the box says what it refused.
        {"map name with a pasted tab",
         [](MapInputs& in) { in.map_name = "Alps\t2024"; },
         MapCheck::bad_name,
         [] {
             // Control characters are named in words where there is a name for them: a tab here,
             // and a line break for the CR LF pair below.
             return std::string(
                 "The map name holds a tab, which a file name cannot hold: the map's files are named after it.");
         }},
        {"overview name with a line break",
         [](MapInputs& in) { in.overview_name = "Alps\r\n2024"; },
         MapCheck::bad_name,
         [] {
             return std::string(
                 "The overview name holds a line break, which a file name cannot hold: the map's files are named after it.");
         }},
        {"map name with a bell",
         [](MapInputs& in) { in.map_name = "Alps\a"; },
         MapCheck::bad_name,
         [] {
             // Other control characters are named by their decimal code; the bell is 7.
             return std::string("The map name holds a control character (code 7), which a file name cannot hold: the "
                                "map's files are named after it.");
         }},
        // 179 "Ä" and "x": 359 bytes, and "_license.txt" after it makes 371.
        {"a device build of a map name too long for its files",
         [](MapInputs& in) {
             // Worked example: each "Ä" is 2 bytes in UTF-8, so 179 of them plus "x" make 359.
             // Adding 12 for "_license.txt" gives 371, and 371 − 255 asks for 116 bytes less. This
             // is a device build, so the length check runs without an upload.
             in.map_name.clear();
             for (int i = 0; i < 179; ++i) in.map_name += "\xC3\x84";
             in.map_name += "x";
         },
         MapCheck::bad_name,
         [] {
             return std::string("The map name is too long for the map's files: the longest of them, the name followed "
                                "by \"_license.txt\", would take 371 bytes, and a file name holds at most 255. Shorten "
                                "the name by at least 116 bytes (a letter with an accent takes 2, many other characters "
                                "3 or 4).");
         }},
        {"an upload of an overview name one byte too long",
         [](MapInputs& in) {
             // 244 bytes plus 12 for "_license.txt" make 256, one over 255, and the message says
             // "1 byte" in the singular. The passing case with 243 bytes sits exactly at 255.
             in.upload = true;
             in.overview_name = std::string(244, 'o');
         },
         MapCheck::bad_name,
         [] {
             // The overview name, not the map name, is measured when it is set; it names the
             // files.
             return std::string("The overview name is too long for the map's files: the longest of them, the name "
                                "followed by \"_license.txt\", would take 256 bytes, and a file name holds at most 255. "
                                "Shorten the name by at least 1 byte (a letter with an accent takes 2, many other "
                                "characters 3 or 4).");
         }},
        {"upload of a map name with brackets",
         [](MapInputs& in) {
             // Brackets are refused only for an upload; the passing cases accept the same name for
             // a device-only build.
             in.upload = true;
             in.map_name = "Alps [2024]";
         },
         MapCheck::bad_name, [] { return std::string("Cannot install the map 'Alps [2024]': it holds '[' or ']'."); }},
        {"upload of an overview name with a bracket",
         [](MapInputs& in) {
             in.upload = true;
             // Trimmed before quoting: the message shows 'Alps]'.
             in.overview_name = " Alps] ";
         },
         MapCheck::bad_name, [] { return std::string("Cannot install the map 'Alps]': it holds '[' or ']'."); }},
        // What an old settings value or a script may hold though the box refuses it.
        {"upload of a map name with a backslash",
         [](MapInputs& in) {
             // The backslash comes from a value set past the box, and it is still refused for an
             // upload.
             in.upload = true;
             in.map_name = "Bayern\\12";
         },
         MapCheck::bad_name, [] { return std::string("Cannot install the map 'Bayern\\12': it holds '/' or '\\'."); }},
        {"upload of an overview name with ..",
         [](MapInputs& in) {
             // For an upload, ".." is refused anywhere in the name, not only as the whole name.
             in.upload = true;
             in.overview_name = "Bayern 12..2026";
         },
         MapCheck::bad_name, [] { return std::string("Cannot install the map 'Bayern 12..2026': it holds '..'."); }},
        {"upload with family ID 0 locked",
         [](MapInputs& in) {
             // " 0 " is trimmed and read as 0; it fails only while locked, and the passing case
             // with "0" unlocked shows that.
             in.upload = true;
             in.fid = " 0 ";
             in.fid_locked = 1;
         },
         MapCheck::fid_zero_locked, [] { return std::string("FID can't be 0 . Please unlock FID"); }},
        {"input file missing",
         [](MapInputs& in) { in.input_is_file = false; },
         MapCheck::input_missing, [] { return Module1::msg(68) + nl + nl + "/maps/in.pbf"; }},
        {"blank input",
         [](MapInputs& in) {
             // A blank input is not treated as empty: it gives input_missing, not no_input, and
             // the message keeps the two spaces untrimmed.
             in.input_box = "  ";
             in.input_is_file = true;
         },
         MapCheck::input_missing, [] { return Module1::msg(68) + nl + nl + "  "; }},
        {"upload of one input with a blank map name",
         [](MapInputs& in) {
             // A blank name gives no_map_name_for_input, while the empty name above gives
             // no_map_name; both share the same message.
             in.upload = true;
             in.map_name = "   ";
         },
         MapCheck::no_map_name_for_input, [] { return "Basecamp " + Module1::msg(172); }},
        {"no family ID, none added",
         [](MapInputs& in) { in.fid = " "; },
         MapCheck::no_fid, [] { return Module1::msg(70) + nl + nl + "See Settings to set AUTO ADD FID"; }},
        {"DEM without tiles",
         [](MapInputs& in) {
             // With DEM set, message 238 is chosen whether or not contours are also set; contours
             // alone get 239.
             in.dem = true;
             in.tile_count = 0;
         },
         MapCheck::elevation_without_tiles, [] { return Module1::msg(238); }},
        {"DEM and contours without tiles",
         [](MapInputs& in) {
             in.dem = in.contours = true;
             in.tile_count = 0;
         },
         MapCheck::elevation_without_tiles, [] { return Module1::msg(238); }},
        {"contours without tiles",
         [](MapInputs& in) {
             in.contours = true;
             in.tile_count = 0;
         },
         MapCheck::elevation_without_tiles, [] { return Module1::msg(239); }},
    };
    return r;
}

// Each row starts from fresh passing() inputs. The last expectation runs the check alone in a
// stretch from row.check to row.check, which shows the stretch's end is inclusive and that the
// check fails without the earlier checks having run.
TEST(MapChecks, EachCheckFailsWithItsMessage) {
    for (const Row& row : rows()) {
        MapInputs in = passing();
        row.change(in);
        const compile::MapCheckResult r = compile::first_failing(in);
        EXPECT_EQ(r.check, row.check) << row.name;
        // Calls row.message() here, after the program's message catalogue is available.
        EXPECT_EQ(r.message, row.message()) << row.name;
        // Alone in its stretch it fails the same way.
        EXPECT_EQ(compile::first_failing(in, row.check, row.check).check, row.check) << row.name;
    }
}

// Each case must give none and an empty message; a wrong result prints the message it got.
TEST(MapChecks, AllPassingGivesNoMessage) {
    struct Case {
        const char* name;
        std::function<void(MapInputs&)> change;
    };
    const std::vector<Case> cases = {
        {"device build", [](MapInputs&) {}},
        {"upload with a name", [](MapInputs& in) { in.upload = true; }},
        {"clip folder that exists", [](MapInputs& in) {
             // A non-default clip folder passes when it is ticked, named and marked as existing.
             in.clip_dir_idx = 4;
             in.clip = true;
             in.clip_folder = "/clips/e";
             in.clip_folder_exists = true;
         }},
        {"the default clip folder is not checked", [](MapInputs& in) {
             // Index 5 with clip ticked, no folder and no existence flag still passes.
             in.clip = true;
             in.clip_dir_idx = 5;
         }},
        {"DEM with tiles", [](MapInputs& in) { in.dem = true; }},
        {"brackets in a map for the device only", [](MapInputs& in) { in.map_name = "Alps [2024]"; }},
        {"the longest name the files take", [](MapInputs& in) {
             // 243 bytes plus 12 for "_license.txt" make exactly 255, the largest length accepted.
             in.upload = true;
             in.map_name = std::string(243, 'm');
         }},
        {"a long map name beside an overview name, which names the files", [](MapInputs& in) {
             // A 400-byte map name passes because the overview name is set and it names the files.
             in.map_name = std::string(400, 'm');
             in.overview_name = "Alps";
         }},
        {"TYP found in the list", [](MapInputs& in) {
             in.typ = true;
             in.typ_caption = "mapnik.typ";
             in.typ_found = true;
         }},
        {"current TYP holds the caption", [](MapInputs& in) {
             // "MAPNIK" matches "/typ/mapnik.typ" regardless of case, so no lookup is needed.
             in.typ = true;
             in.typ_caption = "MAPNIK";
             in.cur_typ = "/typ/mapnik.typ";
         }},
        {"empty TYP caption keeps the current TYP", [](MapInputs& in) {
             // typ_lookup_due reports a lookup for an empty caption, yet the build check passes:
             // an empty caption keeps the current TYP.
             in.typ = true;
             in.cur_typ = "/typ/mapnik.typ";
         }},
        {"TYP not ticked", [](MapInputs& in) { in.typ_caption = "missing.typ"; }},
        {"family ID 0 unlocked", [](MapInputs& in) {
             in.upload = true;
             in.fid = "0";
         }},
        {"no family ID, one added", [](MapInputs& in) {
             // An empty family ID passes when one is added automatically.
             in.fid.clear();
             in.auto_add_fid = true;
         }},
        {"tile set with a selection and no input", [](MapInputs& in) {
             // A tile set needs no input file; tiles_selected stays 1 from passing(), and " x" is
             // still a name after trimming.
             in.use_tiles = 1;
             in.input_box.clear();
             in.input_is_file = false;
             in.upload = true;
             in.map_name = " x";
         }},
    };
    for (const Case& c : cases) {
        MapInputs in = passing();
        c.change(in);
        const compile::MapCheckResult r = compile::first_failing(in);
        EXPECT_EQ(r.check, MapCheck::none) << c.name << ": " << r.message;
        EXPECT_TRUE(r.message.empty()) << c.name;
    }
}

// The four faults lie in different parts of the check order, and each first_failing call starts
// past the previous fault.
TEST(MapChecks, FirstFailingWinsAndStretchesStayApart) {
    MapInputs in = passing();
    in.gmapsupp = false;             // no_output
    in.style.clear();                // no_style
    in.map_target_exists = false;    // no_map_target
    in.fid.clear();                  // no_fid
    // With no stretch given, the earliest check in the order wins.
    EXPECT_EQ(compile::first_failing(in).check, MapCheck::no_output);
    // Starting at clip_folder_missing skips no_output, so the next fault in order, no_style, is
    // reported.
    EXPECT_EQ(compile::first_failing(in, MapCheck::clip_folder_missing).check, MapCheck::no_style);
    EXPECT_EQ(compile::first_failing(in, MapCheck::style_missing).check, MapCheck::no_map_target);
    EXPECT_EQ(compile::first_failing(in, MapCheck::typ_not_found).check, MapCheck::no_fid);
    // no_fid lies after no_map_name_for_input in the order, so this stretch finds nothing though
    // no_fid is set.
    const compile::MapCheckResult none = compile::first_failing(in, MapCheck::typ_not_found, MapCheck::no_map_name_for_input);
    EXPECT_EQ(none.check, MapCheck::none);
    EXPECT_TRUE(none.message.empty());
}

// A lookup is due only when the caption is empty, there is no current TYP, or the current TYP's
// path does not hold the caption, compared regardless of case.
TEST(MapChecks, TypLookupWhenTheCurrentTypDoesNotHoldTheCaption) {
    struct Case {
        const char* cur_typ;
        const char* caption;
        bool due;
    };
    const Case cases[] = {
        {"/typ/mapnik.typ", "mapnik.typ", false},
        {"/typ/Mapnik.typ", "MAPNIK.TYP", false},
        {"/typ/mapnik.typ", "", true},
        {"", "mapnik.typ", true},
        {"/typ/other.typ", "mapnik.typ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compile::typ_lookup_due(c.cur_typ, c.caption), c.due) << c.cur_typ << " / " << c.caption;
}

}  // namespace
