// The style side of the Style Doctor: spacing rules, include files, rule types
// and the type codes listed per category.
#include <gtest/gtest.h>
#include <random>

#include "doctor/styleload.h"
#include "shared/globals.h"
#include "testutil.h"

using namespace styledoc;

namespace {

// Each case shows what second_normalise does. A bracket on the next line with no indent joins the
// previous line. CRLF becomes LF. Blanks before '{' and '}' go. Blanks around '=' shrink to "= ".
// A tab before '[' becomes a blank, and blanks inside the brackets go. Four leading blanks become
// two.
TEST(StyleText, SpacingRules) {
    const std::pair<const char*, const char*> cases[] = {
        {"highway=primary\n[0x02 resolution 20]\n", "highway=primary[0x02 resolution 20]\n"},
        {"highway=primary\n [0x02 resolution 20]\n", "highway=primary\n [0x02 resolution 20]\n"},
        {"a\r\n{ set x=1 }\r\n", "a{ set x=1}\n"},
        {"a  =  b\n", "a= b\n"},
        {"a\t[ 0x01 ]\n", "a [0x01]\n"},
        {"    x\n", "  x\n"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(second_normalise(in), want) << in;
}

// A code is five upper-case hex digits. One-byte types are padded with "00", as 0x01 becomes
// 00100. The type counts only when the bracket also holds "resolution" or "level"; otherwise it is
// 00000.
TEST(StyleText, RuleTypesAndTypeCodes) {
    const std::pair<const char*, const char*> codes[] = {
        {"a=b [0x01 resolution 24]", "00100"}, {"a=b [0x2a resolution 24]", "02A00"},
        {"a=b [0x2a06 resolution 24]", "02A06"}, {"a=b [0x10f04 resolution 24]", "10F04"},
        {"a=b [0x100 level 2]", "00100"},       {"a=b [resolution 24]", "00000"},
        {"a=b [0x01]", "00000"},                {"a=b [0xzz resolution 2]", "00000"},
        // The type stands in the element bracket, not in an action or a quoted value.
        {"highway=services {add exit:facility=\"0x02,I,0x47,Features\"} [0x230f resolution 20 default_name 'Services']",
         "0230F"},
        {"a=b {set x=0x05} [0x2b resolution 22]", "02B00"},
        {"name='0x1' & a=b [0x2c resolution 22]", "02C00"},
        {"a=b {name '${name} }0x7'} [0x2d resolution 22]", "02D00"},
    };
    for (const auto& [line, code] : codes) EXPECT_EQ(type_code(get_type(line)), code) << line;
    EXPECT_EQ(get_type("x 0X2a resolution"), 0) << "only a lower-case x";
    // Mode 0 keeps the path up to and including the last slash, and mode 1 keeps what follows it.
    // A name without a slash comes back whole in mode 0.
    EXPECT_EQ(ftrim("/a/b/c", 0), "/a/b/");
    EXPECT_EQ(ftrim("/a/b/c", 1), "c");
    EXPECT_EQ(ftrim("abc", 0), "abc");
}

// Codes and conditions are listed per category index. A condition is the rule text before '[',
// trailing blank included. A code repeated within one file is listed once. A last line without a
// line break is skipped.
TEST(StyleText, TypeCodesPerFile) {
    struct Case {
        const char* why;
        std::string path, text;
        int category;
        std::vector<std::string> codes, conds;
    };
    const Case cases[] = {
        {"one code per type", "/s/polygons", "a=1 [0x2a resolution 22]\nb=2 [0x2a resolution 24]\n", 0, {"02A00"}, {"a=1 "}},
        {"comments give none", "/s/polygons", "#natural=wood [0x50 resolution 20]\nx=1 [0x51 resolution 20]\n", 0,
         {"05100"}, {"x=1 "}},
        {"the last line without a line break is not read", "/s/points", "a=1 [0x2f0b resolution 24]\nb=2 [0x2f0c resolution 24]",
         2, {"02F0B"}, {"a=1 "}},
        {"an action without a blank", "/s/lines", "a=1 [0x01]\n", 1, {"00000"}, {"a=1 "}},
        {"an action on its own line", "/s/lines", "a=1\r\n[0x02 resolution 20]\r\n", 1, {"00200"}, {""}},
        {"'poly' in the path after 'lines'", "/s/polystyle/lines", "a=1 [0x02 resolution 20]\n", 0, {"00200"}, {"a=1 "}},
        {"a type an action sets is no rule type", "/s/points",
         "highway=services {add exit:facility=\"0x02,I,0x47,Features\"} [0x230f resolution 20 default_name 'Services']\n", 2,
         {"0230F"}, {"highway=services {add exit:facility=\"0x02,I,0x47,Features\"} "}},
    };
    for (const Case& c : cases) {
        StyleTypes t;
        get_styletypes(true, c.text, c.path, c.category, t);
        EXPECT_EQ(t.codes[static_cast<size_t>(c.category)], c.codes) << c.why;
        EXPECT_EQ(t.conds[static_cast<size_t>(c.category)], c.conds) << c.why;
    }
    // A code of the category file and again of an include file: listed twice.
    StyleTypes t;
    // true starts the category's list afresh, and false appends an include's codes. The same code
    // from two files is therefore listed twice.
    get_styletypes(true, "a=1 [0x2a resolution 22]\n", "/s/points", 2, t);
    get_styletypes(false, "b=1 [0x2a resolution 22]\n", "/s/points", 2, t);
    EXPECT_EQ(t.codes[2], (std::vector<std::string>{"02A00", "02A00"}));
    get_styletypes(true, "c=1 [0x2b resolution 22]\n", "/s/points", 2, t);
    EXPECT_EQ(t.codes[2], (std::vector<std::string>{"02B00"})) << "a new category file starts afresh";
}

// Each test points g::app_dir at its own temporary folder. file() writes a style file under that
// folder's "style" directory and fails the test if the write fails.
class StyleLoad : public ::testing::Test {
protected:
    void SetUp() override { g::app_dir = tmp.path(); }
    std::string style() const { return tmp.file("style"); }
    void file(const std::string& name, const std::string& text) { ASSERT_TRUE(testutil::write(style() + "/" + name, text)); }
    testutil::TempDir tmp;
};

TEST_F(StyleLoad, IncludeFilesAndTheirLabel) {
    struct Case {
        const char* includes;
        bool roads, common;
        std::vector<std::string> texts;
        int count;
        const char* label;
    };
    const std::string two = "include 'inc/roads';\ninclude 'common';\n";
    // Each case lists which include files exist and the texts, count and label expected. A
    // commented or double-quoted include line gives the capitalised label, an "Include" keyword
    // gives the lower-case label, and none of them loads a file.
    const Case cases[] = {
        {two.c_str(), true, true, {"r=1 [0x01 resolution 20]\n", "c=1 [0x02 resolution 20]\n"}, 1, "include: a) inc/roads b) common"},
        {two.c_str(), true, false, {"r=1 [0x01 resolution 20]\n"}, 0, "include: a) inc/roads"},
        // Letters count the loaded files, not the include lines.
        {two.c_str(), false, true, {"c=1 [0x02 resolution 20]\n"}, 0, "include: a) common"},
        {two.c_str(), false, false, {}, -1, "include:"},
        {"#include 'inc/roads';\n", true, false, {}, -1, "Include:"},
        {"include \"inc/roads\";\n", true, false, {}, -1, "Include:"},
        {"Include 'inc/roads';\n", true, false, {}, -1, "include:"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.includes);
        testutil::TempDir dir;
        g::app_dir = dir.path();
        // Each case gets a fresh folder and style name, so files from an earlier case cannot be
        // loaded again.
        const std::string s = dir.file("style" + std::to_string(n++));
        testutil::write(s + "/lines", std::string("highway=motorway [0x01 resolution 20]\n") + c.includes);
        if (c.roads) testutil::write(s + "/inc/roads", "r=1 [ 0x01 resolution 20 ]\n");
        if (c.common) testutil::write(s + "/common", "c=1\t[0x02 resolution 20]\n");
        StyleTypes types;
        const LoadedStyle l = load_category(s, 1, types, "Style Doctor 0.21");
        EXPECT_EQ(l.include_count, c.count);
        // Only the first include_count + 1 texts are compared, which makes -1 yield an empty list.
        std::vector<std::string> texts(l.include_texts.begin(), std::next(l.include_texts.begin(), l.include_count + 1));
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(l.include_label, c.label);
        // The caption is the given title when at least one include loaded, and the category file's
        // path otherwise.
        EXPECT_EQ(l.caption, c.count >= 0 ? "Style Doctor 0.21" : s + "/lines");
    }
}

TEST_F(StyleLoad, CategoryTextAndMissingFiles) {
    file("points", "amenity=cafe\n[0x2a05 resolution 24]\nname  =  x {set a=1 }\n    four\n     five\n");
    file("inc/p", "shop=bakery [0x2e02 resolution 24]\n");
    StyleTypes types;
    // Category 2 reads the points file. inc/p is never named in an include line, so its code 02E02
    // stays out of the list.
    LoadedStyle l = load_category(style(), 2, types, "Style Doctor 0.21");
    EXPECT_TRUE(l.report_cleared);
    // Both spacing passes: two to four blanks become one, five to eight two.
    EXPECT_EQ(l.category_text, "amenity=cafe[0x2a05 resolution 24]\nname= x{set a=1}\n four\n  five\n");
    EXPECT_EQ(types.codes[2], (std::vector<std::string>{"02A05"}));
    // After joining, the bracket directly follows the condition with no blank, so the condition
    // comes out empty.
    EXPECT_EQ(types.conds[2], (std::vector<std::string>{""})) << "the action stood on its own line";
    // The missing polygons file leaves the report uncleared, the text empty and the count at -1.
    // It leaves the lists of the other categories alone.
    l = load_category(style(), 0, types, "Style Doctor 0.21");
    EXPECT_FALSE(l.report_cleared) << "no polygons file";
    EXPECT_EQ(l.category_text, "");
    EXPECT_EQ(l.include_count, -1);
    EXPECT_EQ(types.codes[2].size(), 1u) << "the other categories keep their lists";
}

TEST_F(StyleLoad, IncludesThatNameEachOtherAreReadOnce) {
    file("polygons", "a=1 [0x01 resolution 20]\ninclude 'x';\ninclude 'y';\n");
    file("x", "include 'y';\nb=1 [0x02 resolution 20]\n");
    file("y", "include 'x';\nc=1 [0x03 resolution 20]\n");
    StyleTypes types;
    const LoadedStyle l = load_category(style(), 0, types, "Style Doctor 0.21");
    // x and y are each loaded once despite naming each other, giving count 1, and their codes
    // follow the main file's in include order.
    EXPECT_EQ(l.include_count, 1);
    EXPECT_EQ(types.codes[0], (std::vector<std::string>{"00100", "00200", "00300"}));
}

// A file named on several include lines is one include per line: each gets
// its letter and the file's text, and the file's codes are listed once per
// line, as once per file read.
TEST_F(StyleLoad, AFileNamedOnManyIncludeLines) {
    file("lines", "a=1 [0x01 resolution 20]\ninclude 'r';\ninclude 'q';\ninclude 'r';\ninclude 'r';\n");
    file("r", "r=1 [0x02 resolution 20]\nr=2 [0x02 resolution 22]\ns=1  [0x03 resolution 20]\n");
    file("q", "q=1 [0x04 resolution 20]\n");
    StyleTypes types;
    const LoadedStyle l = load_category(style(), 1, types, "Style Doctor 0.21");
    ASSERT_EQ(l.include_count, 3);
    const std::string r = "r=1 [0x02 resolution 20]\nr=2 [0x02 resolution 22]\ns=1 [0x03 resolution 20]\n";
    EXPECT_EQ(std::vector<std::string>(l.include_texts.begin(), std::next(l.include_texts.begin(), 4)),
              (std::vector<std::string>{r, "q=1 [0x04 resolution 20]\n", r, r}));
    EXPECT_EQ(l.include_label, "include: a) r b) q c) r d) r");
    // Each line naming r lists r's codes again, but within one read of r the repeated 00200
    // appears once.
    EXPECT_EQ(types.codes[1], (std::vector<std::string>{"00100", "00200", "00300", "00400", "00200", "00300", "00200", "00300"}));
    EXPECT_EQ(types.conds[1], (std::vector<std::string>{"a=1 ", "r=1 ", "s=1 ", "q=1 ", "r=1 ", "s=1 ", "r=1 ", "s=1 "}));
}

// The shared lists read as plain vectors through any mix of additions, copies
// and appends, a list appended to itself included; a copy never sees what is
// later added to the list it was taken from.
TEST(SharedTexts, ReadsAsAPlainVectorThroughAdditionsCopiesAndAppends) {
    // The fixed seed makes every round repeat the same operation sequence, so a failure can be
    // replayed.
    std::mt19937 rnd(3);
    for (int round = 0; round < 300; ++round) {
        styledoc::SharedTexts a, b;
        std::vector<std::string> va, vb;
        for (int step = 0; step < 30; ++step) {
            const std::string t = std::to_string(rnd() % 100);
            switch (rnd() % 6) {
                case 0: a.push_back(t), va.push_back(t); break;
                case 1: b.push_back(t), vb.push_back(t); break;
                case 2: a.append(b), va.insert(va.end(), vb.begin(), vb.end()); break;
                case 3:
                    // Self-append doubles the list. The size cap keeps repeated doubling from
                    // growing the list without bound over 30 steps.
                    if (va.size() < 200) {
                        // The model copies its own vector before inserting, because inserting a
                        // vector's own range into itself is not allowed.
                        const std::vector<std::string> twice = va;
                        a.append(a);
                        va.insert(va.end(), twice.begin(), twice.end());
                    }
                    break;
                // b becomes a copy of a. Later pushes and appends to a must not show in b, and the
                // comparison after each step checks this.
                case 4: b = a, vb = va; break;
                default:
                    if (rnd() % 4 == 0) b.clear(), vb.clear();
                    else b.push_back(t), vb.push_back(t);
            }
            // The lists are compared by equality, by size and element by element, so both the
            // comparison and indexing follow the model.
            ASSERT_EQ(a, va) << "round " << round << " step " << step;
            ASSERT_EQ(b, vb) << "round " << round << " step " << step;
            ASSERT_EQ(a.size(), va.size());
            for (size_t i = 0; i < va.size(); ++i) ASSERT_EQ(a[i], va[i]);
        }
    }
}

}  // namespace
