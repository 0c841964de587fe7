// splitter's files as the tile map reads them, the selection text, the tile
// geometry, argument-file entries and the clip polygon.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "shared/module1.h"
#include "tiles/tilefiles.h"
#include "testutil.h"

namespace {

// areas.list as splitter writes it, normalised as the readers read it.
const std::string kAreas =
    "# List of areas\r\n# Generated Sat Dec 12 10:20:30 2026\r\n#\r\n"
    "63240001: 100,-200 to 300,400\r\n#       : 10.5,-20.25 to 11.0,-19.5\r\n"
    "63240002: 300,-200 to 500,400\r\n#       : 11.0,-20.25 to 12.5,-19.5\r\n";
// Two entries; the second gives its input-file line before its description, and its input-file
// path contains the first entry's id.
const std::string kTemplate =
    "# header\r\nmapname:63240001\r\ndescription:FaroeIslands\r\ninput-file:63240001.o5m\r\n"
    "mapname:63240002\r\ninput-file:x/63240001/63240002.o5m\r\ndescription:Second\r\n";

}  // namespace

// Each caption is the id, the description and the two corner pieces of the "#" line below the
// tile's line. The pieces are split at ':', ',' and " to", so the leading blank of " 10.5" is
// kept.
TEST(TileFiles, ReadsTilesCaptionsCornersAndBounds) {
    tiles::TileList t = tiles::read_tiles(kAreas, kTemplate);
    ASSERT_EQ(t.ids, (std::vector<std::string>{"63240001", "63240002"}));
    EXPECT_EQ(t.captions[0], "63240001\r\nFaroeIslands\r\n 10.5,-20.25\r\n11.0,-19.5\r\n") << "pieces keep their spaces";
    // The description line may follow the input-file line.
    EXPECT_EQ(t.captions[1].substr(0, 16), "63240002\r\nSecond");
    // Each tile adds two corners, the first before " to" and the second after it; the latitude is
    // the piece before the comma, the longitude the piece after it.
    EXPECT_EQ(t.corner_lon, (std::vector<std::string>{"-20.25", "-19.5", "-20.25", "-19.5"}));
    EXPECT_EQ(t.corner_lat, (std::vector<std::string>{" 10.5", "11.0", " 11.0", "12.5"}));
    // The bounds are the least and greatest corner numbers over all tiles: latitudes 10.5 to 12.5
    // and longitudes -20.25 to -19.5.
    EXPECT_FLOAT_EQ(t.min_lat, 10.5f);
    EXPECT_FLOAT_EQ(t.max_lat, 12.5f);
    EXPECT_FLOAT_EQ(t.min_lon, -20.25f);
    EXPECT_FLOAT_EQ(t.max_lon, -19.5f);

    // The first view takes the tile lines in map units and captions the id alone.
    tiles::TileList first = tiles::read_tiles(kAreas, "", true);
    // The tile lines are read instead of the "#" lines, and with no template each caption is just
    // its id.
    EXPECT_EQ(first.captions, first.ids);
    EXPECT_EQ(first.corner_lat[0], " 100") << "values as read";
    // The last piece keeps the line's carriage return, yet it is still read as 400.
    EXPECT_EQ(first.corner_lon[1], "400\r");
    EXPECT_FLOAT_EQ(first.max_lon, 400.f);
}

TEST(TileFiles, DescriptionLookupQuirksAndMissingEntries) {
    // An id that also occurs inside an earlier entry takes that entry's description.
    std::vector<std::string> e = tiles::template_entries(kTemplate);
    // An id found in no entry gives an empty description.
    EXPECT_EQ(tiles::description_of(e, "63240001"), "FaroeIslands");
    EXPECT_EQ(tiles::description_of(e, "99"), "");
    // "2" first occurs inside entry 1's input-file path, so the lookup stops there and returns A.
    e = tiles::template_entries("mapname:1\r\ndescription:A\r\ninput-file:/s/2.o5m\r\nmapname:2\r\ndescription:B\r\n");
    EXPECT_EQ(tiles::description_of(e, "2"), "A");
    EXPECT_EQ(tiles::description_of(tiles::template_entries("mapname:5\r\n"), "5"), std::string("5"))
        << "an entry without a description line gives the entry up to its line end";
    // No template is given here, so the caption's description line stays empty.
    tiles::TileList t = tiles::read_tiles("7 7: 1,2 to 3,4\r\n#: 1,2 to 3,4\r\n", "");
    ASSERT_EQ(t.ids.size(), 1u);
    EXPECT_EQ(t.ids[0], "7 7") << "ids keep their blanks";
    EXPECT_EQ(t.captions[0].substr(0, 5), "7 7\r\n") << "no entry: an empty description line";
    // Both "mapname:" lines of kTemplate are counted.
    EXPECT_EQ(tiles::count_mapnames(kTemplate), 2);
}

// The match ignores case, so "GENERATED" counts. Only the first match is taken, and it ends before
// either kind of line end.
TEST(TileFiles, GeneratedDateTakesTheFirstWithoutItsLineEnd) {
    // CRLF (as the reader normalises it) and LF (as splitter writes it) give one date.
    for (const char* end : {"\r\n", "\n"}) {
        const std::string e = end;
        EXPECT_EQ(tiles::generated_date("# List" + e + "# GENERATED Sat Dec 12 10:20:30 2026" + e + "# generated other" + e),
                  "Sat Dec 12 10:20:30 2026")
            << (e.size() == 2 ? "CRLF" : "LF");
    }
    // A text without a "generated" line gives an empty date.
    EXPECT_EQ(tiles::generated_date("# List\n"), "");
}

// Every blank is dropped from the date and from the body, and the date becomes the first line.
TEST(TileFiles, RewrittenTemplateHasNoBlanksAndAHeader) {
    EXPECT_EQ(tiles::dated_body("description: Faroe Islands\r\n", "1/2/26 10:00:00"),
              "1/2/2610:00:00\r\ndescription:FaroeIslands\r\n");
    // An empty body stays empty, whatever the date.
    EXPECT_EQ(tiles::dated_body("", "x"), "");
    EXPECT_EQ(tiles::header_line("/m/a b.pbf", "d"), "#/m/a b.pbf(d)");
    // CR and LF each become one blank, so "\r\n" turns into two blanks.
    EXPECT_EQ(tiles::header_line("/m/a\r\nb.pbf", "d"), "#/m/a  b.pbf(d)") << "a line break never starts a line";
}

// Numbers sit between '#' signs and match only whole, so neither 1 nor 2 is found in "#12#".
// Unselecting 3 keeps the leading '#' that 13 needs.
TEST(TileFiles, SelectionText) {
    EXPECT_TRUE(tiles::is_selected("#3#13#", 3));
    EXPECT_FALSE(tiles::is_selected("#12#", 1));
    EXPECT_FALSE(tiles::is_selected("#12#", 2));
    EXPECT_EQ(tiles::unselect("#3#13#", 3), "#13#");
    // The bare "#" left after deselecting all tiles, and an empty text, both count as no tiles.
    EXPECT_EQ(tiles::selection_count("#"), 0);
    EXPECT_EQ(tiles::selection_count(""), 0);
    EXPECT_EQ(tiles::selection_count("#3#7#12#"), 3);
}

// Here the tile spans the whole range along both axes, so at zoom 1 it fills the 6000 x 3000 view
// exactly.
TEST(TileFiles, GeometryOfOneTileFillsThePanelNorthUp) {
    tiles::View v{6000, 3000, 6000, 3000, 1.0, 0, 0};
    tiles::Rect r;
    ASSERT_TRUE(tiles::tile_rect(2, 1, 4, 3, 2, 1, 2, 2, v, r));
    EXPECT_DOUBLE_EQ(r.left, 0);
    EXPECT_DOUBLE_EQ(r.top, 0);
    EXPECT_DOUBLE_EQ(r.width, 6000);
    EXPECT_DOUBLE_EQ(r.height, 3000);
    // Zoom 2 centres: half the growth goes left and up.
    v.zoom = 2;
    // At zoom 2 the tile is 12000 x 6000. Centring moves it left by (12000 - 6000) / 2 = 3000 and
    // up by 1500.
    ASSERT_TRUE(tiles::tile_rect(2, 1, 4, 3, 2, 1, 2, 2, v, r));
    EXPECT_DOUBLE_EQ(r.left, -3000);
    EXPECT_DOUBLE_EQ(r.top, -1500);
    // The northern tile of two lies above.
    v.zoom = 1;
    // Of two tiles stacked in one column, the northern one takes the upper half: top 0, height
    // 3000 / 2 = 1500.
    ASSERT_TRUE(tiles::tile_rect(0, 1, 1, 2, 0, 0, 1, 2, v, r));
    EXPECT_DOUBLE_EQ(r.top, 0);
    EXPECT_DOUBLE_EQ(r.height, 1500);
    EXPECT_FALSE(tiles::tile_rect(0, 0, 1, 1, 0, 0, 0, 1, v, r)) << "a zero span places nothing";
}

// The texts carry no trailing zeros and no exponent. Whole values, such as 47 and 360, drop the
// decimal point.
TEST(TileFiles, NumbersOfThePolygon) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {{47.3291f, "47.3291"}, {-6.459961f, "-6.459961"}, {47.f, "47"},     {360.f, "360"},
                 {-180.f, "-180"},     {0.f, "0"},                {0.0123f, "0.0123"}, {123456.7f, "123456.7"}};
    for (const Case& c : cases) EXPECT_EQ(tiles::single_text(c.v), c.text) << c.v;
}

// widen takes the two corners as "lat,lon" texts. The polygon lists the box's five points as " lon
// lat", ending where it began, and its final END has no line end after it.
TEST(TileFiles, PolygonOfOneTileAndOfNone) {
    tiles::Box b;
    tiles::widen(b, "46.58203,-7.03125", "47.3291,-6.459961");
    EXPECT_EQ(tiles::poly_text(b),
              "area\r\n1\r\n -7.03125 46.58203\r\n -7.03125 47.3291\r\n -6.459961 47.3291\r\n -6.459961 46.58203\r\n"
              " -7.03125 46.58203\r\nEND\r\nEND");
    // The order is west, south, east, north.
    EXPECT_EQ(tiles::box_text(b), "-7.03125,46.58203,-6.459961,47.3291");
    // The empty box starts at 360,180 to -360,-180, so the first widen replaces every side.
    EXPECT_EQ(tiles::box_text(tiles::Box{}), "360,180,-360,-180") << "no tile: the starting box";
}

TEST(TileFiles, ArgumentEntriesAndTileFiles) {
    // The line break in the description becomes two blanks, so the entry stays three lines long.
    EXPECT_EQ(tiles::arg_entry("63240001", "My\r\nmap", "/t/a.o5m"),
              "mapname:63240001\r\ndescription:My  map\r\ninput-file:/t/a.o5m\r\n");
    testutil::TempDir d;
    testutil::write(d.file("split/1.o5m"), "x");
    testutil::write(d.file("backup/2.o5m"), "x");
    testutil::write(d.file("split/3.osm.pbf"), "x");
    testutil::write(d.file("split/3.o5m"), "x");
    std::string tried;
    EXPECT_EQ(tiles::tile_file(d.file("split"), d.file("backup"), "1"), d.file("split/1.o5m"));
    // The doubled separator in the folder path still yields the plain path. Although 3.o5m also
    // exists, the .osm.pbf file is returned.
    EXPECT_EQ(tiles::tile_file(d.path() + "//split", d.file("backup"), "3"), d.file("split/3.osm.pbf"));
    // A tile missing from the split folder is found in the backup folder.
    EXPECT_EQ(tiles::tile_file(d.file("split"), d.file("backup"), "2"), d.file("backup/2.o5m"));
    // A file found nowhere gives an empty path, and the tried argument reports which file was
    // looked for.
    EXPECT_EQ(tiles::tile_file(d.file("split"), d.file("backup"), "4", &tried), "");
    EXPECT_EQ(tried, d.file("split/4.o5m")) << "the split folder's file, not its backup copy";
    // A split of .pbf tiles misses a .pbf tile.
    testutil::write(d.file("pbf/5.osm.pbf"), "x");
    // This folder holds only .osm.pbf tiles, so the name tried for the missing tile ends in
    // .osm.pbf.
    EXPECT_EQ(tiles::tile_file(d.file("pbf"), d.file("backup"), "6", &tried), "");
    EXPECT_EQ(tried, d.file("pbf/6.osm.pbf"));
}

// The fixed seed makes every run repeat the same inputs. Truncated files with 40 characters of the
// files' own vocabulary appended must still leave the corner lists and the id and caption lists of
// equal length.
TEST(TileFiles, TruncatedAndRandomInputNeverBreakTheReaders) {
    std::mt19937 rng(7);
    const std::string alphabet = "0123456789:,#. to\r\n-mapname:description:";
    for (int round = 0; round < 300; ++round) {
        std::string a = kAreas.substr(0, rng() % kAreas.size());
        std::string t = kTemplate.substr(0, rng() % kTemplate.size());
        for (int i = 0; i < 40; ++i) a += alphabet[rng() % alphabet.size()];
        tiles::TileList l = tiles::read_tiles(a, t);
        EXPECT_EQ(l.corner_lon.size(), l.corner_lat.size());
        EXPECT_EQ(l.ids.size(), l.captions.size());
        tiles::read_tiles(a, t, true);
        tiles::generated_date(a);
    }
}

// select returns a new text and add_selected changes its argument, and both must give the same
// result. "#1#2" lacks its closing '#', which is added before 3 is appended.
TEST(TileFiles, SelectingAddsTheNumberSoThatItReadsAsSelected) {
    struct Case {
        const char* selection;
        int k;
        const char* after;
    };
    const Case cases[] = {
        {"", 3, "#3#"},        // an empty selection gets its first "#"
        {"#", 3, "#3#"},       // as Edit > Deselect leaves it
        {"#1#", 3, "#1#3#"},   // appended, as a click always added
        {"#1#2", 3, "#1#2#3#"},
    };
    for (const Case& c : cases) {
        const std::string after = tiles::select(c.selection, c.k);
        EXPECT_EQ(after, c.after) << c.selection;
        std::string in_place = c.selection;
        tiles::add_selected(in_place, c.k);
        EXPECT_EQ(in_place, c.after) << c.selection;
        EXPECT_TRUE(tiles::is_selected(after, c.k)) << c.selection;
    }
}

// SelectedTiles reads the text once, up to a last tile number, and has must agree with is_selected
// for every oddity. These include leading zeros, repeats, blanks, negatives, non-numbers, an
// overflowing number, and k below 1 or beyond last.
TEST(TileFiles, SelectedTilesAnswersAsTheSelectionText) {
    const char* selections[] = {"",       "#",   "#1#3#",  "#1##12#",  "#01#",   "1#2#",         "#3",
                                "##5##",  "#-1#", "#2#x#", "#7#7#7#",  "# 4#4 #", "#999999999999#", "#12#"};
    for (const char* selection : selections)
        for (int last : {0, 5, 20})
            for (int k = -1; k <= 25; ++k)
                EXPECT_EQ(tiles::SelectedTiles(selection, last).has(k), tiles::is_selected(selection, k))
                    << selection << " k " << k << " last " << last;
}

TEST(TileFiles, TileColourFollowsSelectionAndBuildState) {
    const std::array<uint32_t, 3> colours{0x111111, 0x222222, 0x333333};  // selected, being built, built
    using tiles::TileState;
    struct Case {
        bool selected;
        TileState state;
        uint32_t colour;
    };
    // A running split overrides everything and makes every tile grey. Otherwise unselected tiles
    // are white, and selected tiles take the colour for their state.
    const Case cases[] = {
        {true, TileState::none, 0x111111},
        {true, TileState::building, 0x222222},
        {true, TileState::built, 0x333333},
        {false, TileState::none, 0xFFFFFF},
        {false, TileState::building, 0xFFFFFF},  // only selected tiles are built
        {false, TileState::built, 0xFFFFFF},
        {true, TileState::splitting, 0xF0F0F0},  // a running split shows every tile grey
        {false, TileState::splitting, 0xF0F0F0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tiles::tile_colour(c.selected, c.state, colours), c.colour)
            << c.selected << " " << static_cast<int>(c.state);
}

// Each id's description from descriptions_of must equal description_of for that id. The ids
// include those first found inside earlier entries, ids found nowhere, and ids that reach across
// an entry's end.
TEST(TileFiles, DescriptionsOfManyIdsAreThoseOfTheOneByOneLookup) {
    // Enough ids of one length to be looked for in one pass, with ids inside
    // earlier entries, ids nowhere, repeated ids, ids across an entry's end
    // and ids of other lengths.
    std::string text = "# header\r\n";
    std::vector<std::string> ids;
    for (int k = 0; k < 40; ++k) {
        const std::string id = std::to_string(1000 + k);
        // Every seventh entry, starting at k = 3, names id k + 5 in its description, so that id
        // first occurs in an earlier entry.
        text += "mapname:" + id + "\r\ndescription:" + (k % 7 == 3 ? "next to " + std::to_string(1000 + k + 5) : "D" + id) +
                "\r\ninput-file:" + id + ".o5m\r\n";
        ids.push_back(id);
    }
    for (const char* other : {"2000", "1039", "1001", "o5m\r", "\r\nmap", "10", "7", "", "mapname", "1003\r"})
        ids.push_back(other);
    // Its length is given explicitly, so the id keeps its NUL byte.
    ids.push_back(std::string("10\0" "1", 4));
    const std::vector<std::string> entries = tiles::template_entries(text);
    const std::vector<std::string> many = tiles::descriptions_of(entries, ids);
    ASSERT_EQ(many.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(many[i], tiles::description_of(entries, ids[i])) << ids[i];
    // ids[8] is "1008"; it first appears in the description of entry 1003, which is returned.
    EXPECT_EQ(many[8], "next to 1008") << "1008 first occurs in the entry of 1003";
    // With no entries, every id gets an empty description.
    EXPECT_EQ(tiles::descriptions_of({}, {"1"}), std::vector<std::string>{""});
}

// In both reading modes, each corner's number must equal Module1::val of its text, blanks and
// carriage returns included.
TEST(TileFiles, CornersAreAlsoReadAsNumbers) {
    for (bool tile_lines : {false, true}) {
        const tiles::TileList t = tiles::read_tiles(kAreas, kTemplate, tile_lines);
        ASSERT_EQ(t.corner_x.size(), t.corner_lon.size());
        ASSERT_EQ(t.corner_y.size(), t.corner_lat.size());
        for (size_t i = 0; i < t.corner_lon.size(); ++i) {
            EXPECT_EQ(t.corner_x[i], Module1::val(t.corner_lon[i]));
            EXPECT_EQ(t.corner_y[i], Module1::val(t.corner_lat[i]));
        }
    }
}
