/*
 * Table tests for the pure helpers in stylerules. They cover the labels given to a style folder's
 * files, the ordering of the four rule files, whether rule text allows routing, lookups in the TYP
 * list, and repair of a TYP editor path. Each case is one call whose description or input is
 * attached to a failure.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "styles/stylerules.h"

namespace {

using Names = std::vector<std::string>;

// "files" lists the top-level names, "sub" and "sub_files" describe the first sub-folder, and
// "expected" is the full label list.
struct LabelCase {
    const char* what;
    Names files;
    std::string sub;
    Names sub_files;
    Names expected;
};

TEST(StyleRules, LabelsOfAStyleFolder) {
    const LabelCase cases[] = {
        {"the four rule files go first, the rest keeps its order",
         {"lines", "options", "points", "polygons", "relations", "version"}, "", {},
         {"relations", "points", "lines", "polygons", "options", "version"}},
        {"polygons has no place 3 among three labels",
         {"lines", "points", "polygons"}, "", {}, {"polygons", "points", "lines"}},
        {"names with a dot or holding info never get a label",
         {"info", "lines.bak", "options", "readme.txt", "styleinfo", "version", "INFO2"}, "", {}, {"options", "version"}},
        {"files of the first sub-folder follow, info files skipped; points is on its place",
         {"lines", "points"}, "inc", {"access", "info2", "roadspeed"},
         {"lines", "points", "inc/access", "inc/roadspeed"}},
        {"names are compared as spelt: Lines keeps its place",
         {"Lines", "points", "relations"}, "", {}, {"relations", "points", "Lines"}},
        {"one file only", {"points"}, "", {}, {"points"}},
        {"no qualifying file: the sub-folder is not looked at", {"info", "x.txt"}, "inc", {"access"}, {}},
        {"empty folder", {}, "", {}, {}},
    };
    for (const LabelCase& c : cases)
        EXPECT_EQ(styles::style_file_labels(c.files, c.sub, c.sub_files), c.expected) << c.what;
}

TEST(StyleRules, OrderingSettlesEveryPermutation) {
    // Whatever the listing order, each of the four names ends on its place.
    Names base = {"lines", "options", "points", "polygons", "relations", "version"};
    // Sorting first lets next_permutation visit all 720 orders of the six names.
    std::sort(base.begin(), base.end());
    do {
        Names v = base;
        styles::order_first_four(v);
        EXPECT_EQ(v[0], "relations");
        EXPECT_EQ(v[1], "points");
        EXPECT_EQ(v[2], "lines");
        EXPECT_EQ(v[3], "polygons");
        // Only the four rule files have fixed places, so the rest is sorted before checking which
        // names remain.
        std::sort(v.begin() + 4, v.end());
        EXPECT_EQ(v[4], "options");
        EXPECT_EQ(v[5], "version");
    } while (std::next_permutation(base.begin(), base.end()));
}

TEST(StyleRules, RoutingNeedsRoadClassOrSpeed) {
    struct C {
        const char* text;
        bool routing;
    } cases[] = {
        {"highway=primary [0x02 road_class=4 road_speed=5 resolution 19]\r\n", true},
        {"# road_speed is set in the include\r\nhighway=track [0x0a]\r\n", true},
        {"highway=primary [0x02 ROAD_CLASS=4 ROAD_SPEED=5]\r\n", false},
        {"", false},
    };
    // Matching is case-sensitive: the uppercase keys give false. A comment line that mentions
    // road_speed is enough to give true.
    for (const C& c : cases) EXPECT_EQ(styles::allows_routing(c.text), c.routing) << c.text;
}

TEST(StyleRules, TypListLookups) {
    const Names paths = {"/a/My.typ", "/b/my.typ", "/c/other file.TYP"};
    // The whole path is compared ignoring case, and the first match wins. A prefix such as
    // "/c/other" gives -1.
    EXPECT_EQ(styles::find_typ_path(paths, "/A/MY.TYP"), 0);
    EXPECT_EQ(styles::find_typ_path(paths, "/c/other file.typ"), 2);
    EXPECT_EQ(styles::find_typ_path(paths, "/c/other"), -1);

    EXPECT_EQ(styles::typ_for_caption(paths, "my.typ"), "/a/My.typ") << "the first entry containing it";
    EXPECT_EQ(styles::typ_for_caption(paths, "OTHER FILE.typ"), "/c/other file.TYP");
    EXPECT_EQ(styles::typ_for_caption(paths, "b"), "/b/my.typ") << "containment, not equality";
    // Empty or blank captions give "", even though every path would contain them.
    EXPECT_EQ(styles::typ_for_caption(paths, ""), "");
    EXPECT_EQ(styles::typ_for_caption(paths, "   "), "");
    EXPECT_EQ(styles::typ_for_caption(paths, "none.typ"), "");
}

TEST(StyleRules, TypEditorPathRepair) {
    struct C {
        const char* in;
        const char* out;
        bool known;
    } cases[] = {
        {"/opt/Tools/wdl/5.exe", "/opt/Tools/wdl/wdl5.exe", true},
        {"/opt/editors/5.exe", "/opt/editors/wdl5.exe", true},
        {"/opt/typvrix/typedit", "/opt/typvrix/typedit", true},
        {"/usr/bin/typeditor", "/usr/bin/typeditor", false},
        {"/opt/WDL/editor", "/opt/WDL/editor", false},
        {"", "", false},
    };
    for (const C& c : cases) {
        // known starts as the opposite of the expected value, so the check proves the function
        // writes it.
        bool known = !c.known;
        EXPECT_EQ(styles::repair_typeditor_path(c.in, &known), c.out) << c.in;
        EXPECT_EQ(known, c.known) << c.in;
    }
}

}  // namespace
