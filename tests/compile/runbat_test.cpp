// run.bat through the main window: its lines, last_run.txt, lastfile, the
// output-folder emptying, the map names of a run and the end of a watched run.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "platform/strutil.h"
#include "testutil.h"

namespace {

// Each test gets a fresh main window, output and scripts folders under the program folder, and
// globals reset to known values. Shell launches are recorded rather than run, so tests can read
// back run.bat, its side files and the recorded calls.
struct RunBat : ::testing::Test {
    std::unique_ptr<f1> w;
    testutil::TempDir dir;
    std::string bat, mapname;
    void SetUp() override {
        w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(w);
        g::output_dir = g::app_dir + "/output";
        g::scripts_dir = g::app_dir + "/scripts";
        // The system folder must exist as well, since a run also writes lastfile there.
        for (const std::string& f : {g::output_dir, g::scripts_dir, g::system_dir})
            QDir().mkpath(QString::fromStdString(f));
        // These globals outlive a test, so each is reset: plain mode, no logging, no input file,
        // and a lastfile text that the first test expects to be written back.
        g::logging_on = false;
        g::script_mode = false;
        g::input_file.clear();
        g::lastfile_text = "/maps/in.pbf";
        bat = g::app_dir + "/run.bat";
        // With run.bat removed first, a test can tell that a refused run wrote none.
        QFile::remove(QString::fromStdString(bat));
        platform::shell::record(true);
        mapname.clear();
    }
    void TearDown() override {
        // Stopping both timers keeps a watch started by one test from firing during the next.
        platform::shell::record(false);
        platform::shell::opener = nullptr;
        w->tm1->stop();
        w->tm3->stop();
    }
    // createbat rewrites command in place to the line written into run.bat, without its final
    // CRLF, and sets mapname through the fixture member; the helper returns the rewritten command.
    std::string run(std::string command, bool monitor = false) {
        std::string scratch;
        w->createmap.createbat(command, scratch, mapname, monitor);
        return command;
    }
};

TEST_F(RunBat, LinesOfRunBatLastRunAndLastfile) {
    platform::set_check_value(w->Check9, 1);  // Copy Dos
    platform::set_check_value(w->Check7, 1);  // Pause DOS
    // Runs of blanks and line breaks collapse to single blanks. With both boxes ticked, the line
    // gains a stderr redirection to dos.txt and a PAUSE line follows.
    const std::string written = run("java  -Xmx1m\r\n--a   b\n");
    EXPECT_EQ(testutil::read(bat), "java -Xmx1m --a b  2>dos.txt\r\nPAUSE\r\n");
    EXPECT_EQ(written, "java -Xmx1m --a b  2>dos.txt\r\nPAUSE");
    EXPECT_EQ(testutil::read(g::scripts_dir + "/last_run.txt"), "java  -Xmx1m\r\n--a   b\n\r\n")
        << "last_run.txt keeps the line breaks";
    EXPECT_EQ(testutil::read(g::system_dir + "/lastfile"), "/maps/in.pbf\r\n");
    EXPECT_EQ(mapname, "63240001") << "an empty map name";
    ASSERT_EQ(platform::shell::calls().size(), 1u);
    EXPECT_EQ(platform::shell::calls()[0].file, bat);
    EXPECT_EQ(platform::shell::calls()[0].dir, g::app_dir);
    EXPECT_FALSE(w->tm1->isActive()) << "a splitter run starts no watch";
    // Without the boxes: one line, no redirection.
    platform::set_check_value(w->Check9, 0);
    platform::set_check_value(w->Check7, 0);
    // A map name that is already set is left as it is.
    mapname = "13224385";
    run("java -x");
    EXPECT_EQ(testutil::read(bat), "java -x\r\n");
    EXPECT_EQ(mapname, "13224385");
}

TEST_F(RunBat, LoggingOptionOrAWarning) {
    // With logging on and its properties file present, -Dlog.config goes right after java, and the
    // old mkgmap.log.0 is deleted.
    g::logging_on = true;
    g::logging_props = dir.file("logging.properties");
    testutil::write(g::logging_props, "x");
    testutil::write(g::app_dir + "/mkgmap.log.0", "old");
    run("java -Xmx1024m -ea -jar m.jar");
    EXPECT_EQ(testutil::read(bat), "java -Dlog.config=" + g::logging_props + " -Xmx1024m -ea -jar m.jar\r\n");
    EXPECT_FALSE(testutil::exists(g::app_dir + "/mkgmap.log.0"));
    // Answers records the message boxes shown while it lives. A missing properties file drops the
    // option and only warns, and run.bat is still written.
    testutil::Answers answers;
    g::logging_props = dir.file("none");
    run("java -Xmx1024m -ea -jar m.jar");
    EXPECT_EQ(testutil::read(bat), "java -Xmx1024m -ea -jar m.jar\r\n");
    EXPECT_NE(answers->all_texts().find("logging properties file cannot be found"), std::string::npos);
}

TEST_F(RunBat, OutputFolderIsEmptiedButTmpFilesSurvive) {
    for (const char* f : {"a.img", "gmapsupp.img", "~tmp65001.typ", "sub/kept.img"})
        testutil::write(g::output_dir + "/" + f, "x");
    // The input in the program's own output folder: its folder is kept.
    g::input_file = g::output_dir + "/in.pbf";
    testutil::write(g::input_file, "x");
    {
        // This Answers is scoped to the block, so its log holds only this run's refusal.
        testutil::Answers refused;
        run("java -x");
        EXPECT_TRUE(testutil::exists(g::output_dir + "/a.img"));
        EXPECT_TRUE(str::contains(refused->all_texts(), "is the folder of the input file")) << refused->all_texts();
    }
    // With the input elsewhere, the folder is emptied: images go, while ~tmp files and sub-folders
    // with their files stay.
    g::input_file = g::split_dir + "/in.pbf";
    testutil::write(g::input_file, "x");
    run("java -x");
    EXPECT_FALSE(testutil::exists(g::output_dir + "/a.img"));
    EXPECT_FALSE(testutil::exists(g::output_dir + "/gmapsupp.img"));
    EXPECT_TRUE(testutil::exists(g::output_dir + "/~tmp65001.typ"));
    EXPECT_TRUE(testutil::exists(g::output_dir + "/sub/kept.img"));
    EXPECT_TRUE(testutil::exists(g::input_file)) << "the input is never deleted";
    // A user's folder holding the input is refused, and nothing starts.
    g::output_dir = dir.path();
    g::input_file = dir.file("in.pbf");
    testutil::write(g::input_file, "x");
    testutil::write(dir.file("mine.img"), "x");
    testutil::Answers answers;
    QFile::remove(QString::fromStdString(bat));
    run("java -x");
    EXPECT_TRUE(testutil::exists(dir.file("mine.img")));
    // A refused emptying stops the run before run.bat is written, and run_failed is set.
    EXPECT_FALSE(testutil::exists(bat));
    EXPECT_TRUE(g::run_failed);
    EXPECT_NE(answers->all_texts().find("it is not emptied"), std::string::npos);
}

TEST_F(RunBat, RefusedInstallFolderReturnsCancelAndStartsNothing) {
    // An existing folder named after the overview map in the install target, with upmaps ticked,
    // brings a question; answering No cancels the run.
    g::map_target_dir = dir.path();
    QDir().mkpath(QString::fromStdString(dir.file("MyMap")));
    g::overview_name = "MyMap";
    platform::set_check_value(w->upmaps, 1);
    testutil::write(g::output_dir + "/a.img", "x");
    testutil::Answers answers({"No"});
    run("java -x", true);
    // The cancel comes back through mapname as "cancelxyz". It happens before the emptying, so
    // a.img stays and nothing is launched.
    EXPECT_EQ(mapname, "cancelxyz");
    EXPECT_FALSE(testutil::exists(bat));
    EXPECT_TRUE(testutil::exists(g::output_dir + "/a.img"));
    EXPECT_NE(answers->all_texts().find("exists."), std::string::npos);
    EXPECT_TRUE(platform::shell::calls().empty());
}

TEST_F(RunBat, OwnScriptTakesItsMapNameDigits) {
    g::script_mode = true;
    g::script_file = dir.file("myscript.txt");
    // In script mode the command comes from the script file, and the command passed to run is
    // empty.
    testutil::write(g::script_file, "java -jar m.jar --mapname=1234abcd --x");
    testutil::Answers answers({"Yes"});
    QFile::remove(QString::fromStdString(g::scripts_dir + "/last_run.txt"));
    run("", true);
    // Only the leading digits of --mapname are taken (1234 from 1234abcd), along with a warning
    // that eight are needed.
    EXPECT_EQ(mapname, "1234");
    EXPECT_NE(answers->all_texts().find("mapname needs 8 digits"), std::string::npos);
    // The script text goes into run.bat as it stands, plus one trailing blank.
    EXPECT_EQ(testutil::read(bat), "java -jar m.jar --mapname=1234abcd --x \r\n");
    EXPECT_FALSE(testutil::exists(g::scripts_dir + "/last_run.txt")) << "only a built command is saved";
    EXPECT_TRUE(w->tm1->isActive());
}

// A watched run with Copy Dos is judged once, after its console has ended,
// and only then is its console copy shown.
TEST_F(RunBat, CopyDosRunIsJudgedOnceAfterTheConsoleEnds) {
    // Launches are real here, but the opener only records what would be shown.
    platform::shell::record(false);
    std::vector<std::string> opened;
    platform::shell::opener = [&](const std::string& t) {
        opened.push_back(t);
        return true;
    };
    platform::set_check_value(w->Check9, 1);
    g::result_file = g::output_dir + "/gmapsupp.img";
    testutil::Answers answers;
    // ls writes its complaint to standard error at once, then ends.
    run("ls /no/such/folder/at/all", true);
    EXPECT_TRUE(opened.empty()) << "nothing is judged while the console runs";
    // Waits up to 15 seconds for the watch timer to stop after the console has ended.
    ASSERT_TRUE(testutil::wait_until([&] { return !w->tm1->isActive(); }, 15000));
    EXPECT_EQ(opened, std::vector<std::string>{g::app_dir + "/dos.txt"});
    // dos.txt holds the redirected complaint, more than ten bytes of it.
    EXPECT_GT(testutil::read(g::app_dir + "/dos.txt").size(), 10u);
    w->createmap.close_dos(true);  // a second notice of the same end
    // Counting the failure messages shows that the second close_dos added none.
    int failures = 0;
    for (const auto& e : answers->log)
        if (e.text.find("Tick 'Pause DOS'") != std::string::npos) ++failures;
    EXPECT_EQ(failures, 1) << "the missing result is reported once";
    EXPECT_EQ(opened.size(), 1u);
}

// A watched run is ended when its console's last program ends, not at the
// console watch's next tick: here the ticks are an hour apart.
TEST_F(RunBat, TheEndOfARunIsNoticedWhenItsLastProgramEnds) {
    platform::shell::record(false);
    platform::shell::opener = [](const std::string&) { return true; };
    g::result_file = g::output_dir + "/gmapsupp.img";
    testutil::Answers answers;
    int ticks = 0;
    // Counts every tick of the watch timer, and the count must stay at zero.
    QObject::connect(w->tm1, &QTimer::timeout, [&] { ++ticks; });
    run("java -jar " + std::string(testutil::kMkgmapJar) + " --version", true);
    ASSERT_TRUE(w->tm1->isActive());
    w->tm1->setInterval(3600 * 1000);  // restarts it: no tick for an hour
    // run_judged is set once the run's end is noticed, which here happens without any tick.
    ASSERT_TRUE(testutil::waited_for("the run to be judged after mkgmap --version ended",
                                     [&] { return w->createmap.run_judged; }));
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(w->tm1->isActive());
    EXPECT_FALSE(w->tm3->isActive());
    // No console window is left once the run has been judged.
    EXPECT_EQ(platform::windows::find("cmd.exe"), 0);
    EXPECT_TRUE(str::contains(answers->all_texts(), "Tick 'Pause DOS'")) << "no gmapsupp.img: a failed device build";
    w->tm1->setInterval(1000);
}

}  // namespace
