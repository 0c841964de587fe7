/*
 * Tests the path, file and system helpers of the platform layer against real files in temporary
 * folders. They cover case-blind path resolution beside exact lookups, wildcard matching, choosing
 * the program folder from the environment and the executable's place, and the known folders. They
 * also cover atomic, staged and part-written file replacement, and a few system facts. Several
 * tests change environment variables and put them back through testutil::ScopedEnv or a saved
 * value. testutil::FileSizeLimit and an outside flock process supply the full-disk and locked-file
 * conditions.
 */
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/sysinfo.h"
#include "testutil.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testutil::TempDir;

namespace {

// When two spellings both exist, each resolves to itself. Only a missing exact spelling is matched
// part by part without case, so /only/one.typ finds /Only/One.TYP. A trailing slash is kept, and a
// path with no match comes back unchanged.
TEST(Resolve, ExactMatchWinsElseEachPartIgnoresCase) {
    TempDir d;
    testutil::write(d.path() + "/Styles/Default/Lines", "x");
    testutil::write(d.path() + "/styles/default/lines", "y");  // a second spelling beside it
    EXPECT_EQ(platform::resolve(d.path() + "/styles/default/lines"), d.path() + "/styles/default/lines");
    EXPECT_EQ(platform::resolve(d.path() + "/Styles/Default/Lines"), d.path() + "/Styles/Default/Lines");
    testutil::write(d.path() + "/Only/One.TYP", "z");
    EXPECT_EQ(platform::resolve(d.path() + "/only/one.typ"), d.path() + "/Only/One.TYP");
    EXPECT_EQ(platform::resolve(d.path() + "/only/"), d.path() + "/Only/");
    EXPECT_EQ(platform::resolve(d.path() + "/only/two.typ"), d.path() + "/only/two.typ") << "missing: unchanged";
    // is_file and is_dir use the same case-blind lookup, and a file never counts as a folder.
    EXPECT_TRUE(platform::is_file(d.path() + "/ONLY/one.typ"));
    EXPECT_TRUE(platform::is_dir(d.path() + "/oNLY"));
    EXPECT_FALSE(platform::is_dir(d.path() + "/only/one.typ"));
}

// A file that an outside program opens by name counts only under that name.
TEST(ExactFile, NoCaseBlindLookupAndLinksFollowed) {
    TempDir d;
    testutil::write(d.path() + "/srtm/n49e008.hgt", "x");
    testutil::write(d.path() + "/srtm/N49E009.hgt", "y");
    ASSERT_EQ(::symlink((d.path() + "/srtm/N49E009.hgt").c_str(), (d.path() + "/srtm/N50E009.hgt").c_str()), 0);
    // The symlink N50E009.hgt names an existing file and is found exactly, so links are followed.
    // N49E008.hgt differs from the stored n49e008.hgt only in case, so only the case-blind is_file
    // finds it. A folder counts as neither.
    const struct {
        const char* path;
        bool exact, blind;  // found by is_file_exact, by the case-blind is_file
    } cases[] = {{"/srtm/N49E009.hgt", true, true},  {"/srtm/N50E009.hgt", true, true},
                 {"/srtm/n49e008.hgt", true, true},  {"/srtm/N49E008.hgt", false, true},
                 {"/SRTM/N49E009.hgt", false, true}, {"/srtm", false, false},
                 {"/srtm/N51E009.hgt", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::is_file_exact(d.path() + c.path), c.exact) << c.path;
        EXPECT_EQ(platform::is_file(d.path() + c.path), c.blind) << c.path;
    }
    // An empty path is no file.
    EXPECT_FALSE(platform::is_file_exact(""));
}

// Everything after the last slash is the name, so a path ending in a slash, the root and an empty
// path all give an empty name.
TEST(FilePart, WhatFollowsTheLastSlash) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"/work/args/run.bat", "run.bat"}, {"run.bat", "run.bat"}, {"/work/args/", ""}, {"/", ""}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(platform::file_part(c.path), c.name) << c.path;
}

TEST(Wildcards, MatchWithoutCaseAndSeveralPatterns) {
    struct {
        const char *pattern, *name;
        // Patterns are split on semicolons with surrounding blanks dropped, and letters compare
        // without case. ? takes exactly one character, so 6324001.img, one short before the dot,
        // fails. A list of only blanks or separators matches nothing, not even an empty name.
        bool match;
    } cases[] = {{"*.pbf;*.o5m", "63240001.O5M", true}, {"*.pbf;*.o5m", "x.osm", false}, {"*.*", "noext", true},
                 {"6324????.img", "63240001.img", true}, {"6324????.img", "6324001.img", false},
                 {"*", "", true},                        {"a*b*c", "aXXbYYc", true}, {"a*b*c", "aXXbYY", false},
                 {"  *.pbf ;  *.o5m  ", "x.O5M", true},  {" ; ", "x", false},        {"   ", "", false}};
    for (const auto& c : cases) EXPECT_EQ(platform::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    // Blanks around a pattern are stepped over, however many there are.
    const std::string wide(200000, ' ');
    EXPECT_TRUE(platform::wildcard_match(wide + "*.img" + wide + ";" + wide, "A.IMG"));
    EXPECT_FALSE(platform::wildcard_match(wide + "*.img" + wide, "a.pbf"));
}

// program_dir refuses the root, the home folder given with a trailing slash, and a folder above
// home, returning an empty path with the variable's name in the error. A folder below home is
// accepted with its trailing slash dropped, and the plugin folder is "plugs" inside it.
TEST(ProgramDir, RefusesRootAndHome) {
    std::string saved = platform::env("CARTOLOOM_HOME");
    std::string error;
    qputenv("CARTOLOOM_HOME", "/");
    EXPECT_EQ(platform::program_dir(&error), "");
    EXPECT_NE(error.find("CARTOLOOM_HOME"), std::string::npos);
    qputenv("CARTOLOOM_HOME", QByteArray::fromStdString(platform::home_dir() + "/"));
    EXPECT_EQ(platform::program_dir(&error), "");
    // A folder above home holds it.
    qputenv("CARTOLOOM_HOME", QByteArray::fromStdString(std::filesystem::path(platform::home_dir()).parent_path().string()));
    EXPECT_EQ(platform::program_dir(&error), "");
    qputenv("CARTOLOOM_HOME", QByteArray::fromStdString(platform::home_dir() + "/cartoloom/"));
    EXPECT_EQ(platform::program_dir(&error), platform::home_dir() + "/cartoloom");
    EXPECT_EQ(error, "");
    EXPECT_EQ(platform::plugin_dir(), platform::home_dir() + "/cartoloom/plugs");
    qputenv("CARTOLOOM_HOME", QByteArray::fromStdString(saved));
}

// Without CARTOLOOM_HOME, an executable in a folder of its own (what the build
// puts beside it, or the settings of an earlier start there) keeps its files
// there; one installed in a system folder, in a folder the user cannot write,
// or copied alone into a folder of the user's, uses $XDG_DATA_HOME/cartoloom,
// which it creates.
TEST(ProgramDir, SystemFoldersGiveWayToTheUsersDataFolder) {
    testutil::TempDir d;
    const std::string own = d.file("app"), locked = d.file("locked"), data = d.file("data");
    const std::string used = d.file("used"), downloads = d.file("Downloads"), typ_only = d.file("typ");
    // Only own and used hold program files under system/. Downloads holds just a plain file and an
    // unrelated note, and typ a lone .typ, so neither counts as a folder of its own.
    testutil::write(own + "/system/hgt_land", "N47E008\n");
    testutil::write(used + "/system/ctlm6.dat", "\r\n");
    testutil::write(downloads + "/cartoloom", "");
    testutil::write(downloads + "/system/notes.txt", "");
    testutil::write(typ_only + "/mapnik65001.typ", "");
    QDir().mkpath(QString::fromStdString(locked + "/system"));
    testutil::write(locked + "/system/hgt_land", "N47E008\n");
    // Removes the owner's write permission so the folder cannot be written; the test's last line
    // gives it back.
    QFile::setPermissions(QString::fromStdString(locked), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    testutil::ScopedEnv no_home("CARTOLOOM_HOME", "");
    testutil::ScopedEnv xdg("XDG_DATA_HOME", data);
    struct {
        std::string executable_folder, program_folder;
        bool as_user_only;
    } cases[] = {{own, own, false},
                 {used, used, false},
                 {downloads, data + "/cartoloom", false},
                 {typ_only, data + "/cartoloom", false},
                 {"/usr/lib/cartoloom", data + "/cartoloom", false},
                 {"/opt/cartoloom/bin", data + "/cartoloom", false},
                 {"/usr", data + "/cartoloom", false},
                 {locked, data + "/cartoloom", true}};  // root writes anywhere
    for (const auto& c : cases) {
        // Root can write into the locked folder, so that case is skipped when running as root.
        if (c.as_user_only && ::geteuid() == 0) continue;
        // The data folder is removed before each case, so the is_dir check shows program_dir_for
        // created the fallback folder itself.
        QDir(QString::fromStdString(data)).removeRecursively();
        // error starts non-empty so the check below shows that success clears it.
        std::string error = "x";
        EXPECT_EQ(platform::program_dir_for(c.executable_folder, &error), c.program_folder) << c.executable_folder;
        EXPECT_EQ(error, "");
        if (c.program_folder != own) EXPECT_TRUE(platform::is_dir(c.program_folder));
    }
    testutil::ScopedEnv no_xdg("XDG_DATA_HOME", "");
    // With XDG_DATA_HOME empty, the fallback moves to the .local/share folder under home.
    EXPECT_EQ(platform::program_dir_for("/usr/lib/cartoloom"), platform::home_dir() + "/.local/share/cartoloom");
    QFile::setPermissions(QString::fromStdString(locked), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The two data folders follow APPDATA and PROGRAMDATA, and with APPDATA unset the first falls back
// to XDG_DATA_HOME; the maps folder sits at a fixed place under home.
TEST(KnownFolders, FollowTheEnvironment) {
    EXPECT_EQ(platform::appdata_dir(), platform::env("APPDATA"));
    EXPECT_EQ(platform::programdata_dir(), platform::env("PROGRAMDATA"));
    EXPECT_EQ(platform::garmin_maps_dir(), platform::home_dir() + "/Garmin/Maps");
    std::string saved = platform::env("APPDATA");
    qunsetenv("APPDATA");
    EXPECT_EQ(platform::appdata_dir(), platform::env("XDG_DATA_HOME"));
    qputenv("APPDATA", QByteArray::fromStdString(saved));
}

// A second write to the same name replaces the content whole. A missing parent folder fails with a
// message, and afterwards the folder holds only the written file, with no temporary file beside
// it.
TEST(AtomicWrite, ReplacesWholeAndCreatesNew) {
    TempDir d;
    std::string p = d.file("a file.txt");
    std::string err;
    EXPECT_TRUE(platform::write_file_atomic(p, "one", &err)) << err;
    EXPECT_TRUE(platform::write_file_atomic(p, "two", &err)) << err;
    EXPECT_EQ(testutil::read(p), "two");
    EXPECT_FALSE(platform::write_file_atomic(d.path() + "/no/such/folder/x", "x", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(QDir(QString::fromStdString(d.path())).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

// A file cannot take the place of a folder: the write fails with the reason,
// the folder keeps what it holds and no temporary file is left beside it.
TEST(AtomicWrite, OntoAFolderFailsWithTheReason) {
    TempDir d;
    const std::string folder = d.file("maps");
    testutil::write(folder + "/kept.img", "kept");
    std::string err;
    EXPECT_FALSE(platform::write_file_atomic(folder, "new", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(testutil::read(folder + "/kept.img"), "kept");
    EXPECT_EQ(QDir(QString::fromStdString(d.path())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(" ").toStdString(),
              "maps")
        << "no temporary file left";
}

// A file the user made private, or executable, keeps its mode when the
// program writes it again, alone or as one of a set.
TEST(AtomicWrite, AReplacedFileKeepsItsMode) {
    TempDir d;
    // Returns the permission bits, set-id and sticky bits included, or 0 when stat fails.
    const auto mode = [](const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    // Each mode is checked on a lone atomic write and on a file written through StagedFiles and
    // committed.
    for (const mode_t m : {0600, 0640, 0700, 0755}) {
        const std::string alone = d.file("alone"), staged = d.file("staged");
        for (const std::string& p : {alone, staged}) {
            testutil::write(p, "old");
            ASSERT_EQ(::chmod(p.c_str(), m), 0);
        }
        std::string err;
        EXPECT_TRUE(platform::write_file_atomic(alone, "new", &err)) << err;
        platform::StagedFiles set;
        EXPECT_TRUE(set.write(staged, "new", &err)) << err;
        EXPECT_TRUE(set.commit(nullptr, &err)) << err;
        for (const std::string& p : {alone, staged}) {
            EXPECT_EQ(testutil::read(p), "new") << p;
            EXPECT_EQ(mode(p), m) << p << " was " << std::oct << m << ", is " << mode(p);
        }
    }
}

// On a full disk (writes beyond a small size fail with EFBIG, or /dev/full
// fails every write) no write helper says it wrote: the append, the replace
// and the replace written in parts each fail with the reason, and the file
// keeps what it held.
TEST(FileWrites, AWriteThatCannotReachTheDiskIsAFailure) {
    // Each target starts with 40 bytes and is then written 400, past the 64-byte limit set below,
    // so every helper meets the failure partway.
    TempDir d;
    const std::string old_text(40, 'o'), big(400, 'n');
    const std::string appended = d.file("log.txt"), replaced = d.file("map.txt"), parts = d.file("parts.txt");
    for (const std::string& p : {appended, replaced, parts}) testutil::write(p, old_text);
    std::string err;
    {
        testutil::FileSizeLimit full(64);
        EXPECT_FALSE(platform::append_file(appended, big, &err));
        EXPECT_FALSE(err.empty());
        err.clear();
        EXPECT_FALSE(platform::write_file_atomic(replaced, big, &err));
        EXPECT_FALSE(err.empty());
        err.clear();
        platform::FileReplacement r(parts);
        // Five bytes fit under the limit, but once the 400-byte write fails the replacement stays
        // failed, so a one-byte write and the commit fail too.
        EXPECT_TRUE(r.write("small"));
        EXPECT_FALSE(r.write(big));
        EXPECT_FALSE(r.write("x")) << "later writes fail too";
        EXPECT_FALSE(r.commit(&err));
        EXPECT_FALSE(err.empty());
    }
    // Each file still holds its 40 bytes and the folder only its three files, so no helper left a
    // partial or temporary file.
    for (const std::string& p : {appended, replaced, parts}) EXPECT_EQ(testutil::read(p), old_text) << p;
    EXPECT_EQ(QDir(QString::fromStdString(d.path())).entryList(QDir::Files).size(), 3) << "no temporary file left";
    // A device that takes no byte: only the flush at the close would tell.
    err.clear();
    EXPECT_FALSE(platform::append_file("/dev/full", "x", &err));
    EXPECT_FALSE(err.empty());
    // Not committed: the target stays and the temporary file goes.
    {
        platform::FileReplacement r(parts);
        EXPECT_TRUE(r.write(big));
        // temp_path names the file being written, which exists while the replacement is open.
        EXPECT_TRUE(testutil::exists(r.temp_path()));
    }
    EXPECT_EQ(testutil::read(parts), old_text);
    platform::FileReplacement r(parts);
    EXPECT_TRUE(r.write("a"));
    // Writes add up in order, so "a" then "b" commit as "ab"; both a literal and a std::string are
    // accepted.
    EXPECT_TRUE(r.write(std::string("b")));
    EXPECT_TRUE(r.commit(&err)) << err;
    EXPECT_EQ(testutil::read(parts), "ab");
    // Still three files: the commit left no temporary file beside the target.
    EXPECT_EQ(QDir(QString::fromStdString(d.path())).entryList(QDir::Files).size(), 3);
}

// The user id begins with the prefix checked and is the same on every call. The root's drive type
// is 3 and an empty path gives 0, and the CPU speed is never negative.
TEST(SysInfo, Facts) {
    EXPECT_TRUE(platform::sysinfo::is64bit());
    std::string sid = platform::sysinfo::user_sid();
    EXPECT_EQ(sid.rfind("S-1-5-21-", 0), 0u);
    EXPECT_EQ(sid, platform::sysinfo::user_sid()) << "stable";
    EXPECT_EQ(platform::sysinfo::drive_type("/"), 3);
    EXPECT_EQ(platform::sysinfo::drive_type(""), 0);
    EXPECT_GE(platform::sysinfo::cpu_mhz(), 0);
}

TEST(SysInfo, FileInUse) {
    TempDir d;
    std::string f = d.file("locked file.img");
    testutil::write(f, "x");
    // A missing file and a free file are not in use, while a folder always counts as in use.
    EXPECT_FALSE(platform::sysinfo::file_in_use(d.file("missing")));
    EXPECT_TRUE(platform::sysinfo::file_in_use(d.path())) << "a folder counts as in use";
    EXPECT_FALSE(platform::sysinfo::file_in_use(f));
    // Another process holds an exclusive lock.
    QProcess holder;
    // flock takes an exclusive lock on the file and runs sleep 30 while holding it; -F keeps flock
    // from forking, so killing holder ends the lock's owner.
    holder.start("flock", {"-F", "-x", QString::fromStdString(f), "sleep", "30"});
    ASSERT_TRUE(holder.waitForStarted());
    bool seen = false;
    // The lock is taken only after the process starts, so the check is retried up to 100 times 50
    // ms apart, about five seconds.
    for (int i = 0; i < 100 && !seen; ++i) {
        seen = platform::sysinfo::file_in_use(f);
        if (!seen) QThread::msleep(50);
    }
    EXPECT_TRUE(seen);
    holder.kill();
    holder.waitForFinished();
    // Once the holder is killed and has finished, its lock is gone and the file is free again.
    EXPECT_FALSE(platform::sysinfo::file_in_use(f));
}

}  // namespace
