// The cells of the tiles, the elevation files that belong to them, the view
// colours, the clipping batch and the DEM options as the settings keep them.
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <locale>
#include <random>

#include "contours/cells.h"
#include "platform/strutil.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "testutil.h"

using namespace contours;

namespace {

// Builds a tile caption of four CRLF-separated lines: an id, the word Tile, the lower corner and
// the upper corner, each corner written as "lat,lon".
std::string caption(const std::string& lower, const std::string& upper) {
    return "63240001\r\nTile\r\n" + lower + "\r\n" + upper;
}

// Concatenates the stems, each followed by ".hgt" with no separator between them, which is the
// form tile_cell_text returns.
std::string joined(std::initializer_list<const char*> stems) {
    std::string s;
    for (const char* c : stems) s += std::string(c) + ".hgt";
    return s;
}

// One named case: the two corner texts as they appear in a caption and the concatenated cell list
// expected for them.
struct CellCase {
    const char* what;
    const char* lower;
    const char* upper;
    std::string cells;
};

// Expected lists run south row first and west to east within a row. For example, latitudes 50.6 to
// 52.5 and longitudes -1.76 to 1.63 floor to rows 50..52 and columns -2..1, which gives 12 cells.
// A lower corner on a negative whole degree (-3) also takes the cell below, S04, and an east edge
// of exactly 180 takes only E179. Unreadable corners give no cells.
const CellCase kCellCases[] = {
    {"England across the prime meridian", "50.625000,-1.757813", "52.514648,1.625977",
     joined({"N50W002", "N50W001", "N50E000", "N50E001", "N51W002", "N51W001", "N51E000", "N51E001", "N52W002",
             "N52W001", "N52E000", "N52E001"})},
    {"across the equator", "-0.5,-0.5", "1.2,1.2",
     joined({"S01W001", "S01E000", "S01E001", "N00W001", "N00E000", "N00E001", "N01W001", "N01E000", "N01E001"})},
    {"south of the equator", "-2.5,10.2", "-0.3,10.8", joined({"S03E010", "S02E010", "S01E010"})},
    {"corners given upper first", "-0.3,10.8", "-2.5,10.2", joined({"S03E010", "S02E010", "S01E010"})},
    {"lower corner on a negative whole degree", "-3,10.2", "-2.5,10.8", joined({"S04E010", "S03E010"})},
    {"upper corner on a positive whole degree", "2.5,10.2", "3,10.8", joined({"N02E010", "N03E010"})},
    {"lower corner on a positive whole degree", "3,10.2", "3.5,10.8", joined({"N03E010"})},
    {"east edge on the date line", "10.2,179.5", "10.8,180.0", joined({"N10E179"})},
    {"west edge on the date line", "10.2,-180.0", "10.8,-179.5", joined({"N10W180"})},
    {"west of the date line", "-10.8,-179.9", "-10.2,-179.2", joined({"S11W180"})},
    {"blanks and a plus sign", " 47.5 , +8.2", "47.6,8.3", joined({"N47E008"})},
    {"unreadable corner", "47.5,x", "47.6,8.3", ""},
    {"decimal comma", "47,5;8,2", "47,6;8,3", ""},
    {"not a number", "nan,8", "47.6,8.3", ""},
};

}  // namespace

// An empty land list filters nothing, so each case gets every cell its corners cover.
TEST(Cells, OfATile) {
    for (const CellCase& c : kCellCases)
        EXPECT_EQ(tile_cell_text(caption(c.lower, c.upper), ""), c.cells) << c.what;
    // A caption lacking its fourth line yields no cells instead of a partial list.
    EXPECT_EQ(tile_cell_text("63240001\r\nTile\r\n47.5,8.2", ""), "") << "no upper corner";
    EXPECT_EQ(tile_cell_text("", ""), "");
}

// Corner parsing must not depend on either the C locale or the global C++ locale.
TEST(Cells, WhateverTheLocale) {
    // A German number format (decimal comma) in both the C and the C++ locale.
    struct Comma : std::numpunct<char> {
        // The decimal point is a comma and the thousands separator a point, as in de_DE.
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
    };
    testutil::Locale german("de_DE.UTF-8");
    // The test skips when the German locale cannot be installed on this machine.
    if (!german.why().empty()) GTEST_SKIP() << german.why();
    char written[16];
    std::snprintf(written, sizeof written, "%.1f", 0.5);
    // This guard makes sure the C locale really writes a comma; otherwise the loop below would
    // prove nothing.
    ASSERT_EQ(std::string(written), "0,5") << "the C library under de_DE.UTF-8 writes a decimal comma";
    // Installs the comma facet globally and keeps the previous locale, which is restored after the
    // loop.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    for (const CellCase& c : kCellCases)
        EXPECT_EQ(tile_cell_text(caption(c.lower, c.upper), ""), c.cells) << c.what;
    std::locale::global(before);
}

// Corners far outside the globe are clamped, so the list never exceeds one entry per cell.
TEST(Cells, CornersFarOffTheGlobeStayBounded) {
    // With a one-cell land list, only that cell survives out of the whole globe.
    const std::vector<std::string> cells = tile_cells(caption("-1e300,-1e300", "1e300,1e300"), "N00E000");
    EXPECT_EQ(cells, std::vector<std::string>{"N00E000.hgt"});
    // 180 rows times 360 columns gives 64800 names, none repeated.
    EXPECT_EQ(tile_cells(caption("-1e300,-1e300", "1e300,1e300"), "").size(), 180u * 360u) << "the whole globe, once";
    // Latitude 500 clamps to the top row, N89, and longitude -500 to the westmost column, W180.
    EXPECT_EQ(cell_name(500, -500), "N89W180.hgt");
    // cell_index(-3) is -4, which is why a lower corner at -3 also takes S04; 0.4 floors to 0.
    EXPECT_EQ(cell_index(-3), -4);
    EXPECT_EQ(cell_index(0.4), 0);
}

// Fuzzes captions: random prefixes of a valid caption with random characters inserted.
TEST(Cells, RandomAndTruncatedCaptions) {
    // Captions come from splitter's files: any bytes give a bounded list at once.
    std::mt19937 rng(7);
    const std::string good = caption("50.625000,-1.757813", "52.514648,1.625977");
    const char alphabet[] = "0123456789.,-+eE \r\nNSxinf";
    for (int i = 0; i < 2000; ++i) {
        // The prefix length runs from 0 to the full caption, so empty and complete captions both
        // occur.
        std::string t = good.substr(0, rng() % (good.size() + 1));
        // Inserts between 0 and 11 characters, drawn from digits, signs, separators and fragments
        // of inf and nan, at random positions.
        for (int k = rng() % 12; k > 0; --k) t.insert(t.begin() + static_cast<long>(rng() % (t.size() + 1)), alphabet[rng() % (sizeof alphabet - 1)]);
        // Odd rounds use no land list, even rounds a one-cell list.
        const std::vector<std::string> cells = tile_cells(t, i % 2 ? "" : "N50W002");
        ASSERT_LE(cells.size(), 180u * 360u) << t;
        // Every name has 11 characters, such as N50W002.hgt, so no partial or garbled name
        // escapes.
        for (const std::string& c : cells) ASSERT_EQ(c.size(), 11u) << t;
    }
}

// With a CRLF-separated land list, only the listed cells of the tile are kept, in tile order.
TEST(Cells, LandList) {
    const std::string tile = caption("50.625000,-1.757813", "52.514648,1.625977");
    EXPECT_EQ(tile_cell_text(tile, "N50W002\r\nN52E001\r\n"), "N50W002.hgtN52E001.hgt");
    // A list that names none of the tile's cells leaves the result empty.
    EXPECT_EQ(tile_cell_text(tile, "S10E010"), "") << "a tile over sea needs no cell";
}

TEST(Cells, ListsAndCounts) {
    // split_cells cuts the concatenated list after each .hgt.
    EXPECT_EQ(split_cells("N52W010.hgtN52W009.hgt"), (std::vector<std::string>{"N52W010.hgt", "N52W009.hgt"}));
    // crlf_entries keeps only the pieces that are ended by a CRLF.
    EXPECT_EQ(crlf_entries("a\r\nb\r\nc"), (std::vector<std::string>{"a", "b"})) << "the piece after the last CRLF";
    EXPECT_EQ(count_of("x.hgtx.hgt", ".hgt"), 2);
    // A folder that already ends in a slash gets no second one.
    EXPECT_EQ(in_folder("/srtm/", "N47E008.hgt"), "/srtm/N47E008.hgt");
}

// find_slot walks the six folders in order, skips empty slots and returns the first folder holding
// a file for any of the tile's cells. It returns an empty string when no folder does.
TEST(Cells, AutoSearchTakesTheFirstSlotHoldingAnyCell) {
    testutil::TempDir d;
    std::array<std::string, 6> folders{"", d.file("one"), d.file("two"), d.file("three"), "", ""};
    // A bare .zip counts for its cell, so slot one wins even though slot two holds both cells.
    testutil::write(d.file("one/N52W009.zip"), "z");
    testutil::write(d.file("two/N52W010.hgt"), "h");
    testutil::write(d.file("two/N52W009.hgt"), "h");
    testutil::write(d.file("three/N10E010.HGT"), "h");
    const std::string tile = "N52W010.hgtN52W009.hgt";
    EXPECT_EQ(find_slot(folders, tile), d.file("one"));
    // An upper-case .HGT extension still counts, because names are compared without regard to
    // case.
    EXPECT_EQ(find_slot(folders, "N10E010.hgt"), d.file("three")) << "names are found without regard to case";
    EXPECT_EQ(find_slot(folders, "N01E001.hgt"), "");
    folders[1] = "";
    // Clearing slot one moves the search on to slot two.
    EXPECT_EQ(find_slot(folders, tile), d.file("two"));
    testutil::write(d.file("four/N01E001.hgt.zip"), "z");
    folders[4] = d.file("four");
    // Array index 4 is the fifth slot; a .hgt.zip counts for its cell there too.
    EXPECT_EQ(find_slot(folders, "N01E001.hgt"), d.file("four")) << "slot 5 of the user";
}

// Each view lists its missing files by concatenating full paths, with nothing between them.
TEST(Cells, MissingFilesOfEachView) {
    testutil::TempDir d;
    const std::string hgt = d.file("srtm"), clip = d.file("clip");
    testutil::write(hgt + "/N52W010.hgt.zip", "z");
    testutil::write(hgt + "/N52W009.hgt", "h");
    testutil::write(hgt + "/N52W009.OSM", "o");
    testutil::write(clip + "/N52W010clp.pbf", "p");
    const std::string tile = "N52W010.hgtN52W009.hgtN52W008.hgt";
    // The HGT and map views accept a .hgt.zip in place of the .hgt, so only N52W008 is missing.
    EXPECT_EQ(missing_files(tile, hgt_view, hgt, clip), hgt + "/N52W008.hgt");
    EXPECT_EQ(missing_files(tile, map_view, hgt, clip), hgt + "/N52W008.hgt");
    // The contour view looks for the cell's .osm beside the HGT files, and the upper-case
    // N52W009.OSM counts. Missing names keep the upper-case stem with a lower-case .osm.
    EXPECT_EQ(missing_files(tile, contour_view, hgt, clip), hgt + "/N52W010.osm" + hgt + "/N52W008.osm");
    // The clipped view looks in the clip folder for the stem plus clp.pbf.
    EXPECT_EQ(missing_files(tile, clipped_view, hgt, clip), clip + "/N52W009clp.pbf" + clip + "/N52W008clp.pbf");
    // With an empty HGT folder, the reported path is just a slash and the name.
    EXPECT_EQ(missing_files("N52W008.hgt", hgt_view, "", clip), "/N52W008.hgt") << "an empty slot";
}

// mkgmap 4905 reads a cell of 2 * n * n bytes (n > 1) and the 1801 x 3601
// cells of high latitudes; any other size it ignores ("has unexpected size").
TEST(Cells, WhichHgtSizesMkgmapReads) {
    // Each size, with whether mkgmap reads a cell of that many bytes.
    const struct {
        const char* what;
        long long bytes;
        bool read;
    } cases[] = {
        {"empty", 0, false},
        {"half of a 3\" cell", 1201LL * 1201, false},
        {"a 3\" cell cut short", 1441200, false},
        {"3\" cell", 2LL * 1201 * 1201, true},
        {"1\" cell", 2LL * 3601 * 3601, true},
        {"1\" cell of high latitudes", 2LL * 1801 * 3601, true},
        {"1\" cell one byte short", 2LL * 3601 * 3601 - 1, false},
        {"an odd size", 2884803, false},
        {"one sample", 2, false},
        {"2 x 2 samples", 8, true},
        {"negative (unreadable size)", -1, false},
    };
    // A size passes when it is 2*n*n with n > 1, or 2*1801*3601. For example, 8 = 2*2*2 passes
    // while 2 (n = 1) fails. 1441200 = 2*720600 fails because 720600 is no perfect square, and
    // 1201*1201 fails because it is odd.
    for (const auto& c : cases) EXPECT_EQ(hgt_size_readable(c.bytes), c.read) << c.what;

    // A cell file is named only when mkgmap has nothing else to read for it.
    testutil::TempDir d;
    const std::string srtm = d.file("srtm");
    // Each file below tests one reason a cell is or is not reported.
    testutil::write(srtm + "/N48E008.hgt", "");
    testutil::write(srtm + "/N49E008.hgt", std::string(7, 'h'));
    testutil::write(srtm + "/N50E008.hgt", std::string(8, 'h'));
    testutil::write(srtm + "/N51E008.hgt", "h");
    testutil::write(srtm + "/N51E008.hgt.zip", "z");
    testutil::write(srtm + "/N52E008.hgt", "h");
    testutil::write(srtm + "/N52E008.zip", "z");
    testutil::write(srtm + "/n53e008.hgt", "h");
    // A reported cell gives its full path and its byte count in brackets.
    EXPECT_EQ(unreadable_hgt(srtm, "N48E008.hgt"), srtm + "/N48E008.hgt (0 bytes)");
    // A folder ending in a slash gives no doubled slash.
    EXPECT_EQ(unreadable_hgt(srtm + "/", "N49E008.hgt"), srtm + "/N49E008.hgt (7 bytes)");
    EXPECT_EQ(unreadable_hgt(srtm, "N50E008.hgt"), "") << "a whole grid";
    EXPECT_EQ(unreadable_hgt(srtm, "N51E008.hgt"), "") << "mkgmap takes the .hgt.zip beside it";
    EXPECT_EQ(unreadable_hgt(srtm, "N52E008.hgt"), "") << "mkgmap takes the .zip beside it";
    // The lower-case n53e008.hgt is not reported here; its case mismatch is reported elsewhere.
    EXPECT_EQ(unreadable_hgt(srtm, "N53E008.hgt"), "") << "not under its exact name (said otherwise)";
    EXPECT_EQ(unreadable_hgt(srtm, "N54E008.hgt"), "") << "missing (said otherwise)";
}

TEST(Cells, ViewColours) {
    // Packs a colour with red in the low byte and blue in the high byte.
    auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; };
    struct Case {
        int view, cells, missing, found;
        bool no_folder;
        uint32_t colour;
    } cases[] = {
        {hgt_view, 0, 0, 0, false, rgb(180, 232, 244)},
        {contour_view, 0, 0, 0, true, rgb(180, 232, 244)},
        {hgt_view, 2, 0, 0, false, rgb(0, 255, 0)},
        {hgt_view, 2, 2, 0, false, rgb(255, 0, 0)},
        {hgt_view, 2, 1, 0, false, rgb(0, 175, 0)},
        {hgt_view, 4, 1, 0, false, rgb(0, 212, 0)},  // 212.5 to the even neighbour
        {hgt_view, 4, 3, 0, false, rgb(0, 138, 0)},  // 137.5
        {contour_view, 3, 0, 2, false, rgb(200, 200, 0)},
        {contour_view, 3, 0, 3, false, rgb(0, 255, 0)},
        {contour_view, 3, 0, 0, false, rgb(255, 0, 0)},
        {clipped_view, 3, 0, 3, true, rgb(255, 0, 0)},
        {clipped_view, 4, 0, 1, false, rgb(138, 138, 0)},
    };
    // With no cells, the colour is light blue whatever the folder state. When all cells are
    // present it is full green, and when none are, red. Partial coverage sets green, or red and
    // green together for the yellow of the contour and clipped views, to 100 + 150 * present /
    // cells, rounded half to even. For example, 3 of 4 cells present gives 212.5, which rounds to
    // 212. A clipped view with no folder is red even when everything is found.
    for (const Case& c : cases)
        EXPECT_EQ(view_colour(c.view, c.cells, c.missing, c.found, c.no_folder), c.colour)
            << c.view << " " << c.cells << " " << c.missing << " " << c.found;
}

TEST(Cells, ContourFileOfAnHgtFile) {
    // The file name, not the folder, is lower-cased; .hgt.zip or .hgt is swapped for .osm.
    EXPECT_EQ(trycont("/data/SRTM/N47E008.hgt.zip"), "/data/SRTM/n47e008.osm");
    EXPECT_EQ(trycont("/data/SRTM/N47E008.hgt"), "/data/SRTM/n47e008.osm");
    // A bare .zip is only stripped and gets no .osm.
    EXPECT_EQ(trycont("/data/SRTM/N47E008.zip"), "/data/SRTM/n47e008");
    // The folder's case is kept as given.
    EXPECT_EQ(trycont("/Data/SRTM/N47E008.hgt"), "/Data/SRTM/n47e008.osm");
}

TEST(Cells, ClipBatch) {
    const std::vector<std::string> in = {"/srtm/n47e008.osm", "/srtm/N47E009.osm", "/my srtm/n48e008.osm"};
    // The output is the clip folder plus the source stem, case kept, plus clp.pbf.
    EXPECT_EQ(clip_output("/clip/", "/srtm/n47e008.osm"), "/clip/n47e008clp.pbf");
    const std::string t = clip_batch(in, "/clip/", "/usr/bin/osmconvert", "/prog/system/clip2.poly");
    const std::vector<std::string> lines = str::split(t, "\r\n");
    // Three header lines come first, then eight lines for the first file and two (echo, command)
    // for each later one, plus the empty trailing piece.
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[0], "@Echo Off");
    EXPECT_EQ(lines[1], "@echo. -- Clipping 3 Contours --");
    EXPECT_EQ(lines[2], "@echo[ ");
    EXPECT_EQ(lines[3], "@echo. 1) /clip/n47e008clp.pbf");
    EXPECT_EQ(lines[4], "\"/usr/bin/osmconvert\" \"/srtm/n47e008.osm\" -B=\"/prog/system/clip2.poly\" "
                        "-o=\"/clip/n47e008clp.pbf\"");
    EXPECT_EQ(lines[5], "if exist \"/clip/n47e008clp.pbf\" (");
    // The first output's check warns that the clip folder cannot be written.
    EXPECT_EQ(lines[7], " @echo \"/clip/n47e008clp.pbf\" Folder Is Protected.Cannot save clipped contours");
    EXPECT_EQ(lines[10], ")");
    EXPECT_EQ(lines[11], "@echo. 2) /clip/N47E009clp.pbf");
    EXPECT_EQ(lines[14], "\"/usr/bin/osmconvert\" \"/my srtm/n48e008.osm\" -B=\"/prog/system/clip2.poly\" "
                         "-o=\"/clip/n48e008clp.pbf\"");
    // Only the first output is checked with if exist.
    EXPECT_EQ(count_of(t, "if exist"), 1) << "only the first output is checked";
    EXPECT_TRUE(str::ends_with(t, "\r\n"));

    // Written under a name of the run first: the user sees the clipped file's
    // name, osmconvert writes and the check looks at the run's name.
    EXPECT_EQ(clip_part("/clip/n47e008clp.pbf", "7-1"), "/clip/n47e008clp.part7-1.pbf");
    const std::vector<std::string> parts =
        str::split(clip_batch(in, "/clip/", "/usr/bin/osmconvert", "/prog/system/clip2.poly", "7-1"), "\r\n");
    // The run name changes only output paths, never the line layout.
    ASSERT_EQ(parts.size(), lines.size());
    // The echo still shows the final name, while the command and the check use the run's name.
    EXPECT_EQ(parts[3], "@echo. 1) /clip/n47e008clp.pbf");
    EXPECT_EQ(parts[4], "\"/usr/bin/osmconvert\" \"/srtm/n47e008.osm\" -B=\"/prog/system/clip2.poly\" "
                        "-o=\"/clip/n47e008clp.part7-1.pbf\"");
    EXPECT_EQ(parts[5], "if exist \"/clip/n47e008clp.part7-1.pbf\" (");
    EXPECT_EQ(parts[14], "\"/usr/bin/osmconvert\" \"/my srtm/n48e008.osm\" -B=\"/prog/system/clip2.poly\" "
                         "-o=\"/clip/n48e008clp.part7-1.pbf\"");
}

TEST(Cells, DemOptionsAsStored) {
    // Options are stored joined by \x1f and edited one per CRLF line.
    EXPECT_EQ(dem_options_for_edit("--a=1\x1f--b=2"), "--a=1\r\n--b=2");
    EXPECT_EQ(dem_options_for_store("--a=1\r\n--b=2"), "--a=1\x1f--b=2");
    // Bare LF is accepted too, and a trailing newline keeps its empty last option as a trailing
    // separator.
    EXPECT_EQ(dem_options_for_store("--a=1\n--b=2\n"), "--a=1\x1f--b=2\x1f") << "a trailing empty line";
    // Converting for editing and back gives the stored text unchanged.
    EXPECT_EQ(dem_options_for_store(dem_options_for_edit("x\x1fy")), "x\x1fy");
    EXPECT_EQ(default_dem_options(), "--overview-dem-dist=88888\r\n--dem-dists=3312,6624");
}

// The land list delivered beside the program, read as the program reads it:
// tiles over land keep their cells (small islands far out at sea included),
// tiles over open ocean need none.
TEST(Cells, ShippedLandList) {
    const std::string saved = g::system_dir;
    // The test points system_dir at the build's system folder only while loading, then restores it
    // for the other tests.
    g::system_dir = CARTOLOOM_BINARY_DIR "/system";
    g::hgt_land_list.clear();
    Module1::load_hgt_land();
    g::system_dir = saved;
    const std::string land = g::hgt_land_list;
    // The size guard confirms that the shipped list was loaded and not an empty or stub file.
    ASSERT_GT(land.size(), 100000u) << "the list beside the program";
    struct Case {
        const char* what;
        const char* lower;
        const char* upper;
        std::string cells;
    };
    const Case cases[] = {
        {"Zurich", "47.3,8.4", "47.5,8.6", joined({"N47E008"})},
        {"the west of Ireland", "52.1,-9.9", "52.3,-9.6", joined({"N52W010"})},
        {"Lake Constance and its shores", "47.5,9.3", "47.7,9.6", joined({"N47E009"})},
        {"Saint Helena", "-15.99,-5.8", "-15.9,-5.6", joined({"S16W006"})},
        {"Bouvet Island", "-54.5,3.3", "-54.3,3.5", joined({"S55E003"})},
        {"Clipperton Island", "10.2,-109.3", "10.4,-109.1", joined({"N10W110"})},
        {"Rockall", "57.5,-13.8", "57.7,-13.6", joined({"N57W014"})},
        {"Taveuni, east of the date line", "-16.9,-180.0", "-16.6,-179.8", joined({"S17W180"})},
        {"inland Antarctica", "-89.5,0.2", "-89.2,0.8", joined({"S90E000"})},
        {"the middle of the North Pacific", "30.2,-139.8", "30.8,-139.2", ""},
        {"the South Atlantic", "-29.8,-19.8", "-29.2,-19.2", ""},
        {"the Indian Ocean", "-19.8,80.2", "-19.2,80.8", ""},
        {"the Arctic Ocean at the pole", "89.2,0.2", "89.8,0.8", ""},
        {"the Gulf of Guinea up to the coast of Ghana", "-0.5,-0.5", "6.5,0.5",
         joined({"N05W001", "N05E000", "N06W001", "N06E000"})},
    };
    // Each tile keeps exactly the listed land cells it covers; an open-ocean tile needs none.
    for (const Case& c : cases) EXPECT_EQ(tile_cell_text(caption(c.lower, c.upper), land), c.cells) << c.what;
    // One name a line, each a cell name; nothing else.
    for (const std::string& line : str::split_lines(land)) {
        ASSERT_EQ(line.size(), 7u) << line;
        ASSERT_TRUE((line[0] == 'N' || line[0] == 'S') && (line[3] == 'E' || line[3] == 'W')) << line;
    }
}

// Whether a .pbf holds map data, on files the real osmconvert wrote: a whole
// file, the same file cut inside its only data block, a file of the header
// block alone (osmconvert given no objects), an empty file and no PBF at all.
TEST(Cells, APbfHoldsDataOnlyInAWholeDataBlock) {
    // Builds real PBF files with osmconvert and checks which of them count as holding data.
    testutil::TempDir d;
    // osmconvert writes nodes and ways in blocks of their own: nodes only
    // give one data block.
    const std::string grid = testutil::osm_grid(3);
    // Cutting the grid before its first way keeps only nodes, so a single data block follows the
    // header block. Cutting before the first node leaves no objects, so only the header block is
    // written.
    const std::string nodes = grid.substr(0, grid.find("<way")) + "</osm>\n";
    const std::string none = grid.substr(0, grid.find("<node")) + "</osm>\n";
    // Writes the OSM text, converts it to .pbf beside it and returns the PBF bytes.
    const auto convert = [&d](const std::string& osm, const std::string& name) {
        std::string log;
        testutil::write(d.file(name + ".osm"), osm);
        const int rc = testutil::run("osmconvert", {QString::fromStdString(d.file(name + ".osm")),
                                                    QString::fromStdString("-o=" + d.file(name + ".pbf"))}, {}, &log);
        EXPECT_EQ(rc, 0) << log;
        return testutil::read(d.file(name + ".pbf"));
    };
    const std::string whole = convert(nodes, "whole"), header = convert(none, "header");
    ASSERT_GT(header.size(), 4u);
    // A shared header prefix means everything after it is the single data block.
    ASSERT_EQ(whole.compare(0, header.size(), header), 0) << "the whole file starts with the same header block";
    const size_t data_block = whole.size() - header.size();
    // A block over 40 bytes keeps the cuts at header + 20 and at half the block strictly inside
    // it.
    ASSERT_GT(data_block, 40u) << "one data block after the header block";
    const struct {
        const char* what;
        std::string bytes;
        bool data;
    } cases[] = {
        {"whole", whole, true},
        {"cut by its last byte", whole.substr(0, whole.size() - 1), false},
        {"cut in the middle of its data block", whole.substr(0, header.size() + data_block / 2), false},
        {"cut after the data block's header", whole.substr(0, header.size() + 20), false},
        {"the header block alone", header, false},
        {"empty", "", false},
        {"OSM XML, no PBF", testutil::osm_grid(2), false},
    };
    // Each case is written to its own file, named after its description, before the check.
    for (const auto& c : cases) {
        const std::string path = d.file(std::string(c.what) + ".pbf");
        ASSERT_TRUE(testutil::write(path, c.bytes));
        EXPECT_EQ(pbf_holds_data(path), c.data) << c.what;
    }
    // A file that does not exist holds no data.
    EXPECT_FALSE(pbf_holds_data(d.file("missing.pbf")));
}
