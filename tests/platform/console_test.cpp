/*
 * Tests the console windows that run batch scripts, and the window list of platform::windows that
 * tells them apart. A console is opened either by shell_execute on a script file or directly as
 * console::Window; its last argument chooses visible or hidden. Its run is followed through
 * paused, program_running and done. Further tests cover the keys a console forwards, the single
 * end notice it sends, the output kept after it closes, listing, enumeration and post_quit, and
 * the cleanup of a run's programs when the process that started them is killed.
 */
#include "platform/batch.h"
#include "platform/console.h"
#include "platform/shell.h"
#include "platform/windows.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>

using testutil::TempDir;
using testutil::wait_until;
namespace win = platform::windows;

namespace {

// Handles of every listed window of kind Console, in list order.
std::vector<win::Handle> consoles() {
    std::vector<win::Handle> v;
    for (const win::Info& i : win::list())
        if (i.kind == win::Kind::Console) v.push_back(i.handle);
    return v;
}

// The unzip batch as the Unzip window writes it, with a folder holding blanks, the
// real 7-Zip behind "7z.exe", and a PAUSE answered by a key in the console.
TEST(Console, RunsTheUnzipBatchAndWaitsForAKeyAfterPause) {
    // With a Keyboard present, pause waits for a key; the test without it shows pause going on at
    // once.
    testutil::Keyboard keys;  // someone at the keyboard
    TempDir d;
    const std::string folder = d.file("hgt files");
    testutil::write(folder + "/N47E008.hgt", "cell 1");
    testutil::write(folder + "/N47E009.hgt", "cell 2");
    for (const char* cell : {"N47E008", "N47E009"}) {
        // Each cell is zipped and its .hgt removed, so only the archives are left for the batch to
        // unpack.
        ASSERT_EQ(testutil::run("7zz", {"a", "-tzip", QString(cell) + ".hgt.zip", QString(cell) + ".hgt"},
                                QString::fromStdString(folder)),
                  0);
        QFile::remove(QString::fromStdString(folder + "/" + cell + ".hgt"));
    }
    // The script line starts with a blank and quotes a folder that holds a blank, the shape the
    // Unzip window writes.
    testutil::write(d.file("system/zip.cmd"), " cd /d \"" + folder + "\"\r\n/opt/7-Zip/7z.exe e *.zip\r\npause\r\n\r\n");
    // A result above 32 means success, the ShellExecute convention. The last argument 1 shows the
    // console, while 0 (used further down) keeps it hidden.
    ASSERT_GT(platform::shell_execute("", d.file("system/zip.cmd"), "", d.path(), 1), 32);

    win::Handle h = win::find(platform::console::comspec());
    ASSERT_NE(h, 0);
    platform::console::Window* w = platform::console::window_of(h);
    ASSERT_NE(w, nullptr);
    // The user sees what runs; the searches still know it by the COMSPEC title.
    EXPECT_EQ(w->windowTitle(), "Cartoloom console - zip.cmd");
    // The window list still reports the title "cmd.exe", so a search by the COMSPEC title finds
    // the console even though its visible title names the script.
    EXPECT_EQ(win::title(h), "cmd.exe");
    EXPECT_TRUE(win::visible(h));
    ASSERT_TRUE(wait_until([&] { return w->run()->paused(); }));
    EXPECT_TRUE(w->text().contains("Everything is Ok")) << w->text().toStdString();
    EXPECT_TRUE(w->text().endsWith("Press any key to continue . . . "));
    // An archive was unpacked into the folder before the pause was reached.
    EXPECT_EQ(testutil::read(folder + "/N47E009.hgt"), "cell 2");
    EXPECT_TRUE(win::exists(h)) << "waits for the key";

    // One key ends the pause, and with it the script, which closes the console.
    QTest::keyClick(w, Qt::Key_Space);
    EXPECT_TRUE(wait_until([&] { return !win::exists(h); })) << "closes when the batch ends";
}

// run.bat of a build with the console copy and Pause DOS ticked.
TEST(Console, RunsTheBuildBatchWithItsConsoleCopy) {
    testutil::Keyboard keys;  // someone at the keyboard
    TempDir d;
    // Echo is on, so the java command line is shown in the console, while its standard error is
    // redirected to dos.txt.
    testutil::write(d.file("run.bat"), std::string("java -Xmx64m -ea -jar ") + testutil::kMkgmapJar +
                                           " --description=\"My map\" --version 2>dos.txt\r\nPAUSE\r\n");
    ASSERT_GT(platform::shell_execute("", d.file("run.bat"), "", d.path(), 1), 32);
    win::Handle h = win::find("cmd.exe");
    platform::console::Window* w = platform::console::window_of(h);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wait_until([&] { return w->run()->paused(); }));
    EXPECT_NE(testutil::read(d.file("dos.txt")).find("Mkgmap version"), std::string::npos);
    EXPECT_FALSE(w->text().contains("Mkgmap version")) << "standard error went to the file";
    EXPECT_TRUE(w->text().contains("--description=\"My map\" --version 2>dos.txt")) << "the echoed command";
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_TRUE(wait_until([&] { return !win::exists(h); }));
}

TEST(Console, TypedKeysGoToTheRunningProgram) {
    testutil::Keyboard keys;  // someone at the keyboard
    // The window deletes itself when its batch ends, so QPointer tells when it is gone and the
    // text is captured in the done handler first.
    auto* w = new platform::console::Window("@sh -c \"read answer; echo got:$answer\"\r\n", "", 1);
    QPointer<QWidget> alive(w);
    QString shown;
    QObject::connect(w->run(), &platform::batch::Run::done, [&] { shown = w->text(); });
    ASSERT_TRUE(wait_until([&] { return w->run()->program_running(); }));
    QTest::keyClicks(w, "yes");
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_TRUE(wait_until([&] { return alive.isNull(); }));
    // The typed "yes" and the Return are shown, then the program's reply. The "@" kept the command
    // line itself from being shown.
    EXPECT_EQ(shown, "yes\ngot:yes\n");
}

// Under test nobody types: a PAUSE goes on at once and a program reads the
// end of its input, so a batch can never keep a test waiting.
TEST(Console, WithoutKeyboardPauseGoesOnAndInputIsEmpty) {
    // No Keyboard is present, so read gets end of input and answer is empty.
    auto* w = new platform::console::Window("@sh -c \"read answer; echo got:[$answer]\"\r\npause\r\necho after\r\n", "", 1);
    QPointer<QWidget> alive(w);
    QString shown;
    QObject::connect(w->run(), &platform::batch::Run::done, [&] { shown = w->text(); });
    EXPECT_TRUE(testutil::waited_for("the batch to end by itself", [&] { return alive.isNull(); }, 10000));
    EXPECT_TRUE(shown.contains("got:[]\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Press any key to continue . . . \n")) << shown.toStdString();
    // Echo was never turned off, so the last command is shown with its "$ " prompt.
    EXPECT_TRUE(shown.contains("$ echo after\nafter\n")) << shown.toStdString();
    testutil::close_consoles();  // one left waiting would hold up the next tests
}

TEST(Console, HiddenConsoleIsListedButNotVisibleAndQuitEndsIt) {
    TempDir d;
    testutil::write(d.file("wait.cmd"), "@echo off\r\necho waiting\r\nsleep 30\r\necho not reached > after.txt\r\n");
    QElapsedTimer t;
    t.start();
    // A script name relative to the given folder, opened hidden with the show argument 0.
    ASSERT_GT(platform::shell_execute("open", "wait.cmd", "", d.path(), 0), 32);
    std::vector<win::Handle> c = consoles();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(win::title(c[0]), "cmd.exe");
    EXPECT_FALSE(win::visible(c[0]));
    platform::console::Window* w = platform::console::window_of(c[0]);
    ASSERT_TRUE(wait_until([&] { return w->run()->program_running(); }));

    EXPECT_TRUE(win::post_quit(c[0]));
    EXPECT_TRUE(wait_until([&] { return consoles().empty(); }, 5000));
    // Ending before 10 seconds, well short of the 30-second sleep, shows the running program was
    // stopped along with its console.
    EXPECT_LT(t.elapsed(), 10000) << "the sleep was ended with its console";
    EXPECT_FALSE(testutil::exists(d.file("after.txt")));
    // Once the console is gone, its handle no longer accepts a quit.
    EXPECT_FALSE(win::post_quit(c[0])) << "the handle is gone";
}

TEST(Console, ClosesWhenTheBatchEndsAndShowsItsOutput) {
    platform::console::Window* w = new platform::console::Window("echo hi\r\n@echo Ünïcödé\r\n", "", 1);
    QPointer<QWidget> alive(w);
    win::Handle h = w->handle();
    EXPECT_EQ(win::find("CMD.EXE"), h) << "titles compare without regard to case";
    QString shown;
    QObject::connect(w->run(), &platform::batch::Run::done, [&] { shown = w->text(); });
    EXPECT_TRUE(wait_until([&] { return alive.isNull(); }));
    // The console's text uses "\n" line ends, and the non-ASCII line shows intact.
    EXPECT_TRUE(shown.contains("$ echo hi\nhi\nÜnïcödé\n")) << shown.toStdString();
    EXPECT_FALSE(win::exists(h));
}

// Watches learn of a console's end when it happens: once per console, when its
// batch ends by itself and when it is told to quit, with the console already
// gone from the window list at that moment.
TEST(Console, TellsOfItsEndOnceWhenItIsNoLongerListed) {
    struct Case {
        const char* script;
        bool quit;
    };
    // One console ends on its own and the other is told to quit while its sleep runs, so both
    // paths to the end notice are covered.
    for (const Case& c : {Case{"echo hi\r\n", false}, Case{"sleep 30\r\n", true}}) {
        auto* w = new platform::console::Window(c.script, "", 0);
        const win::Handle h = w->handle();
        std::vector<win::Handle> ended;
        bool listed_at_end = true;
        const auto watch = QObject::connect(&platform::console::events(), &platform::console::Events::ended,
                                            [&](win::Handle e) {
                                                ended.push_back(e);
                                                // Records whether a console could still be found at
                                                // the very moment the notice arrived.
                                                listed_at_end = win::find("cmd.exe") != 0;
                                            });
        if (c.quit) {
            ASSERT_TRUE(wait_until([&] { return w->run()->program_running(); }));
            EXPECT_TRUE(win::post_quit(h));
        }
        EXPECT_TRUE(wait_until([&] { return !ended.empty(); }, 10000)) << c.script << " (waited for its end notice)";
        // A further 50 ms lets any second notice arrive before the count is checked.
        QTest::qWait(50);
        QObject::disconnect(watch);
        EXPECT_EQ(ended, std::vector<win::Handle>{h}) << c.script;
        EXPECT_FALSE(listed_at_end) << c.script;
        // What the console showed stays readable after its end, as typed.
        if (!c.quit) {
            EXPECT_TRUE(platform::console::output(h).find("hi") != std::string::npos) << platform::console::output(h);
        }
    }
    auto* w = new platform::console::Window("echo Lima Per\xC3\xBA \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\r\n", "", 0);
    const win::Handle h = w->handle();
    EXPECT_TRUE(wait_until([&] { return !win::exists(h); }, 10000)) << "waited for the echo's console to end";
    EXPECT_NE(platform::console::output(h).find("Lima Per\xC3\xBA \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"), std::string::npos)
        << platform::console::output(h);
    // An unknown handle gives empty output.
    EXPECT_EQ(platform::console::output(h + 1000), "");
}

TEST(Windows, ListsOwnWindowsConsolesAndProgramsInCreationOrder) {
    TempDir d;
    auto first = std::make_unique<QWidget>();
    first->setWindowTitle("First window");
    first->show();
    ASSERT_GT(platform::shell_execute("", "sleep", "30", d.path(), 1), 32);
    testutil::write(d.file("w.bat"), "@sleep 30\r\n");
    ASSERT_GT(platform::shell_execute("", d.file("w.bat"), "", "", 1), 32);
    auto second = std::make_unique<QWidget>();
    // The window is never shown, and its title is listed as "Second window" because Qt hides the
    // [*] placeholder when the window is not marked modified.
    second->setWindowTitle("Second[*] window");

    int seen = 0;
    win::enumerate(
        [&](win::Handle h, long param) {
            // The value given to enumerate reaches every callback unchanged, and returning 1
            // continues the walk.
            EXPECT_EQ(param, 7);
            EXPECT_TRUE(win::exists(h));
            ++seen;
            return 1L;
        },
        7);
    std::vector<win::Info> all = win::list();
    std::vector<std::string> titles;
    for (const win::Info& i : all) titles.push_back(i.title);
    // Creation order across the two kinds of window: Qt window, started program, batch console,
    // then Qt window.
    ASSERT_EQ(titles, (std::vector<std::string>{"First window", "sleep", "cmd.exe", "Second window"}));
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(all[1].kind, win::Kind::Program);
    EXPECT_EQ(all[2].kind, win::Kind::Console);
    EXPECT_EQ(all[0].handle, win::handle_of(first.get()));
    EXPECT_TRUE(all[0].visible);
    EXPECT_FALSE(all[3].visible);
    EXPECT_EQ(win::find("sleep"), all[1].handle);
    EXPECT_EQ(win::find("nothing"), 0);

    // Enumeration stops when the callback returns 0.
    int calls = 0;
    win::enumerate([&](win::Handle, long) { return ++calls == 2 ? 0L : 1L; });
    EXPECT_EQ(calls, 2);

    // WM_QUIT ends the program, closes the console and the window.
    for (const win::Info& i : all) EXPECT_TRUE(win::post_quit(i.handle));
    // After WM_QUIT the sleep program, every console and the first window must all be gone.
    EXPECT_TRUE(wait_until([&] { return win::find("sleep") == 0 && consoles().empty() && !first->isVisible(); }));
}

// Processes whose command line holds `marker` as one of its arguments.
std::vector<int> processes_with(const std::string& marker) {
    // Scans each numeric folder under /proc and splits its cmdline on NUL bytes. An argument
    // counts only on an exact match, so a marker inside a longer argument is not found.
    std::vector<int> found;
    for (const QString& e : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = e.toInt(&number);
        if (!number) continue;
        QFile f("/proc/" + e + "/cmdline");
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& arg : f.readAll().split('\0'))
            if (arg.toStdString() == marker) found.push_back(pid);
    }
    return found;
}

// A batch run whose starter dies by SIGKILL (no shutdown path runs) leaves no
// program of the run behind; the same holds for a run of several programs.
TEST(Console, ProgramsOfARunEndWhenTheStarterIsKilled) {
    TempDir d;
    // A sleep length in seconds that is both huge and unique to this test process; for example,
    // pid 12345 gives "40012345.5". The matching sleeps cannot finish by themselves during the
    // test and are told apart from other processes.
    const std::string marker = "400" + std::to_string(QCoreApplication::applicationPid() % 100000) + ".5";
    testutil::write(d.file("run.bat"), "@echo off\r\necho long run\r\nsleep " + marker + "\r\nsleep " + marker +
                                           "\r\n");
    QProcess helper;
    // The helper gets the script and its folder, and it is the process killed below.
    helper.start(RUN_HELPER, {QString::fromStdString(d.file("run.bat")), QString::fromStdString(d.path())});
    ASSERT_TRUE(helper.waitForStarted(10000));
    // Exactly one match means the first sleep is running and the second has not started yet.
    ASSERT_TRUE(wait_until([&] { return processes_with(marker).size() == 1; }, 20000)) << "the run never started";
    const int child = processes_with(marker).front();
    ::kill(static_cast<pid_t>(helper.processId()), SIGKILL);
    ASSERT_TRUE(helper.waitForFinished(10000));
    // Within 5 seconds of the kill, no process with the marker may remain.
    EXPECT_TRUE(wait_until([&] { return processes_with(marker).empty(); }, 5000))
        << "process " << child << " of the run outlived its starter";
    // Kills any process that survived, so that a failure does not leave sleeps running after the
    // test.
    for (int pid : processes_with(marker)) ::kill(pid, SIGKILL);
}

}  // namespace
