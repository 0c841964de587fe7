/*
 * Tests shell_execute, which takes a verb, a file, parameters, a working folder and a show flag
 * and returns SHELL_OK or an SE_ERR code. Four hooks let the tests watch it without side effects:
 * shell::opener catches what would go to the desktop opener, shell::regedit_import catches .reg
 * imports, shell::record logs calls instead of running them, and opener_wait_ms bounds the wait on
 * xdg-open. Each test sets a hook and puts it back before it ends, so later tests see the default.
 * testutil::Answers scripts the replies to message boxes and keeps the text of each box in its
 * log.
 */
#include "platform/cmdline.h"
#include "platform/shell.h"
#include "platform/windows.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using testutil::TempDir;
using testutil::wait_until;

namespace {

// Catches what would go to xdg-open.
struct Opener {
    // Every target passed to the opener, in call order; result is what the hook returns, so a test
    // can make opening fail.
    std::vector<std::string> opened;
    bool result = true;
    Opener() {
        // The hook captures this, so it is installed here and cleared in the destructor to keep it
        // from outliving the object.
        platform::shell::opener = [this](const std::string& t) {
            opened.push_back(t);
            return result;
        };
    }
    ~Opener() { platform::shell::opener = nullptr; }
};

// Every case runs in the temporary folder with show 1. URLs pass through verbatim whatever the
// verb's case. Relative names resolve case-insensitively to the file on disk, so "docs/read
// me.TXT" opens "Docs/Read Me.txt". The verb "print" has no association. An empty or missing name
// gives SE_ERR_FNF, and a missing absolute folder gives SE_ERR_PNF.
TEST(ShellExecute, ResultCodesAndWhatOpensWhat) {
    TempDir d;
    testutil::write(d.file("Docs/Read Me.txt"), "text");
    Opener o;
    struct {
        const char *verb, *file;
        int result;
        // An empty string means the opener must not be called at all for this case.
        std::string opened;
    } cases[] = {
        {"", "https://example.org/x?a=1&b=2", platform::SHELL_OK, "https://example.org/x?a=1&b=2"},
        {"Open", "HTTP://example.org", platform::SHELL_OK, "HTTP://example.org"},
        {"runas", "docs", platform::SHELL_OK, d.file("Docs")},
        {"", "docs/read me.TXT", platform::SHELL_OK, d.file("Docs/Read Me.txt")},
        {"print", "docs/read me.txt", platform::SE_ERR_NOASSOC, ""},
        {"", "", platform::SE_ERR_FNF, ""},
        {"", "missing.txt", platform::SE_ERR_FNF, ""},
        {"", "noprog.exe", platform::SE_ERR_FNF, ""},
        {"", "missing.bat", platform::SE_ERR_FNF, ""},
        {"", "/nowhere/at/all.txt", platform::SE_ERR_PNF, ""},
    };
    for (const auto& c : cases) {
        // Cleared per case, so the check sees only this call's opens.
        o.opened.clear();
        EXPECT_EQ(platform::shell_execute(c.verb, c.file, "", d.path(), 1), c.result) << c.verb << " " << c.file;
        EXPECT_EQ(o.opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened}) << c.file;
    }
    // An existing folder that the opener fails on is reported as having no association.
    o.result = false;
    EXPECT_EQ(platform::shell_execute("", d.path(), "", "", 1), platform::SE_ERR_NOASSOC) << "nothing could open it";
}

// In record mode, both calls return SHELL_OK and are logged with their verb, file, parameters,
// folder and show flag. The batch file never runs.
TEST(ShellExecute, RecordModeRunsNothing) {
    TempDir d;
    testutil::write(d.file("make.bat"), "@echo x > made.txt\r\n");
    platform::shell::record(true);
    EXPECT_EQ(platform::shell_execute("", d.file("make.bat"), "a b", d.path(), 0), platform::SHELL_OK);
    EXPECT_EQ(platform::shell_execute("open", "https://example.org", "", "", 1), platform::SHELL_OK);
    // Recording is switched off first, yet calls() still holds both entries.
    platform::shell::record(false);
    ASSERT_EQ(platform::shell::calls().size(), 2u);
    const auto& c = platform::shell::calls()[0];
    EXPECT_EQ(c.file, d.file("make.bat"));
    EXPECT_EQ(c.params, "a b");
    EXPECT_EQ(c.dir, d.path());
    EXPECT_EQ(c.show, 0);
    EXPECT_EQ(platform::shell::calls()[1].verb, "open");
    // Lets any queued start happen, so the absence of made.txt below means nothing was started.
    QCoreApplication::processEvents();
    EXPECT_FALSE(testutil::exists(d.file("made.txt")));
    EXPECT_TRUE(platform::windows::find("cmd.exe") == 0);
}

// Parameters are split by Windows rules and never pass through a shell.
TEST(ShellExecute, ProgramParametersAreArgumentsNotCommands) {
    TempDir d;
    // Each name holds characters that a shell would treat as commands or separators. quote_arg
    // quotes it by Windows rules, and the quoted names are joined with blanks.
    const std::string names[] = {"x;touch P;.osm", "Kärtchen $(touch P2) `touch P3`.osm", "a&b|c \"q\".osm"};
    std::string params;
    for (const std::string& n : names) params += platform::quote_arg(n) + " ";
    ASSERT_EQ(platform::shell_execute("open", "touch.exe", params, d.path(), 1), platform::SHELL_OK);
    // touch.exe runs apart from the test, so each literal file name is polled for.
    for (const std::string& n : names) EXPECT_TRUE(wait_until([&] { return testutil::exists(d.file(n)); })) << n;
    // These are files that an interpreting shell could have made from the pieces of the names.
    for (const char* p : {"P", "P2", "P3", "b", "c"}) EXPECT_FALSE(testutil::exists(d.file(p))) << p;
}

TEST(ShellExecute, RunsABatchFileInItsFolder) {
    TempDir d;
    testutil::write(d.file("tools/run.bat"), "@echo off\r\necho %COMSPEC%> here.txt\r\n");
    // The upper-case relative name still reaches tools/run.bat. here.txt must then appear in d
    // itself, the given working folder.
    ASSERT_EQ(platform::shell_execute("", "TOOLS/Run.bat", "", d.path(), 0), platform::SHELL_OK);
    // Waits until no cmd.exe is found, meaning the batch has ended before its output is read.
    EXPECT_TRUE(wait_until([&] { return platform::windows::find("cmd.exe") == 0; }));
    EXPECT_EQ(testutil::read(d.file("here.txt")), "cmd.exe\r\n") << "run in the given working folder";
}

TEST(ShellExecute, RegeditImportsThroughTheRegistryHook) {
    TempDir d;
    const std::string reg = d.file("My Maps/Family 1/0.reg");
    testutil::write(reg, "REGEDIT4\r\n");
    // Without a registry to import into, the import fails as access denied does.
    platform::shell::regedit_import = nullptr;
    // regedit with /s and no import hook fails as access denied.
    EXPECT_EQ(platform::shell_execute("runas", "regedit.exe", "/s " + reg + " /s", d.path(), 1),
              platform::SE_ERR_ACCESSDENIED);

    std::vector<std::string> imported;
    bool ok = true;
    platform::shell::regedit_import = [&](const std::string& file, std::string* error) {
        imported.push_back(file);
        if (!ok && error) *error = "store is read-only";
        return ok;
    };
    // The answers are taken in order: No to the first question; Yes to the second, then OK to its
    // success box; Yes to the third, then OK to its failure box.
    testutil::Answers answers({"No", "Yes", "OK", "Yes", "OK"});
    // regedit /s: unquoted path with blanks, quoted path, no question.
    EXPECT_EQ(platform::shell_execute("runas", "regedit.exe", "/s " + reg + " /s", d.path(), 1), platform::SHELL_OK);
    EXPECT_EQ(platform::shell_execute("", "REGEDIT", "/S \"" + reg + "\"", d.path(), 1), platform::SHELL_OK);
    EXPECT_EQ(platform::shell_execute("", "regedit.exe", "/s missing.reg", d.path(), 1), platform::SE_ERR_FNF);
    // The silent /s form shows no box at all.
    EXPECT_TRUE(answers->log.empty());
    // Opening a .reg file asks first.
    EXPECT_EQ(platform::shell_execute("", reg, "", "", 1), platform::SHELL_OK);  // No
    EXPECT_EQ(imported.size(), 2u);
    EXPECT_EQ(platform::shell_execute("", reg, "", "", 1), platform::SHELL_OK);  // Yes
    ASSERT_EQ(imported.size(), 3u);
    ok = false;
    EXPECT_EQ(platform::shell_execute("open", reg, "", "", 1), platform::SE_ERR_ACCESSDENIED);
    // The hook captures locals by reference, so it is restored before the ASSERT below can leave
    // the test early.
    platform::shell::regedit_import = platform::registry::import_file;
    for (const std::string& f : imported) EXPECT_EQ(f, reg);
    ASSERT_EQ(answers->log.size(), 5u);
    EXPECT_NE(answers->log[0].text.find("Are you sure you want to continue?"), std::string::npos);
    EXPECT_NE(answers->log[2].text.find("successfully added"), std::string::npos);
    // The failure box names the file and carries the error text that the hook wrote.
    EXPECT_NE(answers->log[4].text.find("Cannot import " + reg), std::string::npos);
    EXPECT_NE(answers->log[4].text.find("store is read-only"), std::string::npos);
}

// Switches and blanks around the file name, few or many, leave the same file.
TEST(ShellExecute, RegeditReadsTheFileBetweenAnyNumberOfSwitchesAndBlanks) {
    TempDir d;
    const std::string reg = d.file("My Maps/F 1.reg");
    testutil::write(reg, "REGEDIT4\r\n");
    std::vector<std::string> imported;
    platform::shell::regedit_import = [&](const std::string& file, std::string*) {
        imported.push_back(file);
        return true;
    };
    std::string many;
    // 50000 copies of the five-character "/s \t " give 250000 characters of switches and blanks
    // before the path.
    for (int i = 0; i < 50000; ++i) many += "/s \t ";
    const std::string params[] = {"/s " + reg, " \t /S\t" + reg + " \r\n", std::string(200000, ' ') + "/s" +
                                  std::string(200000, ' ') + reg + std::string(200000, ' '),
                                  many + reg + " /s  /s "};
    for (const std::string& p : params)
        EXPECT_EQ(platform::shell_execute("", "regedit.exe", p, d.path(), 1), platform::SHELL_OK) << p.size();
    // Restored before the comparison, for the same reason as in the test above.
    platform::shell::regedit_import = platform::registry::import_file;
    EXPECT_EQ(imported, std::vector<std::string>(4, reg));
}

}  // namespace

// Without xdg-open at all the box says that no opener is installed, not that
// xdg-open found no program, and still gives the path.
TEST(ShellExecute, MissingOpenerIsToldAsMissing) {
    TempDir d;
    const std::string folder = d.file("Χάρτες ú");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(d.file("empty"))));
    // PATH points at an empty folder, so no xdg-open can be found.
    testutil::ScopedEnv path("PATH", d.file("empty"));
    testutil::Answers answers;
    EXPECT_EQ(platform::shell_execute("", folder, "", "", 1), platform::SE_ERR_NOASSOC);
    ASSERT_EQ(answers->log.size(), 1u);
    const std::string text = answers->log[0].text;
    EXPECT_EQ(text.find("xdg-open found"), std::string::npos) << text;
    EXPECT_NE(text.find("no opener program installed"), std::string::npos) << text;
    // The path is framed by blank CRLF lines in the box, including the Greek and accented letters.
    EXPECT_NE(text.find("\r\n\r\n" + folder + "\r\n\r\n"), std::string::npos) << text;
}

// The desktop opener is xdg-open: a folder arrives as written, also with accents
// and Cyrillic; an xdg-open that finds no program (it exits 3 at once) makes a box
// that shows the folder; one that stays (it waits for the opened program) counts
// as opened once the short wait is over.
TEST(ShellExecute, XdgOpenFailureIsToldWithThePath) {
    TempDir d;
    const std::string folder = d.file("Cartes d'été/Карты");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string got = d.file("got.txt");
    // The fake xdg-open in d/bin comes first on PATH. It writes its first argument to got.txt and
    // then runs the case's tail.
    testutil::ScopedEnv path("PATH", d.file("bin") + ":" + qEnvironmentVariable("PATH").toStdString());
    const int old_wait = platform::shell::opener_wait_ms;
    // A one-second wait: exit 3 fails within it; the sleeping script outlasts it and counts as
    // opened.
    platform::shell::opener_wait_ms = 1000;
    struct Case {
        const char* tail;
        int result;
        bool told;
    } cases[] = {{"exit 3", platform::SE_ERR_NOASSOC, true}, {"exit 0", platform::SHELL_OK, false},
                 {"sleep 2; touch \"$0.ended\"", platform::SHELL_OK, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        // Rewritten for each case. $0 is the script's path, so the third case leaves
        // bin/xdg-open.ended when it finishes.
        ASSERT_TRUE(testutil::write(d.file("bin/xdg-open"), "#!/bin/sh\nprintf '%s' \"$1\" > '" + got + "'\n" + c.tail + "\n"));
        QFile::setPermissions(QString::fromStdString(d.file("bin/xdg-open")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Removed so that a previous case's output cannot satisfy the check.
        QFile::remove(QString::fromStdString(got));
        testutil::Answers answers;
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(platform::shell_execute("", folder, "", "", 1), c.result);
        EXPECT_LT(t.elapsed(), 3000) << "the wait for xdg-open is short";
        EXPECT_EQ(testutil::read(got), folder);
        if (c.told) {
            ASSERT_EQ(answers->log.size(), 1u);
            EXPECT_NE(answers->log[0].text.find("\r\n\r\n" + folder + "\r\n\r\n"), std::string::npos) << answers->log[0].text;
        } else {
            EXPECT_TRUE(answers->log.empty());
        }
    }
    // The opener that stayed ends by itself, and its process object goes with it.
    EXPECT_TRUE(testutil::waited_for("the opener that stayed to end",
                                     [&] { return testutil::exists(d.file("bin/xdg-open.ended")); }, 10000));
    // The predicate is never true, so this only lets 300 ms of events pass.
    testutil::wait_until([] { return false; }, 300);
    // Runs the pending deleteLater calls, so the ended opener's process object is gone before the
    // test returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::shell::opener_wait_ms = old_wait;
}
