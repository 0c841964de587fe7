// The user's files that the program must leave as they are, one row per way it
// once spoiled them: each row plants the user's files in a home of its own,
// does what the user did through the real window, and checks that every one of
// them is still there byte for byte and that the watched folders hold nothing
// more nor less than before.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QThread>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "mainwindow/small_windows.h"
#include "platform/actionbutton.h"
#include "settings/memory_window.h"
#include "settings/settings_file.h"
#include "shared/globals.h"
#include "platform/strutil.h"
#include "testutil.h"

namespace fs = std::filesystem;

namespace {

using testutil::tdb_bytes;

struct UserFiles;

struct Row {
    const char* item;                                         // what the user did
    std::vector<std::pair<std::string, std::string>> files;  // the user's files below the row's folder
    std::vector<std::string> watched;                         // folders that gain and lose nothing
    void (UserFiles::*plant)();                               // more of the user's files, or null
    void (UserFiles::*act)();
    const char* said;  // a box the act shows, "" for none
};

struct UserFiles : ::testing::Test {
    testutil::TempDir root;
    std::string file(const std::string& name) const { return root.file(name); }
    std::unique_ptr<testutil::Answers> answers;
    std::string boxes;  // every box the act showed

    // A folder's entries below it: path, and for a file its size, time and inode.
    std::map<std::string, std::string> snapshot(const std::string& folder) const {
        std::map<std::string, std::string> entries;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            struct stat st {};
            ::lstat(it->path().c_str(), &st);
            entries[it->path().lexically_relative(folder).string()] =
                S_ISDIR(st.st_mode) ? "folder"
                                    : std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                          std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino);
        }
        return entries;
    }

    // The main window started in the process as the program starts it, its
    // boxes answered from `replies`; the first activation is left out.
    std::unique_ptr<f1> start_window(const std::vector<std::string>& replies) {
        answers = std::make_unique<testutil::Answers>(replies);
        return mainwindow::start_program(mainwindow::FirstActivation::held).window;
    }
    void end_window(std::unique_ptr<f1>& w) {
        w.reset();
        if (splash_loaded()) delete splash_window();
        boxes = answers->a->all_texts();
        answers.reset();
    }

    // The program copied alone into ~/Downloads.
    void copy_program() {
        ASSERT_TRUE(QFile::copy(CARTOLOOM_BINARY_DIR "/cartoloom", QString::fromStdString(file("home/Downloads/cartoloom"))));
    }
    // The copied program started from there with a fresh home, and closed as
    // the system closes it once its window is up.
    void start_copied_program() {
        const std::string downloads = file("home/Downloads");
        const std::string answers_file = file("answers");
        testutil::write(answers_file, "");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"CARTOLOOM_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "CARTOLOOM_TESTING"})
            env.remove(name);
        env.insert("HOME", QString::fromStdString(file("home")));
        env.insert("CARTOLOOM_REGISTRY", QString::fromStdString(file("registry.reg")));
        env.insert("APPDATA", QString::fromStdString(file("appdata")));
        env.insert("PROGRAMDATA", QString::fromStdString(file("programdata")));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("CARTOLOOM_ANSWERS", QString::fromStdString(answers_file));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(QString::fromStdString(downloads + "/cartoloom"), {});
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
        boxes = testutil::read(answers_file + ".log");
        ASSERT_TRUE(ready) << "gave up after 30 s waiting for the copied program's main window";
        EXPECT_TRUE(ended) << "gave up after 20 s waiting for the copied program to end on SIGTERM";
        // Its program folder is the one of a system install.
        EXPECT_TRUE(testutil::exists(file("home/.local/share/cartoloom/system/ctlm6.dat")));
    }

    // Add to Basecamp of the map in the output folder, on a disk that fills up
    // during the copy.
    void install_on_full_disk() {
        testutil::ScopedEnv home("HOME", file("home"));
        testutil::ScopedEnv prog("CARTOLOOM_HOME", file("prog"));
        auto w = start_window({"Yes", "OK", "OK"});  // look for a map, the map found, the failure
        ASSERT_TRUE(w);
        g::java_version = "openjdk version \"17\" build";
        g::output_dir = file("home/Documents/map");
        {
            testutil::FileSizeLimit full(64 * 1024);
            QTest::mouseClick(w->p44[2], Qt::LeftButton);  // Add to Basecamp
        }
        end_window(w);
    }

    // A start with a settings file cut short after its first 60 lines, then the close.
    void start_with_cut_settings() {
        testutil::ScopedEnv home("HOME", file("home"));
        testutil::ScopedEnv prog("CARTOLOOM_HOME", file("prog"));
        settings::reset_variables();
        MemoryWindow mw;
        g::mkgmap_jar = testutil::kMkgmapJar;
        g::splitter_jar = testutil::kSplitterJar;
        const std::vector<std::string> lines = str::split_lines(settings::write(mw));
        settings::reset_variables();
        ASSERT_LT(settings::find("mkgmap_jar")->file_line(0), 60);
        std::string cut;
        for (size_t i = 0; i < 60; ++i) cut += lines[i] + "\r\n";
        testutil::write(file("prog/system/ctlm6.dat"), cut);
        auto w = start_window({"OK"});
        ASSERT_TRUE(w);
        w->close();
        end_window(w);
        // Written whole: 456 value lines and the closing empty line.
        EXPECT_EQ(str::split_lines(testutil::read(file("prog/system/ctlm6.dat"))).size(), 457u);
    }
};

TEST_F(UserFiles, StayAsTheyWere) {
    const std::string product = "home/Garmin/Maps/Map_A/", output = "home/Documents/map/";
    const Row rows[] = {
        {"4: the program copied alone into ~/Downloads and started",
         {{"home/Downloads/video.mp4.tmp", "a download not yet complete"},
          {"home/Downloads/setup.exe.tmp", "another"},
          {"home/Downloads/gmapsupp.img", "a map for the device"},
          {"home/Downloads/Photos/a.jpg", "photo a"}},
         {"home/Downloads"},
         &UserFiles::copy_program,
         &UserFiles::start_copied_program,
         ""},
        {"10: Add to Basecamp again, and the disk fills up during the copy",
         {{product + "Map_A.img", "the installed overview map"},
          {product + "Map_A.tdb", tdb_bytes("Map A", 6324) + "installed"},
          {product + "63240001.img", std::string(100 * 1024, 'i')},
          {product + "Map_A.reg", "REGEDIT4\r\n\r\n"},
          {output + "Map A.img", "the new overview map"},
          {output + "Map A.tdb", tdb_bytes("Map A", 6324)},
          {output + "63240001.img", std::string(200 * 1024, 'n')}},
         {product, output},
         nullptr,
         &UserFiles::install_on_full_disk,
         "These files could not be copied:"},
        {"10: Add to Basecamp of a new map, and the disk fills up during the copy",
         {{"home/Garmin/Maps/Other_Map/Other_Map.img", "another installed map"},
          {output + "Map A.img", "the new overview map"},
          {output + "Map A.tdb", tdb_bytes("Map A", 6324)},
          {output + "63240001.img", std::string(200 * 1024, 'n')}},
         {"home/Garmin/Maps", output},
         nullptr,
         &UserFiles::install_on_full_disk,
         "These files could not be copied:"},
        {"11: a start with a settings file cut short, then the close",
         {{"prog/system/backupsettings.ctdat", "the good backup\r\n"}},
         {},
         nullptr,
         &UserFiles::start_with_cut_settings,
         "is shorter than Cartoloom writes it: 60 of 456 lines were read."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        fs::remove_all(root.path());
        fs::create_directories(root.path());
        for (const auto& [name, bytes] : row.files) ASSERT_TRUE(testutil::write(file(name), bytes));
        if (row.plant) (this->*row.plant)();
        std::vector<std::map<std::string, std::string>> before;
        for (const std::string& folder : row.watched) before.push_back(snapshot(file(folder)));
        boxes.clear();

        (this->*row.act)();

        for (const auto& [name, bytes] : row.files) EXPECT_TRUE(testutil::read(file(name)) == bytes) << name;
        for (size_t i = 0; i < row.watched.size(); ++i) {
            const std::map<std::string, std::string> after = snapshot(file(row.watched[i]));
            EXPECT_EQ(after, before[i]) << row.watched[i];
        }
        EXPECT_TRUE(str::contains(boxes, row.said)) << boxes;
    }
}

}  // namespace
