// Draws tile maps of 2,000 and 10,000 tiles from generated areas.list files and
// prints, for each, the time of tilemap.plot(1), tilemap.plot(2), a zoom step,
// a SHIFT-click range selection from the first tile to the last and the H
// (elevation) view of all tiles (best of 3), then how each figure grew with the
// tiles. Run:
// build/bench/tilemap_bench. BENCH_TILES sets other sizes ("500" or
// "2000,10000,20000"); BENCH_COLUMNS the tiles per row of the map (50). A range
// spans the rectangle between its two tiles, so it holds every tile only when
// the size is a whole number of rows.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "shared/globals.h"
#include "testutil.h"
#include "tiles/tilefiles.h"

namespace {

struct Figures {
    double plot1 = 1e30, plot2 = 1e30, zoom = 1e30, range = 1e30, hgt = 1e30;  // ms
};

// areas.list and template.args of a split into `tiles` tiles, `columns` a row.
void write_split(const std::string& folder, int tiles, int columns) {
    std::string areas = "# List of areas\n# Generated Mon Dec 14 05:51:18 UTC 2026\n#\n", args;
    char buf[256];
    int id = 63240001;
    for (int k = 0; k < tiles; ++k, ++id) {
        const int r = k / columns, c = k % columns;
        const double lat = 40 + r * 0.1, lon = 5 + c * 0.1;
        std::snprintf(buf, sizeof buf, "%d: %d,%d to %d,%d\n#       : %.6f,%.6f to %.6f,%.6f\n\n", id,
                      static_cast<int>(lat * 46603), static_cast<int>(lon * 46603),
                      static_cast<int>((lat + 0.1) * 46603), static_cast<int>((lon + 0.1) * 46603), lat, lon,
                      lat + 0.1, lon + 0.1);
        areas += buf;
        args += "mapname: " + std::to_string(id) + "\ndescription: Tile " + std::to_string(id) +
                "\ninput-file: " + std::to_string(id) + ".o5m\n\n";
    }
    testutil::write(folder + "/areas.list", areas);
    testutil::write(folder + "/template.args", args);
}

double ms_of(QElapsedTimer& t) {
    QApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    t.restart();
    return ms;
}

Figures measure(f1& w, int tiles, int columns) {
    write_split(g::split_dir, tiles, columns);
    g::tile_selection = "#";
    for (int k = 1; k <= tiles; ++k) g::tile_selection += std::to_string(k) + "#";
    Figures best;
    for (int round = 0; round < 3; ++round) {
        w.tilemap.zoom = 1.0f;
        QElapsedTimer t;
        t.start();
        w.tilemap.plot(1);
        best.plot1 = std::min(best.plot1, ms_of(t));
        EXPECT_EQ(g::tile_count, tiles);
        w.tilemap.plot(2);
        best.plot2 = std::min(best.plot2, ms_of(t));
        w.tilemap.Command4_MouseDown(0);
        best.zoom = std::min(best.zoom, ms_of(t));
    }
    for (int round = 0; round < 3; ++round) {
        w.tilemap.med_Click(0);  // Edit > Deselect
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        w.tilemap.lb1_MouseDown(1, 1, 1);
        w.tilemap.lb1_MouseDown(tiles, 1, 1);
        best.range = std::min(best.range, ms_of(t));
        EXPECT_EQ(tiles::selection_count(g::tile_selection), tiles) << "the range holds every tile";
        w.set_resizing(false);
        w.elevation.cmd_Click(1);
        best.hgt = std::min(best.hgt, ms_of(t));
        EXPECT_EQ(g::tile_view_mode, 1);
        w.elevation.cmd_Click(0);
        QApplication::processEvents();
    }
    return best;
}

}  // namespace

TEST(Benchmark, TileMapAtTwoSizes) {
    testutil::TempDir dir;
    std::vector<int> sizes = {2000, 10000};
    if (qEnvironmentVariableIsSet("BENCH_TILES")) {
        sizes.clear();
        for (const QString& n : qEnvironmentVariable("BENCH_TILES").split(',', Qt::SkipEmptyParts))
            if (n.toInt() > 0) sizes.push_back(n.toInt());
    }
    ASSERT_FALSE(sizes.empty()) << "BENCH_TILES holds no number of tiles";
    const int columns = std::max(1, qEnvironmentVariableIsSet("BENCH_COLUMNS") ? qEnvironmentVariableIntValue("BENCH_COLUMNS") : 50);
    const std::unique_ptr<f1> program = mainwindow::start_program(mainwindow::FirstActivation::held).window;
    ASSERT_TRUE(program);
    f1& w = *program;
    // Start-up sets the split folder; the benchmark's own goes in after it.
    g::split_dir = dir.file("args");
    QApplication::processEvents();
    const std::string input = dir.file("in.pbf");
    testutil::write(input, "x");
    w.Text2->setText(QString::fromStdString(input));
    g::last_split_file = g::plotted_input = input;

    std::vector<Figures> figures;
    for (int tiles : sizes) {
        figures.push_back(measure(w, tiles, columns));
        const Figures& f = figures.back();
        std::printf("tile map of %d tiles: tilemap.plot(1) %.1f ms, tilemap.plot(2) %.1f ms, zoom step %.1f ms, "
                    "shift-click range %.1f ms, H view %.1f ms\n",
                    tiles, f.plot1, f.plot2, f.zoom, f.range, f.hgt);
    }
    for (size_t i = 1; i < sizes.size(); ++i) {
        const Figures &a = figures[0], &b = figures[i];
        std::printf("%d tiles against %d (%.1fx the tiles): plot(1) %.1fx, plot(2) %.1fx, zoom step %.1fx, "
                    "shift-click range %.1fx, H view %.1fx\n",
                    sizes[i], sizes[0], double(sizes[i]) / sizes[0], b.plot1 / a.plot1, b.plot2 / a.plot2, b.zoom / a.zoom,
                    b.range / a.range, b.hgt / a.hgt);
    }
    std::fflush(stdout);
}
