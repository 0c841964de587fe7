// Split Map end to end with the real splitter, its refusals and bad inputs, and
// the File menu that chooses the input.
#include <QAction>
#include <functional>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/actionbutton.h"
#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/console.h"
#include "platform/vbcontrols.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "shared/state.h"
#include "platform/strutil.h"
#include "testutil.h"
#include "tiles/tilecanvas.h"
#include "tiles/tilefiles.h"

namespace {

// The colour SetUp lists first in g::tile_colours; tiles are compared with it to tell they are
// shown selected.
constexpr uint32_t kSelected = 0x8CDEDE;

// Starts a fresh main window for each test and points every folder and splitter setting into the
// run's program folder. Split tiles go to app_dir/args, the settings file is ctlm6.dat in
// system_dir, Java gets -Xmx512m, and the extra option "--output=o5m" is on. Some tests call SetUp
// again in a loop to begin each case from a new window and fresh globals. TearDown stops both
// timers and ends the consoles so no run outlives the test.
struct Split : ::testing::Test {
    std::unique_ptr<f1> w;
    testutil::TempDir dir;
    int saves = 0;
    void SetUp() override {
        // When SetUp runs again, the new window replaces the earlier one, which the unique_ptr
        // destroys.
        w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(w);
        g::split_dir = g::app_dir + "/args";
        QDir().mkpath(QString::fromStdString(g::split_dir));
        g::output_dir = g::app_dir + "/output";
        QDir().mkpath(QString::fromStdString(g::output_dir));
        g::scripts_dir = g::app_dir + "/scripts";
        QDir().mkpath(QString::fromStdString(g::scripts_dir));
        // system_dir keeps its value; only its folder is made, where count_save looks for
        // ctlm6.dat.
        QDir().mkpath(QString::fromStdString(g::system_dir));
        g::backup_args_dir = g::app_dir + "/backup/args";
        g::splitter_jar = testutil::kSplitterJar;
        g::java_version = "openjdk version";
        g::java_mem = "512";
        // One option per line, each ended by "\r\n"; TheCommandLineFollowsTheSettings shows each
        // becoming a "--" option of the command.
        g::splitter_extra = "--output=o5m\r\n";
        g::splitter_extra_on = 1;
        g::map_id = "13224385";
        g::max_areas = "255";
        g::tile_colours = {kSelected, RGB(222, 222, 140), RGB(180, 180, 180)};
        // No earlier split and no unsaved tiles, so no overwrite question comes before a split.
        g::last_split_file.clear();
        g::tiles_unsaved = false;
        // Text8 is the max-nodes box; 100000 passes the bound that RefusalsAndBadInputs tests with
        // 9999.
        w->Text8->setText("100000");
        w->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        w->splittertim->stop();
        w->tmdos->stop();
        testutil::close_consoles();
        w->hide();
    }
    // A grid of n x n nodes as .pbf, under a name no shell could read safely.
    std::string make_input(int n, const std::string& name) {
        // A failed conversion fails the test through EXPECT, with osmconvert's output, yet the
        // path is still returned.
        const std::string pbf = dir.file(name);
        std::string out;
        EXPECT_TRUE(testutil::make_pbf(pbf, n, &out)) << out;
        return pbf;
    }
    // Clicks p44[1] with the mouse as a user would; other tests call tilemap.start_split directly.
    void press_split() { QTest::mouseClick(w->p44[1], Qt::LeftButton); }
    // Counts a write of the settings file since the last count.
    void count_save() {
        // The file is deleted after each count so the next write appears as a new file. Several
        // writes between two counts count once.
        const std::string settings = g::system_dir + "/ctlm6.dat";
        if (!testutil::exists(settings)) return;
        ++saves;
        QFile::remove(QString::fromStdString(settings));
    }
    ::testing::AssertionResult split_ends(int ms = testutil::kRealProgramMs) {
        // The split is over when splittertim stops; the wait gives up after `ms`.
        return testutil::waited_for("the split", [this] { return !w->splittertim->isActive(); }, ms);
    }
    int tile_files() const {
        int n = 0;
        // Tiles are the .o5m and .pbf files in split_dir; areas.list, template.args and other
        // files are not counted.
        for (const QString& f : QDir(QString::fromStdString(g::split_dir)).entryList({"*.o5m", "*.pbf"}, QDir::Files)) {
            (void)f;
            ++n;
        }
        return n;
    }
};

TEST_F(Split, SplitsARealInputAndShowsEveryTileSelected) {
    // The name holds ';' and "touch P", and the description holds quotes, blanks and %PATH%.
    // Through a shell, a file P would appear or PATH would be expanded, and the checks below rule
    // out both.
    const std::string input = make_input(500, "grid a;touch P;.pbf");
    w->Text2->setText(QString::fromStdString(input));
    w->Text5->setText("My \"big\" map 100%PATH%");
    // The split empties split_dir and removes the old gmapsupp.img, but keeps ~tmp65001.typ.
    testutil::write(g::split_dir + "/old.o5m", "stale");
    testutil::write(g::output_dir + "/gmapsupp.img", "old");
    testutil::write(g::output_dir + "/~tmp65001.typ", "keep");
    testutil::Answers answers({"Yes"});  // the small-file question
    press_split();
    count_save();
    EXPECT_EQ(saves, 1) << "the settings are written before the run";
    EXPECT_FALSE(testutil::exists(g::split_dir + "/old.o5m")) << "the split folder is emptied";
    EXPECT_FALSE(testutil::exists(g::output_dir + "/gmapsupp.img"));
    EXPECT_TRUE(testutil::exists(g::output_dir + "/~tmp65001.typ"));
    // Right after the click the run has started, but the input is recorded only once the split
    // ends with tiles.
    EXPECT_TRUE(w->splittertim->isActive());
    EXPECT_EQ(g::last_split_file, "");
    ASSERT_TRUE(split_ends()) << answers->all_texts();
    // The small-file question names the Settings page even with no language chosen.
    EXPECT_TRUE(str::contains(answers->all_texts(), "Settings --> Advanced\r\n")) << answers->all_texts();

    const int n = tile_files();
    ASSERT_GE(n, 2);
    // The input and its file date are recorded together, and the saved settings hold both as whole
    // lines.
    EXPECT_EQ(g::last_split_file, input);
    EXPECT_EQ(g::last_split_date, tiles::file_date_text(input));
    EXPECT_FALSE(g::last_split_date.empty());
    // The record of the split is what the settings file keeps.
    const std::string saved = g::temp_dir + "/after-split.dat";
    w->savedata(saved);
    const std::string settings = testutil::read(saved);
    EXPECT_NE(settings.find("\r\n" + input + "\r\n"), std::string::npos);
    EXPECT_NE(settings.find("\r\n" + g::last_split_date + "\r\n"), std::string::npos);
    const std::string args = testutil::read(g::split_dir + "/template.args");
    // template.args opens with "#<input>(<date>)" and holds one mapname per tile.
    EXPECT_EQ(args.substr(0, args.find("\r\n")), "#" + input + "(" + g::last_split_date + ")");
    EXPECT_EQ(tiles::count_mapnames(args), n);
    // The description loses its blanks but keeps its quotes, and %PATH% stays unexpanded.
    EXPECT_NE(args.find("description:My\"big\"map100%PATH%"), std::string::npos)
        << "the description reached splitter as one argument, unexpanded";
    ASSERT_EQ(g::tile_count, n);
    std::string all = "#";
    tiles::TileCanvas* tiles = w->tilecanvas;
    EXPECT_TRUE(tiles->isVisible());
    for (int k = 1; k <= n; ++k) {
        ASSERT_TRUE(tiles->exists(k));
        EXPECT_TRUE(tiles->tile_shown(k));
        EXPECT_EQ(tiles->tile_colour(k), kSelected);
        // Each caption starts with its tile's map number, counting up from g::map_id: tile 3
        // begins "13224387".
        EXPECT_EQ(tiles->tile_caption(k).substr(0, 8), std::to_string(13224385 + k - 1).substr(0, 8)) << k;
        all += std::to_string(k) + "#";
    }
    // Every tile is selected: with 3 tiles the selection reads "#1#2#3#".
    EXPECT_EQ(g::tile_selection, all);
    EXPECT_EQ(g::tile_file_count, n);
    EXPECT_EQ(platform::check_value(w->usesplitter), 1);
    EXPECT_EQ(g::areas_poly_path, g::split_dir + "/areas.poly");
    EXPECT_FALSE(g::split_date_text.empty());
    // Nothing but splitter ran: no "touch" anywhere.
    EXPECT_FALSE(testutil::exists(g::app_dir + "/P"));
    EXPECT_FALSE(testutil::exists(dir.file("P")));
    EXPECT_FALSE(testutil::exists(QDir::currentPath().toStdString() + "/P"));
    // run.bat holds the command as one line, with the input quoted and each % doubled, so
    // 100%PATH% is written 100%%PATH%%.
    const std::string bat = testutil::read(g::app_dir + "/run.bat");
    EXPECT_NE(bat.find("\"" + input + "\""), std::string::npos) << bat;
    EXPECT_NE(bat.find("100%%PATH%%"), std::string::npos);
    EXPECT_EQ(std::count(bat.begin(), bat.end(), '\n'), 1) << "one line";
    EXPECT_EQ(testutil::read(g::scripts_dir + "/last_run.txt").substr(0, 9), "java -Xmx");
    // The small-file question is the only box of a good split.
    EXPECT_EQ(answers->log.size(), 1u) << answers->all_texts();
}

// Under a user's locale that writes a decimal comma, splitter is given the
// same command and its tiles are read: a real split gives several tiles, each
// shown with the corners splitter wrote.
TEST_F(Split, SplitsIntoSeveralTilesUnderATurkishLocale) {
    // The input's name has ı and İ, whose case rules differ under Turkish; the max-nodes number
    // must still read --max-nodes=100000.
    testutil::UserLocale turkish("tr_TR.UTF-8");
    if (!turkish.why().empty()) GTEST_SKIP() << turkish.why();
    const std::string input = make_input(500, "ızgara İ.pbf");
    w->Text2->setText(QString::fromStdString(input));
    testutil::Answers answers({"Yes"});  // the small-file question
    press_split();
    ASSERT_TRUE(split_ends()) << answers->all_texts();
    const int n = tile_files();
    ASSERT_GE(n, 2) << answers->all_texts();
    EXPECT_EQ(g::tile_count, n);
    EXPECT_EQ(g::last_split_file, input);
    for (int k = 1; k <= n; ++k) EXPECT_TRUE(w->tilecanvas->tile_shown(k)) << k;
    const std::string bat = testutil::read(g::app_dir + "/run.bat");
    EXPECT_NE(bat.find("--max-nodes=100000"), std::string::npos) << bat;
}

// What the user left after a real split comes back after File > Exit and a new
// start: the tiles selected, "Using splitter" ticked, the input label saying the
// split is used; and a start followed by an exit with nothing done in between
// writes the settings file back byte for byte (the month of the style-backup
// reminder aside, which a start fills when it is blank).
TEST_F(Split, ChoicesComeBackAfterExitAndARestartWritesTheSameFile) {
    // After the split, med_Click(0) and clicks on tiles 1 and 3 leave just those two selected, the
    // state each restart must bring back.
    const std::string input = make_input(500, "grid700.osm.pbf");
    w->Text2->setText(QString::fromStdString(input));
    testutil::Answers answers({"Yes"});
    press_split();
    ASSERT_TRUE(split_ends()) << answers->all_texts();
    ASSERT_GE(g::tile_count, 3);
    w->tilemap.med_Click(0);
    for (int k : {1, 3}) w->tilemap.lb1_MouseDown(k, 1, 0);
    ASSERT_EQ(g::tile_selection, "#1#3#");
    const int tiles = g::tile_count;
    g::mkgmap_jar = testutil::kMkgmapJar;  // no first-run guidance at the restarts
    const std::string settings = g::system_dir + "/ctlm6.dat";
    // Closing writes ctlm6.dat. The window is then destroyed, program state is reset to what a new
    // process has, and the program starts again with FirstActivation::now.
    auto exit_and_start = [&] {
        w->close();  // File > Exit: the settings file is written
        w.reset();
        program_state::reset();
        w = mainwindow::start_program(mainwindow::FirstActivation::now).window;
        EXPECT_TRUE(w);
        QApplication::processEvents();
    };
    exit_and_start();
    EXPECT_EQ(g::tile_count, tiles);
    EXPECT_EQ(g::tile_selection, "#1#3#");
    EXPECT_EQ(g::tiles_selected, 2);
    // Unselected tiles come back white; tiles 1 and 3 do not.
    for (int k = 1; k <= tiles; ++k)
        EXPECT_EQ(w->tilecanvas->tile_colour(k) == RGB(255, 255, 255), k != 1 && k != 3) << "tile " << k;
    EXPECT_EQ(platform::check_value(w->usesplitter), 1);
    EXPECT_FALSE(str::contains(w->Label20[0]->text().toStdString(), "NOT split")) << w->Label20[0]->text().toStdString();

    // The first restart has found mkgmap's styles; from then on nothing changes.
    exit_and_start();
    const std::string second = testutil::read(settings);
    exit_and_start();
    const std::string third = testutil::read(settings);
    // The reminder month sits at index 52 + count + 31, where the count is read from index 51.
    // With a count of 2, index 85 is masked; a negative count counts as 0.
    auto without_month = [](const std::string& text) {
        std::vector<std::string> lines = str::split(text, "\r\n");
        const int typs = std::stoi(lines.at(51));
        lines.at(static_cast<size_t>(52 + std::max(typs, 0) + 31)) = "(month)";
        return lines;
    };
    EXPECT_EQ(without_month(third), without_month(second));
    EXPECT_EQ(g::tile_selection, "#1#3#");
}

// Each case calls start_split directly and must show exactly one box and start no split.
TEST_F(Split, RefusalsAndBadInputs) {
    testutil::Answers answers;
    struct Case {
        std::string input;
        std::string max_nodes;
        std::string message;
    };
    const std::string real = dir.file("x.osm");
    testutil::write(real, testutil::osm_grid(5));
    // A path through a folder named maps.mpx gets the .mp refusal too, and a missing input is
    // named after two blanks.
    const Case cases[] = {
        {dir.file("a.mp"), "100000", "Splitter can't split a .mp file."},
        {dir.file("maps.mpx/a.osm"), "100000", "Splitter can't split a .mp file."},
        {dir.file("missing.osm"), "100000", "Cannot find file  " + dir.file("missing.osm")},
        {real, "", "Set Maxnodes >100,000"},
        {real, "9999", "Set Maxnodes >100,000"},
    };
    for (const Case& c : cases) {
        answers->log.clear();
        w->Text2->setText(QString::fromStdString(c.input));
        w->Text8->setText(QString::fromStdString(c.max_nodes));
        w->tilemap.start_split();
        ASSERT_EQ(answers->log.size(), 1u) << c.input;
        EXPECT_EQ(answers->log[0].text, c.message);
        EXPECT_FALSE(w->splittertim->isActive());
    }
    // A missing splitter.jar opens the Settings on its first tab and touches nothing.
    int settings = 0;
    int tab_opened = -1;
    // From here the Settings dialog is counted and its tab recorded, then it is cancelled, leaving
    // the scripted answers to the other boxes.
    answers.cancel_settings([&](int tab) {
        ++settings;
        tab_opened = tab;
    });
    g::splitter_jar = dir.file("none.jar");
    w->Text8->setText("100000");
    testutil::write(g::split_dir + "/keep.o5m", "x");
    answers->push("Yes");
    answers->log.clear();
    w->tilemap.start_split();
    EXPECT_EQ(settings, 1);
    // Tab 0 is "Key Software" in SettingsCanceller's list.
    EXPECT_EQ(tab_opened, 0);
    EXPECT_TRUE(testutil::exists(g::split_dir + "/keep.o5m"));
    EXPECT_NE(answers->all_texts().find("Please locate splitter.jar in Settings."), std::string::npos);
    // A split folder that holds the input, or is the program folder, is never emptied.
    g::splitter_jar = testutil::kSplitterJar;
    // split_dir is set in turn to the folder holding the input and to the program folder; neither
    // loses a file, and no split starts.
    for (const std::string& folder : {dir.path(), g::app_dir}) {
        g::split_dir = folder;
        testutil::write(folder + "/mine.txt", "user's");
        answers->push("Yes");
        answers->log.clear();
        w->tilemap.start_split();
        EXPECT_TRUE(testutil::exists(folder + "/mine.txt"));
        EXPECT_TRUE(testutil::exists(real));
        EXPECT_NE(answers->all_texts().find("it is not emptied"), std::string::npos) << answers->all_texts();
        EXPECT_FALSE(w->splittertim->isActive());
    }
}

TEST_F(Split, TheCommandLineFollowsTheSettings) {
    // A stand-in jar: the command is what counts here, not the run.
    const std::string jar = dir.file("splitter.jar");
    testutil::write(jar, "not a jar");
    const std::string input = dir.file("in.osm");
    testutil::write(input, testutil::osm_grid(3));
    // Commands are compared letter for letter, double blanks included. Head and tail are the same
    // in every case, and the middle shows the options.
    const std::string head = "java -Xmx512m -ea -jar " + jar + "  --mapid=13224385  --output-dir=" + g::split_dir;
    const std::string tail = " \"" + input + "\"";
    struct Case {
        const char* name;
        std::function<void()> set;
        std::vector<std::string> answers;
        std::vector<std::string> boxes;  // the boxes shown, in order
        std::string command;             // "" when nothing may run
    };
    const std::string warn = "Any temporary splitter tiles will be overwritten.\r\n\r\nContinue without saving?";
    // Tiles of another input, not saved.
    const auto unsaved = [] {
        g::tilemap_input = "/maps/old.pbf";
        g::last_split_file = "/maps/old.pbf";
        g::tiles_unsaved = true;
    };
    // Max nodes 20000 is reset to 800,000, while 9999 is refused in RefusalsAndBadInputs. Max
    // areas 9 becomes 100 and 256 becomes 255, yet 10 is kept. "keep-complete=false" gains its
    // "--", and with the extras off no --output appears.
    const std::vector<Case> cases = {
        {"defaults", [] {}, {}, {},
         head + " --max-nodes=100000  --max-areas=255   --output=o5m " + tail},
        {"max nodes too small", [this] { w->Text8->setText("20000"); }, {"OK"},
         {"max nodes too small. Reset to 800,000"},
         head + " --max-nodes=800000  --max-areas=255   --output=o5m " + tail},
        {"max areas too small", [] { g::max_areas = "9"; }, {"OK"},
         {"max areas too small. Reset to 100"},
         head + " --max-nodes=100000  --max-areas=100   --output=o5m " + tail},
        {"max areas too high", [] { g::max_areas = "256"; }, {"OK"},
         {"max areas too high. Reset to 255"},
         head + " --max-nodes=100000  --max-areas=255   --output=o5m " + tail},
        {"max areas kept", [] { g::max_areas = "10"; }, {}, {},
         head + " --max-nodes=100000  --max-areas=10   --output=o5m " + tail},
        {"overlap and another option", [] { g::splitter_extra = "--overlap=2000\r\nkeep-complete=false\r\n"; }, {}, {},
         head + " --max-nodes=100000  --max-areas=255   --overlap=2000  --keep-complete=false " + tail},
        {"extra options off", [] { g::splitter_extra_on = 0; }, {}, {},
         head + " --max-nodes=100000  --max-areas=255 " + tail},
        {"description", [this] { w->Text5->setText("Alps"); }, {}, {},
         head + " --description=\"Alps\"  --max-nodes=100000  --max-areas=255   --output=o5m " + tail},
        {"unsaved tiles, not overwritten", unsaved, {"No"}, {warn}, ""},
        {"unsaved tiles, overwritten", unsaved, {"Yes"}, {warn},
         head + " --max-nodes=100000  --max-areas=255   --output=o5m " + tail},
    };
    for (const Case& c : cases) {
        // Each case starts from a new window and fresh globals, then changes only what it tests.
        SetUp();
        g::splitter_jar = jar;
        g::tilemap_input.clear();
        w->Text2->setText(QString::fromStdString(input));
        w->Text5->clear();
        // Without the small-file question, the boxes hold only what each case expects.
        w->tilemap.split_asked = true;  // no small-file question
        c.set();
        QFile::remove(QString::fromStdString(g::scripts_dir + "/last_run.txt"));
        QFile::remove(QString::fromStdString(g::app_dir + "/run.bat"));
        testutil::Answers answers(c.answers);
        w->tilemap.start_split();
        // The timers stop at once; only the command and the files written are checked.
        w->splittertim->stop();
        w->tmdos->stop();
        std::vector<std::string> boxes;
        for (const auto& e : answers->log) boxes.push_back(e.text);
        EXPECT_EQ(boxes, c.boxes) << c.name;
        // The command as run, one line of the record.
        EXPECT_EQ(testutil::read(g::scripts_dir + "/last_run.txt"), c.command.empty() ? "" : c.command + "\r\n")
            << c.name;
        // run.bat is written exactly when a command runs.
        EXPECT_EQ(testutil::exists(g::app_dir + "/run.bat"), !c.command.empty()) << c.name;
        testutil::close_consoles();
    }
}

// A failed split names what the run reported (splitter's or Java's first error
// line); only a run that said nothing gets the general advice.
TEST_F(Split, AnInputSplitterRejectsIsReportedAsAFailedSplit) {
    const std::string broken = dir.file("broken.pbf");
    testutil::write(broken, std::string(2000, 'x'));
    const std::string good = make_input(20, "good.pbf");
    // A "java" that says nothing and ends.
    const std::string silent = dir.file("silent");
    // A script that ends with exit code 1 and writes nothing, put first on PATH for the third
    // case.
    testutil::write(silent + "/java", "#!/bin/sh\nexit 1\n");
    // Owner read and execute are enough for the script to be run.
    QFile::setPermissions(QString::fromStdString(silent + "/java"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const std::string path = qEnvironmentVariable("PATH").toStdString();
    const std::string advice = "The input may be broken, or Java may lack memory.";
    struct Case {
        const char* name;
        std::string input, java_mem, path, said;  // said: the line the box names
    };
    const Case cases[] = {
        {"a broken input", broken, "512", path,
         "crosby.binary.file.FileFormatException: Unexpectedly long header 65536 bytes. Possibly corrupt file."},
        {"too little memory", good, "4", path, "Exception in thread \"main\" java.lang.OutOfMemoryError: Java heap space"},
        {"a run that says nothing", good, "512", silent + ":" + path, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        w->Text2->setText(QString::fromStdString(c.input));
        // "4" gives -Xmx4m, too little for even the small good input.
        g::java_mem = c.java_mem;
        // The old PATH comes back at the end of each pass.
        testutil::ScopedEnv env_path("PATH", c.path);
        testutil::Answers answers({"Yes"});
        press_split();
        ASSERT_TRUE(split_ends()) << c.name;
        const std::string boxes = answers->all_texts();
        EXPECT_NE(boxes.find("The split failed"), std::string::npos) << c.name << ": " << boxes;
        if (c.said.empty()) {
            EXPECT_NE(boxes.find(advice), std::string::npos) << c.name << ": " << boxes;
        } else {
            EXPECT_NE(boxes.find("The run reported:\r\n\r\n" + c.said), std::string::npos) << c.name << ": " << boxes;
            EXPECT_EQ(boxes.find(advice), std::string::npos) << c.name << ": " << boxes;
        }
        // A failed split records no input and no tiles, and leaves Check9 enabled.
        EXPECT_EQ(g::last_split_file, "") << c.name;
        EXPECT_EQ(g::tile_count, 0) << c.name;
        EXPECT_TRUE(testutil::exists(c.input)) << "the user's file stays";
        EXPECT_TRUE(w->Check9->isEnabled()) << c.name;
        // Ends this pass's consoles and timers before the next SetUp.
        TearDown();
    }
}

// The end of a split, good or failed, is noticed when splitter's console ends,
// not at the monitor's next tick: here the ticks are an hour apart.
TEST_F(Split, TheEndIsNoticedWhenSplitterEndsNotAtTheNextTick) {
    struct Case {
        std::string input;
        bool tiles;  // the split gives tiles, else it fails
    };
    const std::string broken = dir.file("broken.pbf");
    testutil::write(broken, std::string(2000, 'x'));
    // One split that gives tiles and one that fails.
    const Case cases[] = {{make_input(500, "grid.pbf"), true}, {broken, false}};
    for (const Case& c : cases) {
        w->Text2->setText(QString::fromStdString(c.input));
        // The small-file question; before the second split, whether to overwrite the first one's tiles.
        testutil::Answers answers({"Yes", "Yes"});
        int ticks = 0;
        // The connection is kept so it can be removed after the wait.
        const auto counting = QObject::connect(w->splittertim, &QTimer::timeout, [&] { ++ticks; });
        press_split();
        ASSERT_TRUE(w->splittertim->isActive()) << answers->all_texts();
        w->splittertim->setInterval(3600 * 1000);  // restarts it: no tick for an hour
        w->tmdos->setInterval(3600 * 1000);
        // With no tick due for an hour, only the end of splitter's console can stop the timer
        // within these 60 s.
        EXPECT_TRUE(split_ends(60000)) << c.input << " (waited for the split monitor to stop)\n" << answers->all_texts();
        QObject::disconnect(counting);
        EXPECT_EQ(ticks, 0) << c.input;
        EXPECT_FALSE(w->tmdos->isActive()) << "the console watch saw the end too";
        EXPECT_EQ(g::tile_count > 0, c.tiles) << c.input;
        EXPECT_EQ(g::last_split_file, c.tiles ? c.input : "") << c.input;
        EXPECT_EQ(str::contains(answers->all_texts(), "The split failed"), !c.tiles) << answers->all_texts();
        // Both intervals go back to 2000 ms for the next case.
        w->splittertim->setInterval(2000);
        w->tmdos->setInterval(2000);
        testutil::close_consoles();
    }
}

// Calls the monitor's tick itself on files no split wrote. One tile file with an areas.list that
// is no tile list gives no tiles, yet the input is still recorded.
TEST_F(Split, ForeignTileListsGiveAClearMessage) {
    const std::string input = dir.file("in.osm");
    testutil::write(input, "<osm/>");
    w->Text2->setText(QString::fromStdString(input));
    testutil::write(g::split_dir + "/1.o5m", "x");
    testutil::write(g::split_dir + "/areas.list", "this is not a tile list\n");
    testutil::write(g::split_dir + "/template.args", "nothing here");
    testutil::Answers answers;
    w->tilemap.splittertim_Timer();
    EXPECT_EQ(g::last_split_file, input);
    EXPECT_EQ(g::tile_count, 0);
    EXPECT_NE(answers->all_texts().find("No tiles could be read"), std::string::npos);
    // A truncated list: fewer tiles than tile files.
    testutil::write(g::split_dir + "/2.o5m", "x");
    // One complete tile, then a cut-off "2: 2", against two tile files: one tile is read and the
    // list is reported as possibly truncated.
    testutil::write(g::split_dir + "/areas.list", "1: 1,1 to 2,2\n#   : 1.0,1.0 to 2.0,2.0\n2: 2");
    answers->log.clear();
    w->tilemap.splittertim_Timer();
    EXPECT_EQ(g::tile_count, 1);
    EXPECT_NE(answers->all_texts().find("may be truncated"), std::string::npos) << answers->all_texts() << g::tile_file_count;
}

// File menu tests reuse the Split fixture's window and folders.
struct FileMenu : Split {};

// Each of seven opens answers the dialog with a file and writes the settings once. The recent
// entries mf[14..19] then hold files 6 down to 1, and f0 has fallen off.
TEST_F(FileMenu, OpenAndRecentFilesKeepSixNewestFirstAndGreyMissingOnes) {
    std::vector<std::string> files;
    for (int i = 0; i < 7; ++i) {
        files.push_back(dir.file("f" + std::to_string(i) + ".osm"));
        testutil::write(files.back(), "<osm/>");
    }
    testutil::Answers answers;
    for (const std::string& f : files) {
        answers->push(f);
        w->mf[0]->trigger();
        count_save();
    }
    EXPECT_EQ(g::input_file, files[6]);
    EXPECT_EQ(w->Text2->text().toStdString(), files[6]);
    // last_open_dir holds the opened file's full path, not its folder.
    EXPECT_EQ(g::last_open_dir, files[6]);
    EXPECT_EQ(saves, 7);
    auto recent = [&] {
        std::vector<std::string> r;
        for (int k = 14; k <= 19; ++k) r.push_back(w->mf[k]->text().toStdString());
        return r;
    };
    EXPECT_EQ(recent(), (std::vector<std::string>{files[6], files[5], files[4], files[3], files[2], files[1]}));
    // Choosing an entry moves it to the top, the others keep their order.
    QFile::remove(QString::fromStdString(files[5]));
    // mf[17] is the fourth entry, files[3]; it moves to the top and the entries before it move
    // down one.
    w->mf[17]->trigger();  // files[3]
    EXPECT_EQ(recent(), (std::vector<std::string>{files[3], files[6], files[5], files[4], files[2], files[1]}));
    EXPECT_EQ(g::input_file, files[3]);
    // files[5], deleted above, is now in mf[16] and greyed; files[6] in mf[15] still exists.
    EXPECT_FALSE(w->mf[16]->isEnabled()) << "a missing file is greyed";
    EXPECT_TRUE(w->mf[15]->isEnabled());
    // Another letter case is another entry.
    const std::string upper = dir.file("F3.OSM");
    testutil::write(upper, "<osm/>");
    answers->push(upper);
    w->mf[0]->trigger();
    EXPECT_EQ(recent()[0], upper);
    EXPECT_EQ(recent()[1], files[3]);
    // A cancelled dialog changes nothing.
    w->mf[0]->trigger();
    // No answer was queued, so the dialog was cancelled and the input stays the upper-case file.
    EXPECT_EQ(g::input_file, upper);
    // A script entry asks and records; it never moves the list.
    w->mf[19]->setText(QString::fromStdString(dir.file("My.AUTO.txt")));
    g::java_version = "openjdk version";
    answers->push("Yes");
    // The pushed "Yes" answers the script entry's question; the input file stays as it was.
    w->mf[19]->trigger();
    EXPECT_EQ(g::auto_script_path, dir.file("My.AUTO.txt"));
    EXPECT_EQ(g::input_file, upper);
}

// A split of `input` is on record with the file's current date, and areas.list holds one tile.
// Opening that file shows the box below, redraws the tile selected, and sets partial_count and
// use_tiles to 0.
TEST_F(FileMenu, OpeningTheSplitInputRedrawsItsTilesAllSelected) {
    const std::string input = dir.file("in.osm");
    testutil::write(input, "<osm/>");
    testutil::write(g::split_dir + "/areas.list", "1: 1,1 to 2,2\n#   : 1.0,1.0 to 2.0,2.0\n");
    testutil::write(g::split_dir + "/template.args", "mapname:1\r\ndescription:a\r\n");
    g::last_split_file = input;
    g::last_split_date = tiles::file_date_text(input);
    platform::set_check_value(w->usesplitter, 1);
    testutil::Answers answers({input});
    w->mf[0]->trigger();
    EXPECT_EQ(answers->log.back().text, "Cancelled previous spltter selection");
    EXPECT_EQ(g::tile_count, 1);
    EXPECT_EQ(g::tile_selection, "#1#");
    EXPECT_EQ(g::partial_count, 0);
    EXPECT_EQ(g::use_tiles, 0);
}

}  // namespace
