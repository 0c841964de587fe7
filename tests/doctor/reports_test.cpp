// The rule reports of the Style Doctor on small style texts: the edge tables
// of the NAME, mkgmap:, custom, ADD/SET, Not Used, Check Style, PLACES, ROAD
// CLASS, RESOLUTION and LEVELS reports.
#include <gtest/gtest.h>

#include "doctor/reports.h"
#include "doctor/styleload.h"
#include "platform/strutil.h"
#include "shared/globals.h"
#include "styles/jarstyles.h"

using namespace styledoc;

namespace {

using Items = std::vector<std::string>;

// Builds a style from category text and include texts. include_count is the last include index, so
// no includes give -1 and two give 1, as load_category reports it.
LoadedStyle style(const std::string& text, std::vector<std::string> includes = {}) {
    LoadedStyle s;
    s.category_text = text;
    s.include_count = static_cast<int>(includes.size()) - 1;
    s.include_texts = std::move(includes);
    return s;
}

// Returns the n-th tab-separated field of a report row, or an empty string when the row has fewer
// fields.
std::string column(const std::string& item, size_t n) {
    const std::vector<std::string> parts = str::split(item, "\t");
    return n < parts.size() ? parts[n] : std::string();
}

// Each report lists one row per matching rule. Column 0 holds the report's finding, column 1 the
// line number, and column 2 the untouched rule line. Every case is a single line, so the line
// number is always 1.
TEST(RuleReports, FirstColumnOfEachReport) {
    struct Case {
        const char* report;
        std::string line;
        std::string arg;
        std::string c1;
    };
    const Case cases[] = {
        {"add", "highway=* & ref=* { add name='${ref}' }", "", "name='${ref}'"},
        {"add", "highway=* { add access=no; set bicycle=yes }", "", "access=no"},
        {"add", "highway=* { add access=no", "", "add"},
        {"set", "highway=* { set bicycle=yes } [0x06 resolution 22]", "", "bicycle=yes "},
        {"mkgmap", "mkgmap:country!=gbr & highway=primary [0x02 resolution 20]", "", "country"},
        {"own", "highway=primary & maxspeed=50 [0x02 resolution 20]", "highway", "highway"},
        {"own", "highway=primary & maxspeed=50 [0x02 resolution 20]", "primary", "primary"},
        {"own", "highway=primary [0x02 resolution 20]", "", "highway"},
        {"own", "x=1 {name y}", "{", "{name}"},
        {"notused", "#natural=heath [0x55 resolution 20]", "", "Not Used"},
        {"name", "surname=* { name '${surname}' }", "", " "},
        {"add", " highway=* { add ref=1 }", "", "ref=1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const LoadedStyle s = style(c.line + "\n");
        Report r;
        std::string message;
        const std::string rep = c.report;
        // add and set share one parser that takes the keyword as its argument. The custom report
        // searches for the text given in arg.
        if (rep == "add" || rep == "set") EXPECT_TRUE(parseaddset(s, 1, rep, r, &message));
        else if (rep == "mkgmap") parse_mkg(s, 1, r);
        else if (rep == "own") EXPECT_TRUE(parse_own(s, c.arg, r, &message));
        else if (rep == "notused") parse_notused(s, 1, r);
        else parsename(s, 1, r);
        // Every report here except the custom one starts with two header rows, a title and a
        // dashed line. parse_own writes no header.
        const size_t header = rep == "own" ? 0 : 2;
        ASSERT_EQ(r.items.size(), header + 1);
        EXPECT_EQ(column(r.items[header], 0), c.c1);
        EXPECT_EQ(column(r.items[header], 1), "1");
        EXPECT_EQ(column(r.items[header], 2), c.line) << "the rule line as it stands";
    }
}

TEST(RuleReports, HeadersLabelsAndRefusals) {
    const LoadedStyle s = style("a=1 [0x01 resolution 20]\n", {"x\n", "1\n2\n3\n4\n5\n6\n#natural=heath [0x55 resolution 20]\n"});
    Report r;
    // Category 0 titles the report POLYGONS. The Not Used row gives the include line number
    // without a letter.
    parse_notused(s, 0, r);
    EXPECT_EQ(r.items, (Items{" POLYGONS #\t\t", "------------\t\t", "Not Used\t7\t#natural=heath [0x55 resolution 20]"}));
    // parsename prefixes an include's line number with its letter, "b)" for the second include
    // text.
    parsename(style("a=1\n", {"x\n", "1\n2\n3\n4\n5\n6\nname=x {name '${x}'}\n"}), 0, r);
    EXPECT_EQ(column(r.items.back(), 1), "b) 7");
    std::string message;
    // A missing keyword gives false and a message. The report still holds its two header rows, as
    // checked next.
    EXPECT_FALSE(parseaddset(style("a=1 { set b=2 }\n"), 0, "add", r, &message));
    EXPECT_EQ(message, "'add ' not found.");
    EXPECT_EQ(r.items, (Items{" POLYGONS ADD \t\t", "---------------\t\t"})) << "the header rows stay";
    // The same Report is reused. The empty result shows that parse_own replaced the rows left by
    // the earlier calls rather than appending to them.
    EXPECT_TRUE(parse_own(style("Highway=primary [0x02]\n"), "Highway", r, &message));
    EXPECT_TRUE(r.items.empty()) << "a custom text with capitals finds no line";
    EXPECT_FALSE(parse_own(style("a=1\n"), "highway", r, &message));
    EXPECT_EQ(message, "'highway' not found.");
    // With an empty search text, every non-blank line gives a row whose first column is the key
    // before '=' or '!='. The trailing blank line gives none.
    EXPECT_TRUE(parse_own(style("a=1\nb!=2 [0x01]\n\n"), "", r, &message));
    EXPECT_EQ(r.items, (Items{"a\t1\ta=1", "b\t2\tb!=2 [0x01]"})) << "an empty text matches every line";
}

// Each case lists the rows expected after the two header rows. A row holding one blank closes each
// finding group. Only the 'continue' findings add to the issue count; the deleted-tag check adds
// none.
TEST(CheckStyle, Rows) {
    struct Case {
        const char* why;
        std::string text;
        int category;
        Items rows;  // after the two header rows
        int issues;
    };
    const Case cases[] = {
        {"a rule deleting its own tag", "highway=track{delete highway} [0x0a]\nhighway=track [0x0b]\n", 1,
         {"Parsed:\t1\thighway=track{delete highway} [0x0a]", "Check\t2\thighway=track [0x0b]", " "}, 0},
        {"the later line commented out", "highway=track{delete highway} [0x0a]\n#highway=track [0x0b]\n", 1, {}, 0},
        {"a rule without continue", "amenity=parking [0x2f0b]\namenity=parking & access=private [0x2f0c]\n", 2,
         {"Add 'continue':\t1\tamenity=parking [0x2f0b]", "Not rendered\t2\tamenity=parking & access=private [0x2f0c]", " "},
         1},
        {"the same rule with continue", "amenity=parking [0x2f0b continue]\namenity=parking & access=private [0x2f0c]\n", 1,
         {}, 0},
        // A rule line is looked for in the text, so a line written twice is
        // found where it first stands: the second highway=* rule counts the
        // first one's line end, and its tag comes again after that.
        {"a rule line written twice",
         "highway=* [0x05 resolution 20]\nhighway=  [0x06 resolution 20]\nhighway=* [0x05 resolution 20]\n"
         "highway=  [0x07 resolution 20]\n",
         1,
         {"Add 'continue':\t1\thighway=* [0x05 resolution 20]", "Not rendered\t2\thighway= [0x06 resolution 20]",
          "Not rendered\t4\thighway= [0x07 resolution 20]", " ", "Add 'continue':\t2\thighway= [0x06 resolution 20]",
          "Not rendered\t4\thighway= [0x07 resolution 20]", " ", "Add 'continue':\t3\thighway=* [0x05 resolution 20]",
          "Not rendered\t4\thighway= [0x07 resolution 20]", " "},
         4},
        // A rule with a second condition hides nothing, not even a later rule that adds a third.
        {"a rule of two conditions",
         "amenity=parking & access=private [0x2f0c]\namenity=parking & access=private & fee=yes [0x2f0d]\n"
         "amenity=parking [0x2f0b]\n",
         2, {"No issues found."}, 0},
        {"house numbers", "addr:housenumber=* [0x2f05 resolution 24]\n", 1,
         {"Check POIs after 1\t1\taddr:housenumber=* [0x2f05 resolution 24]"}, 0},
        {"nothing in polygons", "", 0, {"No issues found."}, 0},
        {"nothing in lines", "", 1, {}, 0},
    };
    for (const Case& c : cases) {
        Report r;
        int issues = 0;
        // issues is an in/out counter. It is reset before each case so that the count checked
        // below belongs to that case alone.
        parse(style(c.text), c.category, r, issues);
        ASSERT_GE(r.items.size(), 2u) << c.why;
        EXPECT_EQ(Items(r.items.begin() + 2, r.items.end()), c.rows) << c.why;
        EXPECT_EQ(issues, c.issues) << c.why;
    }
    // In this example gettag returns the second condition of a two-condition rule, and it returns
    // empty for a rule of one condition.
    EXPECT_EQ(gettag("landuse=grass & amenity=parking [0x05]"), "amenity=parking");
    EXPECT_EQ(gettag("landuse=grass"), "");
}

TEST(CheckStyle, IncludeTextsStayApart) {
    const std::string deleting = "x=1\nx=2\nx=3\nhighway=track{delete highway} [0x0a]\nhighway=track [0x0b]\n";
    const std::string hiding = "amenity=bar [0x2f0b]\namenity=bar & a=b [0x2f0c]\n";
    Report r;
    int issues = 0;
    parse(style("amenity=pub [0x2a]\n", {hiding, deleting}), 1, r, issues);
    EXPECT_EQ(Items(r.items.begin() + 2, r.items.end()),
              (Items{"Add 'continue':\t1\tamenity=bar [0x2f0b]", "Not rendered\t2\tamenity=bar & a=b [0x2f0c]", " ",
                     "Parsed:\t4\thighway=track{delete highway} [0x0a]", "Check\tb) 5\thighway=track [0x0b]", " "}));
    // A main tag that comes back only in an include gives nothing.
    parse(style("amenity=pub [0x2a]\n", {"amenity=pub [0x2b]\n"}), 0, r, issues);
    EXPECT_EQ(r.items.back(), "No issues found.");
}

// Each case is one line in category 2. A null expectation means that only the two header rows
// remain. Column 0 is the four-digit type code followed by its label class. Commented lines, codes
// with no class, and a bracket without resolution give no row, but a '#' after leading blanks does
// not count as a comment.
TEST(Places, LabelClasses) {
    const std::pair<const char*, const char*> cases[] = {
        {"place=city [0x0400 resolution 18]", "0400 BOLD & BIG"}, {"place=city [0x0b00 resolution 18]", "0b00 small"},
        {"place=city [0x0a00 resolution 18]", "0a00 BIG"},        {"place=city [0x0e00 resolution 18]", "0e00 BIG & NORMAL"},
        {"place=city [0x1e40 resolution 18]", nullptr},          {"#place=city [0x0400 resolution 18]", nullptr},
        {"  #place=city [0x0400 resolution 18]", "0400 BOLD & BIG"}, {"place=city & resolution 20 [0x0400 level 2]", nullptr},
    };
    for (const auto& [line, c1] : cases) {
        Report r;
        parseplaces(style(std::string(line) + "\n"), 2, r);
        if (!c1) {
            EXPECT_EQ(r.items.size(), 2u) << line;
            continue;
        }
        ASSERT_EQ(r.items.size(), 3u) << line;
        EXPECT_EQ(r.items[2], std::string(c1) + "\t1\t" + line);
    }
    Report r;
    // A rule from the second include is numbered "b) 1" after its own text.
    parseplaces(style("a\n", {"x\n", "place=town [0x0800 resolution 18]\n"}), 2, r);
    EXPECT_EQ(r.items.back(), "0800 BIG\tb) 1\tplace=town [0x0800 resolution 18]");
}

const char* kRoads =
    "highway=cycleway [0x16 road_class=1 resolution 23]\n"
    "highway=primary [0x02 road_class=4 resolution 20]\n"
    "highway=primary [0x02 road_class=3 resolution 20]\n"
    "highway=trunk & junction=roundabout [0x02 road_class=3 resolution 18]\n"
    "highway=motorway_link [0x09 road_class=2 resolution 20]\n"
    "waterway=river [0x1f road_class=1 resolution 20]\n"
    "highway=tertiary [0x04 resolution 20]\n"
    "highway=footway [0x16]\n";

TEST(RoadClass, ButtonAndCheckModes) {
    const std::vector<std::string> lines = str::split(kRoads, "\n");
    // Builds an expected row from the n-th line of kRoads, counting from 1, so the expectations
    // name rules by line number.
    auto row = [&lines](const std::string& c1, int n) { return c1 + "\t" + std::to_string(n) + "\t" + lines[static_cast<size_t>(n - 1)]; };
    const std::string explain = "\t\t**Non routable** means take out road_class=xx and road_speed=xx";
    const std::string section = std::string(14, ' ') + "\t\t";
    const std::string dashes = std::string(15, '-') + "\t\t";
    Report r;
    int issues = 0;
    // In button mode the result here, 4, and the 2 further down both equal the highest road class
    // present.
    EXPECT_EQ(parse_roadclass(style(kRoads), 1, true, r, issues), 4);
    EXPECT_EQ(issues, 3) << "one per rule with a counted note; the first pass adds none";
    EXPECT_EQ(r.items, (Items{" LINES ROAD CLASS\t\t", std::string(18, '-') + "\t\t", explain, " ",
                              row("Type expects Roadclass", 7), section, dashes,
                              "\t\t Road Class  1", row("(change road_class:0)", 1), row("**Non routable**", 6),
                              "\t\t Road Class  2", row("(change road_class:3)", 5),
                              "\t\t Road Class  3", row("", 3), row("", 4),
                              "\t\t Road Class  4", row("(change road_class:3)", 2)}));
    // Check mode (false) appends to rows already present. It adds no title and no class headings,
    // so the "before" row stays first.
    Report check;
    check.add_item("before");
    issues = 0;
    parse_roadclass(style(kRoads), 1, false, check, issues);
    EXPECT_EQ(check.items, (Items{"before", explain, " ", row("Type expects Roadclass", 7), section, dashes,
                                  row("(change road_class:0)", 1), row("**Non routable**", 6),
                                  row("(change road_class:3)", 5), row("(change road_class:3)", 2)}));
    // Two counted notes on one rule: two notes, one issue.
    issues = 0;
    // Both notes land in column 0, joined with no separator, but they raise the issue count only
    // once.
    EXPECT_EQ(parse_roadclass(style("highway=service [0x20 road_class=2 resolution 22]\n"), 1, true, r, issues), 2);
    EXPECT_EQ(issues, 1);
    EXPECT_EQ(column(r.items.back(), 0), "**Non routable**(change road_class:0)");
}

// The road class is read as the other numbers are: the leading number,
// rounded half to even; one too large for a Long is held at its limit.
TEST(RoadClass, NumbersOutOfRangeSaturate) {
    const std::pair<const char*, long long> cases[] = {
        {"2 resolution 20]", 2},          {"2.5]", 2},
        {"3.5]", 4},                      {"-1.5]", -2},
        {"x]", 0},                        {"1e111 resolution 20]", 2147483647},
        {"99999999999999999999]", 2147483647}, {"&HFFFFFFFFFFFFFFFFFF]", 2147483647},
        {"-1e111]", -2147483648LL},       {"1e-400]", 0},
    };
    // Rounding is half to even: 2.5 gives 2 and 3.5 gives 4. A non-numeric start gives 0, and an
    // &H prefix reads hex. Values beyond the 32-bit range stick at its bounds.
    for (const auto& [text, rc] : cases) EXPECT_EQ(road_class(text), rc) << text;
    Report r;
    int issues = 0;
    parse_roadclass(style("highway=footway [0x16]\n"
                          "highway=cycleway [0x16 road_class=1e111 resolution 23]\n"
                          "highway=path [0x16 road_class=99999999999999999999 resolution 23]\n"
                          "highway=track [0x16 road_class=&HFFFFFFFFFFFFFFFFFF resolution 23]\n"),
                    1, true, r, issues);
    ASSERT_GE(r.items.size(), 4u);
    // The three oversized classes all saturate to the same value. They form one group, the last
    // one, each with a note to change it to 0.
    EXPECT_EQ(r.items[r.items.size() - 4], "\t\t Road Class  2147483647");
    for (size_t k = r.items.size() - 3; k < r.items.size(); ++k) EXPECT_EQ(column(r.items[k], 0), "(change road_class:0)");
    EXPECT_EQ(issues, 3);
}

// Lines are grouped by the number after "resolution ", sorted ascending. A range keeps its first
// number. A line without a number goes to group 0. "resolution" found after the bracket still
// counts. Commented lines are skipped, and a value above 24 joins the group for 24.
TEST(Resolution, GroupsAndOrder) {
    const std::string text =
        "a=1 [0x01 resolution 24]\n"
        "b=1 [0x02 resolution 20-24]\n"
        "c=1 [0x03 resolution x]\n"
        "#d=1 [0x04 resolution 10]\n"
        "e=1 [0x05 resolution  22]\n"
        "f=1 [0x06 resolution 26]\n"
        "g=1 [0x07] # resolution 18\n"
        "h=1 [0x08 resolution]\n";
    Report r;
    // An include row shows its letter, "a) 1", within its resolution group.
    resolution_report(style(text, {"i=1 [0x09 resolution 20]\n"}), 0, false, r);
    EXPECT_EQ(r.items, (Items{" POLYGONS RESOLUTION\t\t", std::string(21, '-') + "\t\t", "RESOLUTION 0",
                              "  \t 3\tc=1 [0x03 resolution x]", "  \t 5\te=1 [0x05 resolution  22]", "RESOLUTION 18",
                              "  \t 7\tg=1 [0x07] # resolution 18", "RESOLUTION 20", "  \t 2\tb=1 [0x02 resolution 20-24]",
                              "  \ta) 1\ti=1 [0x09 resolution 20]", "RESOLUTION 24", "  \t 1\ta=1 [0x01 resolution 24]",
                              "  \t 6\tf=1 [0x06 resolution 26]"}));
    resolution_report(style("a=1 [0x01]\n"), 1, false, r);
    // The heading for group 0 always stands first. A rule whose line has no "resolution" at all
    // gives no row.
    EXPECT_EQ(r.items, (Items{" LINES RESOLUTION\t\t", std::string(18, '-') + "\t\t", "RESOLUTION 0"}));
    resolution_report(style("a=1 [0x01 resolution 30]\n"), 1, false, r);
    EXPECT_EQ(r.items.back(), "  \t 1\ta=1 [0x01 resolution 30]");
    // A value of 25 or more gets a heading of its own only when it forms the first group.
    EXPECT_EQ(r.items[2], "RESOLUTION 30") << "the first group shows even a value of 25 or more";
    // In levels mode, the number after "level " sets the group, and the rule line is shown in
    // lower case, as "X=1" becomes "x=1".
    resolution_report(style("X=1 [0x01 level 2]\ny=1 [0x02 level 1]\n"), 2, true, r);
    EXPECT_EQ(r.items, (Items{" POINTS LEVELS\t\t", std::string(15, '-') + "\t\t", "LEVEL 1", "  \t 2\ty=1 [0x02 level 1]",
                              "LEVEL 2", "  \t 1\tx=1 [0x01 level 2]"}));
    const std::pair<const char*, const char*> res[] = {{"a [0x01 resolution 20-24]", ""}, {"a [0x01 resolution 24]", "24"},
                                                       {"a [0x01 resolution 24 continue]", "24"}, {"a [0x01]", ""}};
    // get_resolution returns the number only when a blank or ']' ends it. A range or a missing
    // value gives an empty string.
    for (const auto& [line, want] : res) EXPECT_EQ(get_resolution(line), want) << line;
}

TEST(Resolution, LevelsOfMkgmapsDefaultLinesLeaveAdminLevelsOut) {
    // mkgmap's default lines test admin_level in four rules and its address
    // include in many more; none of them names a "level ".
    testutil::TempDir tmp;
    // load_category works under g::app_dir, so it is pointed at a throwaway folder before the
    // bundled styles are read.
    g::app_dir = tmp.path();
    const std::string styles = stylestest::jar_styles();
    ASSERT_FALSE(styles.empty());
    StyleTypes types;
    const LoadedStyle s = load_category(styles + "/default", 1, types, "Style Doctor 0.21");
    ASSERT_TRUE(str::contains(s.category_text, "boundary=administrative & admin_level<3"));
    ASSERT_GE(s.include_count, 0);
    Report r;
    resolution_report(s, 1, true, r);
    // None of the default lines rules holds "level ", so only the empty group 0 heading follows
    // the title.
    EXPECT_EQ(r.items, (Items{" LINES LEVELS\t\t", std::string(14, '-') + "\t\t", "LEVEL 0"}));
}

}  // namespace
