// Draws a tile map of 2,000 tiles from a generated areas.list and prints the
// time of tilemap.plot and of a zoom step. Run: build/bench/tilemap_bench
// (BENCH_TILES sets another number of tiles; the smoke run in ctest uses few).
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdio>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "shared/globals.h"
#include "testutil.h"
#include "tiles/tilefiles.h"

TEST(Benchmark, TileMapOf2000Tiles) {
    testutil::TempDir dir;
    std::string areas = "# List of areas\n# Generated Mon Dec 14 05:51:18 UTC 2026\n#\n", args;
    char buf[256];
    int id = 63240001;
    const int tiles = qEnvironmentVariableIsSet("BENCH_TILES") ? qEnvironmentVariableIntValue("BENCH_TILES") : 2000;
    const int columns = 50;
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
    const std::unique_ptr<f1> program = mainwindow::make_program();
    f1& w = *program;
    ASSERT_TRUE(w.Form_Load());
    // Start-up sets the split folder; the benchmark's own goes in after it.
    g::split_dir = dir.file("args");
    testutil::write(g::split_dir + "/areas.list", areas);
    testutil::write(g::split_dir + "/template.args", args);
    w.show();
    QApplication::processEvents();
    const std::string input = dir.file("in.pbf");
    testutil::write(input, "x");
    w.Text2->setText(QString::fromStdString(input));
    g::last_split_file = g::plotted_input = input;
    g::tile_selection = "#";
    for (int k = 1; k <= tiles; ++k) g::tile_selection += std::to_string(k) + "#";

    QElapsedTimer t;
    t.start();
    w.tilemap.plot(1);
    QApplication::processEvents();
    const double plot_ms = t.nsecsElapsed() / 1e6;
    ASSERT_EQ(g::tile_count, tiles);
    t.restart();
    w.tilemap.plot(2);
    QApplication::processEvents();
    const double replot_ms = t.nsecsElapsed() / 1e6;
    t.restart();
    w.tilemap.Command4_MouseDown(0);
    QApplication::processEvents();
    const double zoom_ms = t.nsecsElapsed() / 1e6;
    std::printf("tile map of %d tiles: tilemap.plot(1) %.1f ms, tilemap.plot(2) %.1f ms, zoom step %.1f ms\n", g::tile_count,
                plot_ms, replot_ms, zoom_ms);
}
