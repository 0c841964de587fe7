// Automation scripts: the template filled from the main window's values, the
// command insertion at the caret and the search.
#include <gtest/gtest.h>

#include "tools/autoscript.h"

using namespace tools;

// The expected text shows the template's tags matched regardless of case and written back
// lower-case; the comment line is lower-cased too, and the blank line after the first tag is
// dropped.
TEST(AutoScript, NewScriptFillsEveryKnownTagInTemplateOrder) {
    ScriptValues v;
    v.version = "6.08";
    v.file = "/maps/Faroe.osm.pbf";
    v.mapname = "Demo Map";
    v.gmapsupp_name = "gmapsupp";
    v.basecamp = true;
    v.memory = "2048";
    v.maxnodes = "1000000";
    v.gmapsupp = false;
    // A fid of only spaces comes out as "auto".
    v.fid = "  ";
    v.country = "my_country";
    v.description = "Desc";
    v.style = "default";
    v.dem = true;
    v.add_contours = 1;
    v.clip_contours = 1;
    v.hgt_dir_idx = 5;
    const std::string tmpl = "<CARTOLOOM>\r\n\r\n<FILE>\r\n# Comment Line\r\n<mapname>\r\n<gmapsupp_name>\r\n<basecamp>\r\n"
                             "<memory>\r\n<maxnodes>\r\n<gmapsupp>\r\n<fid>\r\n<mapid>\r\n<country>\r\n<description>\r\n"
                             "<typ>\r\n<style>\r\n<dem>\r\n<contours>\r\n<hgt>\r\n<option>\r\n";
    // <mapid> and <option> get no value and stay bare, while <typ> becomes "current" although no
    // field sets it.
    EXPECT_EQ(fill_script(tmpl, v),
              "<cartoloom>6.08</cartoloom>\r\n<file>/maps/Faroe.osm.pbf</file>\r\n# comment line\r\n"
              "<mapname>Demo Map</mapname>\r\n<gmapsupp_name>gmapsupp</gmapsupp_name>\r\n<basecamp>yes</basecamp>\r\n"
              "<memory>2048</memory>\r\n<maxnodes>1000000</maxnodes>\r\n<gmapsupp>no</gmapsupp>\r\n<fid>auto</fid>\r\n"
              "<mapid>\r\n<country>my_country</country>\r\n<description>Desc</description>\r\n<typ>current</typ>\r\n"
              "<style>default</style>\r\n<dem>yes</dem>\r\n<contours>clip</contours>\r\n<hgt>auto</hgt>\r\n<option>\r\n");
    // The shipped template gives every tag one line.
    EXPECT_EQ(fill_script(default_template(), v).find("<hgt>auto</hgt>\r\n<option>\r\n") != std::string::npos, true);
}

TEST(AutoScript, ContoursAndHgtSlots) {
    const struct {
        int check6, check13, slot;
        const char* contours;
        const char* hgt;
    } cases[] = {{0, 0, 0, "no", "1"}, {1, 0, 4, "yes", "5"}, {1, 2, 5, "clip", "auto"}, {0, 1, 2, "no", "3"}};
    for (const auto& c : cases) {
        ScriptValues v;
        v.add_contours = c.check6;
        v.clip_contours = c.check13;
        v.hgt_dir_idx = c.slot;
        v.fid = "123";
        EXPECT_EQ(fill_script("<contours>\r\n<hgt>\r\n<fid>\r\n", v),
                  std::string("<contours>") + c.contours + "</contours>\r\n<hgt>" + c.hgt + "</hgt>\r\n<fid>123</fid>\r\n");
    }
}

// The caret is 1-based and the command goes before the character at it; a caret past the end
// appends. Caret 0 fails.
TEST(AutoScript, CommandInsertedBeforeTheCharacterAtTheCaret) {
    const struct {
        const char* text;
        int caret;
        bool ok;
        const char* result;
        int new_caret;
    } cases[] = {
        {"abc", 0, false, "", 0},
        {"abc", 2, true, "a\r\n<dem> </dem>\r\nbc", 8},
        {"abc", 3, true, "ab\r\n<dem> </dem>\r\nc", 9},
        {"abc", 9, true, "abc\r\n<dem> </dem>\r\n", 10},
    };
    for (const auto& c : cases) {
        // Only the tag up to '>' is kept and closed; the new caret is the 0-based offset just
        // after the opening tag, e.g. caret 2 in "abc": 1 + 7 = 8.
        const Insertion r = insert_command(c.text, c.caret, "<dem> yes or no");
        EXPECT_EQ(r.ok, c.ok) << c.caret;
        if (!c.ok) continue;
        EXPECT_EQ(r.text, c.result) << c.caret;
        EXPECT_EQ(r.caret, c.new_caret) << c.caret;
    }
    EXPECT_EQ(insert_command("ab", 2, "<x>", "\n").text, "a\n<x> </x>\nb");
    EXPECT_EQ(insert_command("ab", 2, "<x>", "\n").caret, 5);
}

// Results are 1-based positions with 0 for no match, so "dem" from 4 in "<dem>YES</dem><dem>"
// finds the 'd' at 11.
TEST(AutoScript, SearchIgnoresCaseAndStartsWhereAsked) {
    EXPECT_EQ(find_text("<dem>YES</dem><dem>", "DEM", 1), 2);
    EXPECT_EQ(find_text("<dem>YES</dem><dem>", "dem", 4), 11);
    EXPECT_EQ(find_text("abc", "x", 1), 0);
    // An empty needle and a start past the end both give 0.
    EXPECT_EQ(find_text("abc", "", 1), 0);
    EXPECT_EQ(find_text("abc", "a", 99), 0);
}
