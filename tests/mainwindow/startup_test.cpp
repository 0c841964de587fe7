// Start-up, first activation and shutdown of the main window, in process.
#include <QCheckBox>
#include <QDir>
#include <filesystem>
#include <algorithm>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "platform/vbcontrols.h"
#include "mainwindow/small_windows.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "settings/memory_window.h"
#include "settings/settings_file.h"
#include "shared/globals.h"
#include "shared/http_server.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "testutil.h"
#include "tiles/tilefiles.h"

namespace {

// The essential-software window: noted in the order of calls.
struct RecordingTools : tools::ToolWindowCalls {
    // Shared by reference with the fixture's calls vector. Settings-dialog lambdas push into the
    // same vector, so the order of both kinds of call can be compared.
    std::vector<std::string>& calls;
    explicit RecordingTools(std::vector<std::string>& c) : calls(c) {}
    void downloads() override { calls.push_back("downloads"); }
    void geofab() override {}
    void updat() override {}
};

// A fresh program folder and fresh variables for each test, as a new process has.
struct Startup : ::testing::Test {
    // A new temporary folder per test, used as the program folder through CARTOLOOM_HOME.
    testutil::TempDir home;
    std::unique_ptr<f1> w;
    // Read when the fixture is built, before SetUp changes the variable, so TearDown can put it
    // back.
    QByteArray old_home = qgetenv("CARTOLOOM_HOME");
    std::vector<std::string> calls;

    void SetUp() override {
        // Must be set before any window is made, so every path the program derives lands in the
        // temporary folder.
        qputenv("CARTOLOOM_HOME", QByteArray::fromStdString(home.path()));
        settings::reset_variables();
        // These two are set after the reset, so each test starts from options page 0 and the "Java
        // not installed" text that the Java checks compare against.
        g::options_page = 0;
        g::java_version = "Java not installed";
    }
    void TearDown() override {
        // The window goes first, then the splash if one was loaded, so the next test starts with
        // splash_loaded() false.
        w.reset();
        if (splash_loaded()) delete splash_window();
        qputenv("CARTOLOOM_HOME", old_home);
        settings::reset_variables();
    }
    std::string file(const std::string& name) const { return home.file(name); }
    bool start() {
        // The window gets a RecordingTools bound to calls. Whether start-up succeeded is
        // Form_Load's result.
        w = std::make_unique<f1>(nullptr, std::make_unique<RecordingTools>(calls));
        return w->Form_Load();
    }
    // A settings file made from the variables as they are now.
    void write_settings(const std::string& name = "system/ctlm6.dat") {
        // settings::write takes the current globals plus the texts in a blank MemoryWindow. A
        // trailing CRLF ends the last line.
        MemoryWindow mw;
        testutil::write(file(name), settings::write(mw) + "\r\n");
    }
    // A good backup of the variables as they are now with the mkgmap.jar
    // found and `country`, and a settings file `name` holding `cut_country`
    // cut after its first 60 lines. Returns the backup's bytes.
    std::string good_backup_and_cut(const std::string& country, const std::string& name, const std::string& cut_country) {
        // The backup is written while country is `country` and the real jar is set; only
        // afterwards does country change to `cut_country`.
        g::mkgmap_jar = testutil::kMkgmapJar;
        g::country_name = country;
        write_settings("system/backupsettings.ctdat");
        g::country_name = cut_country;
        MemoryWindow mw;
        const std::vector<std::string> lines = str::split_lines(settings::write(mw));
        std::string cut;
        // Assumes the written settings have at least 60 lines, since lines[i] is read unchecked.
        for (size_t i = 0; i < 60; ++i) cut += lines[i] + "\r\n";
        testutil::write(file(name), cut);
        // The backup's bytes are returned so tests can check later that it was never replaced.
        return testutil::read(file("system/backupsettings.ctdat"));
    }
};

TEST_F(Startup, FirstRunCreatesTheFoldersAndOffersTheShippedFiles) {
    ASSERT_TRUE(start());
    // Every folder, nested ones included, must exist after the first start.
    for (const char* sub : {"files", "styles", "temp", "archives", "gmapsupp", "scripts", "hgt", "hgt/Europe",
                            "hgt/Europe/3", "hgt/Australia", "backup", "backup/args", "languages", "args", "mps",
                            "system", "plugs"})
        EXPECT_TRUE(QFileInfo(QString::fromStdString(file(sub))).isDir()) << sub;
    // With no settings file the shipped karlsruhe.osm.pbf becomes the input, in both the box and
    // g::input_file.
    EXPECT_EQ(w->Text2->text().toStdString(), file("karlsruhe.osm.pbf"));
    EXPECT_EQ(g::input_file, file("karlsruhe.osm.pbf"));
    EXPECT_EQ(g::cur_typ, file("mapnik65001.typ"));
    // The shipped TYP is the only entry offered. The box shows its bare name, while the list and
    // g::cur_typ hold the full path.
    ASSERT_EQ(w->List5->count(), 1);
    EXPECT_EQ(w->List5->item(0)->text().toStdString(), file("mapnik65001.typ"));
    EXPECT_EQ(w->Text4[1]->text(), "mapnik65001.typ");
    EXPECT_EQ(g::hgt_dirs[0], file("hgt/Europe/3"));
    EXPECT_EQ(g::split_dir, file("args"));
    EXPECT_EQ(g::output_dir, file("temp"));
    EXPECT_EQ(g::map_target_dir, platform::garmin_maps_dir());
    EXPECT_EQ(g::download_urls[0].rfind("https://", 0), 0u);
    EXPECT_EQ(g::logging_props, file("logging.properties"));
    EXPECT_EQ(w->List1[2]->count(), 31);
    EXPECT_EQ(w->Text4[2]->text(), "10");
    EXPECT_EQ(g::illegal_name_chars, "/\\.;':?/<>*\"");
    EXPECT_EQ(g::options_page, 0);
    EXPECT_TRUE(splash_loaded());
    EXPECT_TRUE(g::check_sea);
    EXPECT_EQ(platform::check_value(w->Check14), 1) << "the sea box shows the check a build makes";
    // Closing writes the settings file; without mkgmap.jar no backup.
    w->Form_QueryUnload();
    const std::string text = testutil::read(file("system/ctlm6.dat"));
    // Splitting on CRLF counts the lines the file holds. The message ties the expected total to a
    // single stored TYP path.
    EXPECT_EQ(str::split(text, "\r\n").size(), 456u + 1 + 2) << "one TYP path, the shipped one";
    EXPECT_FALSE(testutil::exists(file("system/backupsettings.ctdat")));
}

// At start-up mkgmap's styles go into the styles folder only when it is empty:
// a folder holding one style's own files (no style folder) gains nothing.
// Hidden entries (a version control's folder, a file manager's notes) leave a
// folder empty, and a hidden folder is never listed as a style.
TEST_F(Startup, MkgmapsStylesGoOnlyIntoAnEmptyStylesFolder) {
    // files lists paths inside the styles folder before the start; unpacked says whether mkgmap's
    // styles must appear.
    const struct {
        const char* what;
        std::vector<std::string> files;  // in the styles folder before the start
        bool unpacked;
    } cases[] = {
        {"one style's files", {"lines", "points", "polygons", "version"}, false},
        {"empty", {}, true},
        {"only hidden entries", {".git/HEAD", ".directory"}, true},
        {"a hidden style-like folder", {".old/lines", ".old/version"}, true},
        {"a hidden folder and a file", {".git/HEAD", "notes.txt"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The styles folder is emptied and recreated for each case, since home is shared by every
        // case in this test.
        QDir(QString::fromStdString(file("styles"))).removeRecursively();
        QDir().mkpath(QString::fromStdString(file("styles")));
        QStringList before;
        for (const std::string& f : c.files) {
            ASSERT_TRUE(testutil::write(file("styles/" + f), f));
            // Only top-level names are noted: ".git/HEAD" and ".directory" give ".git" and
            // ".directory".
            const QString top = QString::fromStdString(f.substr(0, f.find('/')));
            if (!before.contains(top)) before << top;
        }
        settings::reset_variables();
        // The real jar must be set for its styles to be unpacked at all.
        g::mkgmap_jar = testutil::kMkgmapJar;
        g::styles_dir = file("styles");
        write_settings();
        testutil::Answers answers;
        ASSERT_TRUE(start());
        // No box may be shown, whichever case applies.
        EXPECT_TRUE(answers->log.empty()) << answers->all_texts();
        QStringList held =
            QDir(QString::fromStdString(file("styles"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        if (c.unpacked) {
            EXPECT_TRUE(held.contains("default") && held.contains("marine")) << held.join(",").toStdString();
            EXPECT_TRUE(testutil::exists(file("styles/default/lines")));
            EXPECT_EQ(w->Text4[0]->text(), "default");
            // Unpacking adds to what was there; no earlier entry may be removed.
            for (const QString& entry : before) EXPECT_TRUE(held.contains(entry)) << entry.toStdString();
            for (int i = 0; i < w->List1[0]->count(); ++i)
                EXPECT_FALSE(w->List1[0]->item(i)->text().startsWith('.')) << w->List1[0]->item(i)->text().toStdString();
            // The styles list holds only the new entries. With ".old" present beforehand, the list
            // count is the folder's count minus that one hidden folder.
            EXPECT_EQ(w->List1[0]->count(), held.size() - before.size());
        } else {
            // The lists are sorted before comparing because entryList's order need not match the
            // order the files were written.
            held.sort();
            before.sort();
            EXPECT_EQ(held, before);
            EXPECT_EQ(w->List1[0]->count(), 0);
        }
        w.reset();
    }
}

TEST_F(Startup, StoredValuesAreCorrected) {
    // A style inside a folder named "maps/Styles", with capital S, is the stored styles folder.
    testutil::write(file("maps/Styles/x/version"), "");
    g::styles_dir = file("maps/Styles");
    // All three colours are stored odd, and after the start each is replaced by the colour checked
    // below.
    g::tile_colours = {RGB(1, 2, 3), 0, 0};
    g::mapid_locked = 0;
    // The stored map folder holds a backspace character; start-up must return "/mnt/garmin".
    g::map_target_dir = "/mnt/gar\bmin";
    // "ftp" is not an https address and gets replaced; "abc" is cleared; the https entry is kept
    // as stored.
    g::download_urls[0] = "ftp";
    g::download_urls[3] = "abc";
    g::download_urls[4] = "https://example.org/maps";
    // The stored "1" and "" line types are replaced by "10f00" and "10201" at start-up.
    g::kml2mp_line_type = "1";
    g::gpx2mp_line_type2 = "";
    g::settings_int_a = 2;
    g::add_contours = 1;
    write_settings();
    // Only the stray gmapsupp.img in the program folder is removed; the one in the gmapsupp folder
    // stays.
    testutil::write(file("gmapsupp.img"), "x");
    testutil::write(file("gmapsupp/gmapsupp.img"), "x");
    {
        // Answers lives only in this block, and its log must be empty: these corrections happen
        // without a box.
        testutil::Answers answers;
        ASSERT_TRUE(start());
        EXPECT_TRUE(answers->log.empty()) << answers->all_texts();
    }
    EXPECT_EQ(g::styles_dir, file("styles"));  // "/styles" is looked for with its case
    EXPECT_EQ(g::styles_dir_tip, g::styles_dir);
    EXPECT_EQ(g::tile_colours[0], RGB(200, 249, 255));
    EXPECT_EQ(g::tile_colours[1], RGB(222, 222, 140));
    EXPECT_EQ(g::tile_colours[2], RGB(180, 180, 180));
    EXPECT_EQ(g::mapid_locked, 1);
    EXPECT_EQ(g::map_target_dir, "/mnt/garmin");
    EXPECT_EQ(g::download_urls[0].rfind("https://", 0), 0u);
    EXPECT_EQ(g::download_urls[3], "");
    EXPECT_EQ(g::download_urls[4], "https://example.org/maps");
    EXPECT_EQ(g::kml2mp_line_type, "10f00");
    EXPECT_EQ(g::gpx2mp_line_type2, "10201");
    EXPECT_EQ(g::settings_int_a, 5);
    EXPECT_FALSE(testutil::exists(file("gmapsupp.img")));
    EXPECT_TRUE(testutil::exists(file("gmapsupp/gmapsupp.img")));
    EXPECT_TRUE(w->Check13->isEnabled());
    EXPECT_EQ(platform::check_value(w->Check6), 1);
    // With a settings file present, the first-run TYP offer is not made.
    EXPECT_EQ(w->List5->count(), 0) << "a settings file replaces the first-run offer";
}

TEST_F(Startup, ALoneLeftoverTmpFileSurvivesStartUp) {
    // Files left in the program folder -> the ones start-up keeps.
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"left.tmp"}, {"left.tmp"}},
        {{"a.tmp", "b.tmp"}, {}},
        {{"a.tmp", "b.TMP", "c.tmp"}, {}},
        {{"one.tmp", "keep.txt"}, {"one.tmp", "keep.txt"}},
    };
    // SetUp resets the variables for each case, but home is the same folder throughout, so each
    // case deletes its own files afterwards.
    for (const auto& [files, kept] : cases) {
        SetUp();
        for (const std::string& f : files) testutil::write(file(f), "x");
        ASSERT_TRUE(start());
        for (const std::string& f : files) {
            // Traced from the cases: a single .tmp survives even beside a .txt, but two or more
            // are removed, with "b.TMP" counted despite its case.
            const bool want = std::find(kept.begin(), kept.end(), f) != kept.end();
            EXPECT_EQ(testutil::exists(file(f)), want) << f << " of " << files.size();
            QFile::remove(QString::fromStdString(file(f)));
        }
        w.reset();
    }
}

// Save Backup of Settings onto a backup already there (its name typed without
// ".ctdat") asks first; No keeps it and says nothing of a backup made.
TEST_F(Startup, ABackupReplacesAnExistingOneOnlyOnYes) {
    ASSERT_TRUE(start());
    const std::string backup = file("system/mine.ctdat");
    for (const char* answer : {"No", "Yes"}) {
        testutil::write(backup, "old backup");
        // Scripted answers: the backup name without ".ctdat", then the reply to the overwrite
        // question, then OK to the final box.
        testutil::Answers answers({file("system/mine"), answer, "OK"});
        w->mst_Click(2);
        ASSERT_GE(answers->log.size(), 2u) << answer;
        EXPECT_EQ(answers->log[1].text, "File exists:" + backup + "\r\n\r\nOverwrite?") << answer;
        // The old contents remain exactly when the answer was No.
        EXPECT_EQ(testutil::read(backup) == "old backup", std::string(answer) == "No") << answer;
        // No stops after the question (two boxes). Yes adds the box that confirms the backup
        // (three).
        EXPECT_EQ(answers->log.size(), std::string(answer) == "No" ? 2u : 3u) << answers->all_texts();
    }
}

TEST_F(Startup, TheMapNameBoxIsGreyedWhileItHoldsAName) {
    ASSERT_TRUE(start());
    // An empty box is 240 grey; while it holds a name it is 230 grey. Typing keeps the darker
    // shade, and clearing brings back the lighter.
    EXPECT_EQ(platform::back_color(w->Text12), RGB(240, 240, 240));
    w->Text12->setText("Alps");
    EXPECT_EQ(platform::back_color(w->Text12), RGB(230, 230, 230));
    QTest::keyClicks(w->Text12, "x");
    EXPECT_EQ(platform::back_color(w->Text12), RGB(230, 230, 230));
    w->Text12->clear();
    EXPECT_EQ(platform::back_color(w->Text12), RGB(240, 240, 240));
}

TEST_F(Startup, ASecondInstanceWritesNoSettingsThroughAnyWriter) {
    g::country_name = "Peru";
    write_settings();
    // The exact bytes before the start are kept, to show that no writer below changes them.
    const std::string before = testutil::read(file("system/ctlm6.dat"));
    ASSERT_TRUE(start());
    g::options_page = 251;  // as start-up marks a second instance
    const std::string input = file("data/one.osm");
    testutil::write(input, testutil::osm_grid(2));
    testutil::Answers answers({input});
    // Each step below is a path that could write settings: open, recent-file update, a recent
    // file, savedata, Settings and close.
    w->mf_Click(0);  // File > Open
    ASSERT_EQ(g::input_file, input);
    w->updatmf(file("data/two.osm"));
    w->mf_Click(14);  // a recent file
    g::country_name = "Chile";
    w->savedata("");
    w->msl_Click(0);  // the Settings action (its dialog cancelled)
    w->Form_QueryUnload();
    EXPECT_EQ(testutil::read(file("system/ctlm6.dat")), before);
    // The first change that is not kept says so, once.
    const std::string told = "Another Cartoloom is running on this program folder: your changes are not saved "
                             "to the settings file. Make them in the first window to keep them.";
    int boxes = 0;
    // Only exact matches of the full sentence are counted, so the notice must come exactly once
    // across all these writers.
    for (const auto& e : answers->log) boxes += e.text == told;
    EXPECT_EQ(boxes, 1) << answers->all_texts();
    // Backups the user asks for by name are still written.
    testutil::Answers backup({file("system/mine"), "OK"});
    // A named backup is not the settings file, so a second instance still writes it.
    w->mst_Click(2);
    EXPECT_TRUE(testutil::exists(file("system/mine.ctdat")));
}

TEST_F(Startup, MaxAreasIsClamped) {
    const std::pair<const char*, const char*> cases[] = {
        {"255.6", "255"}, {"abc", "255"}, {"150", "150"}, {"99", "255"}, {"300", "255"}, {"100", "100"},
        {" 200", "200"},  {"1e30", "255"}};
    // From the cases: values in 100 to 255 are kept (a leading blank allowed); anything below,
    // above, non-numeric or out of range becomes "255".
    for (auto [stored, want] : cases) {
        // SetUp restores defaults before each case writes its own settings file.
        SetUp();
        g::max_areas = stored;
        write_settings();
        ASSERT_TRUE(start());
        EXPECT_EQ(g::max_areas, want) << stored;
        w.reset();
    }
}

TEST_F(Startup, OlderSettingsFileAndSideFiles) {
    g::country_name = "Iceland";
    // Only the older ctlm5.dat exists, and start-up must read it.
    write_settings("system/ctlm5.dat");
    testutil::write(file("system/mkopts3"), "--route --index\r\n");
    testutil::write(file("system/splopts"), "--overlap=0 --keep-complete");
    testutil::write(file("plugs/mapids.txt"), ",123,456,");
    testutil::write(file("plugs/mapfids.txt"), ",6500,");
    ASSERT_TRUE(start());
    EXPECT_EQ(g::country_name, "Iceland");
    EXPECT_EQ(w->Text6->text(), "Iceland");
    // The option files' blank-separated options become one option per CRLF line; mkopts3 fills set
    // 2 and set 0 stays empty.
    EXPECT_EQ(g::mkgmap_opt_sets[2], "--route\r\n--index\r\n");
    EXPECT_EQ(g::mkgmap_opt_sets[0], "");
    EXPECT_EQ(g::splitter_extra, "--overlap=0\r\n--keep-complete\r\n");
    // The id lists are read as written, with CRLF appended.
    EXPECT_EQ(g::used_mapids, ",123,456,\r\n");
    EXPECT_EQ(g::used_mapfids, ",6500,\r\n");
    w->Form_QueryUnload();
    // Closing writes the current file name even though only the older file was read.
    EXPECT_TRUE(testutil::exists(file("system/ctlm6.dat")));
}

TEST_F(Startup, ShutdownWritesTheBackupOnlyWithMkgmap) {
    ASSERT_TRUE(start());
    // The jar file has to exist on disk, since a backup is only written when mkgmap.jar is found.
    testutil::write(file("tools/mkgmap.jar"), "x");
    g::mkgmap_jar = file("tools/mkgmap.jar");
    w->close();  // the window's close control runs the same shutdown
    const std::string settings = testutil::read(file("system/ctlm6.dat"));
    ASSERT_FALSE(settings.empty());
    // The backup is a byte-for-byte copy of the settings written at close, jar path included as
    // its own line.
    EXPECT_EQ(testutil::read(file("system/backupsettings.ctdat")), settings);
    EXPECT_NE(settings.find(file("tools/mkgmap.jar") + "\r\n"), std::string::npos);
}

TEST_F(Startup, ShutdownOnAFullDiskKeepsTheOldSettings) {
    ASSERT_TRUE(start());
    testutil::write(file("tools/mkgmap.jar"), "x");
    g::mkgmap_jar = file("tools/mkgmap.jar");
    const std::string old_settings = "the settings of yesterday\r\n";
    testutil::write(file("system/ctlm6.dat"), old_settings);
    testutil::write(file("system/backupsettings.ctdat"), old_settings);
    testutil::Answers answers;
    {
        // While this object lives, writes above 64 bytes fail. It ends before the checks, so
        // reading the files back works.
        testutil::FileSizeLimit full(64);
        w->Form_QueryUnload();
    }
    EXPECT_EQ(testutil::read(file("system/ctlm6.dat")), old_settings);
    EXPECT_EQ(testutil::read(file("system/backupsettings.ctdat")), old_settings);
    // One box for the settings file and one for the backup, both still holding yesterday's text.
    EXPECT_EQ(answers->log.size(), 2u) << "each failed write says so";
    // Only the two files remain in the system folder, so no partly written file is left.
    EXPECT_EQ(QDir(QString::fromStdString(file("system"))).entryList(QDir::Files).size(), 2) << "no temporary left";
}

TEST_F(Startup, BadSettingsFilesStillStart) {
    MemoryWindow mw;
    g::country_name = "Fiji";
    const std::string good = settings::write(mw) + "\r\n";
    std::vector<std::string> lines = str::split(good, "\r\n");
    lines[51] = "7";  // seven TYP paths that are not there
    const std::string miscounted = str::join(lines, "\r\n");
    for (std::string& l : lines)
        if (!l.empty() && std::isdigit(static_cast<unsigned char>(l[0]))) l = "#x!";
    const std::string garbage = str::join(lines, "\r\n");
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"LF line ends", str::replace_all(good, "\r\n", "\n")},
        {"short", good.substr(0, good.size() / 4)},
        {"wrong TYP count", miscounted},
        {"garbage numbers", garbage},
        {"binary", std::string("\0\xff\r\n\x01", 5)}};
    for (const auto& [what, bytes] : cases) {
        SetUp();
        testutil::write(file("system/ctlm6.dat"), bytes);
        ASSERT_TRUE(start()) << what;
        // In every case these three keep their defaults: max areas "255", clip index 5 and the
        // second tile colour.
        EXPECT_EQ(g::max_areas, "255") << what;
        EXPECT_EQ(g::clip_dir_idx, 5) << what;  // whole-line numbers that do not read keep their value
        EXPECT_EQ(g::tile_colours[1], RGB(254, 233, 78)) << what;
        // Only the LF file must still be read in full; the other cases just have to start.
        if (std::string(what) == "LF line ends") {
            EXPECT_EQ(g::country_name, "Fiji");
        }
        w.reset();
    }
}

TEST_F(Startup, UpdateCheckAtStartUp) {
    // The local server answers any request with "6.09" and counts connections.
    LoopbackHttp server(LoopbackHttp::Answer, "6.09\r\n");
    const QByteArray old = qgetenv("CARTOLOOM_UPDATE_URL");
    // Pointing the update address at the local server keeps the check off the network.
    qputenv("CARTOLOOM_UPDATE_URL", QByteArray::fromStdString(server.url()));
    ASSERT_TRUE(start());
    EXPECT_EQ(w->Label8->text().toStdString(), "An update is available: ");
    // Exactly one request at start-up.
    EXPECT_EQ(server.connections, 1);
    // Switched off: no request at all.
    w.reset();
    SetUp();
    // With the check switched off in the settings file, the count stays at 1 and the status link
    // shows the usual "max jobs:" text.
    g::auto_update_check = false;
    write_settings();
    ASSERT_TRUE(start());
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(w->Label8->text().left(9), "max jobs:");
    qputenv("CARTOLOOM_UPDATE_URL", old);
}

// ---- first activation ------------------------------------------------------------------

TEST_F(Startup, FirstActivationWithoutMkgmapGuidesToTheEssentialSoftware) {
    ASSERT_TRUE(start());
    // A trailing slash on the split folder must be removed by the first activation.
    g::split_dir = file("args") + "/";
    testutil::Answers answers;
    // The cancelled Settings dialog pushes into calls after downloads, so the expected order is
    // the window first, then Settings on tab 0.
    answers.cancel_settings([this](int tab) { calls.push_back("settings tab " + std::to_string(tab)); });
    w->Form_Activate();
    EXPECT_TRUE(w->activated);
    EXPECT_EQ(answers->all_texts(), "To see this again go -->\r\n\r\nHelp --> Download Essential Software");
    EXPECT_EQ(calls, (std::vector<std::string>{"downloads", "settings tab 0"}));
    EXPECT_EQ(w->Text12->text(), "Demo Map");
    EXPECT_EQ(g::split_dir, file("args"));
    // No mkgmap.jar is set, so the reminder timer does not start.
    EXPECT_FALSE(w->timback->isActive());
    // Java's version: the first line of "java -version", without "version" in the label.
    // Java is installed wherever the tests run (the builds need it).
    std::string out;
    ASSERT_EQ(testutil::run("java", {"-version"}, {}, &out), 0) << "Java is missing";
    ASSERT_TRUE(str::contains(str::lower(out), "build")) << out;
    std::string first = str::split_lines(out).front();
    // The expected version is the first output line with its quotes removed; the label also drops
    // the word "version".
    first = str::replace_all(first, "\"", "");
    EXPECT_EQ(g::java_version, first);
    EXPECT_EQ(w->javlab->text().toStdString(), str::replace_all(first, "version", ""));
    // Later activations run only the short steps.
    g::archives_dir = file("gone");
    answers->log.clear();
    w->Form_Activate();
    EXPECT_EQ(g::archives_dir, file("archives"));
    EXPECT_TRUE(answers->log.empty());
}

TEST_F(Startup, FirstActivationTakesTheLastSplitOfTheSameInput) {
    const std::string input = file("in/Map.osm.pbf");
    testutil::write(input, "x");
    for (bool same_date : {true, false}) {
        SetUp();
        ASSERT_TRUE(start());
        w->Text2->setText(QString::fromStdString(input));
        // Same name but different letter case, treated as the same input.
        g::last_split_file = file("in/MAP.osm.pbf");  // letter case aside, the same file
        // The stored date either equals the input's file date as text, or is an old date that
        // cannot match.
        g::last_split_date = same_date ? tiles::file_date_text(input) : "01.01.2000 00:00:00";
        g::split_valid = false;
        g::plotted_input.clear();
        testutil::Answers answers;
        w->Form_Activate();
        // Only a matching date marks the split valid and sets the plotted input to the input's
        // path.
        EXPECT_EQ(g::split_valid, same_date);
        EXPECT_EQ(g::plotted_input, same_date ? input : "");
        w.reset();
    }
}

// Splitter writes areas.list with LF line ends; after a split and a restart
// the label shows the split's date in blue: areas.list is unchanged.
TEST_F(Startup, TheSplitDateShowsBlueAfterARestart) {
    const std::string input = file("in/Map.osm.pbf");
    testutil::write(input, "x");
    const std::string date = "Sat Dec 12 10:20:30 CET 2026";
    // The "# Generated" line carries the date; the one area line makes one tile.
    testutil::write(file("args/areas.list"), "# List of areas\n# Generated " + date +
                                                 "\n#\n63240001: 2150400,-1064960 to 2172928,-1042432\n"
                                                 "#       : 46.142578,-22.851563 to 46.625977,-22.368164\n\n");
    g::split_dir = file("args");
    g::split_date_text = date;
    g::last_split_file = input;
    g::last_split_date = tiles::file_date_text(input);
    MemoryWindow mw;
    // The input box slot holds the input, so the restart shows the same file as the last split.
    mw.texts[settings::Slot::InputBox] = input;
    testutil::write(file("system/ctlm6.dat"), settings::write(mw) + "\r\n");
    ASSERT_TRUE(start());
    // The date read from areas.list must be the stored split date before any activation.
    EXPECT_EQ(w->tilemap.chksplit_date(), date);
    testutil::Answers answers;
    w->Form_Activate();
    EXPECT_EQ(g::tile_count, 1);
    EXPECT_EQ(w->Label21->text().toStdString(), date);
    // A date equal to the stored one shows in blue.
    EXPECT_EQ(platform::fore_color(w->Label21), RGB(0, 0, 255));
    // Changed since the split: red.
    testutil::write(file("args/areas.list"), "# Generated Sun Dec 13 08:00:00 CET 2026\n");
    // After areas.list changes, replotting keeps the old date text but turns it red.
    w->tilemap.plot(0);
    EXPECT_EQ(w->Label21->text().toStdString(), date);
    EXPECT_EQ(platform::fore_color(w->Label21), RGB(255, 0, 0));
}

// Rows of the recent-file list that hold no file are greyed and choosing one
// does nothing: the input, the caption and the settings file stay.
TEST_F(Startup, BlankRecentFileRowsDoNothing) {
    const std::string input = file("in/a.osm");
    testutil::write(input, "<osm/>");
    for (bool first_start : {true, false}) {
        SetUp();
        // Removing the settings file makes the first pass a true first start.
        QFile::remove(QString::fromStdString(file("system/ctlm6.dat")));
        if (!first_start) {
            MemoryWindow mw;
            mw.texts[settings::Slot::InputBox] = input;
            // Recent row 14 holds a real file; row 16 holds only a blank, which counts as no file.
            mw.texts[settings::Slot::Recent14] = input;
            mw.texts[settings::Slot::Recent16] = " ";
            testutil::write(file("system/ctlm6.dat"), settings::write(mw) + "\r\n");
        }
        ASSERT_TRUE(start());
        const QString text = w->Text2->text(), title = w->windowTitle();
        const std::string stored = testutil::read(file("system/ctlm6.dat"));
        // Row 14 is enabled only when it holds a file, i.e. on the second pass.
        EXPECT_EQ(w->mf[14]->isEnabled(), !first_start);
        for (int k = 14; k <= 19; ++k) {
            if (k == 14 && !first_start) continue;
            EXPECT_FALSE(w->mf[k]->isEnabled()) << k;
            // Calling the click handler directly, as a disabled menu never would, must still
            // change neither the input, the caption nor the settings file.
            w->mf_Click(k);
            EXPECT_EQ(w->Text2->text(), text) << k;
            EXPECT_EQ(w->windowTitle(), title) << k;
            EXPECT_EQ(testutil::read(file("system/ctlm6.dat")), stored) << k;
        }
        if (!first_start) EXPECT_EQ(w->Text2->text().toStdString(), input);
        w.reset();
    }
}

TEST_F(Startup, MissingJavaLeavesItsLabelAndDoesNotHang) {
    ASSERT_TRUE(start());
    testutil::write(file("tools/mkgmap.jar"), "x");
    g::mkgmap_jar = file("tools/mkgmap.jar");
    const QByteArray path = qgetenv("PATH");
    // PATH points at a folder that does not exist, so java cannot be found; PATH is restored right
    // after the activation.
    qputenv("PATH", QByteArray::fromStdString(file("nothing")));
    w->Form_Activate();
    qputenv("PATH", path);
    EXPECT_EQ(g::java_version, "Java not installed");
    EXPECT_EQ(w->javlab->text(), "Java not installed");
    // The jar was found, so the reminder timer runs even without Java.
    EXPECT_TRUE(w->timback->isActive()) << "mkgmap.jar found: the reminder starts";
}

TEST_F(Startup, FirstActivationOffersTheSettingsBackup) {
    g::country_name = "Wales";
    // The backup stores a jar path; the jar is then cleared, so the start finds none and offers
    // the backup.
    g::mkgmap_jar = "/nowhere/mkgmap.jar";
    write_settings("system/backupsettings.ctdat");
    g::mkgmap_jar = "";
    ASSERT_TRUE(start());
    const std::string backup = file("system/backupsettings.ctdat");
    // Scripted: OK to the notice, the backup's path in the open dialog, Yes to use it, then OK to
    // the loaded box.
    testutil::Answers answers({"OK", backup, "Yes", "OK"});
    answers.cancel_settings([this](int tab) { calls.push_back("settings tab " + std::to_string(tab)); });
    w->Form_Activate();
    ASSERT_EQ(answers->log.size(), 4u);
    // The notice names the missing jar's path, which is empty here, then the available backup.
    EXPECT_EQ(answers->log[0].text, "Cannot find \r\n\r\nAvailable backup:\r\n\r\n" + backup);
    EXPECT_EQ(answers->log[1].kind, platform::DialogKind::OpenFile);
    EXPECT_EQ(answers->log[2].text, backup + "\r\n\r\nAre you sure you want to use backup?");
    EXPECT_EQ(answers->log[3].text, "Backup Settings loaded");
    // Country and jar now come from the backup; with a jar set, neither the essential-software
    // window nor Settings opens.
    EXPECT_EQ(g::country_name, "Wales");
    EXPECT_EQ(g::mkgmap_jar, "/nowhere/mkgmap.jar");
    EXPECT_TRUE(calls.empty()) << "no essential-software window, no Settings dialog";
}

// A settings file cut after its first 60 lines beside a good backup: Yes to
// the start's question reads the backup over the settings, as Open Backup of
// Settings does; No keeps the settings as read. Either answer lets the exit
// replace the backup with what the session holds. With no backup the box says
// what was read and what is missing.
TEST_F(Startup, TheAnswerAfterACutDecidesTheSettingsAndFreesTheBackup) {
    const std::string split = file("my split"), backup = file("system/backupsettings.ctdat");
    QDir().mkpath(QString::fromStdString(split));
    g::mkgmap_jar = testutil::kMkgmapJar;
    g::country_name = "Wales";
    g::split_dir = split;
    // The good backup is written with Wales and the split folder before the variables are reset.
    write_settings("system/backupsettings.ctdat");
    const std::string good = testutil::read(backup);
    settings::reset_variables();
    g::mkgmap_jar = testutil::kMkgmapJar;
    g::country_name = "Malta";
    MemoryWindow mw;
    const std::vector<std::string> lines = str::split_lines(settings::write(mw));
    ASSERT_GT(settings::find("split_dir")->file_line(0), 60) << "the split folder is among the lines cut off";
    std::string cut;
    for (size_t i = 0; i < 60; ++i) cut += lines[i] + "\r\n";
    const struct {
        std::vector<std::string> answers;
        const char* country;
        std::string split_dir;
    } cases[] = {
        {{"Yes", "OK"}, "Wales", split},
        {{"No"}, "Malta", file("args")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers[0]);
        w.reset();
        // Both files are rewritten for each case, since the previous case's exit replaced the
        // backup.
        testutil::write(backup, good);
        testutil::write(file("system/ctlm6.dat"), cut);
        settings::reset_variables();
        {
            testutil::Answers answers(c.answers);
            ASSERT_TRUE(start());
            // Each scripted answer is used: Yes gives the question plus "Backup Settings loaded",
            // No only the question.
            ASSERT_EQ(answers->log.size(), c.answers.size()) << answers->all_texts();
            const std::string& asked = answers->log[0].text;
            EXPECT_TRUE(str::contains(asked, "is shorter than Cartoloom writes it: 60 of 456 lines were read.")) << asked;
            EXPECT_TRUE(str::contains(asked, "Restore the settings from the backup " + backup + "?")) << asked;
            if (c.answers.size() > 1) EXPECT_EQ(answers->log[1].text, "Backup Settings loaded");
        }
        // Yes reads the backup (Wales, split folder). No keeps the cut file's country (Malta) and
        // the default args folder.
        EXPECT_EQ(g::country_name, c.country);
        EXPECT_EQ(g::split_dir, c.split_dir);
        w->Form_QueryUnload();
        const std::string settings = testutil::read(file("system/ctlm6.dat"));
        // After either answer, the exit copies the session's settings into the backup.
        EXPECT_EQ(testutil::read(backup), settings) << "answered: the exit writes the backup";
        EXPECT_TRUE(str::contains(settings, "\r\n" + std::string(c.country) + "\r\n"));
        EXPECT_TRUE(str::contains(settings, "\r\n" + c.split_dir + "\r\n"));
    }

    // Cut again with no backup: nothing to restore, and the box says so.
    w.reset();
    // With no backup there is no question, only a notice.
    std::filesystem::remove(backup);
    testutil::write(file("system/ctlm6.dat"), cut);
    settings::reset_variables();
    testutil::Answers answers;
    ASSERT_TRUE(start());
    ASSERT_EQ(answers->log.size(), 1u) << answers->all_texts();
    const std::string& said = answers->log[0].text;
    EXPECT_TRUE(str::contains(said, "60 of 456 lines were read. Lines 61 to 456 are missing: the settings they hold "
                                    "keep their defaults."))
        << said;
    EXPECT_TRUE(str::contains(said, "There is no backup to restore them from.")) << said;
    // The missing settings are listed one per line: split_dir is past the cut, country_name was
    // read.
    EXPECT_TRUE(str::contains(said, "\r\nsplit_dir\r\n")) << "the missing settings are named: " << said;
    EXPECT_FALSE(str::contains(said, "\r\ncountry_name\r\n")) << said;
}

// A settings file cut after its first 60 lines beside a good backup, then
// three starts whose question is left unanswered: each asks, the note of the
// cut outlasts each, and the good backup is never replaced.
TEST_F(Startup, UnansweredStartsKeepTheGoodBackup) {
    const std::string backup = file("system/backupsettings.ctdat");
    // The note file records the cut; its path comes from the system folder.
    const std::string note = settings::cut_note_path(file("system"));
    const std::string good = good_backup_and_cut("Wales", "system/ctlm6.dat", "Malta");
    const std::string question = "Restore the settings from the backup " + backup + "?";
    for (const char* start_no : {"first", "second", "third"}) {
        SCOPED_TRACE(start_no);
        w.reset();
        settings::reset_variables();
        {
            // No script, so the start's question gets no answer.
            testutil::Answers unanswered;
            ASSERT_TRUE(start());
            ASSERT_EQ(unanswered->log.size(), 1u) << unanswered->all_texts();
            EXPECT_TRUE(str::contains(unanswered->log[0].text, question)) << unanswered->log[0].text;
            EXPECT_TRUE(str::contains(unanswered->log[0].text, "60 of 456 lines were read.")) << unanswered->log[0].text;
        }
        EXPECT_TRUE(testutil::exists(note)) << "the cut stays noted while unanswered";
        w->Form_QueryUnload();
        // An unanswered start must not let the exit overwrite the good backup, nor remove the
        // note.
        EXPECT_EQ(testutil::read(backup), good) << "the good backup stays";
        EXPECT_TRUE(testutil::exists(note));
    }
}

// ---- settings backups from the Settings menu ------------------------------------------

// A backup cut short and opened by hand is read as chosen: the boxes of an
// open and nothing more (not the start's question about the system backup),
// and the system backup is never read over it.
TEST_F(Startup, OpeningACutBackupByHandReadsTheChosenFile) {
    const std::string backup = file("system/backupsettings.ctdat");
    const std::string chosen = file("system/cut.ctdat");
    // The chosen file holds Chad and is cut after 60 lines; the system backup holds Wales.
    const std::string good = good_backup_and_cut("Wales", "system/cut.ctdat", "Chad");
    const std::string cut = testutil::read(chosen);
    const struct {
        std::vector<std::string> answers;
        const char* country;
    } cases[] = {
        {{chosen, "Yes", "OK"}, "Chad"},
        {{chosen, "No"}, "Malta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers[1]);
        w.reset();
        settings::reset_variables();
        g::mkgmap_jar = testutil::kMkgmapJar;
        g::country_name = "Malta";
        // A full settings file with Malta, so the start asks nothing.
        write_settings();
        ASSERT_TRUE(start());
        ASSERT_EQ(g::country_name, "Malta");
        testutil::Answers answers(c.answers);
        // Were the start's question shown, Yes to it.
        answers->rule = [](platform::DialogKind, const std::string&, const std::string& text) -> std::optional<std::string> {
            if (str::contains(text, "Restore the settings from the backup")) return "Yes";
            return std::nullopt;
        };
        w->mst[4]->trigger();
        EXPECT_EQ(answers->log.size(), c.answers.size()) << answers->all_texts();
        ASSERT_GE(answers->log.size(), c.answers.size());
        EXPECT_EQ(answers->log[0].kind, platform::DialogKind::OpenFile);
        EXPECT_EQ(answers->log[1].text, chosen + "\r\n\r\nAre you sure you want to use backup?");
        if (c.answers.size() > 2) EXPECT_EQ(answers->log[2].text, "Backup Settings loaded");
        // Yes reads the chosen cut file (Chad); No keeps Malta.
        EXPECT_EQ(g::country_name, c.country);
        EXPECT_FALSE(testutil::exists(settings::cut_note_path(file("system"))));
        // Neither the system backup nor the chosen file is changed by opening.
        EXPECT_EQ(testutil::read(backup), good);
        EXPECT_EQ(testutil::read(chosen), cut);
    }
}

TEST_F(Startup, SaveAndOpenBackupsOfTheSettings) {
    ASSERT_TRUE(start());
    g::country_name = "Malta";
    {
        testutil::Answers answers({file("system/mine"), "OK"});
        w->mst[2]->trigger();
        // The typed name gains ".ctdat" and the confirming box names the full path.
        EXPECT_EQ(answers->log[1].text, "Settings have been backed up. \r\n" + file("system/mine.ctdat"));
    }
    ASSERT_TRUE(testutil::exists(file("system/mine.ctdat")));
    {
        testutil::Answers cancelled;  // no answer: the dialog is cancelled
        w->mst_Click(2);
        // With no answer the name dialog is cancelled and only that one dialog is logged.
        EXPECT_EQ(cancelled->log.size(), 1u);
    }
    g::country_name = "Chad";
    {
        testutil::Answers no({file("system/mine.ctdat"), "No"});
        w->mst[4]->trigger();
        // No to the question keeps the current country.
        EXPECT_EQ(g::country_name, "Chad");
    }
    {
        testutil::Answers missing({file("system/none.ctdat"), "OK"});
        w->mst_Click(4);
        // A name that does not exist gives this box after the dialog.
        EXPECT_EQ(missing->log[1].text, "Cannot find backup.");
    }
    testutil::Answers yes({file("system/mine.ctdat"), "Yes", "OK"});
    w->mst_Click(4);
    // Yes reads the backup saved while country was Malta.
    EXPECT_EQ(g::country_name, "Malta");
}

// ---- small windows -----------------------------------------------------------------------

TEST(SmallWindows, YesNoBox) {
    // Yes stores 6; No and no answer store 7.
    const std::pair<std::vector<std::string>, int> cases[] = {{{"Yes"}, 6}, {{"No"}, 7}, {{}, 7}};
    for (const auto& [script, want] : cases) {
        testutil::Answers answers(script);
        // Preset to 6, so the cases that expect 7 show a value was stored.
        g::msgbx_answer = 6;
        msgbx_window()->Label1->setText("Launch BaseCamp?");
        msgbx_window()->show_modal();
        EXPECT_EQ(g::msgbx_answer, want);
        EXPECT_EQ(answers->log.at(0).title, "Cartoloom 5");
        EXPECT_EQ(answers->log.at(0).text, "Launch BaseCamp?");
    }
    // The window's close control leaves the box waiting and stores nothing.
    g::msgbx_answer = 7;
    msgbx* box = msgbx_window();
    box->show();
    // Closing through the window handle leaves the box visible and the preset 7 unchanged.
    box->windowHandle()->close();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(g::msgbx_answer, 7);
    // The first button hides the box and stores 6.
    box->Command1_Click(0);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(g::msgbx_answer, 6);
    delete box;
}

TEST(SmallWindows, AboutBox) {
    Infor* box = infor_window();
    // Activation fills the version label.
    box->Form_Activate();
    EXPECT_EQ(box->Label1->text(), "Version 6.08");
    EXPECT_EQ(box->windowTitle(), "Information");
    platform::shell::record(true);
    box->Label2_Click();
    ASSERT_EQ(platform::shell::calls().size(), 1u);
    EXPECT_EQ(platform::shell::calls()[0].file, Module1::maker_url());
    // Recording is switched off again before the modal box is shown.
    platform::shell::record(false);
    testutil::Answers answers({"OK"});
    box->show_modal();
    EXPECT_EQ(answers->log.at(0).title, "Information");
}

TEST(SmallWindows, SplashClosesAtTheLaterOfReadyAndItsTick) {
    // Any splash left from earlier is deleted, so this test starts with none loaded.
    if (splash_loaded()) delete splash_window();
    int unloads = 0;
    // The hook counts closings; it is cleared at the end, since it captures a local.
    splash::on_unload = [&unloads] { ++unloads; };
    // Ready first: the splash waits for its tick.
    splash* s = splash_window();
    s->ShowSplash();
    s->SplashTimer->setInterval(50);
    // Ready comes before the 50 ms tick, so nothing closes yet.
    s->ReadyToWork();
    EXPECT_TRUE(splash_loaded());
    EXPECT_EQ(unloads, 0);
    // The 200 ms wait passes the tick, so the splash closes once.
    QTest::qWait(200);
    EXPECT_EQ(unloads, 1);
    // A further short wait lets the close complete before splash_loaded() reports false.
    QTest::qWait(10);
    EXPECT_FALSE(splash_loaded());
    // Tick first: it closes as soon as the ready report comes.
    s = splash_window();
    // The 10 ms tick passes during the 100 ms wait before ShowSplash, setting timer_done.
    s->SplashTimer->setInterval(10);
    QTest::qWait(100);
    EXPECT_TRUE(s->timer_done);
    s->ShowSplash();
    // ShowSplash after the tick does not restart the timer.
    EXPECT_FALSE(s->SplashTimer->isActive()) << "a timer that ticked does not start again";
    // The tick is already done, so the ready report closes the splash at once.
    s->ReadyToWork();
    EXPECT_EQ(unloads, 2);
    splash::on_unload = nullptr;
}

}  // namespace
