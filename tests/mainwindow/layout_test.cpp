// The main window's layout pass, step panels, action buttons and hover.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/actionbutton.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "testutil.h"
#include "tiles/tilecanvas.h"

using namespace platform;

namespace {

// A main window after the window's own start-up steps, not shown.
struct Window : ::testing::Test {
    // The window under test. The fixture owns it, and each SetUp replaces it with a freshly
    // started one.
    std::unique_ptr<f1> w;
    void SetUp() override {
        // The globals are reset before start-up because later assertions depend on their defaults.
        // Captions read "Create Map" only with script_mode false, the upload button's text follows
        // upload_target, and the add button ignores tiles while tile_count is 0.
        g::language_file.clear();
        g::script_mode = false;
        g::upload_target = 0;
        g::tile_count = 0;
        // The fixture takes over the window member of the start-up result. ASSERT_TRUE then stops
        // the test at once if none came back.
        w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(w);
        // Lets queued start-up work run before any test reads geometry, so measurements start from
        // a settled window.
        QApplication::processEvents();
    }
    void TearDown() override {
        // Hidden here so that a test which showed the window leaves no visible top-level behind.
        // The unique_ptr destroys it afterwards.
        w->hide();
    }
    // Tiles drawn from a split folder with the tile list `areas`, all selected.
    testutil::TempDir split;
    // Points split_dir at the folder and writes areas.list (a header line followed by `areas`) and
    // a minimal template.args. It then builds the selection as "#" plus "k#" for each tile, so
    // count 2 gives "#1#2#", and plots. Tiles numbered above `count` are drawn but not selected.
    void draw_tiles(const std::string& areas, int count) {
        g::split_dir = split.path();
        testutil::write(split.file("areas.list"), "# Generated x\n" + areas);
        testutil::write(split.file("template.args"), "mapname: 1\ndescription: a\n");
        g::last_split_file = g::plotted_input = "in.osm";
        g::tile_selection = "#";
        for (int k = 1; k <= count; ++k) g::tile_selection += std::to_string(k) + "#";
        // Plots from the files and globals set just above, so it must come after all of them.
        w->tilemap.plot(1);
    }
    // One tile: it spans the map and its top is the vertical offset.
    tiles::TileCanvas* one_tile() {
        // One tile entry plus its coordinate line. The canvas is returned only when tile 1 really
        // exists, so callers can ASSERT_NE against nullptr.
        draw_tiles("1: 0,0 to 10,10\n#       : 1.0,2.0 to 3.0,4.0\n", 1);
        return w->tilecanvas->exists(1) ? w->tilecanvas : nullptr;
    }
    // The tile's top in twips. Tests store it as the resting value a layout pass should restore.
    double tile_top() const { return w->tilecanvas->tile_twips(1).top; }

    // Tops of panels 1 and 3 to 9, in that order; panel 2 is left out. Index 3 is therefore panel
    // 5 and index 7 is panel 9.
    std::vector<double> tops() const {
        std::vector<double> t;
        for (int k : {1, 3, 4, 5, 6, 7, 8, 9}) t.push_back(tw_top(w->Frame7[k]));
        return t;
    }
    // Lays the window out at a size in twips (the menu bar added).
    void layout(double width, double height) {
        const QSize before = w->size();
        // twips() turns the twip sizes into the pixels that resize needs.
        w->resize(twips(width), twips(height) + w->menuBar()->height());
        QApplication::processEvents();
        // Resizing to the size the window already has sends no resize event. Form_Resize is then
        // called directly, so every call to layout ends with exactly one pass.
        if (w->size() == before) w->Form_Resize();  // no size change, no pass of its own
    }
};

// The stack with panels 3 and 7 collapsed, then opened. Opening panel 3 pushes panel 4 from 2512
// to 3070, that is 558 lower. Opening both grows Frame6 by 2 × 558 = 1116, from 8662 to 9778.
TEST_F(Window, PanelsStackWithTheStartCollapsedAndAllOpen) {
    // Panels 3 and 7 start collapsed.
    EXPECT_EQ(tops(), (std::vector<double>{70, 1942, 2512, 3964, 4552, 5284, 5854, 6742}));
    EXPECT_EQ(tw_height(w->Frame6), 8662);
    EXPECT_EQ(w->Command3[3]->text(), ">");
    EXPECT_EQ(w->panel_open_heights[3], 1068);
    EXPECT_EQ(w->panel_open_heights[2], 0);
    EXPECT_EQ(w->panel_closed_heights[5], 460);
    // Command3_Click(k) toggles panel k. Afterwards the arrow on its button reads "<" when the
    // panel is open and ">" when it is collapsed.
    w->Command3_Click(3);
    w->Command3_Click(7);
    EXPECT_EQ(tops(), (std::vector<double>{70, 1942, 3070, 4522, 5110, 5842, 6970, 7858}));
    EXPECT_EQ(tw_height(w->Frame6), 9778);
    EXPECT_EQ(w->Command3[7]->text(), "<");
    EXPECT_EQ(tw_top(w->Frame6), 60);
    EXPECT_EQ(tw_width(w->Frame7[9]), 4908) << "every panel takes panel 1's width";
}

// Toggles panel 4 closed and open again, checking that every panel below it returns exactly to its
// earlier top.
TEST_F(Window, ToggleTwiceRestoresAndOutlinesThePanel) {
    w->Command3_Click(3);
    w->Command3_Click(7);
    const std::vector<double> open = tops();
    // Frame10 is shown and a style popup marked open, so the test can see that collapsing a panel
    // closes both.
    w->Frame10->show();
    w->stylepanel.popup_open = 2;
    w->Command3_Click(4);  // collapse 4: every panel below moves up by 1392 - 460
    std::vector<double> t = tops();
    // Panels 5 and 9, below panel 4, both move up by the same 932 twips, and Frame6 shrinks by
    // that much.
    EXPECT_EQ(t[3], open[3] - 932);
    EXPECT_EQ(t[7], open[7] - 932);
    EXPECT_EQ(tw_height(w->Frame6), 9778 - 932);
    EXPECT_EQ(w->Command3[4]->text(), ">");
    EXPECT_FALSE(w->Frame10->isVisibleTo(w.get()));
    EXPECT_EQ(w->stylepanel.popup_open, 0);
    const QRect panel = w->Frame7[4]->geometry();
    // `blue` is the outline shape; after the toggle it must enclose panel 4's whole rectangle.
    EXPECT_TRUE(w->blue->geometry().contains(panel)) << "the toggled panel is outlined";
    w->Command3_Click(4);
    EXPECT_EQ(tops(), open);
    EXPECT_EQ(w->Command3[4]->text(), "<");
    // A panel another part resized opens to its recorded height on the first click.
    tw_set_height(w->Frame7[5], 700);
    w->Command3_Click(5);
    // 528 is panel 5's open height in the open stack: the gap 5110 − 4522 between panels 5 and 6,
    // less the 60 twips between panels.
    EXPECT_EQ(tw_height(w->Frame7[5]), 528);
    // Restacking paints every panel in the panel colour again.
    set_back_color(w->Frame7[1], g::panel_highlight);
    w->framesetup();
    EXPECT_EQ(back_color(w->Frame7[1]), g::panel_back);
}

// V2 scrolls the panel stack Frame6 inside Frame8. Its value runs from 0 to 100 and maps linearly
// onto the part of the stack that does not fit.
TEST_F(Window, ColumnScrollBarMovesTheStack) {
    layout(12384, 11064);
    // A 5000-twip viewport leaves 8662 − 5000 = 3662 twips of the stack to scroll through.
    tw_set_height(w->Frame8, 5000);
    ASSERT_EQ(w->V2->max(), 100);
    w->V2->setValue(100);
    EXPECT_EQ(tw_top(w->Frame6), -(8662 - 5000));
    w->V2->setValue(50);
    // Value 50 gives half the overhang: 3662 / 2 = 1831.
    EXPECT_EQ(tw_top(w->Frame6), -1831);
    w->V2->setValue(0);
    EXPECT_EQ(tw_top(w->Frame6), 0);
    // A stack shorter than its viewport still moves up, by at most the difference.
    tw_set_height(w->Frame8, 10000);
    w->V2->setValue(100);
    // With a 10000-twip viewport the stack is 1338 twips shorter than it. At the top of the bar
    // the stack still moves up by exactly that difference.
    EXPECT_EQ(tw_top(w->Frame6), -(10000 - 8662));
    // 866 matches a tenth of the 8662-twip stack, and 433 half of that.
    EXPECT_EQ(w->V2->largeChange(), 866);
    EXPECT_EQ(w->V2->smallChange(), 433);
}

// The full layout pass at the default size, compared piece by piece against positions worked out
// from the client size and the bar's top.
TEST_F(Window, LayoutAtTheFirstSize) {
    layout(12384, 11064);
    // 15 twips per pixel, the scale the test uses throughout.
    const double CW = w->form->width() * 15.0, CH = w->form->height() * 15.0;
    // 12384 / 15 = 825.6 rounds to 826 pixels, which is 12390 twips. Likewise 11064 / 15 = 737.6
    // gives 738 pixels, 11070 twips.
    ASSERT_EQ(CW, 12390);  // the nearest whole pixel
    ASSERT_EQ(CH, 11070);
    // The bar's top is H - N - its height, N the height above the client area
    // less half the side borders B.
    const double B = w->frameGeometry().width() * 15.0 - CW;
    // 612 is the distance subtracted to reach the bar's top, Frame4's top, from the client bottom
    // corrected by half the borders.
    const double bar = CH + B / 2 - 612;
    EXPECT_EQ(tw_left(w->V2), 5100);
    EXPECT_EQ(tw_left(w->Frame2), 5328);
    // The right column Frame3 is 2388 wide and ends 60 short of the client's right edge.
    EXPECT_EQ(tw_left(w->Frame3), CW - 2388 - 60);
    // The map frame Frame2 fills the room between its left edge at 5328 and the column's left
    // edge.
    EXPECT_EQ(tw_width(w->Frame2), CW - 2388 - 5328);
    EXPECT_EQ(tw_top(w->Frame4), bar);
    EXPECT_EQ(tw_width(w->Frame4), CW);
    EXPECT_EQ(tw_height(w->Frame2), bar);
    EXPECT_EQ(tw_height(w->p1), bar - 240);
    EXPECT_EQ(tw_width(w->p1), CW - 2388 - 5328 - 270);
    EXPECT_EQ(tw_height(w->Frame8), bar - 90);
    EXPECT_EQ(tw_height(w->V2), bar);
    // The column stops above the bar, less 516 at the top and 500 for the icon row beneath it.
    EXPECT_EQ(tw_height(w->Frame3), bar - 516 - 500);
    EXPECT_EQ(tw_height(w->vs1), bar - 516 - 500 - 120);
    EXPECT_GE(tw_height(w->Picture3), tw_height(w->Frame3)) << "a short list is stretched to the column";
    // The icon row: 100 right of the column's left edge, 120 below it, 60 apart.
    const double y = bar - 500 + 120;
    double x = tw_left(w->Frame3) + 100;
    for (int k : {8, 1, 4, 6, 0, 9}) {
        EXPECT_EQ(tw_left(w->Image3[k]), x) << k;
        EXPECT_EQ(tw_top(w->Image3[k]), y) << k;
        x += 336 + 60;
    }
    // HS sits 48 left of the map frame's left edge and 252 above the bar. VS lies 276 left of the
    // column, from 516 down to that same height.
    EXPECT_EQ(tw_left(w->HS), 5328 - 48);
    EXPECT_EQ(tw_top(w->HS), bar - 252);
    EXPECT_EQ(tw_left(w->VS), CW - 2388 - 276);
    EXPECT_EQ(tw_top(w->VS), 516);
    EXPECT_EQ(tw_height(w->VS), bar - 252 - 516);
    // Image5 is centred in the 2388-wide column: (2388 − 384) / 2 = 1002 from its left edge.
    EXPECT_EQ(tw_left(w->Image5), tw_left(w->Frame3) + (2388 - 384) / 2);
    // The action buttons sit at 60, the Java label 1.2 button widths right of button 4.
    for (int i : {0, 2, 3, 4}) EXPECT_EQ(tw_top(w->p44[i]), 60);
    EXPECT_EQ(tw_left(w->javlab), tw_left(w->p44[4]) + tw_width(w->p44[0]) * 1.2);
    EXPECT_EQ(tw_width(w->Label21), tw_width(w->p1));
    // Panel 9 follows panel 8 with the usual 60-twip gap.
    EXPECT_EQ(tw_top(w->Frame7[9]), tw_top(w->Frame7[8]) + tw_height(w->Frame7[8]) + 60);
    // The pass clears its busy flag when it finishes, so the next one is not skipped.
    EXPECT_FALSE(w->resizing);
}

// What the tile map shows wrong, if anything: a tile's caption corner outside
// the part of the map that shows or under the split-date line, the scroll
// bars or the zoom buttons; at zoom 1 the map not filling exactly that part.
std::vector<std::string> map_faults(f1& w) {
    // Each fault is one readable string; the tests expect an empty list.
    std::vector<std::string> faults;
    const tiles::TileCanvas* c = w.tilecanvas;
    // The visible part of the canvas. It is compared below with tile and widget rectangles in the
    // same coordinates.
    const QRect shown = c->shown();
    // What covers the map, in the map panel's pixels.
    std::vector<std::pair<std::string, QRect>> over = {{"Label21", w.Label21->geometry()}};
    // HS, VS and the two zoom buttons are children of the form, so their positions are mapped into
    // p1's coordinates. Label21's geometry is used as it is.
    for (QWidget* o : {static_cast<QWidget*>(w.HS), static_cast<QWidget*>(w.VS), static_cast<QWidget*>(w.Command4[0]),
                       static_cast<QWidget*>(w.Command4[1])})
        over.push_back({o->objectName().toStdString(), QRect(w.p1->mapFrom(w.form, o->pos()), o->size())});
    // The union of every tile rectangle, visible or not; that is the whole map.
    QRect all;
    // One text line high, the height of the caption strip checked under each tile's corner.
    const int line = c->fontMetrics().height();
    for (int k = 1; k <= c->count(); ++k) {
        const QRect t = c->tile_rect(k);
        all |= t;
        if (!shown.intersects(t)) continue;  // scrolled away
        // The caption's first characters, when the tile's corner shows.
        const QRect corner(t.topLeft() + QPoint(1, 1), QSize(std::min(30, t.width() - 2), std::min(line, t.height() - 2)));
        // A caption whose corner is scrolled off cannot be covered, so only tiles whose top-left
        // point shows are checked.
        if (!shown.contains(t.topLeft())) continue;
        for (const auto& [name, r] : over)
            if (r.intersects(corner)) faults.push_back("tile " + std::to_string(k) + " caption under " + name);
    }
    // At zoom 1 the whole map must match the shown part within 1 pixel on each edge.
    if (w.tilemap.zoom == 1.0f && (std::abs(all.left() - shown.left()) > 1 || std::abs(all.top() - shown.top()) > 1 ||
                           std::abs(all.right() - shown.right()) > 1 || std::abs(all.bottom() - shown.bottom()) > 1))
        faults.push_back("map at " + std::to_string(all.x()) + "," + std::to_string(all.y()) + " " +
                         std::to_string(all.width()) + "x" + std::to_string(all.height()) + ", shown part at " +
                         std::to_string(shown.x()) + "," + std::to_string(shown.y()) + " " +
                         std::to_string(shown.width()) + "x" + std::to_string(shown.height()));
    // A prefix test for "Command4". The zoom buttons may lie over the map, but the label and the
    // scroll bars may not.
    for (const auto& [name, r] : over)
        if (name.rfind("Command4", 0) != 0 && r.intersects(shown)) faults.push_back(name + " over the shown part");
    return faults;
}

TEST_F(Window, TileMapShowsEveryCaptionAfterZoomsResizesAndScrolls) {
    layout(12384, 11064);
    // Set so that layout passes redraw the map; the test for passes before activation shows they
    // do not.
    w->activated = true;
    // Four tiles, two by two.
    draw_tiles("1: 0,0 to 1,1\n#       : 1.0,1.0 to 2.0,2.0\n"
               "2: 0,1 to 1,2\n#       : 1.0,2.0 to 2.0,3.0\n"
               "3: 1,0 to 2,1\n#       : 2.0,1.0 to 3.0,2.0\n"
               "4: 1,1 to 2,2\n#       : 2.0,2.0 to 3.0,3.0\n",
               4);
    ASSERT_EQ(w->tilecanvas->count(), 4);
    // Runs map_faults and prints every fault with the name of the step, so a failure shows after
    // which action the map went wrong.
    auto check = [&](const char* step) {
        const std::vector<std::string> faults = map_faults(*w);
        EXPECT_TRUE(faults.empty()) << step << ":\n" << testing::PrintToString(faults);
    };
    check("drawn");
    // Fresh from drawing, the vertical bar sits at its middle, 50, with no stored offset.
    EXPECT_EQ(w->VS->value(), 50);
    EXPECT_EQ(w->tilemap.tilemap_y_offset, 0);
    // Command4_MouseDown(0) zooms in and (1) zooms out, as the steps further down rely on. Two
    // steps in and three out go below the starting zoom.
    for (int i = 0; i < 2; ++i) w->tilemap.Command4_MouseDown(0);
    for (int i = 0; i < 3; ++i) w->tilemap.Command4_MouseDown(1);
    check("zoomed in and out");
    // A larger and a smaller window, zoomed in and out again.
    for (auto [width, height] : {std::pair{18000.0, 13500.0}, std::pair{11000.0, 9000.0}}) {
        layout(width, height);
        check("resized");
        w->tilemap.Command4_MouseDown(0);
        w->tilemap.Command4_MouseDown(1);
        check("resized, zoomed in and out");
    }
    // Zoomed in, the bars' ends bring each edge of the map into view.
    for (int i = 0; i < 5; ++i) w->tilemap.Command4_MouseDown(0);
    // Captured once, on the assumption that scrolling moves the tiles and not the shown part.
    const QRect shown = w->tilecanvas->shown();
    // Tiles 1 and 4 are opposite corners of the 2 × 2 grid, so their union spans the whole map.
    auto map = [&] { return w->tilecanvas->tile_rect(1) | w->tilecanvas->tile_rect(4); };
    // After five zoom steps the map is more than 1.5 times as tall as the view, so each bar end
    // has something to reveal.
    EXPECT_GT(map().height(), shown.height() * 3 / 2);
    w->VS->setValue(w->VS->min());
    EXPECT_NEAR(map().top(), shown.top(), 1) << "the top of the bar shows the north edge";
    check("scrolled to the top");
    w->VS->setValue(w->VS->max());
    EXPECT_NEAR(map().bottom(), shown.bottom(), 1);
    w->HS->setValue(w->HS->min());
    EXPECT_NEAR(map().left(), shown.left(), 1);
    check("scrolled to the left");
    w->HS->setValue(w->HS->max());
    EXPECT_NEAR(map().right(), shown.right(), 1);
    // Back to zoom 1, and an offset read from the settings: a layout pass shows the whole map.
    for (int i = 0; i < 5; ++i) w->tilemap.Command4_MouseDown(1);
    // Offsets as a settings file might leave them. The pass at zoom 1 must clear both to 0.
    w->tilemap.tilemap_y_offset = -940;
    w->tilemap.tilemap_x_offset = 250;
    layout(12384, 11064);
    EXPECT_EQ(w->tilemap.tilemap_y_offset, 0);
    EXPECT_EQ(w->tilemap.tilemap_x_offset, 0);
    check("laid out again");
}

TEST_F(Window, RunTimesShowWholeBesideTheProgressBar) {
    // The longest texts a run writes: minutes and seconds, and an estimate.
    w->Label15->setText("59:59");
    w->Label6->setText(" 99 min");
    // The default size and a larger one (a much narrower window has no room for them).
    for (auto [width, height] : {std::pair{12384.0, 11064.0}, std::pair{18000.0, 13500.0}}) {
        layout(width, height);
        SCOPED_TRACE(width);
        // Shape5[0] is the progress bar. The run time and the estimate must follow it, left to
        // right, without overlapping it.
        const QRect time = w->Label15->geometry(), estimate = w->Label6->geometry(), bar = w->Shape5[0]->geometry();
        // Each label must be at least as wide as its text in its own font, so nothing is cut off.
        EXPECT_GE(time.width(), w->Label15->fontMetrics().horizontalAdvance(w->Label15->text()));
        EXPECT_GE(estimate.width(), w->Label6->fontMetrics().horizontalAdvance(w->Label6->text()));
        EXPECT_LT(bar.right(), time.left());
        EXPECT_LT(time.right(), estimate.left()) << "two texts, not one run together";
        // Within the map frame, left of its scroll bar.
        EXPECT_LE(w->Frame2->x() + estimate.right(), w->VS->x());
        EXPECT_GT(bar.width(), 30);
    }
}

TEST_F(Window, PassRedrawsTheMapOnlyOnceActivated) {
    layout(12384, 11064);
    tiles::TileCanvas* tile = one_tile();
    ASSERT_NE(tile, nullptr);
    // The resting top of the one tile after a layout pass at the default size.
    const double rest = tile_top();
    // Without a scroll change only the pass itself could re-place them: it waits for activation.
    TwipsRect moved = tile->tile_twips(1);
    moved.top = 3000;
    tile->place(1, moved);
    // A real size change before activation. The tile keeps its moved top because the pass does not
    // redraw yet.
    layout(12000, 10200);
    EXPECT_EQ(tile_top(), 3000);
    w->activated = true;
    // A height different from the previous one, so a real resize and pass take place, now with the
    // window activated.
    layout(12000, 10500);
    EXPECT_EQ(tile_top(), rest);
    // With one tile at zoom 1, the tile alone fills the shown part's height.
    EXPECT_NEAR(tile->tile_rect(1).height(), tile->shown().height(), 1) << "one tile fills the map";
}

// A size change reaches the window inside Qt's own layout and animation steps
// (a window manager's resize, a maximize): no handler lets other events run
// there. The layout pass, which redraws the tiles, follows once the events at
// hand are done.
TEST_F(Window, SizeChangesLetNoEventsRunAndLayOutAfterwards) {
    // The window is activated before plotting, and the resize to 12000 × 10500 sets the resting
    // top that every case below must return to.
    layout(12384, 11064);
    w->activated = true;
    tiles::TileCanvas* tile = one_tile();
    ASSERT_NE(tile, nullptr);
    layout(12000, 10500);
    const double rest = tile_top();
    // The client area's pixel size, used as the old size of the first case's event.
    const QSize size = w->form->size();
    struct Case {
        const char* what;
        QWidget* to;
        std::function<std::unique_ptr<QEvent>()> event;
    };
    // Each case sends its event straight to its receiver rather than through a real resize.
    const Case cases[] = {
        {"the client area's resize", w->form, [&] { return std::make_unique<QResizeEvent>(size, size + QSize(9, 9)); }},
        {"the window's resize", w.get(), [&] { return std::make_unique<QResizeEvent>(w->size(), w->size() + QSize(9, 9)); }},
        {"a change of the window's state", w.get(), [] { return std::make_unique<QWindowStateChangeEvent>(Qt::WindowNoState); }},
    };
    for (const Case& c : cases) {
        TwipsRect moved = tile->tile_twips(1);
        moved.top = 3000;
        tile->place(1, moved);
        bool ran = false;
        // Queued, so `ran` turns true only once the event loop runs. Still false after sendEvent
        // means the handler did not run the event loop.
        QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
        const std::unique_ptr<QEvent> e = c.event();
        // sendEvent delivers synchronously, so every check right after it sees only what the
        // handler itself did.
        QApplication::sendEvent(c.to, e.get());
        EXPECT_FALSE(ran) << c.what << " let a waiting event run";
        EXPECT_EQ(tile_top(), 3000) << c.what << " laid out inside its handler";
        // Runs the queued lambda and the deferred layout pass. Both effects must now be seen.
        QApplication::processEvents();
        EXPECT_TRUE(ran);
        EXPECT_EQ(tile_top(), rest) << "the pass follows " << c.what;
        // The deferred pass also clears the busy flag, so the next case starts from a normal
        // state.
        EXPECT_FALSE(w->resizing);
    }
}

TEST_F(Window, TheToolIconOutlineStaysOnItsIcon) {
    // The outline expected around an icon: its twip rectangle widened by 30 on every side,
    // converted back to pixels.
    auto around = [&](QWidget* icon) {
        const TwipsRect r = tw_rect(icon);
        return tw_pixels({r.left - 30, r.top - 30, r.width + 60, r.height + 60});
    };
    for (auto [width, height] : {std::pair{12384.0, 11064.0}, std::pair{18000.0, 13500.0}, std::pair{11000.0, 9000.0}}) {
        layout(width, height);
        // Without any hover, Shape1 stays on Image3[8] at every window size.
        EXPECT_EQ(w->Shape1->geometry(), around(w->Image3[8])) << width;
        EXPECT_FALSE(w->Shape1->geometry().intersects(w->Frame2->geometry())) << "no stray square on the map";
    }
    // After a hover it follows that icon.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), w->Image3[4]->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->Image3[4], &move);
    layout(12384, 11064);
    EXPECT_EQ(w->Shape1->geometry(), around(w->Image3[4]));
}

TEST_F(Window, HorizontalBarIsResetOnlyAbove8100Twips) {
    int changes = 0;
    // Counts every Change signal, so the test can tell whether the reset actually moved the bar.
    QObject::connect(w->HS, &ScrollBar::Change, [&] { ++changes; });
    layout(12384, 11064);
    EXPECT_EQ(w->HS->min(), 50) << "at zoom 1 the whole map shows: nothing to scroll";
    EXPECT_EQ(w->HS->max(), 50);
    // One page is a tenth of the map frame's width in twips, passed through round_even.
    EXPECT_EQ(w->HS->largeChange(), round_even(tw_width(w->Frame2) / 10));
    EXPECT_EQ(w->HS->value(), 50);
    // A range and position set by hand. The test checks whether the next pass keeps or resets
    // them.
    w->HS->setMax(1000);
    w->HS->setValue(700);
    changes = 0;
    // The outer width counts the window's side borders.
    const double borders = (w->frameGeometry().width() - w->width()) * 15.0;
    // The borders are subtracted so that the outer width comes out at exactly 8100 twips.
    layout(8100 - borders, 9000);
    ASSERT_EQ(w->frameGeometry().width() * 15, 8100);
    EXPECT_EQ(w->HS->max(), 1000) << "at 8100 the range is kept";
    EXPECT_EQ(w->HS->value(), 700);
    EXPECT_EQ(changes, 0);
    // 8115 is one pixel, 15 twips, more than 8100. This smallest wider size resets the bar to 50
    // and fires Change.
    layout(8115 - borders, 9000);  // the next whole pixel above 8100
    EXPECT_EQ(w->HS->value(), 50);
    EXPECT_GE(changes, 1) << "the reset raises the scroll handling";
}

TEST_F(Window, GuardsKeepSizesOfATinyWindow) {
    layout(12384, 11064);
    // Heights from a normal pass, to compare with those after a tiny resize.
    const double frame2 = tw_height(w->Frame2), p1h = tw_height(w->p1), column = tw_height(w->Frame3);
    // A client height of 600 twips leaves Frame4 within 60 of Frame2's top, so the guards leave
    // these three heights as they were.
    layout(3000, 600);
    EXPECT_EQ(tw_height(w->Frame2), frame2) << "Frame4 top - Frame2 top <= 60 keeps the frame";
    EXPECT_EQ(tw_height(w->p1), p1h);
    EXPECT_EQ(tw_height(w->Frame3), column);
    EXPECT_FALSE(w->resizing);
}

TEST_F(Window, MinimizedOrBusyPassesDoNothing) {
    layout(12384, 11064);
    // Marks a pass as already running, so the pass below returns at once.
    w->resizing = true;
    const double top = tw_top(w->Frame4);
    // Pixel sizes, small enough that a real pass would certainly move Frame4.
    w->resize(600, 500);
    QApplication::processEvents();
    w->Form_Resize();
    EXPECT_EQ(tw_top(w->Frame4), top);
    EXPECT_TRUE(w->resizing) << "the early return leaves the flag";
}

TEST_F(Window, MaximizedBarEndsAtTheWorkArea) {
    QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_NE(s, nullptr);
    w->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(w->isMaximized());
    w->Form_Resize();
    const QRect work = s->availableGeometry();
    // B is the total side border in twips, and N the height above the client area less half of B.
    const double B = (w->frameGeometry().width() - w->form->width()) * 15.0;
    const double N = (w->frameGeometry().height() - w->form->height()) * 15.0 - B / 2;
    // The expected bar top: the bottom of the work area minus the window's top, both in twips,
    // minus N and 612.
    const double expected = (work.y() + work.height()) * 15.0 - w->frameGeometry().top() * 15.0 - N - 612;
    EXPECT_EQ(tw_top(w->Frame4), expected);
    // Allows one pixel for rounding between twips and pixels.
    EXPECT_LE(w->Frame4->mapToGlobal(QPoint(0, w->Frame4->height())).y(), work.y() + work.height() + 1);
    w->hide();
}

TEST_F(Window, NoticesAndHandlers) {
    layout(12384, 11064);
    w->Frame5->show();
    // Frame5, Frame9 and fram1 with Command2[1] are notices; each is hidden by its handler or by a
    // click on its closing control.
    w->Frame5_MouseDown();
    EXPECT_FALSE(w->Frame5->isVisibleTo(w.get()));
    w->Frame9->show();
    QTest::mouseClick(w->Label23, Qt::LeftButton);
    EXPECT_FALSE(w->Frame9->isVisibleTo(w.get()));
    w->fram1->show();
    w->Command2[1]->show();
    w->Command7[0]->click();
    EXPECT_FALSE(w->fram1->isVisibleTo(w.get()));
    EXPECT_FALSE(w->Command2[1]->isVisibleTo(w.get()));
    // vs1 scrolls the style-file list by its overhang.
    tw_set_height(w->Picture3, tw_height(w->Frame3) + 3000);
    w->vs1->setMax(100);
    w->vs1->setValue(100);
    EXPECT_EQ(tw_top(w->Picture3), -3000);
    // The backing shape of a text box.
    tw_set(w->Text6, 1500, 120, 2800, 300);
    set_back_color(w->Text6, RGB(1, 2, 3));
    // The backing shape of text box 6 is 120 wider on each side and 60 taller on each side than
    // the box. So 1500 − 120 = 1380, 120 − 60 = 60, 2800 + 240 = 3040 and 300 + 120 = 420.
    w->set_txt(w->Text6, 6);
    platform::TwipsRect r = tw_rect(w->bktxt[6]);
    EXPECT_EQ(r.left, 1380);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.width, 3040);
    EXPECT_EQ(r.height, 420);
}

// ---- action buttons ---------------------------------------------------------------

TEST_F(Window, P4StoresTheExactStateColour) {
    // Answers queued for the message boxes the calls may raise. Their log lets the test count the
    // messages.
    testutil::Answers answers({"OK", "OK"});
    struct Case {
        int state;
        uint32_t colour;
    };
    // The colour for each of states 1 to 4, checked on each of the five buttons.
    for (Case c : {Case{1, RGB(230, 230, 230)}, {2, 0x7DFBDC}, {3, RGB(0, 255, 0)}, {4, RGB(255, 0, 0)}})
        for (int i = 0; i <= 4; ++i) {
            w->p4(i, c.state);
            EXPECT_EQ(w->p44[i]->backColor(), c.colour) << i << " " << c.state;
        }
    // Only state 4 raises a message here, once for each of its five calls.
    EXPECT_EQ(answers->log.size(), 5u) << "one failed-state message per call";
    // State 7 has no colour, so button 3 keeps the red it was given by state 4.
    w->p4(3, 7);
    EXPECT_EQ(w->p44[3]->backColor(), RGB(255, 0, 0)) << "an unknown state keeps the colour";
    EXPECT_NE(answers->all_texts().find("Tick 'Pause DOS'"), std::string::npos);
}

TEST_F(Window, P4CaptionsFollowModeTargetAndLanguage) {
    w->p4(0, 1);
    EXPECT_EQ(w->p44[0]->caption(), "Create Map");
    g::script_mode = true;
    w->p4(0, 1);
    EXPECT_EQ(w->p44[0]->caption(), "Apply Script");
    for (auto [target, text] : {std::pair{0, "Add to Basecamp"}, {1, "Add to Mapsource"}, {2, "Add to Basecamp"},
                                {3, "Add to HomePort"}}) {
        // target 0 and 2 both give the Basecamp text.
        g::upload_target = static_cast<int16_t>(target);
        w->p4(2, 1);
        EXPECT_EQ(w->p44[2]->caption(), text);
    }
    w->p4(1, 1);
    EXPECT_EQ(w->p44[1]->caption(), "Split Map");
    w->p4(3, 1);
    EXPECT_EQ(w->p44[3]->caption(), "Gmapsupp");
    w->p4(4, 1);
    EXPECT_EQ(w->p44[4]->caption(), "Output Directory");
    // Without a language file the caption is 12-point Arial. With one set it drops to 10 points.
    EXPECT_EQ(w->p44[4]->font().pointSize(), 12);
    EXPECT_EQ(w->p44[4]->font().family(), "Arial");
    g::language_file = "x.zlf";
    w->p4(4, 1);
    EXPECT_EQ(w->p44[4]->font().pointSize(), 10);
    // Same picture when painted twice.
    const QImage first = w->p44[4]->grab().toImage();
    w->p4(4, 1);
    EXPECT_EQ(w->p44[4]->grab().toImage(), first);
    // Centred caption.
    const QPoint at = w->p44[4]->captionPos();
    const int textWidth = QFontMetrics(w->p44[4]->font()).horizontalAdvance("Output Directory");
    // The caption's left offset doubled plus the text width equals the button width, within 2
    // pixels, when the text is centred.
    EXPECT_LE(std::abs(at.x() * 2 + textWidth - w->p44[4]->width()), 2);
}

TEST_F(Window, FailedStateIsSilentWithPauseDos) {
    testutil::Answers answers;
    // With Check7 ticked the failed state only turns the button red and raises no message.
    set_check_value(w->Check7, 1);
    w->p4(0, f1::failed);
    EXPECT_TRUE(answers->log.empty());
    EXPECT_EQ(w->p44[0]->backColor(), RGB(255, 0, 0));
}

TEST_F(Window, AddButtonResetsBuildingTiles) {
    g::tile_colours = {RGB(200, 249, 255), RGB(222, 222, 140), RGB(180, 180, 180)};
    // The expected colour of each tile: tile 1 (building) shows colour 1, tile 2 (built) colour 2,
    // and tile 3, not selected, white.
    const uint32_t start[3] = {g::tile_colours[1], g::tile_colours[2], RGB(255, 255, 255)};
    // Tile 1 being built, 2 built, 3 not selected.
    draw_tiles("1: 0,0 to 10,10\n#       : 1.0,2.0 to 3.0,4.0\n2: 0,0 to 10,10\n#       : 3.0,2.0 to 5.0,4.0\n"
               "3: 0,0 to 10,10\n#       : 5.0,2.0 to 7.0,4.0\n",
               2);
    w->tilemap.set_tile_state(1, tiles::TileState::building);
    w->tilemap.set_tile_state(2, tiles::TileState::built);
    auto colour = [&](int k) { return w->tilecanvas->tile_colour(k); };
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(colour(i), start[i - 1]);
    // While no tiles are counted, the add button's state change leaves every tile colour as it is.
    g::tile_count = 0;
    w->p4(2, 1);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(colour(i), start[i - 1]) << "no tiles counted, nothing changes";
    g::tile_count = 3;
    w->p4(2, 1);
    // With tiles counted, tile 1, the one being built, goes back to colour 0 and tile 2, already
    // built, keeps colour 2. Tile 3 stays white.
    EXPECT_EQ(colour(1), g::tile_colours[0]);
    EXPECT_EQ(colour(2), g::tile_colours[2]);
    EXPECT_EQ(colour(3), RGB(255, 255, 255));
}

TEST_F(Window, ProgressBarResetsToASliver) {
    tw_set_width(w->Shape5[1], 2000);
    w->setbarzero();
    // 15 twips is one pixel. A second call leaves the same sliver.
    EXPECT_EQ(tw_width(w->Shape5[1]), 15);
    w->setbarzero();
    EXPECT_EQ(tw_width(w->Shape5[1]), 15);
}

// ---- hover --------------------------------------------------------------------------

void hover(QWidget* target, QPoint at = {2, 2}) {
    // A synthetic pointer move with no button pressed, placed at `at` in the target's own
    // coordinates and delivered synchronously.
    QMouseEvent e(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

TEST_F(Window, OutlineShownOnHoverAndHiddenByAStateChange) {
    layout(12384, 11064);
    // Shown, because isVisible stays false for a hidden top-level window whatever the outline
    // does.
    w->show();
    // outlinebtn[2] is the single outline shared by the action bar's buttons and Image2[0].
    platform::Shape* o = w->outlinebtn[2];
    hover(w->p44[3]);
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(tw_left(o), tw_left(w->p44[3]) - 30);
    EXPECT_EQ(tw_width(o), tw_width(w->p44[3]) + 60);
    hover(w->p44[4]);
    EXPECT_EQ(tw_left(o), tw_left(w->p44[4]) - 30) << "the same outline moves on";
    // The ready and done states hide the outline; idle leaves it shown.
    w->p4(4, f1::ready);
    EXPECT_FALSE(o->isVisible());
    hover(w->Image2[0]);
    EXPECT_TRUE(o->isVisible());
    w->p4(3, f1::done);
    EXPECT_FALSE(o->isVisible());
    hover(w->p44[0]);
    w->p4(0, f1::idle);
    EXPECT_TRUE(o->isVisible()) << "idle keeps the outline";
    // A move over the bar's own area hides it; one over its Java label does not.
    hover(w->javlab);
    EXPECT_TRUE(o->isVisible());
    // A point near Frame4's bottom-right corner with no child under it, so the move reaches Frame4
    // itself.
    const QPoint empty(w->Frame4->width() - 3, w->Frame4->height() - 3);
    ASSERT_EQ(w->Frame4->childAt(empty), nullptr);
    hover(w->Frame4, empty);
    EXPECT_FALSE(o->isVisible());
    w->hide();
}

TEST_F(Window, PanelHoverAndSplitButton) {
    layout(12384, 11064);
    w->show();
    hover(w->p44[1]);
    // Each group has its own outline: index 1 for p44[1], index 0 for Label22, index 3 for the
    // style labels.
    EXPECT_TRUE(w->outlinebtn[1]->isVisible());
    EXPECT_FALSE(w->outlinebtn[2]->isVisible());
    hover(w->Label22);
    EXPECT_TRUE(w->outlinebtn[0]->isVisible());
    EXPECT_EQ(tw_top(w->outlinebtn[0]), tw_top(w->Label22) - 30);
    // A move onto the panel holding the button hides both and highlights the panel.
    const QPoint empty(5, w->Frame7[1]->height() - 5);
    ASSERT_EQ(w->Frame7[1]->childAt(empty), nullptr);
    hover(w->Frame7[1], empty);
    EXPECT_FALSE(w->outlinebtn[1]->isVisible());
    EXPECT_FALSE(w->outlinebtn[0]->isVisible());
    EXPECT_TRUE(w->blue->geometry().contains(w->Frame7[1]->geometry()));
    // Style-file labels and tool icons keep their outline after the pointer leaves.
    hover(w->Label18[0]);
    EXPECT_TRUE(w->outlinebtn[3]->isVisible());
    // The parent Picture3 owns the new label, so Qt destroys it along with the window.
    auto* more = new QLabel("lines", w->Picture3);  // a label the style list adds later
    more->setObjectName("Label18(4)");
    platform::tw_set(more, 60, 1000, 1900, 260);
    more->show();
    hover(more);
    // 1000 − 30: the outline sits 30 twips above the label's top.
    EXPECT_EQ(tw_top(w->outlinebtn[3]), 970);
    // A point inside Picture3 but off every label; the style outline stays shown.
    hover(w->Picture3, {w->Picture3->width() - 3, w->Picture3->height() - 3});
    EXPECT_TRUE(w->outlinebtn[3]->isVisible());
    EXPECT_TRUE(w->Shape1->isVisible()) << "visible from the start";
    hover(w->Image3[6]);
    EXPECT_EQ(tw_left(w->Shape1), tw_left(w->Image3[6]) - 30);
    // The map frame's own area restores the status link colour and hides the bar outline.
    hover(w->p44[2]);
    set_fore_color(w->Label8, RGB(255, 0, 255));
    const QPoint strip(3, 20);
    // A strip point in Frame2 with no child under it, so Frame2 itself handles the move.
    ASSERT_EQ(w->Frame2->childAt(strip), nullptr);
    hover(w->Frame2, strip);
    EXPECT_EQ(fore_color(w->Label8), RGB(0, 0, 255));
    EXPECT_FALSE(w->outlinebtn[2]->isVisible());
    w->hide();
}

TEST_F(Window, ViewOutlineAndMapNameColour) {
    g::tile_view_mode = 2;
    // Resets the tile view mode to 0 and frames cmd[0] with Shape10, 10 twips out on each side.
    w->cmo();
    EXPECT_EQ(g::tile_view_mode, 0);
    EXPECT_EQ(tw_left(w->Shape10), tw_left(w->cmd[0]) - 10);
    EXPECT_EQ(tw_height(w->Shape10), tw_height(w->cmd[0]) + 20);
    // Argument 0 gives the lighter grey, 240, and −1 gives 230. The backing shape starts 120 left
    // of the text box.
    w->text12col(0);
    EXPECT_EQ(back_color(w->Text12), RGB(240, 240, 240));
    w->text12col(-1);
    EXPECT_EQ(back_color(w->Text12), RGB(230, 230, 230));
    EXPECT_EQ(tw_left(w->bktxt[12]), tw_left(w->Text12) - 120);
}

// ---- screenshot -----------------------------------------------------------------------

TEST_F(Window, ScreenshotAtTheFirstSize) {
    layout(12384, 11064);
    w->show();
    QApplication::processEvents();
    // The screenshot goes to an artifacts folder under the build directory, created if missing.
    const QString dir = QString(CARTOLOOM_BINARY_DIR) + "/artifacts";
    QDir().mkpath(dir);
    const QString file = dir + "/f1.png";
    // The test fails if the image cannot be written. The printed path shows where to find it.
    ASSERT_TRUE(w->grab().save(file));
    std::printf("main window screenshot: %s\n", file.toUtf8().constData());
    w->hide();
}

}  // namespace
