/*
 * Checks the option-set helpers with literal inputs against expected strings: a set's dated backup
 * name, a search that keeps its own position between calls, inserting input paths at a caret
 * counted in characters, appending only new inputs, converting line ends, and reading an option
 * file in either of two encodings.
 */
#include "compile/optionsets.h"

#include <gtest/gtest.h>

#include "testutil.h"

using namespace compile;

TEST(OptionSets, BackupNameIsSetNumberAndMonthDayYear) {
    // Arguments go set, year, month, day, but the name puts month, then day, then year, with month
    // and day padded to two digits: 1, 2026, 12, 4 gives "mkopts1" then "12-04-2026".
    EXPECT_EQ(option_backup_name(1, 2026, 12, 4), "mkopts112-04-2026");
    EXPECT_EQ(option_backup_name(8, 2027, 1, 31), "mkopts801-31-2027");
}

TEST(OptionSets, SearchFindsLowerCaseOnlyAndMovesOnByFive) {
    const std::string text = "--Route\n--route\n--index\n--route-x";
    long pos = 0;
    EXPECT_EQ(find_option_text(text, "Route", pos), 11);  // "route" in the second line, not "Route"
    // The returned position is 1-based, and pos moves five past it (11 + 5 = 16), so the next call
    // starts beyond this match.
    EXPECT_EQ(pos, 16);
    EXPECT_EQ(find_option_text(text, "ROUTE", pos), 27);
    EXPECT_EQ(pos, 32);
    // No match at or after 32 returns 0 and resets pos to 1.
    EXPECT_EQ(find_option_text(text, "route", pos), 0);
    EXPECT_EQ(pos, 1);
    // A start past the end finds nothing, even for a word that is there, and also resets pos to 1.
    pos = 10000;
    EXPECT_EQ(find_option_text(text, "index", pos), 0);
    EXPECT_EQ(pos, 1);
}

TEST(OptionSets, InsertPathsAtTheCaret) {
    // An insertion is a line end, then the paths not yet in the text joined by line ends, then two
    // line ends. A caret past the end inserts at the end. A caret of 0 or no paths leaves the text
    // unchanged and sets a nonzero message code.
    struct Case {
        const char* what;
        long caret;
        std::vector<std::string> paths;
        std::string text;
        int message;
        std::string note;
        std::string before = "--route\n/d/b.pbf";
    } cases[] = {
        {"two new of three", 8, {"/d/a.pbf", "/d/b.pbf", "/d/c.pbf"}, "--route\n\n/d/a.pbf\n/d/c.pbf\n\n/d/b.pbf", 0, ""},
        {"all there", 8, {"/d/b.pbf"}, "--route\n/d/b.pbf", 0, "Already includes /d/b.pbf"},
        {"caret at the start", 0, {"/d/a.pbf"}, "--route\n/d/b.pbf", 187, ""},
        {"nothing selected", 3, {}, "--route\n/d/b.pbf", 20, ""},
        // The caret counts characters: "ÄÖÜ" is three of them and six bytes.
        {"after non-ASCII text", 18, {"/d/a.pbf"}, "--description=\xC3\x84\xC3\x96\xC3\x9C\n\n/d/a.pbf\n\n--route", 0, "",
         "--description=\xC3\x84\xC3\x96\xC3\x9C\n--route"},
        {"between two non-ASCII characters", 15, {"/d/a.pbf"},
         "--description=\xC3\x84\n/d/a.pbf\n\n\xC3\x96\xC3\x9C", 0, "", "--description=\xC3\x84\xC3\x96\xC3\x9C"},
        {"caret past the end", 99, {"/d/a.pbf"}, "\xD0\x9C\n/d/a.pbf\n\n", 0, "", "\xD0\x9C"},
    };
    for (const Case& c : cases) {
        const InsertResult r = insert_paths(c.before, c.caret, c.paths, "\n");
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.note, c.note) << c.what;
    }
}

TEST(OptionSets, AppendInputsAndLineEnds) {
    std::string added;
    // Inputs already present and empty lines are skipped. New ones are appended with the "\n"
    // given, while added lists them with "\r\n" after each.
    EXPECT_EQ(append_inputs("--x\n/a.pbf", "/a.pbf\r\n/b.pbf\r\n\r\n/c.pbf", added, "\n"), "--x\n/a.pbf\n/b.pbf\n/c.pbf");
    EXPECT_EQ(added, "/b.pbf\r\n/c.pbf\r\n");
    // With nothing new, the text stays as it was and added is cleared.
    EXPECT_EQ(append_inputs("/a.pbf", "/a.pbf", added), "/a.pbf");
    EXPECT_EQ(added, "");
    EXPECT_EQ(to_box("a\r\nb\r\n"), "a\nb\n");
    // The DEM options as the DEM settings window stores them, or as typed here.
    EXPECT_EQ(dem_lines("--dem-dists=3312\x1f--overview-dem-dist=88888"), "--dem-dists=3312\r\n--overview-dem-dist=88888");
    EXPECT_EQ(dem_lines("--dem-dists=3312\r\n--x"), "--dem-dists=3312\r\n--x");
    EXPECT_EQ(from_box("a\nb\r\nc"), "a\r\nb\r\nc");
}

// An option file reads as UTF-8 as it stands, or as Windows-1252 when it is no
// valid UTF-8; one "--" option a line.
TEST(OptionSets, AnOptionFileReadsAsItsCharacters) {
    testutil::TempDir d;
    const struct {
        const char* what;
        std::string bytes, text;
    } cases[] = {
        {"Windows-1252", "--description=Stra\xDF" "enkarte --country-name=Gr\xFCn\x80",
         "--description=Stra\xC3\x9F" "enkarte\r\n--country-name=Gr\xC3\xBCn\xE2\x82\xAC\r\n"},
        {"UTF-8", "--description=Stra\xC3\x9F" "enkarte\r\n", "--description=Stra\xC3\x9F" "enkarte\r\n"},
        {"a path spelt decomposed keeps naming its file", "/maps/Cafe\xCC\x81.pbf\r\n", "/maps/Cafe\xCC\x81.pbf\r\n"},
        {"a UTF-8 mark before the text", "\xEF\xBB\xBF--route\r\n", "--route\r\n"},
        {"Greek and Cyrillic", "--description=\xCE\x9A\xCF\x81\xCE\xAE\xCF\x84\xCE\xB7 \xD0\x9A\xD0\xB8\xD0\xB5\xD0\xB2",
         "--description=\xCE\x9A\xCF\x81\xCE\xAE\xCF\x84\xCE\xB7 \xD0\x9A\xD0\xB8\xD0\xB5\xD0\xB2\r\n"},
    };
    for (const auto& c : cases) {
        // Every case rewrites the same file. Windows-1252 bytes come back as UTF-8, with each
        // option on its own CRLF-ended line.
        ASSERT_TRUE(testutil::write(d.file("mkopts1"), c.bytes));
        EXPECT_EQ(read_option_file(d.file("mkopts1")), c.text) << c.what;
    }
    // A file that does not exist reads as an empty string.
    EXPECT_EQ(read_option_file(d.file("mkopts2")), "") << "a missing file";
}
