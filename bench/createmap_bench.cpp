// Splits and builds one generated extract twice: by hand, running the exact
// commands that run.bat held, and through the program (Split Map, then Create
// Map for a device, each up to the moment the program has noticed the end).
// Prints both times and their ratio. Run: build/bench/createmap_bench
// (BENCH_GRID=n sets the grid size, default 2600: about 6.8 million nodes;
// BENCH_INPUT=file takes that extract instead).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

#include "platform/actionbutton.h"
#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/cmdline.h"
#include "platform/shell.h"
#include "platform/vbcontrols.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "platform/strutil.h"
#include "testutil.h"

namespace {

// The first line of run.bat as the console would run it.
QStringList bat_args(const std::string& bat) {
    std::string line = bat.substr(0, bat.find("\r\n"));
    line = str::replace_all(line, "%%", "%");
    QStringList out;
    for (const std::string& a : platform::split_params(line)) out << QString::fromStdString(a);
    return out;
}

double by_hand(const QStringList& args, const std::string& clear_dir) {
    for (const QString& f : QDir(QString::fromStdString(clear_dir)).entryList(QDir::Files))
        if (!f.contains("~tmp")) QFile::remove(QString::fromStdString(clear_dir) + "/" + f);
    QElapsedTimer t;
    t.start();
    std::string log;
    const int rc = testutil::run(args.first(), args.mid(1), QString::fromStdString(g::app_dir), &log, 3600000);
    EXPECT_EQ(rc, 0) << log.substr(0, 2000);
    return t.elapsed() / 1000.0;
}

}  // namespace

TEST(Benchmark, SplitAndBuildByHandAndThroughTheProgram) {
    const int n = qEnvironmentVariableIsSet("BENCH_GRID") ? qEnvironmentVariableIntValue("BENCH_GRID") : 2600;
    testutil::TempDir dir;
    const std::unique_ptr<f1> window = mainwindow::start_program(mainwindow::FirstActivation::held).window;
    ASSERT_TRUE(window);
    f1& w = *window;
    g::split_dir = g::app_dir + "/args";
    g::output_dir = g::app_dir + "/output";
    g::scripts_dir = g::app_dir + "/scripts";
    g::styles_dir = g::app_dir + "/styles";
    g::map_target_dir = g::app_dir + "/maps";
    for (const std::string& f : {g::split_dir, g::output_dir, g::scripts_dir, g::map_target_dir})
        QDir().mkpath(QString::fromStdString(f));
    testutil::write(g::styles_dir + "/tiny/version", "0\n");
    testutil::write(g::styles_dir + "/tiny/lines", "highway=* [0x06 road_class=1 road_speed=1 resolution 20]\n");
    g::splitter_jar = testutil::kSplitterJar;
    g::mkgmap_jar = testutil::kMkgmapJar;
    g::java_version = "openjdk version";
    g::java_mem = "2048";
    g::sea_flag = 0;
    g::mapid_locked = g::fid_locked = 0;
    g::id_to_gmapsupp = false;
    g::no_typ_reminder = 1;
    w.stylepanel.get_styles();
    w.Text4[0]->setText("tiny");
    w.Text8->setText("400000");
    w.Text3->setText("4711");
    platform::set_check_value(w.Check2, 1);
    platform::set_check_value(w.upmaps, 0);
    platform::set_check_value(w.Check8, 0);
    w.show();
    QApplication::processEvents();

    // BENCH_INPUT names an extract of one's own (the shipped sample, say) in place of the grid.
    std::string input = qEnvironmentVariable("BENCH_INPUT").toStdString();
    const bool own_input = !input.empty();
    if (!own_input) {
        input = dir.file("grid.pbf");
        std::string log;
        ASSERT_TRUE(testutil::make_pbf(input, n, &log)) << log;
    }
    ASSERT_TRUE(testutil::exists(input)) << input;
    w.Text2->setText(QString::fromStdString(input));

    QElapsedTimer t;
    testutil::Answers answers({"Yes", "Yes"});  // the small-file question, the memory question
    t.start();
    QTest::mouseClick(w.p44[1], Qt::LeftButton);
    ASSERT_TRUE(testutil::wait_until([&] { return !w.splittertim->isActive(); }, 3600000));
    const double split_program = t.elapsed() / 1000.0;
    // The program has noticed the end; its console closes itself a moment later
    // (Create Map would ask about it otherwise). Not counted.
    ASSERT_TRUE(testutil::wait_until([] { return platform::windows::find("cmd.exe") == 0; }, 60000));
    const std::string split_bat = testutil::read(g::app_dir + "/run.bat");
    t.restart();
    QTest::mouseClick(w.p44[0], Qt::LeftButton);
    ASSERT_TRUE(w.tm1->isActive()) << answers->all_texts();
    ASSERT_TRUE(testutil::wait_until([&] { return !w.tm1->isActive() && w.createmap.run_judged; }, 3600000));
    const double build_program = t.elapsed() / 1000.0;
    const std::string build_bat = testutil::read(g::app_dir + "/run.bat");
    ASSERT_TRUE(testutil::exists(g::output_dir + "/gmapsupp.img")) << build_bat;

    // By hand: the split first (into its own folder, so the build's argument
    // files stay), then the build with the same argument files.
    const std::string hand_split_dir = g::app_dir + "/handsplit";
    QDir().mkpath(QString::fromStdString(hand_split_dir));
    QStringList split_args = bat_args(split_bat);
    for (QString& a : split_args)
        if (a.startsWith("--output-dir=")) a = QString::fromStdString("--output-dir=" + hand_split_dir);
    const double split_hand = by_hand(split_args, hand_split_dir);
    const double build_hand = by_hand(bat_args(build_bat), g::output_dir);
    ASSERT_TRUE(testutil::exists(g::output_dir + "/gmapsupp.img"));

    const double hand = split_hand + build_hand, program = split_program + build_program;
    if (own_input)
        std::printf("%s, %d tiles\n", input.c_str(), static_cast<int>(g::tile_count));
    else
        std::printf("grid %dx%d, %d tiles\n", n, n, static_cast<int>(g::tile_count));
    std::printf("split: by hand %.1f s, through the program %.1f s\n", split_hand, split_program);
    std::printf("build: by hand %.1f s, through the program %.1f s\n", build_hand, build_program);
    std::printf("total: by hand %.1f s, through the program %.1f s, ratio %.3f\n", hand, program, program / hand);
    std::printf("the watches tick every 2 s (split monitor) and 1 s (console watch) and also look when a console ends\n");
}
