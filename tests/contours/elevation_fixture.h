#pragma once
// A main window with the elevation services installed, tiles placed from
// their corner lines, and generated SRTM cells and contour files.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

#include "contours/elevation.h"
#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "shared/globals.h"
#include "testutil.h"
#include "tiles/tilecanvas.h"

namespace contours_test {

// A synthetic SRTM cell: 1201 x 1201 big-endian 16-bit heights rising to the
// north-east.
inline std::string hgt_cell() {
    std::string b;
    b.reserve(1201 * 1201 * 2);
    for (int r = 0; r < 1201; ++r)
        for (int c = 0; c < 1201; ++c) {
            const int h = 300 + (1200 - r) / 2 + c / 3;
            b += static_cast<char>(h >> 8);
            b += static_cast<char>(h & 0xFF);
        }
    return b;
}

// A contour file of a whole cell: rows of contour lines, n x n nodes.
inline std::string contour_osm(double lat, double lon, int n = 40) {
    std::string s = testutil::osm_grid(n, lat, lon, 1.0 / (n - 1));
    return str::replace_all(s, "<tag k=\"highway\" v=\"residential\"/>",
                            "<tag k=\"contour\" v=\"elevation\"/>\n <tag k=\"ele\" v=\"500\"/>");
}

struct Elevation : ::testing::Test {
    std::unique_ptr<f1> w;
    testutil::TempDir dir;
    void SetUp() override {
        w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(w);
        platform::shell::record(true);
        g::check_sea = false;
        g::hgt_land_list.clear();
        g::tile_view_mode = 0;
    }
    void TearDown() override {
        platform::shell::record(false);
        testutil::close_consoles();
    }
    // Tiles from their lower and upper corners ("lat,lon"); `selection` as the
    // tile map keeps it.
    void tiles(const std::vector<std::pair<std::string, std::string>>& corners, const std::string& selection) {
        const int n = static_cast<int>(corners.size());
        w->tilecanvas->reset(n);
        for (int k = 1; k <= n; ++k) {
            const auto& c = corners[static_cast<size_t>(k - 1)];
            w->tilecanvas->set_caption(k, std::to_string(63240000 + k) + "\r\nTile " + std::to_string(k) + "\r\n" +
                                              c.first + "\r\n" + c.second);
        }
        g::tile_count = n;
        g::tile_selection = selection;
    }
    static void tick(QCheckBox* box, bool on) { platform::set_check_value(box, on ? 1 : 0); }
    static std::string osmconvert() {
        return QStandardPaths::findExecutable("osmconvert").toStdString();
    }
};

}  // namespace contours_test
