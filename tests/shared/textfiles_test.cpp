/*
 * Tests Module1's helpers for paths, text files and numbers. It covers splitting slash paths by
 * mode, reading text files normalised (mode 0) or raw (mode 12), putting one option on each line,
 * saving with CRLF, finding files without regard to case, making folders, loading style text, and
 * parsing numbers. Some tests set globals such as g::op_start_time, g::app_dir, g::split_mb and
 * Module1::log_sink, and put them back where later tests would see them.
 */
#include "platform/paths.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "testutil.h"

#include <csignal>
#include <cfloat>
#include <gtest/gtest.h>
#include <sys/resource.h>

using testutil::TempDir;

namespace {

struct PathCase {
    const char* path;
    int mode;
    const char* expected;
};

class PathPart : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathPart, SplitsSlashPaths) {
    const auto& c = GetParam();
    EXPECT_EQ(Module1::path_part(c.path, c.mode), c.expected) << c.path << " mode " << c.mode;
}

// Mode 0 gives the file name, mode 1 the name without every extension ("x.osm.pbf" to "x"), mode 2
// the folder with its slash, and mode 3 the folder above it. An unknown mode such as 7 gives "".
INSTANTIATE_TEST_SUITE_P(
    Paths, PathPart,
    ::testing::Values(PathCase{"/maps/x.osm.pbf", 0, "x.osm.pbf"}, PathCase{"/maps/x.osm.pbf", 1, "x"},
                      PathCase{"/maps/x.osm", 2, "/maps/"}, PathCase{"/maps/x.osm", 3, "/"},
                      PathCase{"/maps/", 0, ""}, PathCase{"maps/sub/x.osm", 2, "maps/sub/"},
                      PathCase{"maps/sub/x.osm", 3, "maps/"}, PathCase{"x.osm", 2, ""}, PathCase{"x.osm", 3, ""},
                      PathCase{"x.osm", 1, "x"}, PathCase{"//server//share/x.osm", 2, "/server/share/"},
                      PathCase{"/my maps/é x.osm", 1, "é x"}, PathCase{"", 0, ""}, PathCase{"/a/b", 7, ""}));

// Mode 0 puts each " --" option on its own line and drops empty lines. In a "#" line it removes
// the blank before "--" instead of breaking the line: "# x --y" becomes "# x--y".
TEST(TextFiles, ReadTextfileGivesTheSameLinesForCrlfAndLf) {
    TempDir d;
    testutil::write(d.file("crlf.txt"), "a --b\r\n\r\n# x --y\r\n");
    testutil::write(d.file("lf.txt"), "a --b\n\n# x --y\n");
    for (const char* name : {"crlf.txt", "lf.txt"}) {
        EXPECT_EQ(Module1::read_textfile(d.file(name), 0), "a\r\n--b\r\n# x--y\r\n") << name;
        EXPECT_EQ(str::split_lines(Module1::read_textfile(d.file(name), 12)),
                  (std::vector<std::string>{"a --b", "", "# x --y"}))
            << name;
    }
    EXPECT_EQ(Module1::read_textfile(d.file("crlf.txt"), 12), "a --b\r\n\r\n# x --y\r\n") << "mode 12 is raw";
}

// Failed reads leave g::op_start_time alone. Reading an existing file changes it, even when the
// file is empty.
TEST(TextFiles, ReadTextfileOfMissingEmptyOrFolderGivesEmptyAndKeepsTheClock) {
    TempDir d;
    testutil::write(d.file("empty.txt"), "");
    g::op_start_time = 42;
    EXPECT_EQ(Module1::read_textfile(d.file("missing.txt"), 0), "");
    EXPECT_EQ(Module1::read_textfile(d.path(), 12), "");
    EXPECT_EQ(Module1::read_textfile("", 12), "");
    EXPECT_EQ(g::op_start_time, 42);
    EXPECT_EQ(Module1::read_textfile(d.file("empty.txt"), 0), "");
    EXPECT_NE(g::op_start_time, 42);
}

// Case is ignored in both the folder name and the file name.
TEST(TextFiles, ReadTextfileFindsAFileWithoutRegardToCase) {
    TempDir d;
    testutil::write(d.path() + "/Maps/Options.TXT", "--route\r\n");
    EXPECT_EQ(Module1::read_textfile(d.path() + "/maps/options.txt", 12), "--route\r\n");
}

TEST(TextFiles, OneOptionPerLine) {
    EXPECT_EQ(Module1::one_option_per_line("--route --index\r\n"), "--route\r\n--index\r\n");
    EXPECT_EQ(Module1::one_option_per_line("x   --a"), "x\r\n--a\r\n");
    // In a "#" line the options are joined rather than split, as in read_textfile mode 0.
    EXPECT_EQ(Module1::one_option_per_line("#--keep --this\n"), "#--keep--this\r\n");
    // Lines that are only line ends give an empty result.
    EXPECT_EQ(Module1::one_option_per_line("\r\n\r\n"), "");
    // A long run of blanks before an option goes in one pass.
    EXPECT_EQ(Module1::one_option_per_line("x" + std::string(200000, ' ') + "--a"), "x\r\n--a\r\n");
}

TEST(TextFiles, SaveTextfileWritesTextAndCrlfAndEchoesArgumentFiles) {
    TempDir d;
    std::string echo;
    // The sink captures the local echo, so it is reset to nullptr before the test ends to leave no
    // reference to a destroyed string.
    Module1::log_sink = [&](const std::string& s) { echo += s; };
    EXPECT_TRUE(Module1::save_textfile(d.file("abc.txt"), "abc"));
    EXPECT_EQ(testutil::read(d.file("abc.txt")), "abc\r\n");
    EXPECT_TRUE(Module1::save_textfile(d.file("templatesel.args"), "mapname:1"));
    EXPECT_EQ(echo, "");
    // template1.args is echoed with a header line, while templatesel.args above was not.
    EXPECT_TRUE(Module1::save_textfile(d.file("template1.args"), "mapname:2"));
    EXPECT_EQ(echo, "\r\n*** template1.args ***\r\nmapname:2\r\n");
    Module1::log_sink = nullptr;
    // An empty path fails instead of writing anywhere.
    EXPECT_FALSE(Module1::save_textfile("", "x"));
}

TEST(TextFiles, SaveTextfileThatFailsKeepsTheOldFile) {
    TempDir d;
    testutil::Answers answers;
    std::string file = d.file("settings file.dat");
    testutil::write(file, "old contents");
    // Writes larger than the limit fail with EFBIG instead of killing us.
    bool ok = false;
    {
        // The limit is lifted at the end of this block, before the file is read back.
        testutil::FileSizeLimit full(64);
        ok = Module1::save_textfile(file, std::string(4096, 'x'));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(testutil::read(file), "old contents");
    ASSERT_EQ(answers->log.size(), 1u);
    // The one error box names the file and suggests checking write permission.
    EXPECT_NE(answers->log[0].text.find("Error saving " + file), std::string::npos);
    EXPECT_NE(answers->log[0].text.find("Check that your user may write there."), std::string::npos);
}

TEST(TextFiles, DirSafe) {
    TempDir d;
    testutil::write(d.file("Data.PBF"), "x");
    QDir().mkpath(QString::fromStdString(d.file("sub")));
    EXPECT_EQ(Module1::dir_safe("", 0), "");
    EXPECT_EQ(Module1::dir_safe("relative/x.osm", 0), "") << "a relative path has no usable root";
    EXPECT_EQ(Module1::dir_safe(d.file("data.pbf"), 0), "Data.PBF");
    // The pattern takes ';'-separated alternatives and returns the name as it is spelt on disk.
    EXPECT_EQ(Module1::dir_safe(d.file("*.pbf;*.o5m"), 0), "Data.PBF");
    EXPECT_EQ(Module1::dir_safe(d.file("*.osm"), 0), "");
    EXPECT_EQ(Module1::dir_safe(d.file("sub"), 0), "") << "attributes 0 finds files only";
    // Attribute 16 also finds folders.
    EXPECT_EQ(Module1::dir_safe(d.file("sub"), 16), "sub");
    EXPECT_EQ(Module1::dir_safe(d.file("missing"), 16), "");
}

TEST(TextFiles, MakeFoldersCreatesEveryLevel) {
    TempDir d;
    std::string p = d.path() + "/a b/ü/c";
    // Every level, including names with blanks and non-ASCII letters, is created, and the same
    // path is returned.
    EXPECT_EQ(Module1::make_folders(p), p);
    EXPECT_TRUE(platform::is_dir(p));
    EXPECT_EQ(Module1::make_folders(p), p) << "an existing folder is fine";
}

TEST(TextFiles, ShortPath) {
    TempDir d;
    EXPECT_EQ(Module1::short_path(d.file("missing.jar"), 0), "");
    std::string folder = d.path() + "/new/folder";
    // With attribute 16 a missing folder is created and its path returned. For a missing file
    // (attribute 0) the result is "".
    EXPECT_EQ(Module1::short_path(folder, 16), folder);
    EXPECT_TRUE(platform::is_dir(folder));
    testutil::write(d.file("My File.jar"), "x");
    // The file is found regardless of case, and its path comes back spelt as on disk.
    EXPECT_EQ(Module1::short_path(d.file("my file.JAR"), 0), d.file("My File.jar"));
}

TEST(TextFiles, LoadStyleTextNormalisesAndRemembers) {
    TempDir d;
    std::string f = d.file("points");
    testutil::write(f, "a\t\t=  [ b ]");
    g::app_dir = d.path();
    testutil::write(d.file("tmp.txt"), "scratch");
    // Runs of tabs and blanks collapse: "a\t\t=  [ b ]" becomes "a= [b]". The path is also stored
    // in g::style_file_last and g::style_file_kept, and tmp.txt in g::app_dir is deleted.
    EXPECT_EQ(Module1::load_style_text(f, true, false), "a= [b]");
    EXPECT_EQ(g::style_file_last, f);
    EXPECT_EQ(g::style_file_kept, f);
    EXPECT_FALSE(testutil::exists(d.file("tmp.txt")));
    // With the other flags the text comes back exactly as stored.
    EXPECT_EQ(Module1::load_style_text(f, false, true), "a\t\t=  [ b ]");
    std::string bin("P\0\x01\xff", 4);
    testutil::write(d.file("x.typ"), bin);
    // Binary text keeps NUL and high bytes, so all 4 bytes come back.
    EXPECT_EQ(Module1::load_binary_text(d.file("x.typ")), bin);
    EXPECT_EQ(Module1::load_binary_text(d.file("none.typ")), "");
}

TEST(NumericText, Helpers) {
    EXPECT_EQ(Module1::floor_int(-2.5), -3);
    EXPECT_EQ(Module1::floor_int(2.9), 2);
    // The result is the 1-based position of ',' or '.', or 0 when there is neither.
    EXPECT_EQ(Module1::decimal_sep_pos("3,5"), 2);
    EXPECT_EQ(Module1::decimal_sep_pos("3.5"), 2);
    EXPECT_EQ(Module1::decimal_sep_pos("35"), 0);
    struct {
        const char* text;
        double value;
    } cases[] = {{"12.7", 12}, {"-3.2", -3}, {"-0.5", -0.5}, {"0.5", 0}, {"1,5", 1}, {"-0,5", 0}, {"abc", 0}, {"7", 7}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Module1::int_part(c.text), c.value) << c.text;
    // Blanks between digits are skipped, and reading stops at the first other character: " 1 2x"
    // gives 12.
    EXPECT_DOUBLE_EQ(Module1::val(" 1 2x"), 12);
    EXPECT_DOUBLE_EQ(Module1::val("&H1F"), 31);
    EXPECT_DOUBLE_EQ(Module1::val("-1.5e2"), -150);
    EXPECT_DOUBLE_EQ(Module1::val(""), 0);
}

TEST(NumericText, ValSaturatesBeyondSixtyFourBits) {
    // Too many digits for any field: the value saturates, it never wraps
    // round into a small or negative number that a field would take.
    const double two64 = 18446744073709551616.0;
    struct {
        std::string text;
        double want;
    } cases[] = {
        {"&HFFFFFFFFFFFFFFFF", two64},
        {"&H10000000000000005", two64},
        {"&H" + std::string(300, 'F'), two64},
        {"&O" + std::string(40, '7'), two64},
        {"&H7FFFFFFF", 2147483647.0},
        {"1e400", DBL_MAX},
        {"-1e400", -DBL_MAX},
        {std::string(400, '9'), DBL_MAX},
        {"1e-400", 0},
    };
    // EXPECT_EQ is exact on purpose: 2^64, DBL_MAX and 0 are all exactly representable doubles.
    for (const auto& c : cases) EXPECT_EQ(Module1::val(c.text), c.want) << c.text;
}

TEST(TextFiles, CleanPathAndAddBackslash) {
    // Blanks are trimmed and doubled slashes collapse, but a leading "//" is kept whole.
    EXPECT_EQ(Module1::clean_path("  //server//share//  "), "//server/share/");
    EXPECT_EQ(Module1::clean_path(" /a//b "), "/a/b");
    EXPECT_EQ(Module1::add_backslash("/a"), "/a/");
    EXPECT_EQ(Module1::add_backslash("/a/"), "/a/");
    // An empty path becomes "/".
    EXPECT_EQ(Module1::add_backslash(""), "/");
}

}  // namespace
