// Maps > Show Installed Maps over a plain registry store, over the same
// store with 20,000 sibling keys and a key of 20,000 values beside Garmin's
// keys (40,000 entries more), and over 2,000 registered map families: prints
// the time until the panel is shown for each. BENCH_ENTRIES sets the number of
// keys and values, BENCH_FAMILIES the families (the smoke run in ctest uses few).
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <cstdio>
#include <gtest/gtest.h>

#include "families.h"
#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/registry.h"
#include "testutil.h"

namespace {

std::string bulk(int entries) {
    std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wide]\r\n";
    for (int i = 0; i < entries; ++i) text += "\"Value" + std::to_string(i) + "\"=\"data\"\r\n";
    text += "\r\n";
    for (int i = 0; i < entries; ++i) text += "[HKEY_CURRENT_USER\\Software\\Bulk\\Key" + std::to_string(i) + "]\r\n";
    return text;
}

// The best of three clicks on Maps > Show Installed Maps, in ms.
double show_installed(f1& w) {
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        w.mrr[0]->trigger();
        QApplication::processEvents();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

}  // namespace

TEST(Benchmark, ShowInstalledMaps) {
    const int entries = qEnvironmentVariableIsSet("BENCH_ENTRIES") ? qEnvironmentVariableIntValue("BENCH_ENTRIES") : 20000;
    const std::unique_ptr<f1> program = mainwindow::start_program(mainwindow::FirstActivation::held).window;
    ASSERT_TRUE(program);
    f1& w = *program;
    QApplication::processEvents();
    std::string error;
    testutil::TempDir maps;
    ASSERT_TRUE(platform::registry::import_text(garmin_families(3, maps.path()), &error)) << error;
    const double plain = show_installed(w);
    const int rows = w.List2->count();
    ASSERT_TRUE(platform::registry::import_text(bulk(entries), &error)) << error;
    const double big = show_installed(w);
    EXPECT_EQ(w.List2->count(), rows) << "only Garmin's keys are listed";
    std::printf("Show Installed Maps: plain store %.1f ms, with %d more entries %.1f ms\n", plain, 2 * entries, big);
    const int families = qEnvironmentVariableIsSet("BENCH_FAMILIES") ? qEnvironmentVariableIntValue("BENCH_FAMILIES") : 2000;
    ASSERT_TRUE(platform::registry::import_text(garmin_families(families, maps.path()), &error)) << error;
    const double many = show_installed(w);
    EXPECT_EQ(w.List2->count(), rows - 3 + families) << "one row per family";
    std::printf("Show Installed Maps over %d families: %.1f ms\n", families, many);
}
