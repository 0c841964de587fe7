/*
 * Tests the command-line splitting, quoting and program lookup of platform/cmdline against fixed
 * tables. split_args follows Windows quoting rules and can take a mask of literal characters.
 * quote_arg must round-trip through both split_args and split_params. find_program maps
 * Windows-style names, such as "X.EXE", full paths or "./" names, onto executables found in the
 * given folder or on PATH.
 */
#include "platform/cmdline.h"
#include "testutil.h"

#include <QFile>
#include <gtest/gtest.h>

using testutil::TempDir;

namespace {

using Args = std::vector<std::string>;

TEST(SplitArgs, WindowsRules) {
    struct {
        const char* line;
        Args args;
    } cases[] = {
        {"java -Xmx1024m -ea -jar /usr/share/mkgmap/mkgmap.jar", {"java", "-Xmx1024m", "-ea", "-jar", "/usr/share/mkgmap/mkgmap.jar"}},
        {"  a \t b  ", {"a", "b"}},
        {"\"/my maps/prog.exe\" \"in put.osm\"", {"/my maps/prog.exe", "in put.osm"}},
        // Quotes inside an argument group and are removed.
        {"x --description=\"My map\" --x=1", {"x", "--description=My map", "--x=1"}},
        // \" stands for a quote, also inside a quoted value.
        {"x \"say \\\"hi\\\"\" b", {"x", "say \"hi\"", "b"}},
        // Backslashes are literal unless they precede a quote.
        {"x a\\b\\\\c \"d\\\\\" e", {"x", "a\\b\\\\c", "d\\", "e"}},
        {"x \"a\"\"b\"", {"x", "a\"b"}},
        {"x \"\" y", {"x", "", "y"}},
        // The program name takes quotes only.
        {"\"c:\\a b\\\" x", {"c:\\a b\\", "x"}},
        // Shell characters are plain text.
        {"touch x;touch P;.osm $(id) `id` a|b a&b", {"touch", "x;touch", "P;.osm", "$(id)", "`id`", "a|b", "a&b"}},
        {"", {}},
    };
    // Each row's line must split into exactly its list of arguments, so an empty line gives no
    // arguments at all.
    for (const auto& c : cases) EXPECT_EQ(platform::split_args(c.line), c.args) << c.line;
}

TEST(SplitArgs, LiteralCharactersNeverSplitOrQuote) {
    std::string line = "prog \"a b\" c";
    // A non-zero byte marks a character that is taken literally. Positions 5 to 9 are the quote,
    // a, blank, b and quote.
    std::vector<char> lit(line.size(), 0);
    for (size_t i = 5; i < 10; ++i) lit[i] = 1;  // "a b" came from a variable
    std::vector<size_t> ends;
    // Because those characters are literal, the blank does not split and the quotes stay as text.
    // The ends are one past each argument: "prog" ends at 4, the quoted part at 10, and c at 12,
    // the line's length.
    EXPECT_EQ(platform::split_args(line, &lit, &ends), (Args{"prog", "\"a b\"", "c"}));
    EXPECT_EQ(ends, (std::vector<size_t>{4, 10, 12}));
}

TEST(QuoteArg, RoundTripsThroughTheSplitter) {
    const char* samples[] = {"plain", "with blank", "", "x;touch P;.osm", "say \"hi\"", "ends\\", "a\\\"b",
                             "tab\there", "Ünïcödé Kärtchen.osm", "$(rm -rf x) `id` & | >out"};
    for (const char* s : samples) {
        // The sample is quoted twice and placed after "prog", so it is read under the argument
        // rules rather than the program-name rules.
        std::string line = "prog " + platform::quote_arg(s) + " " + platform::quote_arg(s);
        EXPECT_EQ(platform::split_args(line), (Args{"prog", s, s})) << line;
        // split_params reads the quoted text alone and must return exactly one parameter.
        EXPECT_EQ(platform::split_params(platform::quote_arg(s)), (Args{s})) << s;
    }
}

TEST(FindProgram, MapsWindowsNames) {
    TempDir d;
    std::string tool = d.file("hgt2osm");
    testutil::write(tool, "#!/bin/sh\n");
    QFile::setPermissions(QString::fromStdString(tool), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An empty second argument means there is no current folder to search first.
    std::string touch = platform::find_program("touch", "");
    ASSERT_FALSE(touch.empty());
    EXPECT_EQ(platform::find_program("touch.exe", ""), touch);
    EXPECT_EQ(platform::find_program("TOUCH.EXE", ""), touch);
    // The folder part of a missing path is dropped, and the bare name is looked up on PATH.
    EXPECT_EQ(platform::find_program("/nowhere/Tools/touch.exe", ""), touch) << "the name on PATH";
    EXPECT_EQ(platform::find_program(tool + ".exe", ""), tool) << "the path without .exe";
    // With d as the current folder, the file there is found before anything on PATH.
    EXPECT_EQ(platform::find_program("hgt2osm.exe", d.path()), tool) << "the current folder first";
    EXPECT_EQ(platform::find_program("./HGT2OSM", d.path()), tool);
    EXPECT_EQ(platform::find_program("7z.exe", ""), platform::find_program("7z", ""));
    EXPECT_FALSE(platform::find_program("7z", "").empty());
    // An unknown name, a missing file and an empty name all give "".
    EXPECT_EQ(platform::find_program("no-such-program.exe", ""), "");
    EXPECT_EQ(platform::find_program(d.file("missing"), ""), "");
    EXPECT_EQ(platform::find_program("", ""), "");
}

}  // namespace
