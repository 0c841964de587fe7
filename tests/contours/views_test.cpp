// The elevation views of the tile map, the Contours and DEM menus and the
// elevation check boxes.
#include <QAction>
#include <QFrame>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "elevation_fixture.h"
#include "platform/widgets.h"

using contours_test::Elevation;

namespace {

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

}  // namespace

TEST_F(Elevation, ViewsColourTheSelectedTilesByTheFilesOnDisk) {
    const std::string srtm = dir.file("srtm"), clip = dir.file("clip");
    testutil::write(g::system_dir + "/hgt_land", "N52W010 N52W009 N47E008 N47E009 N47E010 N60E010");
    testutil::write(srtm + "/N52W010.zip", "z");
    testutil::write(srtm + "/n47e008.osm", "o");
    testutil::write(srtm + "/N47E009.OSM", "o");
    testutil::write(clip + "/N47E008clp.pbf", "p");
    g::hgt_dirs[0] = srtm;
    g::hgt_dir_idx = 0;
    g::clip_dirs[0] = clip;
    g::clip_dir_idx = 0;
    tiles({{"52.1,-9.9", "52.9,-8.1"}, {"10.1,10.1", "10.2,10.2"}, {"47.1,8.1", "47.9,10.5"}, {"60.1,10.1", "60.2,10.2"}},
          "#1#2#3#");
    w->tilecanvas->set_colour(4, 0xFFFFFF);
    w->show();

    struct Case {
        int view;
        uint32_t tile1, tile2, tile3;
        std::string label;
    } cases[] = {
        {1, rgb(0, 175, 0), rgb(180, 232, 244), rgb(255, 0, 0), srtm},
        {2, rgb(255, 0, 0), rgb(180, 232, 244), rgb(200, 200, 0), srtm},
        {3, rgb(255, 0, 0), rgb(180, 232, 244), rgb(150, 150, 0), clip},
    };
    for (const Case& c : cases) {
        w->elevation.cmd_Click(c.view);
        EXPECT_EQ(g::tile_view_mode, c.view);
        EXPECT_EQ(w->tilecanvas->tile_colour(1), c.tile1) << c.view;
        EXPECT_EQ(w->tilecanvas->tile_colour(2), c.tile2) << c.view;
        EXPECT_EQ(w->tilecanvas->tile_colour(3), c.tile3) << c.view;
        EXPECT_EQ(w->tilecanvas->tile_colour(4), 0xFFFFFFu) << "a tile not selected keeps its colour";
        EXPECT_EQ(w->Label21->text().toStdString(), c.label);
        EXPECT_FALSE(w->resizing);
    }
    // The icons switch the view; "Show Map" goes back to the map.
    QTest::mouseClick(w->cmd[1], Qt::LeftButton);
    EXPECT_EQ(g::tile_view_mode, 1);
    QTest::mouseClick(w->cmd[0], Qt::LeftButton);
    EXPECT_EQ(g::tile_view_mode, 0);
    // Auto Search that finds no folder: red in the contour view, the label asks for a folder.
    g::hgt_dirs = {"", "", "", "", "", ""};
    g::hgt_dir_idx = 5;
    g::hgt_found_dir.clear();
    w->elevation.cmd_Click(2);
    EXPECT_EQ(w->tilecanvas->tile_colour(3), rgb(255, 0, 0));
    EXPECT_EQ(w->Label21->text().toStdString(), "Select Dem Directory");

    // A click on the input panel draws the map's colours, and the icons say so.
    w->elevation.cmd_Click(1);
    ASSERT_EQ(g::tile_view_mode, 1);
    QTest::mouseClick(w->Frame7[1], Qt::LeftButton, {}, QPoint(3, w->Frame7[1]->height() - 3));
    EXPECT_EQ(g::tile_view_mode, 0);
    const QRect frame = w->Shape10->geometry();
    EXPECT_TRUE(frame.contains(w->cmd[0]->geometry().center())) << "the map icon is framed";
    EXPECT_FALSE(frame.contains(w->cmd[1]->geometry().center()));
    EXPECT_NE(w->tilecanvas->tile_colour(1), rgb(0, 175, 0)) << "no HGT colour left in the map view";
}

TEST_F(Elevation, ViewsNeedASelection) {
    tiles({{"47.1,8.1", "47.9,9.5"}}, "#");
    testutil::Answers answers;
    w->elevation.cmd_Click(1);
    EXPECT_EQ(answers->all_texts(), "Please select tile(s)  (CTRL/SHIFT Select)");
    EXPECT_EQ(g::tile_view_mode, 0);
    w->elevation.cmd_Click(0);
    EXPECT_EQ(answers->log.size(), 1u) << "the map view needs no selection";
    // From the map view, each elevation view refused for want of a selection
    // leaves the status label with the split date, not "Please Wait...".
    w->show();
    g::split_date_text = "Last Split 14/12/2026";
    for (int view : {1, 2, 3}) {
        // A new tile map each time: its cell lists are made on the switch.
        tiles({{"47.1," + std::to_string(view) + ".1", "47.9," + std::to_string(view) + ".5"}}, "#");
        w->Label21->setText(QString::fromStdString(g::split_date_text));
        testutil::Answers refused;
        w->elevation.cmd_Click(view);
        EXPECT_EQ(refused->all_texts(), "Please select tile(s)  (CTRL/SHIFT Select)") << view;
        EXPECT_EQ(w->Label21->text().toStdString(), g::split_date_text) << view;
        EXPECT_TRUE(w->Label21->isVisible()) << view;
    }
}

// DEM > Download HGT before a split: the download page says once that there
// are no tiles.
TEST_F(Elevation, DownloadHgtWithoutTilesSaysSoOnce) {
    tiles({}, "#");
    g::hgt_dirs[0] = dir.file("srtm");
    g::hgt_dir_idx = 0;
    testutil::Answers answers;
    w->mcontrs[2]->trigger();
    const std::string all = answers->all_texts();
    const std::string message = "Can't find coordinates for DEM. Click Split Map.";
    size_t count = 0;
    for (size_t at = all.find(message); at != std::string::npos; at = all.find(message, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << all;
}

TEST_F(Elevation, MenusAndTheirShortcuts) {
    EXPECT_EQ(w->mcntn[5]->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(w->mcontrs[2]->shortcut(), QKeySequence("Ctrl+H"));
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string says;
    } cases[] = {
        {"DEM Settings without a selection", [&] { tiles({{"47.1,8.1", "47.2,8.2"}}, "#"), w->mcontrs[0]->trigger(); },
         "Please Select Tile(s)"},
        {"Set Main Contour Folder without a selection", [&] { w->mcntn[3]->trigger(); }, "Please Select Tile(s)"},
        {"Create Contours without tiles", [&] { tiles({}, "#"), w->mcntn[1]->trigger(); },
         "Please SPLIT file to obtain hgt files needed."},
        {"Create Contours without a selection", [&] { tiles({{"47.1,8.1", "47.2,8.2"}}, "#"), w->mcntn[1]->trigger(); },
         "Please select tile(s)"},
        {"Create Contours in the contour view",
         [&] { tiles({{"47.1,8.1", "47.2,8.2"}}, "#1#"), g::tile_view_mode = 2, w->mcntn[1]->trigger(); },
         "Please click on Tile"},
        {"Create Contours in the HGT view", [&] { g::tile_view_mode = 1, w->mcntn[1]->trigger(); },
         "Please click on Contour Icon & Select Tile"},
    };
    for (const Case& c : cases) {
        testutil::Answers answers;
        c.act();
        EXPECT_EQ(answers->all_texts(), c.says) << c.what;
    }
    // DEM Settings with a selection opens the window in its DEM mode and writes the settings.
    tiles({{"47.1,8.1", "47.2,8.2"}}, "#1#");
    g::tile_view_mode = 0;
    g::todo_list = "left over";
    testutil::Answers answers({"Close"});
    w->mprp[2]->trigger();
    ASSERT_FALSE(answers->log.empty());
    EXPECT_EQ(answers->log[0].title, "DEM Settings");
    EXPECT_TRUE(testutil::exists(g::system_dir + "/ctlm6.dat"));
}

TEST_F(Elevation, ElevationSwitches) {
    w->show();
    tick(w->Check6, false);
    tick(w->Check13, false);
    tick(w->Check16, false);
    w->Check13->setEnabled(false);
    w->Check16->setEnabled(false);
    const auto click = [](QCheckBox* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); };
    click(w->Check6);
    EXPECT_EQ(g::add_contours, 1);
    EXPECT_TRUE(w->Check13->isEnabled() && w->Check16->isEnabled());
    struct Step {
        QCheckBox* box;
        int clip, existing;
    } steps[] = {{w->Check13, 1, 0}, {w->Check16, 0, 1}, {w->Check13, 1, 0}, {w->Check13, 0, 0}, {w->Check16, 0, 1},
                 {w->Check16, 0, 0}};
    for (const Step& s : steps) {
        click(s.box);
        EXPECT_EQ(platform::check_value(w->Check13), s.clip);
        EXPECT_EQ(platform::check_value(w->Check16), s.existing);
    }
    click(w->Check6);
    EXPECT_EQ(g::add_contours, 0);
    EXPECT_FALSE(w->Check13->isEnabled() || w->Check16->isEnabled());
    // The sea box: what it shows is what the build does.
    for (int clicks = 1; clicks <= 3; ++clicks) {
        click(w->Check14);
        EXPECT_EQ(g::check_sea, platform::check_value(w->Check14) == 1) << "after click " << clicks;
    }
}

// Contours > Clip Contours for Selected Tiles ticks "Add Contours" for the
// clipping and leaves it ticked; the switch behind the box keeps its value.
TEST_F(Elevation, ClippingFromTheMenuLeavesAddContoursTicked) {
    const std::string srtm = dir.file("srtm");
    testutil::write(srtm + "/N47E008.hgt", "h");
    g::hgt_dirs[0] = srtm, g::hgt_dir_idx = 0;
    // A cell with no HGT and no contour file: nothing to clip.
    tiles({{"10.1,10.1", "10.2,10.2"}}, "#1#");
    for (int before : {0, 1}) {
        tick(w->Check6, before == 1);
        g::add_contours = before;
        testutil::Answers answers({"OK", "OK"});
        w->mcntn[5]->trigger();
        EXPECT_EQ(answers->all_texts(),
                  "No contours found. Untick contours.\r\n\r\nPerhaps,select Auto Search  --> Dem/Contours,Settings.");
        EXPECT_EQ(platform::check_value(w->Check6), 1) << "ticked before: " << before;
        EXPECT_EQ(g::add_contours, before);
    }
}
