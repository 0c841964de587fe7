// Create Map end to end with the real splitter and mkgmap, its failing
// preconditions, the delivery of a gmapsupp.img or an installed map, and the
// user's files that runs, starts, installs and closes leave as they were.
#include <QApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <QElapsedTimer>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "compile/buildrecord.h"
#include "compile/maptext.h"
#include "compile/runresult.h"
#include "program_folders.h"
#include "garmin/installedmaps.h"
#include "garmin/surplus.h"
#include "platform/fileid.h"
#include "platform/actionbutton.h"
#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "mainwindow/small_windows.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/vbcontrols.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "settings/memory_window.h"
#include "settings/settings_file.h"
#include "shared/module1.h"
#include "shared/state.h"
#include "platform/strutil.h"
#include "testutil.h"
#include "tiles/tilecanvas.h"

namespace {

constexpr uint32_t kSelected = 0x8CDEDE;
constexpr uint32_t kReady = 0x7DFBDC;  // RGB(220,251,125)
constexpr uint32_t kFailed = 0x0000FF;

const char* kTinyLines = "highway=* [0x06 road_class=1 road_speed=1 resolution 20]\n";

struct CreateMap : ::testing::Test {
    std::unique_ptr<f1> w;
    testutil::TempDir dir;
    std::vector<std::string> opened;
    void SetUp() override {
        w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(w);
        // Each test starts with no build on record, as in a new program folder.
        QFile::remove(QString::fromStdString(build::build_record_path(g::app_dir)));
        prepare();
    }
    // Closes the program as File > Exit does and starts it again on the same
    // program folder, ready to build.
    void restart() {
        w->close();
        w.reset();
        w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(w);
        prepare(true);
    }
    // "Add to" on a map found in the output folder: the search is answered Yes,
    // the map found OK; then `rest`. What was said.
    std::vector<std::string> add_found_map(const std::vector<std::string>& rest) {
        std::vector<std::string> lines = {"Yes", "OK"};
        lines.insert(lines.end(), rest.begin(), rest.end());
        testutil::Answers answers(lines);
        press(2);
        std::vector<std::string> said;
        for (const auto& box : answers->log) said.push_back(box.text);
        return said;
    }
    // A registered map family of the registry store.
    static bool registered(const std::string& family) {
        platform::registry::Tree tree;
        return platform::registry::load(tree) &&
               tree.key_exists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\MapSource\\Families\\" + family,
                               platform::registry::View::Wow32);
    }
    // What a build needs beyond the stored settings; `keep_family_id` leaves the
    // family ID and its lock as the start read them.
    void prepare(bool keep_family_id = false) {
        testutil::make_program_folders();
        style("tiny", kTinyLines);
        g::splitter_jar = testutil::kSplitterJar;
        g::mkgmap_jar = testutil::kMkgmapJar;
        g::java_version = "openjdk version";
        g::java_mem = "512";
        g::splitter_extra = "--output=o5m\r\n";
        g::map_id = "13224385";
        g::mapid_locked = 0;
        if (!keep_family_id) g::fid_locked = 0;
        g::id_to_gmapsupp = false;
        g::used_mapids = ",";
        g::used_mapfids = ",";
        g::reg_fids = g::reg_families = ",";
        g::sea_flag = 0;
        g::route_flag = 1;
        g::mkgmap_extra_on = 1;
        g::mkgmap_opt_idx = 0;
        g::mkgmap_opt_sets[0].clear();
        g::no_typ_reminder = 1;
        g::use_tiles = 0;
        g::testing_mode = false;
        g::script_mode = false;
        g::tile_colours = {kSelected, RGB(222, 222, 140), RGB(180, 180, 180)};
        g::last_split_file.clear();
        g::tiles_unsaved = false;
        w->Text8->setText("100000");
        if (!keep_family_id) w->Text3->setText("4711");
        w->Text12->clear();
        w->Text16->clear();
        w->Text5->clear();
        w->Text6->setText("Testland");
        w->stylepanel.get_styles();
        w->Text4[0]->setText("tiny");
        w->Text4[1]->clear();
        platform::set_check_value(w->Check2, 1);
        platform::set_check_value(w->upmaps, 0);
        platform::set_check_value(w->Check8, 0);
        w->createmap.gmapsupp_wait = 0;
        w->installed.garmin_waits = {0, 0};
        w->createmap.conflict_check_due = true;
        platform::shell::opener = [this](const std::string& t) {
            opened.push_back(t);
            return true;
        };
        w->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        platform::shell::opener = nullptr;
        for (QTimer* t : {w->splittertim, w->tmdos, w->tm1, w->tm3}) t->stop();
        testutil::close_consoles();
        w->hide();
    }
    void style(const std::string& name, const std::string& lines) {
        testutil::write(g::styles_dir + "/" + name + "/version", "0\n");
        testutil::write(g::styles_dir + "/" + name + "/lines", lines);
    }
    void press(int index) { QTest::mouseClick(w->p44[index], Qt::LeftButton); }
    // Create Map on a small input; its run.bat is written, not run.
    void start_recorded_run() {
        const std::string input = dir.file("in.pbf");
        ASSERT_TRUE(testutil::make_pbf(input, 20));
        w->Text2->setText(QString::fromStdString(input));
        platform::shell::record(true);
        press(0);
        platform::shell::record(false);
    }
    // Splits a generated grid and waits for the tile map.
    std::string split(int n = 500) {
        const std::string input = dir.file("grid in.pbf");
        std::string log;
        EXPECT_TRUE(testutil::make_pbf(input, n, &log)) << log;
        w->Text2->setText(QString::fromStdString(input));
        testutil::Answers answers({"Yes"});  // the small-file question
        press(1);
        EXPECT_TRUE(testutil::waited_for("splitter", [this] { return !w->splittertim->isActive(); })) << answers->all_texts();
        // The split's console closes itself a moment after the split monitor has
        // seen the tiles; on a busy machine Create Map would otherwise find it open.
        EXPECT_TRUE(testutil::waited_for("the split's console to close", [] { return platform::windows::find("cmd.exe") == 0; }));
        return input;
    }
    ::testing::AssertionResult run_ends(int ms = testutil::kRealProgramMs) {
        return testutil::waited_for("the build's run", [this] { return !w->tm1->isActive() && w->createmap.run_judged; }, ms);
    }
    std::string args_of_run() const { return testutil::read(g::split_dir + "/templatenw.args"); }
    // A split grid and an install build of `title`, with a BaseCamp to offer.
    void install_build_of(const char* title) {
        split(350);
        platform::set_check_value(w->Check2, 0);
        platform::set_check_value(w->upmaps, 1);
        g::basecamp_exe = dir.file("basecamp");
        testutil::write(g::basecamp_exe, "#!/bin/sh\n");
        w->Text12->setText(title);
    }
    // Create Map, and the whole run until it is judged.
    ::testing::AssertionResult build(const std::string& what) {
        testutil::Answers answers;
        press(0);
        if (!w->tm1->isActive()) return ::testing::AssertionFailure() << what << " did not start: " << answers->all_texts();
        if (::testing::AssertionResult ended = run_ends(); !ended)
            return ended << " (" << what << "): " << answers->all_texts();
        return ::testing::AssertionSuccess();
    }
};

// The texts of boxes, one a line.
std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "\n";
    return out;
}

std::vector<std::string> mapnames(const std::string& args) {
    std::vector<std::string> out;
    for (const std::string& line : str::split(args, "\r\n"))
        if (str::starts_with(line, "mapname:")) out.push_back(line.substr(8));
    return out;
}

TEST_F(CreateMap, DeviceBuildFromSelectedTilesToGmapsupp) {
    split();
    ASSERT_GE(g::tile_count, 2);
    const int tiles = g::tile_count;
    w->tilemap.lb1_MouseDown(2, 1, 0);  // deselect tile 2
    ASSERT_EQ(w->tilecanvas->tile_colour(2), 0xFFFFFFu);
    g::mkgmap_opt_sets[0] = "--code-page=1252\r\n";
    w->Text5->setText("Desc \"q\" %PATH%");
    {
        testutil::Answers answers;
        press(0);
        ASSERT_TRUE(w->tm1->isActive()) << answers->all_texts();
        ASSERT_TRUE(run_ends()) << answers->all_texts();
        EXPECT_EQ(answers->log.size(), 0u) << answers->all_texts();
    }
    EXPECT_EQ(w->p44[3]->backColor(), kReady);
    const std::string bat = testutil::read(g::app_dir + "/run.bat");
    EXPECT_NE(bat.find("--code-page=1252"), std::string::npos) << "the user's options reach mkgmap: " << bat;
    EXPECT_NE(bat.find("--description=\"Desc \\\"q\\\" %%PATH%%\""), std::string::npos) << bat;
    EXPECT_NE(bat.find("--family-id=4711"), std::string::npos);
    EXPECT_NE(bat.find("--country-name=\"Testland\""), std::string::npos);

    // The argument file names the selected tiles, each by its place in the
    // split counted from the map ID: the deselected tile's number stays unused.
    const std::string args = args_of_run();
    const std::vector<std::string> names = mapnames(args);
    ASSERT_EQ(static_cast<int>(names.size()), tiles - 1) << args;
    for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(names[k], std::to_string(13224385 + k + (k == 0 ? 0 : 1)));
    const std::string deselected = w->tilecanvas->tile_caption(2).substr(0, 8);
    EXPECT_EQ(args.find(deselected + ".o5m"), std::string::npos) << "the deselected tile is not built";
    EXPECT_EQ(str::split(testutil::read(g::app_dir + "/plugs/main"), "\r\n").size(), names.size() + 3) << "title, the map names, and the line ends";

    // Gmapsupp: copied under its name, marked, gone from the output folder.
    const std::string out = g::output_dir + "/gmapsupp.img";
    const std::string built = testutil::read(out);
    ASSERT_TRUE(build::is_garmin_img(built));
    {
        testutil::Answers answers;
        press(3);
        EXPECT_NE(answers->all_texts().find("Copied as '" + g::gmapsupp_dir + "/gmapsupp.img'"), std::string::npos)
            << answers->all_texts();
    }
    const std::string copy = testutil::read(g::gmapsupp_dir + "/gmapsupp.img");
    ASSERT_TRUE(build::is_garmin_img(copy));
    ASSERT_EQ(copy.size(), built.size());
    EXPECT_EQ(copy[14], 1);
    EXPECT_EQ(copy.substr(15), built.substr(15));
    EXPECT_FALSE(testutil::exists(out));
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), g::gmapsupp_dir + "/");
    // Nothing left to deliver: the folder only opens.
    opened.clear();
    press(3);
    EXPECT_EQ(opened.size(), 1u);
    // A second delivery takes the next free name (the file put back is not
    // the build's: the user chooses to copy it).
    testutil::write(out, built);
    {
        testutil::Answers answers({"Yes"});
        press(3);
    }
    EXPECT_TRUE(build::is_garmin_img(testutil::read(g::gmapsupp_dir + "/gmapsuppA.img")));
    EXPECT_FALSE(testutil::exists(out));
}

// Outside the program folder what a build wrote, by the names its command gave
// them, goes before the next build without a question: a device build, an
// install build with its TYP copy, licence text and index files, and a device
// build again. The user's own files stay.
TEST_F(CreateMap, AnOutputFolderOfTheUsersKeepsTheirFiles) {
    split(350);
    g::output_dir = dir.file("Documents");
    QDir().mkpath(QString::fromStdString(g::output_dir));
    testutil::write(g::output_dir + "/notes.txt", "my notes");
    testutil::write(g::output_dir + "/photo.jpg", "\xFF\xD8\xFF");
    const std::string typ = dir.file("mapnik65001.typ");
    testutil::write(typ, testutil::read(CARTOLOOM_BINARY_DIR "/mapnik65001.typ"));
    g::basecamp_exe = dir.file("basecamp");
    testutil::write(g::basecamp_exe, "#!/bin/sh\n");
    QStringList before_build = {"notes.txt", "photo.jpg"};
    for (const int step : {0, 1, 2}) {
        const bool install = step == 1;
        const std::string what = install ? "the install build" : "a device build";
        SCOPED_TRACE(what);
        platform::set_check_value(w->Check2, install ? 0 : 1);
        platform::set_check_value(w->upmaps, install ? 1 : 0);
        platform::set_check_value(w->Check8, install ? 1 : 0);
        g::cur_typ = install ? typ : std::string();
        w->Text4[1]->setText(install ? "mapnik65001.typ" : "");
        w->Text12->setText(install ? "Grid Map" : "");
        // A second name for each file of the build before keeps its inode from
        // being handed to a new file: a file of the same inode later is that file.
        const QStringList written = QDir(QString::fromStdString(g::output_dir)).entryList(QDir::Files);
        std::filesystem::remove_all(dir.file("before"));
        std::filesystem::create_directories(dir.file("before"));
        for (const QString& f : written)
            std::filesystem::create_hard_link(g::output_dir + "/" + f.toStdString(), dir.file("before/" + f.toStdString()));
        // After the install build the map is not added yet: build anyway, keep the IDs.
        const std::vector<std::string> not_added = {"Yes", "No"};
        testutil::Answers asked(step == 2 ? not_added : std::vector<std::string>{});
        press(0);
        ASSERT_TRUE(w->tm1->isActive()) << what << " did not start: " << asked->all_texts();
        ASSERT_TRUE(run_ends()) << asked->all_texts();
        EXPECT_EQ(asked->log.size(), step == 2 ? not_added.size() : 0u)
            << "no question for what a build wrote: " << asked->all_texts();
        for (const QString& f : written) {
            // The install keeps an "x" copy of its TYP file beside the output: no file of a run's kind.
            if (before_build.contains(f) || (f.startsWith("x") && f.endsWith(".typ"))) continue;
            const std::string name = f.toStdString();
            const platform::FileId now = platform::link_id(g::output_dir + "/" + name);
            EXPECT_TRUE(!now.known || now != platform::link_id(dir.file("before/" + name)))
                << name << ": what the build before wrote went before this one";
        }
        EXPECT_EQ(w->p44[install ? 2 : 3]->backColor(), kReady);
        EXPECT_EQ(testutil::read(g::output_dir + "/notes.txt"), "my notes");
        EXPECT_EQ(testutil::read(g::output_dir + "/photo.jpg"), "\xFF\xD8\xFF");
    }
    const QStringList last = QDir(QString::fromStdString(g::output_dir)).entryList(QDir::Files);
    for (const char* f : {"gmapsupp.img", "notes.txt", "photo.jpg"}) EXPECT_TRUE(last.contains(f)) << f;
}

// A split folder of the user's: what the first split wrote is recorded, so the
// next split empties it without a question; a user's file there stays.
TEST_F(CreateMap, ASplitIntoAUsersFolderIsRecorded) {
    g::split_dir = dir.file("Tiles");
    QDir().mkpath(QString::fromStdString(g::split_dir));
    split(350);
    const QStringList first = QDir(QString::fromStdString(g::split_dir)).entryList({"*.o5m"}, QDir::Files);
    ASSERT_FALSE(first.isEmpty());
    testutil::write(g::split_dir + "/notes.txt", "mine");
    testutil::Answers answers({"Yes", "Yes"});  // the small-file and unsaved-tiles questions
    press(1);
    EXPECT_FALSE(str::contains(answers->all_texts(), "did not write")) << answers->all_texts();
    ASSERT_TRUE(testutil::waited_for("the second split", [this] { return !w->splittertim->isActive(); }));
    EXPECT_EQ(QDir(QString::fromStdString(g::split_dir)).entryList({"*.o5m"}, QDir::Files), first);
    EXPECT_EQ(testutil::read(g::split_dir + "/notes.txt"), "mine");
}

// Under Turkish case rules, where the C library keeps "I" as "I", the question
// before a split names the user's files of the run's kinds in capitals too, as
// in C, and no other file; No deletes nothing and splits nothing.
TEST_F(CreateMap, TheQuestionBeforeASplitNamesCapitalsUnderTurkishCaseRules) {
    TURKISH_CASE_RULES(turkish);
    const std::string input = dir.file("in.pbf");
    ASSERT_TRUE(testutil::make_pbf(input, 20));
    w->Text2->setText(QString::fromStdString(input));
    g::output_dir = dir.file("Trips");
    const std::vector<std::string> named = {"trip1.img", "TRIP2.IMG", "NOTES.NSI", "X_LICENSE.TXT"};
    for (const std::string& f : named) ASSERT_TRUE(testutil::write(g::output_dir + "/" + f, "the user's " + f));
    ASSERT_TRUE(testutil::write(g::output_dir + "/ISTANBUL.TXT", "the user's notes"));
    testutil::Answers answers({"Yes", "No"});  // the small-file question, then the folders' question
    press(1);
    EXPECT_FALSE(w->splittertim->isActive()) << "nothing is split";
    std::string question;
    for (const auto& e : answers->log)
        if (str::contains(e.text, "Delete them and go on?")) question = e.text;
    ASSERT_FALSE(question.empty()) << answers->all_texts();
    for (const std::string& f : named) {
        EXPECT_TRUE(str::contains(question, "\r\n" + f + "\r\n")) << f << " in " << question;
        EXPECT_EQ(testutil::read(g::output_dir + "/" + f), "the user's " + f);
    }
    EXPECT_FALSE(str::contains(question, "ISTANBUL.TXT")) << question;
    EXPECT_EQ(testutil::read(g::output_dir + "/ISTANBUL.TXT"), "the user's notes");
}

// BaseCamp's tile cache is cleared below a data folder that is a link of the
// user's (the folders below it are checked, the data folder is taken as named);
// its sub-folders stay.
TEST_F(CreateMap, BaseCampsTileCacheIsClearedBelowADataFolderThatIsALink) {
    const std::string real = dir.file("disk/share"), data = dir.file("home/.local/share");
    const std::string cache = data + "/local/Garmin/BaseCamp/TileCache";
    ASSERT_TRUE(testutil::write(real + "/local/Garmin/BaseCamp/TileCache/tiles.db", "tiles"));
    ASSERT_TRUE(testutil::write(real + "/local/Garmin/BaseCamp/TileCache/sub/kept.db", "kept"));
    std::filesystem::create_directories(dir.file("home/.local"));
    std::filesystem::create_directory_symlink(real, data);
    testutil::ScopedEnv appdata("APPDATA", data);
    const std::string before = g::basecamp_tilecache;
    g::basecamp_tilecache = cache;
    EXPECT_EQ(w->createmap.clearcache(), "");
    g::basecamp_tilecache = before;
    EXPECT_FALSE(testutil::exists(real + "/local/Garmin/BaseCamp/TileCache/tiles.db"));
    EXPECT_EQ(testutil::read(real + "/local/Garmin/BaseCamp/TileCache/sub/kept.db"), "kept");
}

// Before a run the split and output folders lose only what the program's runs
// wrote. The user's files of the kinds a run writes are named in a question
// (No: nothing deleted, nothing built); a split folder that is the output
// folder, or one holding the input through a link, is refused; the split's
// results always survive.
TEST_F(CreateMap, FoldersLoseOnlyWhatTheProgramWrote) {
    split(350);
    const std::vector<std::string> user_files = {"Garmin-Topo-Purchased.img", "raspios-lite.img", "blog-post.mdx",
                                                 "setup.nsi", "setup_license.txt", "my-template.args", "Samba.tdb",
                                                 "2024.osm"};
    const QStringList tiles = QDir(QString::fromStdString(g::split_dir)).entryList(QDir::Files);
    const std::vector<std::string> split_results = {"areas.list", "areas.poly", "densities-out.txt", "template.args"};
    for (const std::string& f : split_results) ASSERT_TRUE(tiles.contains(QString::fromStdString(f))) << f;
    const std::string split_dir = g::split_dir;
    auto fill = [&](const std::string& folder, const std::vector<std::string>& names) {
        for (const std::string& f : names) testutil::write(folder + "/" + f, "the user's " + f);
    };
    struct Row {
        const char* name;
        int button;                        // 0 Create Map, 1 Split Map
        std::function<std::string()> setup;  // gives the folder whose files are checked
        std::vector<std::string> answers;
        std::vector<std::string> stay, gone;  // in the folder set up
        std::vector<std::string> said;        // in the boxes shown
        bool starts;
        std::vector<std::string> stay_elsewhere = {};  // below the test's folder
    };
    std::vector<std::string> kept_with_notes = {"notes.txt"};
    const std::vector<Row> rows = {
        {"the user's files of the run's kinds, No", 0,
         [&] {
             g::output_dir = dir.file("Documents No");
             fill(g::output_dir, user_files);
             return g::output_dir;
         },
         {"No"}, user_files, {}, user_files, false},
        {"split folder = output folder", 0,
         [&] {
             g::output_dir = split_dir;
             return split_dir;
         },
         {}, split_results, {}, {"the split folder is the output folder", "Nothing is deleted"}, false},
        {"a split folder holding the input through a link", 1,
         [&] {
             const std::string downloads = dir.file("Downloads");
             QDir().mkpath(QString::fromStdString(downloads));
             std::filesystem::create_symlink(dir.file("grid in.pbf"), downloads + "/grid.osm.pbf");
             w->Text2->setText(QString::fromStdString(downloads + "/grid.osm.pbf"));
             g::output_dir = dir.file("Documents Link");
             QDir().mkpath(QString::fromStdString(g::output_dir));
             g::split_dir = downloads;
             fill(downloads, {"2024.osm", "63240001.o5m"});
             return downloads;
         },
         {"Yes", "Yes"}, {"2024.osm", "63240001.o5m", "grid.osm.pbf"}, {}, {"the folder of the input file"}, false},
        {"the user's files of the run's kinds, Yes", 0,
         [&] {
             g::split_dir = split_dir;
             w->Text2->setText(QString::fromStdString(dir.file("grid in.pbf")));
             g::output_dir = dir.file("Documents Yes");
             fill(g::output_dir, user_files);
             fill(g::output_dir, kept_with_notes);
             return g::output_dir;
         },
         {"Yes"}, kept_with_notes, user_files, user_files, true},
        {"BaseCamp's tile cache is cleared, its sub-folders stay", 0,
         [&] {
             fill(g::basecamp_tilecache, {"tiles.db", "index.dat", "sub/kept.db"});
             return g::basecamp_tilecache;
         },
         {}, {"sub/kept.db"}, {"tiles.db", "index.dat"}, {}, true},
        {"the user's files in both folders, one question for both, No", 1,
         [&] {
             g::tiles_unsaved = false;
             g::output_dir = dir.file("Documents Both");
             fill(g::output_dir, {"blog-post.mdx"});
             g::split_dir = dir.file("Downloads Both");
             fill(g::split_dir, {"Samba.tdb"});
             return g::split_dir;
         },
         {"Yes", "No"}, {"Samba.tdb"}, {}, {"blog-post.mdx", "Samba.tdb"}, false, {"Documents Both/blog-post.mdx"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = row.setup();
        testutil::Answers answers(row.answers);
        press(row.button);
        if (row.starts) {
            EXPECT_TRUE(run_ends()) << answers->all_texts();
            EXPECT_TRUE(build::is_garmin_img(testutil::read(g::output_dir + "/gmapsupp.img")));
        } else {
            EXPECT_FALSE(w->tm1->isActive() || w->splittertim->isActive()) << "nothing runs";
            EXPECT_FALSE(testutil::exists(g::output_dir + "/gmapsupp.img")) << "nothing is built";
        }
        for (const std::string& f : row.stay) EXPECT_TRUE(testutil::exists(folder + "/" + f)) << f;
        for (const std::string& f : row.gone) EXPECT_FALSE(testutil::exists(folder + "/" + f)) << f;
        for (const std::string& f : row.stay_elsewhere) EXPECT_TRUE(testutil::exists(dir.file(f))) << f;
        for (const std::string& t : row.said)
            EXPECT_TRUE(str::contains(answers->all_texts(), t)) << t << " in " << answers->all_texts();
        // The split's tiles and lists are never lost.
        for (const QString& f : tiles) EXPECT_TRUE(testutil::exists(split_dir + "/" + f.toStdString())) << f.toStdString();
    }
}

namespace {

// A file that cannot be deleted for as long as the object lives: marked
// immutable where the file system allows it (as root), else in a folder
// without write permission.
class Undeletable {
public:
    explicit Undeletable(const std::string& file) : file_(file), folder_(file.substr(0, file.rfind('/'))) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
        if (!immutable_) std::filesystem::permissions(folder_, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    }
    ~Undeletable() {
        if (!immutable_) {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
            return;
        }
        const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
    }

private:
    std::string file_, folder_;
    bool immutable_ = false;
};

// A folder's entries below it: path, and for a file its size, time and inode.
std::map<std::string, std::string> entries_below(const std::string& folder) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        entries[it->path().lexically_relative(folder).string()] =
            S_ISDIR(st.st_mode) ? "folder"
                                : std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                      std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino);
    }
    return entries;
}

// The program copied into `home`/Downloads started from there with `home` as
// a fresh home, and closed as the system closes it once its window is up.
void start_copied_program(const testutil::TempDir& dir, const std::string& home) {
    const std::string answers_file = dir.file("answers");
    testutil::write(answers_file, "");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"CARTOLOOM_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "CARTOLOOM_TESTING"}) env.remove(name);
    env.insert("HOME", QString::fromStdString(home));
    env.insert("CARTOLOOM_REGISTRY", QString::fromStdString(dir.file("registry.reg")));
    env.insert("APPDATA", QString::fromStdString(dir.file("appdata")));
    env.insert("PROGRAMDATA", QString::fromStdString(dir.file("programdata")));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("CARTOLOOM_ANSWERS", QString::fromStdString(answers_file));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QString::fromStdString(home + "/Downloads/cartoloom"), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (!str::contains(testutil::read(answers_file + ".log"), "Cartoloom ready") && t.elapsed() < 30000 &&
           p.state() == QProcess::Running)
        QThread::msleep(20);
    const bool ready = str::contains(testutil::read(answers_file + ".log"), "Cartoloom ready");
    p.terminate();
    const bool ended = p.waitForFinished(20000);
    if (!ended) p.kill(), p.waitForFinished(5000);
    ASSERT_TRUE(ready) << "gave up after 30 s waiting for the copied program's main window: "
                       << testutil::read(answers_file + ".log");
    EXPECT_TRUE(ended) << "gave up after 20 s waiting for the copied program to end on SIGTERM";
    // Its program folder is the one of a system install.
    EXPECT_TRUE(testutil::exists(home + "/.local/share/cartoloom/system/ctlm6.dat"));
}

}  // namespace

// Nothing of the user's is lost to the emptying of the run folders, the tile
// cache, the Unregistered Maps window, a start, an install or a close, however
// the user's files came there: each row sets up the user's files, does what
// the user does, and checks that every one of them is still there, byte for
// byte, and that the watched folders hold nothing more nor less than before.
TEST_F(CreateMap, NothingOfTheUsersIsLost) {
    const std::string grid = split(350);
    const std::string args = g::split_dir;
    using Files = std::vector<std::pair<std::string, std::string>>;  // below the test's folder: name, bytes
    struct Row {
        std::string what;
        Files users;                                   // written before the act
        std::function<void(testutil::Answers&)> act;   // what the user does
        Files kept;                                    // what must be there afterwards, byte for byte; empty: `users`
        std::vector<std::string> said;                 // in the boxes shown
        std::vector<std::string> watched = {};         // folders below the test's folder that gain and lose nothing
        std::function<void()> plant = {};              // more of the user's files, before the folders are watched
    };
    auto split_now = [&](testutil::Answers& a, const std::function<void()>& meanwhile) {
        a->push("Yes");  // the small-file question
        a->push("Yes");  // the unsaved-tiles question
        press(1);
        if (meanwhile) meanwhile();
        EXPECT_TRUE(testutil::waited_for("the split", [this] { return !w->splittertim->isActive(); }));
        EXPECT_TRUE(testutil::waited_for("the split's console to close", [] { return platform::windows::find("cmd.exe") == 0; }));
        QApplication::processEvents();
    };
    // A Create Map; a run that starts is waited for; `meanwhile` runs while it goes.
    auto create_map = [&](const std::function<void()>& meanwhile = nullptr) {
        press(0);
        if (w->tm1->isActive()) {
            if (meanwhile) meanwhile();
            EXPECT_TRUE(run_ends());
        }
    };
    // The program started anew as on the user's next start, with a home and a
    // program folder of its own below the test's folder, then ended. Its start
    // puts the program state back, so such rows come after those using `w`.
    const auto own_program = [&](const std::function<void()>& before, const std::function<void(f1&)>& use) {
        testutil::ScopedEnv home("HOME", dir.file("home"));
        testutil::ScopedEnv prog("CARTOLOOM_HOME", dir.file("prog"));
        program_state::reset();
        if (before) before();
        std::unique_ptr<f1> own = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(own);
        use(*own);
        own.reset();
        if (splash_loaded()) delete splash_window();
    };
    // Add to Basecamp of the map in the output folder, on a disk that fills up
    // during the copy.
    const auto install_on_full_disk = [&](testutil::Answers& a) {
        // Look for a map, the map found, install it though no build of this
        // session made it, the failure.
        for (const char* reply : {"Yes", "OK", "Yes", "OK"}) a->push(reply);
        own_program(nullptr, [&](f1& own) {
            g::java_version = "openjdk version \"17\" build";
            g::output_dir = dir.file("home/Documents/map");
            testutil::FileSizeLimit full(64 * 1024);
            QTest::mouseClick(own.p44[2], Qt::LeftButton);  // Add to Basecamp
        });
    };
    const std::string docs = dir.file("Documents");
    const std::string tilecache = g::basecamp_tilecache;
    const std::string product = "home/Garmin/Maps/Map_A/", output = "home/Documents/map/";
    Files many = {{"Documents/gmapsupp.img", "mine"}, {"Documents/Family.tdb", "mine"}, {"Documents/Family.mdx", "mine"},
                  {"Documents/Family.nsi", "licence text"}, {"Documents/Family_license.txt", "mine"},
                  {"Documents/areas.list", "mine"}, {"Documents/template.args", "mine"}};
    for (int i = 0; many.size() < 46; ++i) many.push_back({"Documents/6324" + std::to_string(1000 + i) + ".img", "mine"});
    std::vector<std::string> many_named;  // each on a line of its own; the first twelve in the text
    for (const auto& [name, bytes] : many) many_named.push_back(name.substr(name.rfind('/') + 1) + "\r\n");
    many_named.push_back("\r\n... and 34 more (every name is in the details)\r\n");
    // BaseCamp's tile cache below a data folder of the test's: ~/.local/share.
    const std::string data = dir.file("home/.local/share"), cache = data + "/local/Garmin/BaseCamp/TileCache";
    struct CacheHere {  // for the life of the object
        testutil::ScopedEnv appdata;
        std::string old = g::basecamp_tilecache;
        explicit CacheHere(const std::string& data, const std::string& cache) : appdata("APPDATA", data) {
            g::basecamp_tilecache = cache;
        }
        ~CacheHere() { g::basecamp_tilecache = old; }
    };
    // The folder `level` on the way to the cache a link to ~/Work, which holds the rest of the way.
    const auto cache_link_row = [&](const std::string& level) -> Row {
        const std::string at = cache.substr(0, cache.find("/" + level) + level.size() + 1);
        const std::string rest = "Work" + cache.substr(at.size());
        return {"9: BaseCamp's tile cache reached through a link at " + level + " to ~/Work",
                {{rest + "/thesis.odt", "the user's thesis"}, {rest + "/map.img", "the user's map"}},
                [=, this](testutil::Answers&) {
                    CacheHere here(data, cache);
                    std::filesystem::create_directories(at.substr(0, at.rfind('/')));
                    std::filesystem::create_directory_symlink(dir.file("Work"), at);
                    create_map();
                    std::filesystem::remove(at);
                },
                {},
                {"BaseCamp's tile cache " + cache + " was not cleared: a link stands on its way (" + at + ").",
                 "Nothing more is deleted and the run does not start."},
                {"Work"}};
    };
    const std::vector<Row> rows = {
        {"1: a file edited and one saved in the output folder while a split goes",
         {{"Documents/notes.txt", "my notes"}},
         [&](testutil::Answers& a) {
             g::output_dir = docs;
             split_now(a, [&] {
                 testutil::write(docs + "/notes.txt", "my notes\nand a line written during the split");
                 testutil::write(docs + "/summary.pdf", "%PDF the user's summary");
             });
             split_now(a, nullptr);
         },
         {{"Documents/notes.txt", "my notes\nand a line written during the split"},
          {"Documents/summary.pdf", "%PDF the user's summary"}},
         {}},
        {"2: the user's own map saved over the gmapsupp.img a build wrote",
         {},
         [&](testutil::Answers& a) {
             g::output_dir = docs;
             create_map();
             ASSERT_TRUE(build::is_garmin_img(testutil::read(docs + "/gmapsupp.img")));
             testutil::write(docs + "/gmapsupp.img", "the user's own map");
             a->push("No");
             create_map();
         },
         {{"Documents/gmapsupp.img", "the user's own map"}},
         {"gmapsupp.img", "No stops the run and deletes nothing."}},
        {"3: a split folder below the program folder holding the input",
         {{"prog-files/notes.txt", "my notes"}, {"prog-files/germany-latest.osm.pbf", "the user's Germany"}},
         [&](testutil::Answers& a) {
             const std::string files = g::app_dir + "/files";
             std::filesystem::create_directories(files);
             for (const char* f : {"notes.txt", "germany-latest.osm.pbf"})
                 std::filesystem::rename(dir.file(std::string("prog-files/") + f), files + "/" + f);
             std::filesystem::copy_file(grid, files + "/grid.osm.pbf");
             g::split_dir = files;
             w->Text2->setText(QString::fromStdString(files + "/grid.osm.pbf"));
             split_now(a, nullptr);
             std::error_code gone;  // a file the split deleted stays missing
             for (const char* f : {"notes.txt", "germany-latest.osm.pbf"})
                 std::filesystem::rename(files + "/" + f, dir.file(std::string("prog-files/") + f), gone);
             EXPECT_TRUE(testutil::exists(files + "/grid.osm.pbf"));
         },
         {{"prog-files/notes.txt", "my notes"}, {"prog-files/germany-latest.osm.pbf", "the user's Germany"}},
         {"is the folder of the input file: it is not emptied"}},
        {"4: the program copied alone into ~/Downloads and started",
         {{"home/Downloads/video.mp4.tmp", "a download not yet complete"},
          {"home/Downloads/setup.exe.tmp", "another"},
          {"home/Downloads/gmapsupp.img", "a map for the device"},
          {"home/Downloads/Photos/a.jpg", "photo a"}},
         [&](testutil::Answers&) { start_copied_program(dir, dir.file("home")); },
         {},
         {},
         {"home/Downloads"},
         [&] {
             ASSERT_TRUE(QFile::copy(CARTOLOOM_BINARY_DIR "/cartoloom", QString::fromStdString(dir.file("home/Downloads/cartoloom"))));
         }},
        {"5: a gmapsupp.img that cannot be deleted",
         {{"Documents/gmapsupp.img", "the user's locked map"}},
         [&](testutil::Answers& a) {
             g::output_dir = docs;
             Undeletable locked(docs + "/gmapsupp.img");
             a->push("Yes");  // delete the user's files of the run's kinds
             create_map();
             EXPECT_NE(w->p44[3]->backColor(), kReady) << "no build is shown done over a map it did not write";
         },
         {{"Documents/gmapsupp.img", "the user's locked map"}},
         // The system's reason differs (a root user meets an immutable file, another one a folder it cannot write).
         {docs + "/gmapsupp.img cannot be deleted: ", "the run does not start"}},
        {"6: a file put in place of a planned one while the question is open",
         {{"Documents/a.img", "the user's a"}, {"Documents/b.img", "the user's b"}, {"new.img", "the user's new a"}},
         [&](testutil::Answers& a) {
             g::output_dir = docs;
             a->rule = [&](platform::DialogKind, const std::string&, const std::string& text) -> std::optional<std::string> {
                 if (!str::contains(text, "Delete them and go on?")) return std::nullopt;
                 std::error_code once;  // the first question only
                 std::filesystem::rename(docs + "/a.img", dir.file("a.img"), once);
                 if (!once) std::filesystem::rename(dir.file("new.img"), docs + "/a.img", once);
                 return "Yes";
             };
             create_map();
             a->rule = nullptr;
         },
         {{"Documents/a.img", "the user's new a"}, {"a.img", "the user's a"}, {"Documents/b.img", "the user's b"}},
         {docs + "/a.img is no longer the file that was checked", "Nothing more is deleted"}},
        {"7: forty-six files of the run's kinds, every one named",
         many,
         [&](testutil::Answers& a) {
             g::output_dir = docs;
             a->push("No");
             create_map();
         },
         {}, many_named},
        {"8: a map registered on a folder while Unregistered Maps asks",
         {{"maps/Old Map/old.tdb", "tdb"}, {"maps/Old Map/old.img", "img"}},
         [&](testutil::Answers& a) {
             g::map_target_dir = dir.file("maps");
             garmin::surplus window(w.get());
             window.Command1->click();
             ASSERT_EQ(window.List1->count(), 1) << a->all_texts();
             window.List1->item(0)->setCheckState(Qt::Checked);
             a->rule = [&](platform::DialogKind, const std::string&, const std::string& text) -> std::optional<std::string> {
                 if (!str::contains(text, "Are you sure")) return std::nullopt;
                 EXPECT_TRUE(platform::registry::import_text(
                     "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\Old]\r\n"
                     "\"ID\"=hex:09,00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\Old\\1]\r\n"
                     "\"TDB\"=\"" + dir.file("maps/Old Map/old.tdb") + "\"\r\n"));
                 return "Yes";
             };
             window.Command3->click();
             a->rule = nullptr;
         },
         {{"maps/Old Map/old.tdb", "tdb"}, {"maps/Old Map/old.img", "img"}},
         {"An installed map uses it."}},
        {"9: BaseCamp's tile cache a link to the user's folder",
         {{"Documents/thesis.odt", "the user's thesis"}, {"Documents/map.img", "the user's map"}},
         [&](testutil::Answers&) {
             std::filesystem::remove_all(tilecache);  // what another test left in the cache
             std::filesystem::create_directories(tilecache.substr(0, tilecache.rfind('/')));
             std::filesystem::create_directory_symlink(docs, tilecache);
             create_map();
             std::error_code ec;
             std::filesystem::remove(tilecache, ec);
         },
         {{"Documents/thesis.odt", "the user's thesis"}, {"Documents/map.img", "the user's map"}},
         {"BaseCamp's tile cache " + tilecache + " was not cleared: a link stands on its way"}},
        cache_link_row("BaseCamp"),
        cache_link_row("Garmin"),
        cache_link_row("local"),
        {"9: BaseCamp's tile cache that is the home folder",
         {{"home/.local/share/local/Garmin/BaseCamp/TileCache/notes.txt", "my notes"}},
         [&](testutil::Answers&) {
             CacheHere here(data, cache);
             testutil::ScopedEnv home("HOME", cache);
             create_map();
             EXPECT_FALSE(w->tm1->isActive()) << "nothing runs";
         },
         {},
         {"BaseCamp's tile cache " + cache + " was not cleared: it is the root or the home folder or a folder above it."}},
        {"9: a file in BaseCamp's tile cache that cannot be deleted",
         {{"home/.local/share/local/Garmin/BaseCamp/TileCache/tiles.db", "a tile cache held open"}},
         [&](testutil::Answers&) {
             CacheHere here(data, cache);
             platform::refuse_deletion = [&](const std::string& path) {
                 return path == cache + "/tiles.db" ? std::make_error_code(std::errc::permission_denied) : std::error_code();
             };
             create_map();
             platform::refuse_deletion = nullptr;
             EXPECT_FALSE(w->tm1->isActive()) << "nothing runs";
         },
         {},
         {"BaseCamp's tile cache " + cache + " was not cleared: " + cache + "/tiles.db cannot be deleted: " + std::strerror(EACCES) + ".",
          "Nothing more is deleted and the run does not start."}},
        {"12: maps saved into the output folder while a build runs, then Create Map answered No",
         {},
         [&](testutil::Answers& a) {
             g::output_dir = docs;
             create_map([&] {
                 testutil::write(docs + "/mymap.img", "the user's map");
                 testutil::write(docs + "/Family Trip.tdb", "the user's trip");
             });
             a->push("No");
             create_map();
         },
         {{"Documents/mymap.img", "the user's map"}, {"Documents/Family Trip.tdb", "the user's trip"}},
         {"\r\nFamily Trip.tdb\r\nmymap.img\r\n\r\nDelete them and go on?"}},
        {"13: the user's licence text of the map's name, no .nsi beside it",
         {{"Documents/Trip_license.txt", "the user's licence"}},
         [&](testutil::Answers& a) {
             g::output_dir = docs;
             w->Text16->setText("Trip");
             a->push("No");
             create_map();
             w->Text16->clear();
         },
         {},
         {"\r\nTrip_license.txt\r\n", "No stops the run and deletes nothing."}},
        {"7: forty-six files of the run's kinds, the question closed",
         many,
         [&](testutil::Answers&) {
             g::output_dir = docs;
             create_map();
             EXPECT_FALSE(w->tm1->isActive()) << "nothing runs";
         },
         {}, many_named},
        {"14: a gmapsupp.img saved while the question is open, and an own script that makes none",
         {{"Documents/old.img", "the user's old map"}},
         [&](testutil::Answers& a) {
             g::output_dir = docs;
             g::result_file = docs + "/gmapsupp.img";
             w->createmap.build_is_device = true;
             // The program's tiles compiled by mkgmap with no --gmapsupp (the
             // script's lines are read one "--" option to a line: no quotes).
             std::string script = "java -Xmx512m -jar " + std::string(testutil::kMkgmapJar) + " --output-dir=" + docs +
                                  " --mapname=13224385";
             for (const QString& tile : QDir(QString::fromStdString(args)).entryList({"*.o5m"}, QDir::Files))
                 script += " " + args + "/" + tile.toStdString();
             g::script_file = dir.file("own script.txt");
             testutil::write(g::script_file, script + "\r\n");
             g::script_mode = true;
             a->push("Yes");  // the own script is not checked
             a->rule = [&](platform::DialogKind, const std::string&, const std::string& text) -> std::optional<std::string> {
                 if (!str::contains(text, "Delete them and go on?")) return std::nullopt;
                 testutil::write(docs + "/gmapsupp.img", "the user's map, saved while the question was open");
                 return "Yes";
             };
             create_map();
             a->rule = nullptr;
             g::script_mode = false;
             EXPECT_TRUE(testutil::exists(docs + "/13224385.img")) << "the script ran: " << a->all_texts();
             EXPECT_EQ(w->p44[3]->backColor(), kFailed) << "a gmapsupp.img the run did not write is no build done";
         },
         {{"Documents/gmapsupp.img", "the user's map, saved while the question was open"}},
         {"old.img"}},
        {"10: Add to Basecamp again, and the disk fills up during the copy",
         {{product + "Map_A.img", "the installed overview map"},
          {product + "Map_A.tdb", testutil::tdb_bytes("Map A", 6324) + "installed"},
          {product + "63240001.img", std::string(100 * 1024, 'i')},
          {product + "Map_A.reg", "REGEDIT4\r\n\r\n"},
          {output + "Map A.img", "the new overview map"},
          {output + "Map A.tdb", testutil::tdb_bytes("Map A", 6324)},
          {output + "63240001.img", std::string(200 * 1024, 'n')}},
         install_on_full_disk,
         {},
         {"These files could not be copied:"},
         {product, output}},
        {"10: Add to Basecamp of a new map, and the disk fills up during the copy",
         {{"home/Garmin/Maps/Other_Map/Other_Map.img", "another installed map"},
          {output + "Map A.img", "the new overview map"},
          {output + "Map A.tdb", testutil::tdb_bytes("Map A", 6324)},
          {output + "63240001.img", std::string(200 * 1024, 'n')}},
         install_on_full_disk,
         {},
         {"These files could not be copied:"},
         {"home/Garmin/Maps", output}},
        {"11: a start with a settings file cut short after its first 60 lines, then the close",
         {{"prog/system/backupsettings.ctdat", "the good backup\r\n"}},
         [&](testutil::Answers& a) {
             a->push("OK");
             const std::function<void()> cut_settings = [&] {
                 settings::reset_variables();
                 MemoryWindow mw;
                 g::mkgmap_jar = testutil::kMkgmapJar;
                 g::splitter_jar = testutil::kSplitterJar;
                 const std::vector<std::string> lines = str::split_lines(settings::write(mw));
                 settings::reset_variables();
                 ASSERT_LT(settings::find("mkgmap_jar")->file_line(0), 60);
                 std::string cut;
                 for (size_t i = 0; i < 60; ++i) cut += lines[i] + "\r\n";
                 testutil::write(dir.file("prog/system/ctlm6.dat"), cut);
             };
             own_program(cut_settings, [](f1& own) { own.close(); });
             // Written whole: 456 value lines and the closing empty line.
             EXPECT_EQ(str::split_lines(testutil::read(dir.file("prog/system/ctlm6.dat"))).size(), 457u);
         },
         {},
         {"is shorter than Cartoloom writes it: 60 of 456 lines were read."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        g::split_dir = args;
        g::output_dir = g::app_dir + "/output";
        w->Text2->setText(QString::fromStdString(grid));
        for (const std::string& fresh : {docs, dir.file("home"), dir.file("prog")}) std::filesystem::remove_all(fresh);
        std::filesystem::create_directories(docs);
        for (const auto& [name, bytes] : row.users) ASSERT_TRUE(testutil::write(dir.file(name), bytes)) << name;
        if (row.plant) row.plant();
        std::vector<std::map<std::string, std::string>> before;
        for (const std::string& folder : row.watched) before.push_back(entries_below(dir.file(folder)));
        testutil::Answers answers;
        row.act(answers);
        const auto shown = [](const std::string& b) {
            return b.find('\0') == std::string::npos ? "\"" + b.substr(0, 80) + "\"" : std::to_string(b.size()) + " bytes";
        };
        for (const auto& [name, bytes] : row.kept.empty() ? row.users : row.kept) {
            const std::string now = testutil::read(dir.file(name));
            EXPECT_TRUE(now == bytes) << name << " holds " << shown(now) << ", not " << shown(bytes);
        }
        for (size_t i = 0; i < row.watched.size(); ++i)
            EXPECT_EQ(entries_below(dir.file(row.watched[i])), before[i]) << row.watched[i];
        for (const std::string& t : row.said) EXPECT_TRUE(str::contains(answers->all_texts(), t)) << t << " in " << answers->all_texts();
    }
}

// A build stopped after the folders were emptied keeps no note of them: a file
// the user saves before the next build is not taken for one that build wrote,
// so the build after that leaves it alone.
TEST_F(CreateMap, AStoppedBuildLeavesNoNoteOfItsFolders) {
    install_build_of("Stopped Map");
    g::output_dir = dir.file("Documents");
    QDir().mkpath(QString::fromStdString(g::output_dir));
    g::map_target_dir = dir.file("maps");
    QDir().mkpath(QString::fromStdString(dir.file("maps/Stopped Map")));
    {
        testutil::Answers answers;  // the question about the existing map folder: Cancel
        press(0);
        EXPECT_TRUE(str::contains(answers->all_texts(), dir.file("maps/"))) << answers->all_texts();
        EXPECT_FALSE(w->tm1->isActive()) << "the stopped build runs nothing";
    }
    testutil::write(g::output_dir + "/thesis.odt", "mine");
    platform::set_check_value(w->upmaps, 0);
    platform::set_check_value(w->Check2, 1);
    ASSERT_TRUE(build("the next build"));
    ASSERT_TRUE(build("the build after"));
    EXPECT_EQ(testutil::read(g::output_dir + "/thesis.odt"), "mine");
}

TEST_F(CreateMap, InstallBuildMakesAProductAndAddToRegistersIt) {
    install_build_of("Grid Map");
    // An output folder named like images must not make an install build a device build.
    g::output_dir = g::app_dir + "/imgs";
    QDir().mkpath(QString::fromStdString(g::output_dir));
    g::is64 = 1;
    const std::string typ = dir.file("mapnik65001.typ");
    testutil::write(typ, testutil::read(CARTOLOOM_BINARY_DIR "/mapnik65001.typ"));
    g::cur_typ = typ;
    w->Text4[1]->setText("mapnik65001.typ");
    platform::set_check_value(w->Check8, 1);
    ASSERT_TRUE(build("the install build"));
    const std::string bat = testutil::read(g::app_dir + "/run.bat");
    EXPECT_NE(bat.find("--tdbfile"), std::string::npos);
    EXPECT_NE(bat.find(" " + typ + " "), std::string::npos) << "an install build names the TYP file itself: " << bat;
    EXPECT_EQ(w->p44[2]->backColor(), kReady);
    EXPECT_NE(w->p44[3]->backColor(), kFailed) << "judged as the install build it was, whatever its folder's name";
    const std::string product = g::map_target_dir + "/Grid_Map";
    const QStringList files = QDir(QString::fromStdString(product)).entryList(QDir::Files);
    EXPECT_TRUE(files.contains("Grid_Map.tdb")) << files.join(",").toStdString();
    EXPECT_FALSE(QDir(QString::fromStdString(product)).entryList({"*.reg"}).isEmpty()) << files.join(",").toStdString();
    EXPECT_FALSE(g::reg_settings_text.empty());
    {
        testutil::Answers answers({"Yes", "Yes", "Yes"});
        press(2);
        EXPECT_EQ(answers->all_texts().find(Module1::msg(232)), std::string::npos) << answers->all_texts();
    }
    w->installed.get_regvals("");
    EXPECT_NE(g::reg_families.find(",Grid Map,"), std::string::npos) << g::reg_families;
    EXPECT_NE(g::reg_fids.find(",4711,"), std::string::npos) << g::reg_fids;
}

// Tools > Testing Code builds for real but installs nothing: the user's title
// stays in its box; the run's end lights "Add to" and names the last TDB as for
// any build, and "Add to" then answers that the build was a test.
TEST_F(CreateMap, TestingCodeBuildsAndInstallsNothing) {
    install_build_of("Grid Map");
    const auto products = [] {
        return QDir(QString::fromStdString(g::map_target_dir)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const QStringList before = products();
    g::last_tdb.clear();
    {
        testutil::Answers answers;
        w->mtls[31]->trigger();
        EXPECT_EQ(w->Text12->text().toStdString(), "Grid Map");
        ASSERT_TRUE(w->tm1->isActive()) << answers->all_texts();
        ASSERT_TRUE(run_ends()) << "waiting for the test build's mkgmap run: " << answers->all_texts();
    }
    EXPECT_TRUE(g::testing_mode);
    EXPECT_EQ(w->p44[2]->backColor(), kReady);
    EXPECT_TRUE(str::starts_with(g::last_tdb, g::map_target_dir + "/") && str::ends_with(g::last_tdb, ".tdb"))
        << g::last_tdb;
    EXPECT_EQ(products(), before) << "nothing was installed: " << products().join(",").toStdString();
    EXPECT_EQ(w->Text12->text().toStdString(), "Grid Map");
    testutil::Answers answers({"OK"});
    press(2);
    EXPECT_EQ(answers->all_texts(), "Testing only");
}

// Building again with the title of an installed map offers its removal; after
// it the same title builds and installs again.
TEST_F(CreateMap, SecondBuildWithAnInstalledTitleOffersItsRemoval) {
    testutil::ScopedEnv store("CARTOLOOM_REGISTRY", dir.file("registry.reg"));  // no map of another test
    install_build_of("Twice Map");
    const std::string product = g::map_target_dir + "/Twice_Map";
    ASSERT_TRUE(build("first build"));
    ASSERT_TRUE(testutil::exists(product + "/Twice_Map.tdb"));
    {
        testutil::Answers answers({"No"});  // do not launch BaseCamp
        press(2);
    }
    ASSERT_NE(g::reg_families.find(",Twice Map,"), std::string::npos) << g::reg_families;

    {
        testutil::Answers answers({"Yes"});
        press(0);
        EXPECT_FALSE(w->tm1->isActive()) << "no build while the title is installed";
        ASSERT_GE(answers->log.size(), 2u) << answers->all_texts();
        EXPECT_TRUE(str::starts_with(answers->log[0].text,
                                     "Mapname exists:\r\n\r\nDo you wish to remove this file:' 'Twice Map' ?"))
            << answers->all_texts();
        EXPECT_EQ(answers->log.back().text, "All files were removed.\r\n\r\nClick Create Map");
    }
    EXPECT_FALSE(testutil::exists(product));
    EXPECT_EQ(g::reg_families.find(",Twice Map,"), std::string::npos) << g::reg_families;

    ASSERT_TRUE(build("second build"));
    EXPECT_TRUE(testutil::exists(product + "/Twice_Map.tdb"));
    EXPECT_EQ(w->p44[2]->backColor(), kReady);
}

TEST_F(CreateMap, FailingPreconditionsStopWithTheirMessage) {
    const std::string input = dir.file("in.pbf");
    ASSERT_TRUE(testutil::make_pbf(input, 20));
    struct Case {
        const char* name;
        std::function<void()> set;
        std::string message;
        std::vector<std::string> answers = {"No", "No", "No"};
        int clip_dir_idx = 5;  // the clip slot left after the stop
    };
    // Existing clipped contours asked for from clip slot 2, which names no folder.
    const auto empty_clip_slot = [this] {
        platform::set_check_value(w->Check6, 1);
        platform::set_check_value(w->Check13, 0);
        platform::set_check_value(w->Check16, 1);
        g::clip_dirs[0] = dir.path();
        g::clip_dirs[1].clear();
        g::clip_dir_idx = 1;
    };
    const std::vector<Case> cases = {
        {"no target", [this] { platform::set_check_value(w->Check2, 0); }, "Please select gmapsupp & or "},
        {"no input", [this] { w->Text2->clear(); }, Module1::msg(59)},
        {"no style", [this] { w->Text4[0]->setText("select style"); }, Module1::msg(62)},
        {"style folder missing", [this] { w->Text4[0]->setText("none"); }, Module1::msg(63) + "none"},
        {"style version missing", [this] {
             testutil::write(g::styles_dir + "/noversion/lines", kTinyLines);
             w->Text4[0]->setText("noversion");
         },
         Module1::msg(64)},
        {"map target missing", [this] { g::map_target_dir = dir.file("no maps folder"); }, Module1::msg(65)},
        {"TYP not found", [this] {
             platform::set_check_value(w->Check8, 1);
             w->Text4[1]->setText("missing.typ");
             g::cur_typ.clear();
         },
         Module1::msg(66)},
        {"upload without name", [this] {
             platform::set_check_value(w->upmaps, 1);
             g::basecamp_exe = "/bin/sh";
         }, Module1::msg(172)},
        {"empty family ID, no auto", [this] {
             w->Text3->clear();
             g::auto_add_fid = false;
         },
         Module1::msg(70)},
        {"map ID of 7 digits", [] { g::map_id = "1322438"; }, "8 numbers?"},
        {"map ID of zeros", [] { g::map_id = "00000000"; }, "Map ID:00000000?"},
        {"mkgmap missing", [this] { g::mkgmap_jar = dir.file("no mkgmap/mkgmap.jar"); }, Module1::msg(46)},
        {"input is a folder", [this] { w->Text2->setText(QString::fromStdString(dir.path())); }, Module1::msg(68)},
        {"TYP file that is not a TYP", [this] {
             platform::set_check_value(w->Check8, 1);
             g::cur_typ = dir.file("fake.typ");
             testutil::write(g::cur_typ, std::string(200, 'x'));
             w->Text4[1]->setText("fake.typ");
         },
         "This is not a TYP file."},
        {"TYP copy that cannot be written", [this] {
             platform::set_check_value(w->Check8, 1);
             g::cur_typ = dir.file("mapnik65001.typ");
             testutil::write(g::cur_typ, testutil::read(CARTOLOOM_BINARY_DIR "/mapnik65001.typ"));
             w->Text4[1]->setText("mapnik65001.typ");
             testutil::write(g::output_dir + "/~tmpmapnik65.typ/in the way", "x");
         },
         "The TYP copy could not be written"},
        {"map name leaves its folder", [this] {
             platform::set_check_value(w->upmaps, 1);
             w->Text12->setText("../x");
             g::basecamp_exe = "/bin/sh";
         },
         "The map name holds \"/\", which a file name cannot hold"},
        // 179 "Ä" and "x": 359 bytes, a device and an install build at once.
        {"a map name too long for the map's files", [this] {
             platform::set_check_value(w->upmaps, 1);
             QString title;
             for (int i = 0; i < 179; ++i) title += QChar(0xC4);
             w->Text12->setText(title + "x");
             g::basecamp_exe = "/bin/sh";
         },
         "The map name is too long for the map's files: the longest of them, the name followed by \"_license.txt\", "
         "would take 371 bytes, and a file name holds at most 255."},
        {"clip contours with a clip folder that is not there", [this] {
             platform::set_check_value(w->Check6, 1);
             platform::set_check_value(w->Check13, 1);
             platform::set_check_value(w->Check16, 0);
             g::clip_dirs[0] = dir.file("no clip folder");
             g::clip_dir_idx = 0;
         },
         "Clip folder (1) does not exist.\r\n\r\n" + dir.file("no clip folder"), {"No", "No", "No"}, 0},
        {"existing clipped contours from an empty clip slot", empty_clip_slot,
         "Clip folder 2 contains no files.\r\n\r\nUse default folder?", {"No", "No", "No"}, 1},
        {"Yes takes the default clip folder for the empty slot", empty_clip_slot,
         "Can't find coordinates for contours. Click Split Map.", {"Yes", "No", "No", "No"}},
        {"map name with brackets, refused before mkgmap", [this] {
             platform::set_check_value(w->upmaps, 1);
             w->Text12->setText("Alps [2024]");
             g::basecamp_exe = "/bin/sh";
         },
         "Cannot install the map 'Alps [2024]': it holds '[' or ']'."},
    };
    for (const Case& c : cases) {
        SetUp();
        w->Text2->setText(QString::fromStdString(input));
        c.set();
        QFile::remove(QString::fromStdString(g::app_dir + "/run.bat"));
        testutil::Answers answers(c.answers);
        press(0);
        EXPECT_NE(answers->all_texts().find(c.message), std::string::npos) << c.name << ": " << answers->all_texts();
        EXPECT_EQ(g::clip_dir_idx, c.clip_dir_idx) << c.name;
        EXPECT_FALSE(testutil::exists(g::app_dir + "/run.bat")) << c.name << ": nothing runs";
        EXPECT_FALSE(w->tm1->isActive()) << c.name;
        g::auto_add_fid = true;
        g::clip_dirs = {};
        g::clip_dir_idx = 5;
        QDir(QString::fromStdString(g::output_dir + "/~tmpmapnik65.typ")).removeRecursively();
    }
}

TEST_F(CreateMap, TheWaitAfterOpeningTheGmapsuppFolderSleeps) {
    w->createmap.gmapsupp_wait = 1;
    QFile::remove(QString::fromStdString(g::output_dir + "/gmapsupp.img"));
    const auto thread_cpu = [] {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    QElapsedTimer wall;
    wall.start();
    const double cpu = thread_cpu();
    w->createmap.start_findgmapsup();
    const double used = thread_cpu() - cpu;
    EXPECT_GE(wall.elapsed(), 950);
    EXPECT_LT(used, 0.3) << "the wait keeps a core busy";
    EXPECT_EQ(opened.size(), 1u) << "the gmapsupp folder is shown";
}

TEST_F(CreateMap, FamilyIdIsCorrectedAndTheTypCopyCarriesIt) {
    const std::string input = dir.file("in.pbf");
    ASSERT_TRUE(testutil::make_pbf(input, 20));
    w->Text2->setText(QString::fromStdString(input));
    platform::shell::record(true);  // run.bat is written, not run
    g::cur_typ = dir.file("mapnik65001.typ");
    testutil::write(g::cur_typ, testutil::read(CARTOLOOM_BINARY_DIR "/mapnik65001.typ"));
    w->Text4[1]->setText("mapnik65001.typ");
    platform::set_check_value(w->Check8, 1);
    w->Text3->setText("70000");
    testutil::Answers answers;
    press(0);
    platform::shell::record(false);
    EXPECT_NE(answers->all_texts().find(Module1::msg(140)), std::string::npos);
    EXPECT_EQ(w->Text3->text().toStdString(), "100") << answers->all_texts();
    const std::string copy = testutil::read(g::output_dir + "/~tmpmapnik65.typ");
    ASSERT_TRUE(build::is_typ(copy));
    EXPECT_EQ(static_cast<unsigned char>(copy[0x2F]), 100);
    EXPECT_EQ(copy[0x30], 0);
    const std::string bat = testutil::read(g::app_dir + "/run.bat");
    EXPECT_NE(bat.find("--family-id=100 "), std::string::npos) << bat;
    EXPECT_NE(bat.find(" " + g::output_dir + "/~tmpmapnik65.typ "), std::string::npos) << bat;
    EXPECT_NE(bat.find("-c args/template1.args"), std::string::npos) << bat;
    EXPECT_EQ(testutil::read(g::app_dir + "/args/template1.args"),
              "mapname:13224385\r\ninput-file:" + input + "\r\n\r\n");
    w->tm1->stop();
    w->tm3->stop();
}

TEST_F(CreateMap, DeviceMapIdIsRedrawnAndABadStyleFailsRed) {
    const std::string input = dir.file("in.pbf");
    ASSERT_TRUE(testutil::make_pbf(input, 30));
    w->Text2->setText(QString::fromStdString(input));
    g::used_mapids = ",13224385,";
    g::mapid_warnings = 1;
    style("broken", "highway=* [0x06 road_class=1 road_speed=1 resolution\n((((\n");
    w->Text4[0]->setText("broken");
    testutil::Answers answers;
    press(0);
    EXPECT_NE(answers->all_texts().find("Changing Map ID to avoid possible conflict."), std::string::npos);
    EXPECT_NE(g::map_id, "13224385");
    EXPECT_EQ(g::map_id.size(), 8u);
    EXPECT_EQ(testutil::read(g::app_dir + "/args/template1.args").substr(0, 16), "mapname:" + g::map_id);
    ASSERT_TRUE(run_ends()) << answers->all_texts();
    EXPECT_EQ(w->p44[3]->backColor(), kFailed) << "mkgmap failed on the style: never a success";
    EXPECT_FALSE(testutil::exists(g::output_dir + "/gmapsupp.img"));
    // Said as a style error, with mkgmap's line, not as a file not found.
    EXPECT_TRUE(str::contains(answers->all_texts(), "The style has an error, so the map was not made:\r\n\r\n")) << answers->all_texts();
    EXPECT_TRUE(str::contains(answers->all_texts(), "Error in style: Error: (lines:2)")) << answers->all_texts();
    EXPECT_FALSE(str::contains(answers->all_texts(), "could not find one of its files")) << answers->all_texts();
}

// mkgmap goes on past a tile it cannot read (--keep-going) and still writes
// the map without it: the build is failed, for a device and for an install,
// with a box naming the tile and mkgmap's words; Gmapsupp then calls the
// map it finds no new map.
TEST_F(CreateMap, ATileMkgmapCannotReadFailsTheBuildAndIsNamed) {
    split(350);
    ASSERT_GE(g::tile_count, 2);
    const std::vector<build::ArgTile> tiles =
        build::run_outputs("java -jar m.jar -c " + g::split_dir + "/template.args", g::app_dir, false).maps;
    ASSERT_GE(tiles.size(), 2u);
    const std::string tile = tiles[1].input;
    testutil::write(g::split_dir + "/" + tile, std::string(5000, 'x'));
    for (const bool install : {false, true}) {
        platform::set_check_value(w->Check2, install ? 0 : 1);
        platform::set_check_value(w->upmaps, install ? 1 : 0);
        w->Text12->setText("Tile test");
        w->Text3->setText("29998");  // a family ID no other build registers
        testutil::Answers answers;
        press(0);
        ASSERT_TRUE(w->tm1->isActive()) << install << ": " << answers->all_texts();
        ASSERT_TRUE(run_ends()) << install << ": " << answers->all_texts();
        const std::string said = answers->all_texts();
        EXPECT_TRUE(str::contains(said, "The build left out 1 tile of the selection; the map is not complete.")) << said;
        EXPECT_TRUE(str::contains(said, tile + ": ")) << said;
        EXPECT_TRUE(str::contains(said, "Bad file format: " + g::split_dir + "/" + tile)) << said;
        EXPECT_FALSE(str::contains(said, "deprecated")) << said;
        EXPECT_EQ(w->p44[install ? 2 : 3]->backColor(), kFailed) << install;
        EXPECT_NE(w->p44[2]->backColor(), kReady) << install;
        EXPECT_NE(w->p44[3]->backColor(), kReady) << install;
        if (install) {
            EXPECT_FALSE(testutil::exists(g::map_target_dir + "/Tile_test")) << "no product of a partial map";
            continue;
        }
        // mkgmap wrote a gmapsupp.img without the tile: not offered as new.
        ASSERT_TRUE(testutil::exists(g::output_dir + "/gmapsupp.img"));
        const qsizetype copies = QDir(QString::fromStdString(g::gmapsupp_dir)).entryList(QDir::Files).size();
        testutil::Answers no({"No"});
        press(3);
        EXPECT_TRUE(str::contains(no->all_texts(), "The last build failed, so the gmapsupp.img in the output folder is "
                                                   "not a new, complete map:")) << no->all_texts();
        EXPECT_FALSE(str::contains(no->all_texts(), Module1::msg(58))) << no->all_texts();
        EXPECT_TRUE(testutil::exists(g::output_dir + "/gmapsupp.img")) << "No copies nothing";
        EXPECT_EQ(QDir(QString::fromStdString(g::gmapsupp_dir)).entryList(QDir::Files).size(), copies);
    }
}

// A selection that lacks tiles, one unreadable and one gone before the build
// starts, makes no complete map: message 35 names the gone one, the box at the
// end names both, the tile after the gone one keeps its own number, and "Add
// to" asks before it installs the map mkgmap wrote without them: No installs
// and registers nothing, Yes installs.
TEST_F(CreateMap, TilesUnreadableAndGoneMakeNoCompleteMapAndAddToAsks) {
    testutil::ScopedEnv store("CARTOLOOM_REGISTRY", dir.file("registry.reg"));
    split(500);  // three tiles or more
    const std::vector<build::ArgTile> tiles =
        build::run_outputs("java -jar m.jar -c " + g::split_dir + "/template.args", g::app_dir, false).maps;
    ASSERT_GE(tiles.size(), 3u);
    ASSERT_EQ(tiles[0].mapname, g::map_id) << "the split is numbered from the map ID";
    const std::string gone = g::split_dir + "/" + tiles[0].input, unreadable = tiles[1].input;
    testutil::write(g::split_dir + "/" + unreadable, std::string(5000, 'x'));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(gone)));
    platform::set_check_value(w->Check2, 0);
    platform::set_check_value(w->upmaps, 1);
    g::basecamp_exe = dir.file("basecamp");
    testutil::write(g::basecamp_exe, "#!/bin/sh\n");
    w->Text12->setText("Tile test");
    w->Text3->setText("29997");  // a family ID no other build registers
    g::is64 = 1;
    {
        testutil::Answers answers;
        press(0);
        ASSERT_TRUE(w->tm1->isActive()) << answers->all_texts();
        ASSERT_TRUE(run_ends()) << answers->all_texts();
        const std::string said = answers->all_texts();
        ASSERT_GE(answers->log.size(), 2u) << said;
        EXPECT_EQ(answers->log[0].text, Module1::msg(35) + gone);
        EXPECT_TRUE(str::contains(said, "The build left out 2 tiles of the selection; the map is not complete.")) << said;
        EXPECT_TRUE(str::contains(said, unreadable + ": ")) << said;
        EXPECT_TRUE(str::contains(said, gone + ": the file was not there when the build started.")) << said;
        EXPECT_EQ(w->p44[2]->backColor(), kFailed);
        EXPECT_NE(w->p44[3]->backColor(), kReady);
    }
    // Every tile is built under its own number, none under the gone one's.
    const std::vector<std::string> names = mapnames(args_of_run());
    ASSERT_EQ(names.size(), tiles.size() - 1);
    for (size_t i = 1; i < tiles.size(); ++i) EXPECT_EQ(names[i - 1], tiles[i].mapname) << tiles[i].input;
    for (size_t i = 2; i < tiles.size(); ++i)
        EXPECT_TRUE(testutil::exists(g::output_dir + "/" + tiles[i].mapname + ".img")) << tiles[i].mapname;
    EXPECT_FALSE(testutil::exists(g::output_dir + "/" + tiles[0].mapname + ".img"));
    ASSERT_TRUE(testutil::exists(g::output_dir + "/Tile test.tdb")) << "mkgmap wrote the map without the tiles";

    const std::string product = g::map_target_dir + "/Tile_test";
    const std::string question = "The last build failed, so the map 'Tile test' in the output folder is not a new, "
                                 "complete map:\r\n\r\n" + g::output_dir + "\r\n\r\nInstall it all the same?";
    {
        testutil::Answers answers({"Yes", "OK", "No"});
        press(2);
        ASSERT_EQ(answers->log.size(), 3u) << answers->all_texts();
        EXPECT_EQ(answers->log[2].text, question);
        EXPECT_FALSE(testutil::exists(product)) << "No copies nothing";
        EXPECT_FALSE(registered("Tile test")) << "No registers nothing";
    }
    {
        testutil::Answers answers({"Yes", "OK", "Yes", "No"});
        press(2);
        ASSERT_GE(answers->log.size(), 4u) << answers->all_texts();
        EXPECT_EQ(answers->log[2].text, question);
        EXPECT_EQ(answers->log.back().text, "'Tile test' installed successfully\r\n\r\n Launch Basecamp?");
        EXPECT_TRUE(testutil::exists(product + "/Tile_test.tdb"));
        EXPECT_TRUE(registered("Tile test"));
    }
}

// After a build that did not finish, the gmapsupp.img found in the output
// folder is not called new: the box asks, and Yes copies it without "new".
// A map found before any Create Map is on record is asked about too.
TEST_F(CreateMap, GmapsuppAfterARunThatDidNotFinishCallsNoMapNew) {
    QDir(QString::fromStdString(g::gmapsupp_dir)).removeRecursively();
    const std::string out = g::output_dir + "/gmapsupp.img";
    const std::string img(2048, 'g');
    testutil::write(out, img);
    {
        testutil::Answers answers({"Yes"});
        press(3);
        ASSERT_EQ(answers->log.size(), 2u) << answers->all_texts();
        EXPECT_EQ(answers->log[0].text, "No Create Map is on record, so nothing shows that the gmapsupp.img in the "
                                        "output folder is a complete map:\r\n\r\n" + out +
                                            "\r\n\r\nCopy it to the gmapsupp folder all the same?");
        EXPECT_EQ(answers->log[1].text, "Copied as '" + g::gmapsupp_dir + "/gmapsupp.img'") << "not called new";
    }
    {
        testutil::Answers answers;
        start_recorded_run();
        ASSERT_TRUE(w->tm1->isActive()) << answers->all_texts();
    }
    testutil::write(out, img);  // a map the stopped run did not make
    w->createmap.Form_KeyPress(27);
    g::abort_flag = false;
    ASSERT_FALSE(w->tm1->isActive());
    {
        testutil::Answers answers({"No"});
        press(3);
        EXPECT_TRUE(str::contains(answers->all_texts(), "The last build has not finished, so the gmapsupp.img in the "
                                                        "output folder is not a new, complete map:\r\n\r\n" + out))
            << answers->all_texts();
        EXPECT_FALSE(testutil::exists(g::gmapsupp_dir + "/gmapsuppA.img"));
    }
    {
        testutil::Answers answers({"Yes"});
        press(3);
        EXPECT_FALSE(str::contains(answers->all_texts(), Module1::msg(58))) << answers->all_texts();
        EXPECT_TRUE(str::contains(answers->all_texts(), "Copied as '" + g::gmapsupp_dir + "/gmapsuppA.img'"))
            << answers->all_texts();
    }
    EXPECT_TRUE(testutil::exists(g::gmapsupp_dir + "/gmapsuppA.img"));
}

// A device build that ended ready is delivered by both buttons with no
// question, in the same session and after a restart: "Add to" finds the map
// in the output folder and installs it, Gmapsupp copies it as new.
TEST_F(CreateMap, AGoodDeviceBuildIsDeliveredUnaskedByBothButtonsAfterARestartToo) {
    testutil::ScopedEnv store("CARTOLOOM_REGISTRY", dir.file("registry.reg"));
    const struct {
        bool restart;
        const char* title;
        const char* family_id;
    } cases[] = {{false, "Device map", "29981"}, {true, "Device map \xC3\xBA \xD0\x9A\xCE\xB1", "29982"}};
    for (const auto& c : cases) {
        split(350);
        platform::set_check_value(w->Check2, 1);
        platform::set_check_value(w->upmaps, 0);
        w->Text12->setText(QString::fromUtf8(c.title));
        w->Text16->setText(QString::fromUtf8(c.title));  // the family's name
        w->Text3->setText(c.family_id);
        ASSERT_TRUE(build(c.title));
        ASSERT_EQ(w->p44[3]->backColor(), kReady) << c.title;
        if (c.restart) ASSERT_NO_FATAL_FAILURE(restart());
        g::basecamp_exe = dir.file("basecamp");
        testutil::write(g::basecamp_exe, "#!/bin/sh\n");
        g::is64 = 1;
        const std::vector<std::string> said = add_found_map({"No"});
        ASSERT_EQ(said.size(), 3u) << c.title << ": " << joined(said);
        EXPECT_EQ(said[0], Module1::msg(12));
        EXPECT_EQ(said[1], std::string("Found possible map:") + c.title);
        EXPECT_EQ(said[2], std::string("'") + c.title + "' installed successfully\r\n\r\n Launch Basecamp?");
        EXPECT_TRUE(registered(c.title)) << c.title;

        testutil::Answers answers;
        press(3);
        ASSERT_EQ(answers->log.size(), 1u) << c.title << ": " << answers->all_texts();
        EXPECT_TRUE(str::starts_with(answers->log[0].text, Module1::msg(58) + "\r\n\r\nCopied as '"))
            << answers->log[0].text;
        EXPECT_FALSE(testutil::exists(g::output_dir + "/gmapsupp.img"));
    }
}

// A build that failed (a tile gone before it: mkgmap made gmapsupp.img of the
// others) is never taken for a complete map after a restart: both buttons
// first say why, and No delivers nothing.
TEST_F(CreateMap, AFailedBuildIsAskedAboutByBothButtonsAfterARestart) {
    testutil::ScopedEnv store("CARTOLOOM_REGISTRY", dir.file("registry.reg"));
    split(500);
    const std::vector<build::ArgTile> tiles =
        build::run_outputs("java -jar m.jar -c " + g::split_dir + "/template.args", g::app_dir, false).maps;
    ASSERT_GE(tiles.size(), 3u);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(g::split_dir + "/" + tiles[1].input)));
    w->Text12->setText("Failed map");
    w->Text3->setText("29983");
    ASSERT_TRUE(build("a build without a tile"));
    ASSERT_EQ(w->p44[3]->backColor(), kFailed);
    const std::string out = g::output_dir + "/gmapsupp.img";
    ASSERT_TRUE(testutil::exists(out)) << "mkgmap made a map of the other tiles";
    ASSERT_NO_FATAL_FAILURE(restart());
    QDir(QString::fromStdString(g::gmapsupp_dir)).removeRecursively();
    {
        testutil::Answers answers({"No"});
        press(3);
        ASSERT_EQ(answers->log.size(), 1u) << answers->all_texts();
        EXPECT_EQ(answers->log[0].text, "The last build failed, so the gmapsupp.img in the output folder is not a new, "
                                        "complete map:\r\n\r\n" + out +
                                            "\r\n\r\nCopy it to the gmapsupp folder all the same?");
        EXPECT_TRUE(testutil::exists(out)) << "No leaves the map where it is";
        EXPECT_TRUE(QDir(QString::fromStdString(g::gmapsupp_dir)).entryList(QDir::Files).isEmpty()) << "and copies nothing";
    }
    g::basecamp_exe = dir.file("basecamp");
    testutil::write(g::basecamp_exe, "#!/bin/sh\n");
    const std::vector<std::string> said = add_found_map({"No"});
    ASSERT_EQ(said.size(), 3u) << joined(said);
    EXPECT_EQ(said[2], "The last build failed, so the map 'Failed map' in the output folder is not a new, complete "
                       "map:\r\n\r\n" + g::output_dir + "\r\n\r\nInstall it all the same?");
    EXPECT_FALSE(testutil::exists(g::map_target_dir + "/Failed_map")) << "No copies nothing";
    EXPECT_FALSE(registered("Failed map")) << "No registers nothing";
}

// mkgmap goes on past a missing input file (--keep-going); the run is shown
// failed, with mkgmap's own line, never as a success.
TEST_F(CreateMap, ARunWhoseLogMissesAFileIsShownFailedWithTheLine) {
    const std::string input = dir.file("Lima Per\xC3\xBA.pbf");
    ASSERT_TRUE(testutil::make_pbf(input, 20));
    w->Text2->setText(QString::fromStdString(input));
    testutil::Answers answers;
    press(0);
    ASSERT_TRUE(w->tm1->isActive()) << answers->all_texts();
    // Gone before mkgmap looks for it: Java takes far longer to start.
    QFile::remove(QString::fromStdString(input));
    ASSERT_TRUE(run_ends()) << answers->all_texts();
    EXPECT_EQ(w->p44[3]->backColor(), kFailed);
    EXPECT_TRUE(str::contains(answers->all_texts(), "input file '" + input + "' doesn't exist")) << answers->all_texts();
}

// A build that made no map names what its run reported (Java's lack of memory
// here), for a device build and an install build alike, in place of the
// install's general "Unsuccessful" box.
TEST_F(CreateMap, ARunThatMadeNoMapNamesWhatItReported) {
    const std::string input = dir.file("in.pbf");
    ASSERT_TRUE(testutil::make_pbf(input, 20));
    const std::string said = "Exception in thread \"main\" java.lang.OutOfMemoryError: Java heap space";
    for (const bool install : {false, true}) {
        SetUp();
        w->Text2->setText(QString::fromStdString(input));
        w->Text12->setText("Memory test");
        platform::set_check_value(w->Check2, install ? 0 : 1);
        platform::set_check_value(w->upmaps, install ? 1 : 0);
        g::java_mem = "4";
        w->Text3->setText("29999");  // a family ID no other build registers
        testutil::Answers answers;
        press(0);
        ASSERT_TRUE(w->tm1->isActive()) << answers->all_texts();
        ASSERT_TRUE(run_ends()) << answers->all_texts();
        EXPECT_TRUE(str::contains(answers->all_texts(), "The map was not made. The run reported:\r\n\r\n" + said))
            << install << ": " << answers->all_texts();
        EXPECT_FALSE(str::contains(answers->all_texts(), Module1::msg(200))) << answers->all_texts();
        EXPECT_EQ(w->p44[install ? 2 : 3]->backColor(), kFailed) << install;
        TearDown();
    }
}

}  // namespace

namespace {

// Esc during a run stops its watch and leaves it unjudged, wherever the keys
// are: also in the installed-maps panel, which takes them when it opens.
TEST_F(CreateMap, EscStopsTheWatchedRunUnjudgedWhereverTheKeysAre) {
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> places = {
        {"the description box", [this] { return w->Text5; }},
        {"the installed-maps panel", [this] {
             w->fram1->show();
             return w->List2;
         }}};
    for (const auto& [where, focus] : places) {
        SetUp();
        testutil::Answers answers;
        start_recorded_run();
        ASSERT_TRUE(w->tm1->isActive()) << where << ": " << answers->all_texts();
        ASSERT_TRUE(w->tm3->isActive()) << where;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QWidget* keys = focus();
        keys->setFocus();
        g::abort_flag = false;
        QTest::keyClick(keys, Qt::Key_Escape);
        EXPECT_TRUE(g::abort_flag) << where;
        EXPECT_FALSE(w->tm1->isActive()) << where;
        EXPECT_FALSE(w->tm3->isActive()) << where;
        EXPECT_FALSE(w->createmap.run_judged) << where << ": an aborted run is not evaluated";
        EXPECT_NE(w->p44[3]->backColor(), kFailed) << where;
        g::abort_flag = false;
    }
}

// Type 4711, lock it, exit: the next start shows it locked in its box, and
// the next build is made with it.
TEST_F(CreateMap, ALockedFamilyIdSurvivesARestartAndIsTheOneBuilt) {
    w->Text3->setText("4711");
    w->createmap.Image6_Click();
    ASSERT_EQ(g::fid_locked, 1);
    w->close();  // File > Exit writes the settings
    ASSERT_NE(testutil::read(g::system_dir + "/ctlm6.dat").find("\r\n4711\r\n"), std::string::npos);
    w.reset();
    g::family_id.clear();
    g::fid_locked = 0;
    w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Text3->text().toStdString(), "4711");
    EXPECT_EQ(g::fid_locked, 1);
    EXPECT_EQ(g::family_id, "4711");
    prepare(true);
    testutil::Answers answers;
    start_recorded_run();
    EXPECT_EQ(answers->all_texts().find("unlock"), std::string::npos) << answers->all_texts();
    EXPECT_EQ(answers->all_texts().find(Module1::msg(140)), std::string::npos) << answers->all_texts();
    EXPECT_EQ(w->Text3->text().toStdString(), "4711");
    const std::string bat = testutil::read(g::app_dir + "/run.bat");
    EXPECT_NE(bat.find("--family-id=4711 "), std::string::npos) << bat;
    w->tm1->stop();
    w->tm3->stop();
}

}  // namespace
