// What a build receives from the elevation data: the cells of the selected
// tiles, the HGT folder (fixed or found), the contour files, what is missing,
// and the captions of the clip boxes.
#include <QCheckBox>
#include <QLabel>
#include <QTextEdit>

#include "elevation_fixture.h"

using contours_test::Elevation;

TEST_F(Elevation, ContourFilesOfTheSelectionEachCellOnce) {
    const std::string srtm = dir.file("srtm");
    testutil::write(srtm + "/N47E008.hgt", "h");
    testutil::write(srtm + "/N47E009.hgt", "h");
    testutil::write(srtm + "/N47E008.OSM", "o");  // written by a converter in upper case
    g::hgt_dirs[0] = srtm;
    g::hgt_dir_idx = 0;
    // Tile 1 needs N47E008 and N47E009, tile 2 N47E008 and N48E008, tile 3 is not selected.
    tiles({{"47.1,8.1", "47.9,9.5"}, {"47.5,8.5", "48.5,8.9"}, {"10.1,10.1", "10.2,10.2"}}, "#1#2#");
    tick(w->Check6, true);
    tick(w->Check13, false);
    tick(w->Check16, false);
    // The old list is replaced, not appended to: the expected list below holds only the one file
    // found.
    g::contour_list = "stale\r\n";
    testutil::Answers answers({"Yes"});
    // The single "Yes" answers the continue question, which comes up because one HGT cell and two
    // contour files are missing.
    ASSERT_TRUE(w->elevation.get_contours(0)) << answers->all_texts();
    EXPECT_EQ(g::hgt_needed, "N47E008.hgt\r\nN47E009.hgt\r\nN48E008.hgt\r\n");
    EXPECT_EQ(g::todo_list, "N48E008.hgt\r\n");
    EXPECT_EQ(g::hgt_found_dir, srtm);
    // The file is matched whatever its case, and the list keeps the spelling found on disk.
    EXPECT_EQ(g::contour_list, srtm + "/N47E008.OSM\r\n") << "the file as it is named on disk";
    EXPECT_EQ(g::contour_count, 1);
    ASSERT_EQ(answers->log.size(), 1u);
    const std::string& ask = answers->log[0].text;
    EXPECT_EQ(ask, srtm + "\r\n\r\nMissing OSM Contour files (1/3)\r\n\r\nHGT files missing (1)\r\n\r\nN48E008.hgt\r\n\r\n" +
                       "Continue anyway?");
    EXPECT_EQ(w->Text7->toPlainText().toStdString(), "1/3 contour(s).\n");

    // No to the question stops the build.
    testutil::Answers no({"No"});
    // The same missing files raise the question again, and "No" makes get_contours return false.
    EXPECT_FALSE(w->elevation.get_contours(0));
}

TEST_F(Elevation, AutoSearchKeepsTheFirstFolderFound) {
    testutil::write(dir.file("a/N47E008.hgt"), "h");
    testutil::write(dir.file("b/N47E009.hgt"), "h");
    // Slot 0 is empty and slot 3 is relative; both folders a and b hold one of the two cells, so
    // which folder wins shows the search order.
    g::hgt_dirs = {"", dir.file("a"), dir.file("b"), "relative/path", "", ""};
    g::hgt_dir_idx = 5;
    tiles({{"47.1,8.1", "47.9,9.5"}}, "#1#");
    tick(w->Check6, false);  // DEM only
    testutil::Answers answers({"Yes"});
    ASSERT_TRUE(w->elevation.get_contours(0)) << answers->all_texts();
    // A folder found by the search comes back with a trailing slash.
    EXPECT_EQ(g::hgt_found_dir, dir.file("a") + "/");
    EXPECT_EQ(g::todo_list, "N47E009.hgt\r\n") << "the other slots are not searched again";
    ASSERT_EQ(answers->log.size(), 1u);
    EXPECT_EQ(answers->log[0].text, "1/2 hgt file(s) not found.\r\n\r\nFolder: '" + dir.file("a") +
                                        "/'\r\n\r\nN47E009.hgt\r\n\r\n\r\nTick 'Check Sea' .\r\n\r\n\r\nContinue anyway?");
    EXPECT_EQ(w->Label22->toolTip().toStdString(), dir.file("a") + "/");

    // Every cell present: no question at all.
    testutil::write(dir.file("a/N47E009.hgt.zip"), "z");
    testutil::Answers none;
    EXPECT_TRUE(w->elevation.get_contours(0));
    // The first Answers object must not have logged a new question either.
    EXPECT_TRUE(answers->log.size() == 1u && none->log.empty()) << none->all_texts();
}

TEST_F(Elevation, StopsWithAClearMessage) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string says;
    };
    const std::string srtm = dir.file("srtm");
    testutil::write(srtm + "/N47E008.hgt", "h");
    const Case cases[] = {
        {"missing fixed folder", [&] { g::hgt_dirs[1] = dir.file("none"), g::hgt_dir_idx = 1; },
         "Please locate folder containing .hgt files --> Contour/DEM Settings\r\n\r\nPerhaps select Auto Search in "
         "Contour/DEM,Settings"},
        {"fixed folder names a file", [&] { g::hgt_dirs[1] = srtm + "/N47E008.hgt", g::hgt_dir_idx = 1; },
         "Please locate folder containing .hgt files --> Contour/DEM Settings\r\n\r\nPerhaps select Auto Search in "
         "Contour/DEM,Settings"},
        {"existing clips wanted, none there",
         [&] {
             g::hgt_dirs[0] = srtm, g::hgt_dir_idx = 0;
             g::clip_dirs[0] = srtm, g::clip_dir_idx = 0;
             tick(w->Check16, true);
         },
         "No contours found. Untick contours.\r\n\r\nCheck the 5 clip folders you have specified --> "
         "Dem/Contours,Settings."},
        {"no file for the cell",
         [&] {
             g::hgt_dirs[0] = srtm, g::hgt_dir_idx = 0;
             tiles({{"10.1,10.1", "10.2,10.2"}}, "#1#");
         },
         "No contours found. Untick contours.\r\n\r\nPerhaps,select Auto Search  --> Dem/Contours,Settings."},
        {"no tile selected",
         [&] {
             g::hgt_dirs[0] = srtm;
             g::hgt_dir_idx = 0;
             // A selection string with no tile number in it selects nothing.
             g::tile_selection.assign(1, '#');
         },
         "Please select Tile."},
    };
    for (const Case& c : cases) {
        // Tiles and ticks are set again before each case, so one case's setup does not carry into
        // the next.
        tiles({{"47.1,8.1", "47.2,8.2"}}, "#1#");
        tick(w->Check6, true);
        tick(w->Check13, false);
        tick(w->Check16, false);
        c.setup();
        // Three "OK" answers cover every message box a case may raise; only the first text is
        // checked.
        testutil::Answers answers({"OK", "OK", "OK"});
        EXPECT_FALSE(w->elevation.get_contours(0)) << c.what;
        ASSERT_FALSE(answers->log.empty()) << c.what;
        EXPECT_EQ(answers->log[0].text, c.says) << c.what;
    }
}

TEST_F(Elevation, ExistingClippedFilesAndTheClipCaptions) {
    const std::string clip = dir.file("clip");
    testutil::write(clip + "/N47E008clp.pbf", "p");
    // Names match in any case: both the "clp" and the "CLP" spelling are found.
    testutil::write(clip + "/n47e009CLP.pbf", "p");
    g::clip_dirs[0] = dir.file("elsewhere");
    g::clip_dirs[1] = clip;
    g::clip_dir_idx = 1;
    // The last name has no CRLF after it, so only three cells are counted; of these only N48E008
    // has no clipped file, giving "missing: 1".
    g::hgt_needed = "N47E008.hgt\r\nN47E009.hgt\r\nN48E008.hgt\r\nN49E008.hgt";
    testutil::Answers answers;
    EXPECT_EQ(w->elevation.clipcnt(), clip + "/N47E008clp.pbf\r\n" + clip + "/n47e009CLP.pbf\r\n");
    EXPECT_EQ(answers->all_texts(), "Clipped contours missing: 1") << "only CRLF-terminated names count";
    // An empty clipped file holds no contours: it counts as missing.
    testutil::write(clip + "/N49E008clp.pbf", "");
    // With the CRLF added N49E008 counts, and its empty file makes it the second missing one.
    g::hgt_needed += "\r\n";
    EXPECT_EQ(w->elevation.clipcnt(), clip + "/N47E008clp.pbf\r\n" + clip + "/n47e009CLP.pbf\r\n");
    EXPECT_EQ(answers->all_texts(), "Clipped contours missing: 1\n---\nClipped contours missing: 2");

    w->elevation.chk13();
    // Slot index 1 shows as "CF2" in both captions.
    EXPECT_EQ(w->Check13->text().toStdString(), "Clip Contours (CF2)");
    EXPECT_EQ(w->Check16->text().toStdString(), "Existing Clipped Contours (CF2)");
    g::clip_dirs[0] = "  ";
    // After slot 0 is blanked to spaces, chk13 sets the index to 5 and both captions lose their
    // suffix.
    w->elevation.chk13();
    EXPECT_EQ(g::clip_dir_idx, 5);
    EXPECT_EQ(w->Check13->text().toStdString(), "Clip Contours");
    EXPECT_EQ(w->Check16->text().toStdString(), "Existing Clipped Contours");
}

TEST_F(Elevation, CellListsFollowTheTilesOnTheMap) {
    testutil::write(dir.file("a/N47E009.zip"), "z");
    g::hgt_dirs = {"", dir.file("a"), "", "", "", ""};
    g::hgt_dir_idx = 5;
    // Tile 2 lies across the equator: latitudes -0.5 to 0.5 give S01 and N00, and longitudes -0.5
    // to -0.2 both fall in W001.
    tiles({{"47.1,8.1", "47.9,9.5"}, {"-0.5,-0.5", "0.5,-0.2"}}, "#1#2#");
    w->elevation.tile_data();
    EXPECT_TRUE(w->elevation.cells_ready());
    // The cell names of a tile are joined with no separator.
    EXPECT_EQ(w->elevation.cells_of(1), "N47E008.hgtN47E009.hgt");
    EXPECT_EQ(w->elevation.cells_of(2), "S01W001.hgtN00W001.hgt");
    // Only folder a holds a file, N47E009.zip, and a plain .zip counts; the folder found is kept
    // both as the found folder and in slot 5.
    w->elevation.find_5(1);
    EXPECT_EQ(g::hgt_found_dir, dir.file("a"));
    EXPECT_EQ(g::hgt_dirs[5], dir.file("a"));
    g::tile_view_mode = 1;
    // In view mode 1, to_do gives the full path of the tile's cell that has no file, here N47E008,
    // and also stores it as the to-do list.
    EXPECT_EQ(w->elevation.to_do(1), dir.file("a") + "/N47E008.hgt");
    EXPECT_EQ(g::todo_list, dir.file("a") + "/N47E008.hgt");
    // Another tile set on the map: the lists are made again.
    tiles({{"10.1,10.1", "10.2,10.2"}}, "#1#");
    // A new tile set clears the cell lists, so tile_data must run again before cells_of is used.
    EXPECT_FALSE(w->elevation.cells_ready());
}
