// The tile map in the main window: drawing, clicks, the Edit menu, zoom, the
// argument file of a partial selection and the clip polygon.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QHelpEvent>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/clock.h"
#include "platform/widgets.h"
#include "platform/vbcontrols.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "testutil.h"
#include "tiles/tilecanvas.h"
#include "tiles/tilefiles.h"

using platform::tw_height;
using platform::tw_width;

namespace {

constexpr uint32_t kSelected = 0x8CDEDE;

// A main window over a split of three tiles: 1 south-west, 2 south-east, 3 north-west.
struct TileMap : ::testing::Test {
    std::unique_ptr<f1> w;
    testutil::TempDir dir;
    std::string input;
    void SetUp() override {
        w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(w);
        g::split_dir = dir.file("args");
        g::backup_args_dir = dir.file("backup");
        g::tile_colours = {kSelected, RGB(222, 222, 140), RGB(180, 180, 180)};
        g::use_tiles = 0;
        QDir().mkpath(QString::fromStdString(g::system_dir));
        input = dir.file("in.osm");
        testutil::write(input, "<osm/>");
        testutil::write(g::split_dir + "/areas.list",
                        "# List of areas\n# Generated Mon Dec 14 05:51:18 UTC 2026\n#\n"
                        "63240001: 2193408,372736 to 2197504,376832\n#       : 47.0,8.0 to 47.1,8.1\n\n"
                        "63240002: 2193408,376832 to 2197504,380928\n#       : 47.0,8.1 to 47.1,8.2\n\n"
                        "63240003: 2197504,372736 to 2201600,376832\n#       : 47.1,8.0 to 47.2,8.1\n");
        testutil::write(g::split_dir + "/template.args",
                        "#x\r\nmapname:63240001\r\ndescription:South\r\ninput-file:63240001.o5m\r\n"
                        "mapname:63240002\r\ndescription:\r\ninput-file:63240002.o5m\r\n"
                        "mapname:63240003\r\ndescription:North\r\ninput-file:63240003.o5m\r\n");
        for (int k = 1; k <= 3; ++k) testutil::write(g::split_dir + "/6324000" + std::to_string(k) + ".o5m", "x");
        w->Text2->setText(QString::fromStdString(input));
        g::last_split_file = input;
        g::last_split_date = tiles::file_date_text(input);
        g::tile_file_count = 3;
        w->show();
        QApplication::processEvents();
        w->tilemap.chkplot();
        w->tilemap.med_Click(2);
    }
    void TearDown() override {
        w->hide();
    }
    tiles::TileCanvas* tiles() { return w->tilecanvas; }
    platform::TwipsRect tile(int k) { return tiles()->tile_twips(k); }
    uint32_t back_color(int k) { return tiles()->tile_colour(k); }
    void click(int k, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(tiles(), b, m, tiles()->tile_rect(k).topLeft() + QPoint(2, 2));
    }
};

TEST_F(TileMap, DrawsOneLabelPerTileNorthUpWithCaptions) {
    ASSERT_EQ(g::tile_count, 3);
    EXPECT_EQ(tiles()->tile_caption(1), "63240001\r\nSouth\r\n 47.0,8.0\r\n47.1,8.1\r\n");
    EXPECT_EQ(tiles()->tile_caption(2).substr(0, 10), "63240002\r\n");
    EXPECT_LT(tile(3).top, tile(1).top) << "north is up";
    EXPECT_LT(tile(1).left, tile(2).left);
    // Two tiles span the part of the map that shows.
    EXPECT_NEAR(tile(1).width * 2, tiles()->shown().width() * 15, 30);
    EXPECT_NEAR(tile(1).height * 2, tiles()->shown().height() * 15, 30);
    EXPECT_EQ(g::tile_selection, "#1#2#3#");
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(back_color(k), kSelected);
}

TEST_F(TileMap, ClicksAndTheEditMenuChangeTheSelection) {
    w->med[0]->trigger();  // Edit > Deselect
    EXPECT_EQ(g::tile_selection, "#");
    EXPECT_EQ(g::tiles_selected, 0);
    EXPECT_EQ(back_color(2), 0xFFFFFFu);
    click(1);
    EXPECT_EQ(g::tile_selection, "#1#");
    click(2, Qt::ControlModifier);
    EXPECT_EQ(g::tile_selection, "#1#2#") << "CTRL toggles like a plain click";
    click(1);
    EXPECT_EQ(g::tile_selection, "#2#");
    EXPECT_EQ(back_color(1), 0xFFFFFFu);
    // SHIFT on 3, then SHIFT on 2: both toggle first, then every tile whose
    // centre lies in the rectangle of the two is selected.
    click(3, Qt::ShiftModifier);
    EXPECT_EQ(g::tile_selection, "#2#3#");
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(g::tile_selection, "#3#1#2#");
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(back_color(k), kSelected) << k;
    // Right click does not toggle.
    click(1, Qt::NoModifier, Qt::RightButton);
    w->mprop->hide();
    EXPECT_EQ(g::tile_selection, "#3#1#2#");
    w->med[2]->trigger();  // Edit > Select
    EXPECT_EQ(g::tile_selection, "#1#2#3#");
    EXPECT_EQ(g::tiles_selected, 3);
    // Both SHIFT clicks deselect first; the range then adds, in tile order,
    // each tile not selected after them, once.
    click(3, Qt::ShiftModifier);
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(g::tile_selection, "#1#2#3#");
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(back_color(k), kSelected) << k;
}

// A SHIFT range takes each tile whose centre lies on its top or left edge, and
// none whose centre lies on its bottom or right edge.
TEST_F(TileMap, ARangeTakesCentresOnItsTopAndLeftEdgesOnly) {
    // In tenths of a degree from 47.0,8.0 (x east, y north): 1 (0-1, 0-1),
    // 2 (0-1, 2-3), 3 (0.5-1.5, 1-2), 4 (3-4, 0-1), 5 (-0.5-0.5, 1-2),
    // 6 (1.5-2.5, 0.5-1.5), 7 (1-2, -0.5-0.5).
    const char* corners[] = {"47.00,8.00 to 47.10,8.10", "47.20,8.00 to 47.30,8.10", "47.10,8.05 to 47.20,8.15",
                             "47.00,8.30 to 47.10,8.40", "47.10,7.95 to 47.20,8.05", "47.05,8.15 to 47.15,8.25",
                             "46.95,8.10 to 47.05,8.20"};
    std::string areas = "# List of areas\n# Generated Mon Dec 14 05:51:18 UTC 2026\n#\n";
    for (int k = 1; k <= 7; ++k)
        areas += "6324000" + std::to_string(k) + ": 0,0 to 1,1\n#       : " + corners[k - 1] + "\n\n";
    testutil::write(g::split_dir + "/areas.list", areas);
    testutil::write(g::split_dir + "/template.args", "");
    w->tilemap.plot(1);
    ASSERT_EQ(g::tile_count, 7);
    const struct {
        int first, second;
        const char* selection;
    } cases[] = {{1, 2, "#1#2#5#"},   // 5's centre on the left edge; 3's on the right edge
                 {1, 4, "#1#4#6#"}};  // 6's centre on the top edge; 7's on the bottom edge
    for (const auto& c : cases) {
        w->tilemap.med_Click(0);
        click(c.first, Qt::ShiftModifier);
        click(c.second, Qt::ShiftModifier);
        EXPECT_EQ(g::tile_selection, c.selection) << c.first << " to " << c.second;
    }
}

TEST_F(TileMap, TwoOfThreeTilesMakeTheArgumentFileAndAClipPolygonOsmconvertHonours) {
    click(2);
    w->Text12->setText("Title");
    ASSERT_TRUE(w->tilemap.createselectedarg(0));
    EXPECT_EQ(g::partial_count, 2);
    EXPECT_EQ(g::partial_sel, ",0,2,");
    EXPECT_EQ(g::template_file, g::split_dir + "/templatetmp.args");
    EXPECT_EQ(testutil::read(g::template_file),
              "mapname:63240001\r\ndescription:South\r\ninput-file:" + g::split_dir + "/63240001.o5m\r\n"
              "mapname:63240003\r\ndescription:North\r\ninput-file:" + g::split_dir + "/63240003.o5m\r\n\r\n");
    // Tile 2's empty description would take the map title.
    w->tilemap.med_Click(0);
    click(2);
    ASSERT_TRUE(w->tilemap.createselectedarg(0));
    EXPECT_NE(testutil::read(g::template_file).find("description:Title\r\n"), std::string::npos);

    // The two west tiles: lon 8.0..8.1, lat 47.0..47.2.
    w->tilemap.med_Click(0);
    click(1);
    click(3);
    EXPECT_EQ(w->tilemap.create_poly(0), "8,47,8.1,47.2");
    EXPECT_EQ(g::tiles_selected, 2);
    const std::string poly = g::system_dir + "/clip2.poly";
    EXPECT_EQ(testutil::read(poly), "area\r\n1\r\n 8 47\r\n 8 47.2\r\n 8.1 47.2\r\n 8.1 47\r\n 8 47\r\nEND\r\nEND\r\n");
    testutil::write(dir.file("grid.osm"), testutil::osm_grid(40, 46.9, 7.9, 0.01));
    std::string out;
    ASSERT_EQ(testutil::run("osmconvert", {QString::fromStdString(dir.file("grid.osm")),
                                           QString::fromStdString("-B=" + poly), "--drop-ways",
                                           QString::fromStdString("-o=" + dir.file("cut.osm"))},
                            {}, &out),
              0)
        << out;
    const QString cut = QString::fromStdString(testutil::read(dir.file("cut.osm")));
    QRegularExpression node(R"re(<node id="\d+" lat="([-\d.]+)" lon="([-\d.]+)")re");
    int kept = 0;
    for (auto it = node.globalMatch(cut); it.hasNext();) {
        auto m = it.next();
        const double lat = m.captured(1).toDouble(), lon = m.captured(2).toDouble();
        EXPECT_TRUE(lat >= 46.9999 && lat <= 47.2001 && lon >= 7.9999 && lon <= 8.1001) << lat << "," << lon;
        ++kept;
    }
    EXPECT_GT(kept, 100);
    EXPECT_LT(kept, 40 * 40);
}

TEST_F(TileMap, PartialSelectionFileIssues) {
    // Every tile taken: no file, the whole split is used.
    ASSERT_TRUE(w->tilemap.createselectedarg(0));
    EXPECT_EQ(g::partial_count, 0);
    EXPECT_EQ(g::partial_sel, "");
    EXPECT_FALSE(testutil::exists(g::split_dir + "/templatetmp.args"));
    // A tile file that is missing is reported and left out.
    QDir().remove(QString::fromStdString(g::split_dir + "/63240002.o5m"));
    testutil::Answers answers;
    ASSERT_TRUE(w->tilemap.createselectedarg(0));
    // Named as the split folder holds it, not as its backup copy.
    EXPECT_NE(answers->all_texts().find("Cannot find file " + g::split_dir + "/63240002.o5m"), std::string::npos);
    EXPECT_EQ(g::partial_count, 2) << "two of the split's three tile files";
    // A write that fails keeps the old selection and stops the build.
    g::tile_file_count = 3;
    g::partial_sel = ",9,";
    g::partial_count = 1;
    g::template_file = "old";
    QFile::remove(QString::fromStdString(g::split_dir + "/templatetmp.args"));
    QDir().mkpath(QString::fromStdString(g::split_dir + "/templatetmp.args"));
    EXPECT_FALSE(w->tilemap.createselectedarg(0));
    EXPECT_EQ(g::partial_sel, ",9,");
    EXPECT_EQ(g::partial_count, 1);
    EXPECT_EQ(g::template_file, "old");
    EXPECT_NE(answers->all_texts().find("could not be written"), std::string::npos);
    // No tile selected: "Please select."
    w->tilemap.med_Click(0);
    EXPECT_FALSE(w->tilemap.createselectedarg(0));
    EXPECT_NE(answers->all_texts().find("Please select."), std::string::npos);
}

TEST_F(TileMap, ZoomAndScrollRePlaceTheTilesKeepingColours) {
    const double width = tile(1).width;
    w->tilemap.Command4_MouseDown(1);
    EXPECT_FLOAT_EQ(w->tilemap.zoom, 1.0f) << "never below 1";
    for (int i = 0; i < 5; ++i) w->tilemap.Command4_MouseDown(0);
    EXPECT_NEAR(w->tilemap.zoom, 2.0f, 1e-5);
    EXPECT_NEAR(tile(1).width, 2 * width, 30);
    w->tilemap.set_tile_state(2, tiles::TileState::built);
    ASSERT_EQ(back_color(2), RGB(180, 180, 180));
    w->HS->setValue(0);
    EXPECT_EQ(w->tilemap.tilemap_x_offset, 250);
    EXPECT_EQ(back_color(2), RGB(180, 180, 180)) << "re-placing keeps the colours";
    w->tilemap.plot(1);
    EXPECT_EQ(back_color(2), kSelected) << "a rebuild colours from the selection text";
}

TEST_F(TileMap, SplitStateFollowsTheInputFile) {
    EXPECT_FALSE(w->tilemap.set_tx2labs(1));
    EXPECT_EQ(w->tilemap.split_state_code, 10);
    platform::set_check_value(w->usesplitter, 1);
    const std::string other = dir.file("other.osm");
    testutil::write(other, "<osm/>");
    w->Text2->setText(QString::fromStdString(other));
    EXPECT_FALSE(w->tilemap.set_tx2labs(1));
    EXPECT_EQ(platform::check_value(w->usesplitter), 0) << "another file unticks Using splitter";
    w->Text2->setText(QString::fromStdString(input));
    g::last_split_date = "changed";
    EXPECT_TRUE(w->tilemap.set_tx2labs(1));
    EXPECT_EQ(w->tilemap.split_state_code, 13);
    EXPECT_EQ(platform::check_value(w->usesplitter), 1);
    // A changed input leaves the map empty; the last split can still be reloaded.
    w->tilemap.chkplot();
    EXPECT_EQ(g::tile_count, 0);
    w->tilemap.Label17_MouseDown();
    EXPECT_EQ(g::tile_count, 3);
}

TEST_F(TileMap, ATilesColourFollowsTheSelectionAndItsBuildState) {
    using tiles::TileState;
    struct Case {
        const char* selection;
        TileState state;
        uint32_t colour;  // of tile 2
    };
    const uint32_t white = 0xFFFFFF, building = RGB(222, 222, 140), built = RGB(180, 180, 180);
    const Case cases[] = {
        {"#2#", TileState::none, kSelected},     {"#2#", TileState::building, building},
        {"#1#2#3#", TileState::built, built},    {"#1#3#", TileState::none, white},
        {"#1#3#", TileState::building, white},   {"#12#", TileState::none, white},
        {"", TileState::built, white},           {"#2#", TileState::splitting, RGB(240, 240, 240)},
        {"#3#", TileState::splitting, RGB(240, 240, 240)},
    };
    for (const Case& c : cases) {
        g::tile_selection = c.selection;
        w->tilemap.set_tile_state(2, c.state);
        EXPECT_EQ(w->tilemap.tile_state(2), c.state) << c.selection;
        EXPECT_EQ(back_color(2), c.colour) << c.selection << " state " << static_cast<int>(c.state);
    }
}

TEST_F(TileMap, CreateMapMarksTheSelectedTilesInTheirOrder) {
    const uint32_t white = 0xFFFFFF, building = RGB(222, 222, 140), built = RGB(180, 180, 180);
    w->tilemap.med_Click(0);
    click(3);
    click(1);
    ASSERT_EQ(g::tile_selection, "#3#1#");
    auto colours = [&] { return std::vector<uint32_t>{back_color(1), back_color(2), back_color(3)}; };
    // The build monitor: of the selected tiles in map order, those before the
    // k-th are built, the k-th is being built.
    w->tilemap.mark_progress(1);
    EXPECT_EQ(colours(), (std::vector<uint32_t>{building, white, kSelected}));
    w->tilemap.mark_progress(2);
    EXPECT_EQ(colours(), (std::vector<uint32_t>{built, white, building}));
    // The Add button's repaint: tiles being built fall back, built ones stay.
    w->tilemap.clear_building();
    EXPECT_EQ(colours(), (std::vector<uint32_t>{built, white, kSelected}));
    // A finished build: every selected tile is built.
    w->tilemap.mark_built();
    EXPECT_EQ(colours(), (std::vector<uint32_t>{built, white, built}));
    // A new run starts from the selection.
    w->tilemap.reset_tile_states();
    EXPECT_EQ(colours(), (std::vector<uint32_t>{kSelected, white, kSelected}));
    // A click drops the state of the tile it toggles.
    w->tilemap.mark_built();
    click(3);
    click(3);
    EXPECT_EQ(colours(), (std::vector<uint32_t>{built, white, kSelected}));
}

TEST_F(TileMap, TheBuildMonitorShowsTimeProgressTilesAndEstimate) {
    const uint32_t building = RGB(222, 222, 140), built = RGB(180, 180, 180);
    const std::string out = dir.file("out");
    QDir().mkpath(QString::fromStdString(out));
    g::output_dir = out;
    g::result_file = out + "/gmapsupp.img";
    w->File3->setPath(out);
    w->File3->setPattern("*.img;*.tdb;*.typ;*.mdx;");
    ASSERT_EQ(g::tile_selection, "#1#2#3#");
    g::tiles_selected = 3;
    g::input_count = 1;
    g::contour_count = 0;
    g::tile_seconds = 20;
    g::last_tile_count = 0;
    platform::set_check_value(w->Check2, 1);
    w->Label6->setText("0");
    w->tm3->setInterval(3600000);  // ticks are made by hand below
    w->tm3->start();
    const double frame = tw_width(w->Shape5[0]);
    auto colours = [&] { return std::vector<uint32_t>{back_color(1), back_color(2), back_color(3)}; };
    // One tick, `elapsed` seconds into the build and `since` seconds after the
    // finished count last changed.
    auto tick = [&](long long elapsed, long long since) {
        const double now = platform::seconds();
        w->createmap.count_changed_at = static_cast<long long>(now) - since;
        w->createmap.op_start = now - static_cast<double>(elapsed) - 0.5;
        w->createmap.tm3_Timer();
    };
    // Counted: an .img of more than 1024 bytes whose name lacks "ovm_".
    testutil::write(out + "/63240001.img", std::string(2000, 'x'));
    testutil::write(out + "/ovm_63240001.img", std::string(2000, 'x'));
    testutil::write(out + "/63240009.img", std::string(1024, 'x'));
    testutil::write(out + "/map.typ", std::string(2000, 'x'));
    tick(725, 100);
    EXPECT_EQ(w->Label15->text(), "12:05");
    // One of four done, 100 s for it: 3 x 100 / 60 + 1 minutes.
    EXPECT_EQ(w->Label6->text(), " 6 min");
    EXPECT_EQ(g::last_tile_count, 1);
    // The bar: done / (tiles + inputs - 1), then down to done / all.
    EXPECT_NEAR(tw_width(w->Shape5[1]), frame / 4, 15);
    EXPECT_EQ(colours(), (std::vector<uint32_t>{built, building, kSelected}));

    // Two done, 10 s after the first: halfway to 20 s a tile, 2 x 15 / 60 + 1.
    testutil::write(out + "/63240002.img", std::string(2000, 'x'));
    tick(730, 10);
    EXPECT_EQ(w->Label15->text(), "12:10");
    EXPECT_EQ(w->Label6->text(), " 1 min");
    EXPECT_NEAR(tw_width(w->Shape5[1]), frame / 2, 15);
    EXPECT_EQ(colours(), (std::vector<uint32_t>{built, built, building}));

    // Between multiples of 5 s only the time changes; so does an unchanged count.
    w->Label6->setText("kept");
    tick(731, 10);
    EXPECT_EQ(w->Label15->text(), "12:11");
    tick(735, 10);
    EXPECT_EQ(w->Label6->text(), "kept");
    EXPECT_EQ(w->Label15->text(), "12:15");

    // Fewer images than contour files: the contour notice counts them.
    g::contour_count = 12;
    g::last_tile_count = 0;
    platform::set_check_value(w->Check6, 1);
    tick(740, 10);
    EXPECT_FALSE(w->Frame9->isHidden());
    EXPECT_EQ(w->Label23->text(), "Contours 2/12");
    w->tm3->stop();
}

TEST_F(TileMap, APointOnTheMapFindsTheTileUnderIt) {
    for (int k = 1; k <= 3; ++k) {
        const QRect r = tiles()->tile_rect(k);
        ASSERT_FALSE(r.isEmpty());
        for (QPoint p : {r.center(), r.topLeft(), r.bottomRight(), r.topRight(), r.bottomLeft()})
            EXPECT_EQ(tiles()->tile_at(p), k) << k << " at " << p.x() << "," << p.y();
        EXPECT_NE(tiles()->tile_at(r.bottomRight() + QPoint(1, 1)), k);
    }
    // Tile 1 south-west, 2 south-east, 3 north-west: nothing north-east.
    const QPoint north_east(tiles()->tile_rect(2).center().x(), tiles()->tile_rect(3).center().y());
    EXPECT_EQ(tiles()->tile_at(north_east), 0);
    QTest::mouseClick(tiles(), Qt::LeftButton, Qt::NoModifier, north_east);
    EXPECT_EQ(g::tile_selection, "#1#2#3#") << "a click between tiles selects nothing";
    // The last pixel of a tile still belongs to it.
    QTest::mouseClick(tiles(), Qt::LeftButton, Qt::NoModifier, tiles()->tile_rect(2).bottomRight());
    EXPECT_EQ(g::tile_selection, "#1#3#");
    EXPECT_EQ(back_color(2), 0xFFFFFFu);
}

TEST_F(TileMap, TheTilesShowTheTemplatesTooltipAndTheirColours) {
    const QPoint on_tile = tiles()->tile_rect(1).center();
    QHelpEvent tip(QEvent::ToolTip, on_tile, tiles()->mapToGlobal(on_tile));
    QApplication::sendEvent(tiles(), &tip);
    EXPECT_TRUE(tip.isAccepted());
    EXPECT_EQ(QToolTip::text(), w->lb1[0]->toolTip());
    EXPECT_EQ(QToolTip::text().toStdString(), "Click To Select or Deselect  ( CTRL/SHIFT Select)");
    QToolTip::hideText();
    const QPoint between(tiles()->tile_rect(2).center().x(), tiles()->tile_rect(3).center().y());
    QHelpEvent none(QEvent::ToolTip, between, tiles()->mapToGlobal(between));
    QApplication::sendEvent(tiles(), &none);
    EXPECT_FALSE(none.isAccepted()) << "between tiles the map panel answers";
    // Each tile's area is painted in its colour.
    click(2);
    QImage painted(tiles()->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    tiles()->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int k = 1; k <= 3; ++k) {
        const QPoint inside = tiles()->tile_rect(k).bottomRight() - QPoint(3, 3);
        const uint32_t c = back_color(k);
        EXPECT_EQ(painted.pixelColor(inside), QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff)) << k;
    }
    EXPECT_EQ(back_color(2), 0xFFFFFFu);
}

}  // namespace
