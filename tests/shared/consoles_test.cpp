/*
 * Tests how the program finds and closes console windows and Garmin program windows through
 * Module1 and the platform window layer. Consoles are started from a batch file or registered as
 * fake entries with win::add, and they are found by enumerating windows with Module1's callback,
 * which leaves its result in g::cmd_window. Questions and messages go to a testutil::Answers
 * object, which takes its scripted replies in order and logs each text shown.
 */
#include <QMainWindow>
#include "platform/batch.h"
#include "platform/console.h"
#include "platform/shell.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

using testutil::TempDir;
using testutil::wait_until;
namespace win = platform::windows;

namespace {

// The console search of the build code: EnumWindows with the shared callback.
win::Handle finddos() {
    // The callback stores a found console in g::cmd_window, so the variable is cleared first;
    // otherwise a search that finds nothing would return an earlier handle.
    g::cmd_window = 0;
    win::enumerate([](win::Handle h, long p) { return static_cast<long>(Module1::find_cmd_window_cb(h, static_cast<int32_t>(p))); });
    return g::cmd_window;
}

// A console running a long program, as a build's run.bat does.
win::Handle start_console(const TempDir& d, int show) {
    testutil::write(d.file("run.bat"), "sleep 60\r\n");
    // A result above 32 is the ShellExecute success range; show 1 opens a visible console and 0 a
    // hidden one.
    EXPECT_GT(platform::shell_execute("", d.file("run.bat"), "", d.path(), show), 32);
    win::Handle h = win::find("cmd.exe");
    // The test waits until the console is actually running sleep, so the close has a live program
    // to end.
    EXPECT_TRUE(wait_until([&] {
        auto* w = platform::console::window_of(h);
        return w && w->run()->program_running();
    }));
    return h;
}

TEST(ConsoleWindows, SearchFindsTheRunningConsoleAndCloseEndsItWithinTheBound) {
    TempDir d;
    EXPECT_EQ(finddos(), 0);
    {
        testutil::Answers none;
        EXPECT_FALSE(Module1::close_dos_windows(true)) << "no console: no question";
        EXPECT_TRUE(none->log.empty());
    }
    QWidget other;
    other.setWindowTitle("Not a console");
    other.show();
    win::Handle h = start_console(d, 1);
    ASSERT_NE(h, 0);
    EXPECT_EQ(finddos(), h);

    // After the first reply, No, the console stays and close_dos_windows returns true. After the
    // second reply, Yes, it returns false once the console is gone, within ten seconds.
    testutil::Answers answers({"No", "Yes"});
    EXPECT_TRUE(Module1::close_dos_windows(true)) << "declined";
    EXPECT_TRUE(win::exists(h));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(Module1::close_dos_windows(true));
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(win::exists(h));
    EXPECT_EQ(finddos(), 0);
    ASSERT_EQ(answers->log.size(), 2u);
    EXPECT_EQ(answers->log[0].text, "There is a dos window active. Close this ?");
}

TEST(ConsoleWindows, HiddenConsoleIsFoundAndClosedToo) {
    TempDir d;
    // The console is started with show 0, so it is invisible, yet the search still returns it.
    win::Handle h = start_console(d, 0);
    ASSERT_NE(h, 0);
    EXPECT_FALSE(win::visible(h));
    EXPECT_EQ(finddos(), h);
    EXPECT_FALSE(Module1::close_dos_windows(false));
    EXPECT_EQ(win::find("cmd.exe"), 0);
}

// A console that ignores the quit request: the wait is bounded and reported.
TEST(ConsoleWindows, CloseGivesUpAfterTheBound) {
    // The quit of this fake console does nothing, so the close waits about ten seconds, returns
    // true and reports the title in one message.
    win::Entry stuck;
    stuck.kind = win::Kind::Console;
    stuck.title = [] { return std::string("cmd.exe"); };
    stuck.visible = [] { return true; };
    stuck.quit = [] {};
    win::Handle h = win::add(stuck);
    testutil::Answers answers({"OK"});
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(Module1::close_dos_windows(false));
    EXPECT_GE(t.elapsed(), 9500);
    EXPECT_LT(t.elapsed(), 15000);
    win::remove(h);
    ASSERT_EQ(answers->log.size(), 1u);
    EXPECT_EQ(answers->log[0].text, "cmd.exe could not be closed.");
}

TEST(GarminWindows, FindTakesTheLastMatchAndSkipsTheMainWindow) {
    QMainWindow main;
    win::set_main_window(&main);
    // The main window's title contains mapsource, yet the search returns nothing because the main
    // window is skipped.
    main.setWindowTitle("Cartoloom ZQ 6.08 c:\\maps\\mapsource-test.osm");
    main.show();
    EXPECT_EQ(Module1::find_garmin_window(), "");
    std::vector<std::unique_ptr<QWidget>> ws;
    // The search takes the last matching title: Garmin Express while it exists, then BaseCamp - My
    // Map.
    for (const char* title : {"GARMIN", "BaseCamp - My Map", "Notes", "", "Garmin Express"}) {
        ws.push_back(std::make_unique<QWidget>());
        ws.back()->setWindowTitle(title);
    }
    EXPECT_EQ(Module1::find_garmin_window(), "Garmin Express");
    ws.pop_back();
    EXPECT_EQ(Module1::find_garmin_window(), "BaseCamp - My Map");
}

TEST(GarminWindows, CloseAsksTheProgramToQuitAndWaits) {
    {
        QElapsedTimer t;
        t.start();
        testutil::Answers none;
        EXPECT_TRUE(Module1::close_garmin_apps(true)) << "none open";
        EXPECT_LT(t.elapsed(), 1000);
        EXPECT_TRUE(none->log.empty());
    }
    // A stand-in for BaseCamp: a long sleep under that name.
    TempDir d;
    QFile::copy("/usr/bin/sleep", QString::fromStdString(d.file("BaseCamp")));
    ASSERT_EQ(platform::shell_execute("", d.file("BaseCamp.exe"), "60", d.path(), 1), platform::SHELL_OK);
    ASSERT_EQ(Module1::find_garmin_window(), "BaseCamp.exe");

    testutil::Answers answers({"No", "Yes"});
    // Here the return values are the reverse of the console close: declining gives false and
    // leaves the program running, while accepting gives true after a wait of about three seconds.
    EXPECT_FALSE(Module1::close_garmin_apps(true));
    EXPECT_NE(win::find("BaseCamp.exe"), 0);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(Module1::close_garmin_apps(true));
    EXPECT_GE(t.elapsed(), 2900);
    EXPECT_EQ(win::find("BaseCamp.exe"), 0);
    ASSERT_EQ(answers->log.size(), 2u);
    EXPECT_EQ(answers->log[0].text, "Close Mapsource/Basecamp?");
}

}  // namespace
