/*
 * Checks the pure helpers behind style search and style backups, with fixed inputs and exact
 * expected strings. search::file_hits lists the lines of a style file that hold every '#'-joined
 * term, and file_block frames one file's hits. tag_hits reads a comma-separated tag list. The
 * backup helpers name dated folders, count the months since a stored month text, walk a styles
 * folder breadth first and map a style's folders into a dated backup folder. Only
 * FoldersBreadthFirst touches the disk, in its own temporary folder.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

#include "styles/backups.h"
#include "styles/stylesearch.h"
#include "testutil.h"

namespace {

using namespace styles;

TEST(StyleSearch, LinesOfAFile) {
    // The text mixes CR LF and bare LF line ends, opens with a comment line and ends without a
    // line end. Every hit comes back as "<line number from 1> <line>" plus CR LF, whatever the
    // line end was.
    const std::string text =
        "# roads\r\nhighway=residential [0x06]\r\nhighway=bridge & Bridge=yes [0x01]\nHighway=Track [0x0a]\n"
        "railway=bridge\nhighway bridge [0x02]";
    struct Case {
        const char* words;
        bool exact;
        std::string hits;
    };
    const Case cases[] = {
        {"highway=residential", false, "2 highway=residential [0x06]\r\n"},
        {"highway#bridge", false, "3 highway=bridge & Bridge=yes [0x01]\r\n6 highway bridge [0x02]\r\n"},
        {"highway bridge", false, "6 highway bridge [0x02]\r\n"},
        {"Highway", false,
         "2 highway=residential [0x06]\r\n3 highway=bridge & Bridge=yes [0x01]\r\n4 Highway=Track [0x0a]\r\n"
         "6 highway bridge [0x02]\r\n"},
        {"Highway", true, "4 Highway=Track [0x0a]\r\n"},
        {"bridge#Bridge", true, "3 highway=bridge & Bridge=yes [0x01]\r\n"},
        {"highway##track", false, "4 Highway=Track [0x0a]\r\n"},
        {"motorway", false, ""},
    };
    // Streaming c.words names the failing case in the test output.
    for (const Case& c : cases) EXPECT_EQ(search::file_hits(text, c.words, c.exact), c.hits) << c.words;
    // A block is a "---style/file" header, the hits, then one empty CR LF line that parts blocks.
    EXPECT_EQ(search::file_block("default", "lines", "2 x\r\n"), "---default/lines\r\n2 x\r\n\r\n");
    EXPECT_TRUE(search::blank_words("   "));
    EXPECT_TRUE(search::blank_words(""));
    // A "#" alone is not blank, though it holds no term.
    EXPECT_FALSE(search::blank_words(" # "));
}

TEST(StyleSearch, TagList) {
    const std::string tags = "highway,residential,way\r\nHighway,Track\r\nbuilding\r\namenity,fuel";
    // Each line with at least two fields gives its first two fields, lower-cased and joined by a
    // blank. The third field "way" is dropped.
    EXPECT_EQ(search::tag_hits(tags, "Highway", false), "highway residential\r\nhighway track\r\n");
    EXPECT_EQ(search::tag_hits(tags, "Highway", true), "") << "the list is read in lower case";
    EXPECT_EQ(search::tag_hits(tags, "build", false), "") << "a line with one field gives nothing";
    EXPECT_EQ(search::tag_hits(tags, "fuel", false), "amenity fuel\r\n") << "a last line without a line end counts";
    EXPECT_EQ(search::tag_hits(tags, "highway#track", false), "") << "the tag list takes the words as one term";
}

// Without "Case Sensitive" every letter's case folds, beyond ASCII too; with
// it the words are found only as spelt. Text that is no UTF-8 keeps the ASCII rule.
TEST(StyleSearch, CaseOfEveryLetter) {
    const struct {
        std::string line, words;
        bool exact, found;
    } cases[] = {
        {"name=\u00c4RGER [0x2f]", "\u00e4rger", false, true},
        {"name=\u00e4rger [0x2f]", "\u00c4RGER", false, true},
        {"name=\u00c4RGER [0x2f]", "\u00e4rger", true, false},
        {"name=\u00c4RGER [0x2f]", "\u00c4RGER", true, true},
        {"name=\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2", false, true},                  // ΟΔΟΣ, οδος
        {"name=\u039f\u03b4\u03cc\u03c2 1", "\u039f\u0394\u038c\u03a3 1", false, true},              // Οδός 1, ΟΔΌΣ 1
        {"name=\u0423\u041b\u0418\u0426\u0410 \u041b\u0435\u043d\u0438\u043d\u0430",
         "\u0443\u043b\u0438\u0446\u0430 \u043b\u0435\u043d\u0438\u043d\u0430#NAME", false, true},    // УЛИЦА Ленина
        {"name=\u00c9glise#\u00e9GLISE", "\u00c9GLISE#\u00e9glise", false, true},
        {"name=\xC4RGER Highway", "highway", false, true},  // Windows-1252 bytes
        {"name=\u00c4RGER", "\u00e4rgern", false, false},
    };
    // The "# x" line makes the tested line number 2, so a hit must read "2 <line>\r\n".
    for (const auto& c : cases)
        EXPECT_EQ(search::file_hits("# x\n" + c.line + "\n", c.words, c.exact), c.found ? "2 " + c.line + "\r\n" : "")
            << c.line << " / " << c.words << (c.exact ? " (case sensitive)" : "");
    // The tag list reads with every letter in lower case.
    const std::string tags = "name,\u00c4RGER\r\nname,\u039f\u03b4\u03cc\u03c2\r\n";
    EXPECT_EQ(search::tag_hits(tags, "\u00e4rger", false), "name \u00e4rger\r\n");
    EXPECT_EQ(search::tag_hits(tags, "\u00c4RGER", false), "name \u00e4rger\r\n");
    EXPECT_EQ(search::tag_hits(tags, "\u00c4RGER", true), "") << "capitals find nothing in the lower-cased list";
    EXPECT_EQ(search::tag_hits(tags, "\u039f\u0394\u038c\u03a3", false), "name \u03bf\u03b4\u03cc\u03c2\r\n");
}

// folder_name writes month-day-year after "styles_", and month_text writes month/year, both with
// two-digit months.
TEST(StyleBackups, DatesAndMonths) {
    EXPECT_EQ(backup::folder_name(QDate(2024, 3, 15)), "styles_03-15-2024");
    EXPECT_EQ(backup::folder_name(QDate(2023, 12, 1)), "styles_12-01-2023");
    EXPECT_EQ(backup::month_text(QDate(2024, 1, 31)), "01/2024");
    struct Case {
        const char* last;
        QDate now;
        std::optional<int> months;
    };
    // months_since counts 12 per year plus the month difference; for "11/2023" in February 2025
    // that is 2*12 + (2 - 11) = 15. A stored month later than now gives a negative count. A
    // one-digit month and surrounding blanks are read. Month 13, another separator, a two-digit
    // year, letters or empty text give no value.
    const Case cases[] = {
        {"12/2023", QDate(2024, 1, 1), 1},
        {"12/2023", QDate(2023, 12, 31), 0},
        {"01/2024", QDate(2024, 1, 31), 0},
        {"11/2023", QDate(2025, 2, 3), 15},
        {"1/2024", QDate(2024, 2, 1), 1},
        {"02/2024", QDate(2024, 1, 5), -1},
        {" 03/2020 ", QDate(2020, 4, 1), 1},
        {"13/2023", QDate(2024, 1, 1), std::nullopt},
        {"12-2023", QDate(2024, 1, 1), std::nullopt},
        {"12/23", QDate(2024, 1, 1), std::nullopt},
        {"ab/2023", QDate(2024, 1, 1), std::nullopt},
        {"", QDate(2024, 1, 1), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(backup::months_since(c.last, c.now), c.months) << c.last;
}

// Folders come back level by level: the three below styles first, then the second level, then the
// third. The root itself is not listed.
TEST(StyleBackups, FoldersBreadthFirst) {
    testutil::TempDir tmp;
    for (const char* f : {"styles/mystyle/b/deep", "styles/default/inc", "styles/Alpha"})
        QDir().mkpath(QString::fromStdString(tmp.file(f)));
    testutil::write(tmp.file("styles/default/lines"), "x");
    // A link back up the tree is not walked again.
    ASSERT_EQ(symlink(tmp.file("styles").c_str(), tmp.file("styles/default/inc/loop").c_str()), 0);
    // The "loop" link does not appear in the expected list at all, and the walk still ends.
    const std::string s = tmp.file("styles");
    EXPECT_EQ(backup::getdirs(s), (std::vector<std::string>{s + "/Alpha", s + "/default", s + "/mystyle",
                                                            s + "/default/inc", s + "/mystyle/b",
                                                            s + "/mystyle/b/deep"}));
    // A trailing "/" on the root changes nothing. A missing path, or a path to a file, gives an
    // empty list.
    EXPECT_EQ(backup::getdirs(s + "/"), backup::getdirs(s));
    EXPECT_TRUE(backup::getdirs(tmp.file("none")).empty());
    EXPECT_TRUE(backup::getdirs(tmp.file("styles/default/lines")).empty());
}

// in_style judges only the part of the path below the styles folder. The styles folder's own
// "/default/" therefore does not make "/mystyle" count.
TEST(StyleBackups, WhatABackupCopiesWhere) {
    const std::string s = "/home/u/default/styles";
    EXPECT_TRUE(backup::in_style(s + "/default", s, "default"));
    // The match ignores case.
    EXPECT_TRUE(backup::in_style(s + "/Default/inc", s, "default"));
    EXPECT_TRUE(backup::in_style(s + "/mydefault", s, "default")) << "the name is looked for as a part of the path";
    EXPECT_FALSE(backup::in_style(s + "/mystyle", s, "default")) << "the styles folder's own path does not count";
    EXPECT_FALSE(backup::in_style(s + "/defaults", s, "default"));
    // destination appends the path below the styles folder to the dated folder. A folder outside
    // the styles folder gives no value.
    EXPECT_EQ(backup::destination(s + "/default/inc", s, "/bak/styles_03-15-2024"),
              "/bak/styles_03-15-2024/default/inc");
    EXPECT_EQ(backup::destination("/other/default", s, "/bak/x"), std::nullopt);
    // A trailing "/" of the styles folder or the dated folder is no part of the path below it.
    EXPECT_EQ(backup::destination(s + "/default/inc", s + "/", "/bak/styles_03-15-2024"),
              "/bak/styles_03-15-2024/default/inc");
    EXPECT_EQ(backup::destination(s + "/default", s + "//", "/bak/styles_03-15-2024/"), "/bak/styles_03-15-2024/default");
    EXPECT_TRUE(backup::in_style(s + "/default/inc", s + "/", "default"));
    EXPECT_FALSE(backup::in_style(s + "/mystyle", s + "/", "default"));
}

}  // namespace
