/*
 * Checks f1::get_default, which sets the program folders and the global settings to their
 * defaults. A full reset creates the folder tree under the program directory and sets paths, IDs
 * and colours, while a call without reset only puts back the command words of the language table.
 * CARTOLOOM_HOME has to be set before the window is built so that platform::program_dir resolves
 * to a temporary folder.
 */
#include "mainwindow/f1.h"
#include "platform/paths.h"
#include "shared/globals.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

TEST(Defaults, FullResetCreatesTheProgramFolders) {
    testutil::TempDir d;
    // Setting this variable before f1 is constructed makes program_dir point at the temporary
    // folder instead of a real install.
    qputenv("CARTOLOOM_HOME", QByteArray::fromStdString(d.path()));
    f1 w;
    g::app_dir = platform::program_dir();
    ASSERT_EQ(g::app_dir, d.path());
    w.get_default(true);
    for (const char* sub : {"files", "styles", "temp", "gmapsupp", "scripts", "hgt", "hgt/Europe", "hgt/Europe/3",
                            "hgt/Australia", "languages"})
        EXPECT_TRUE(platform::is_dir(d.path() + "/" + sub)) << sub;
    // The HGT folder list holds nested paths such as hgt/Europe/3, so the subfolders must exist as
    // well as the hgt root.
    EXPECT_EQ(g::hgt_dirs[0], d.path() + "/hgt/Europe/3");
    EXPECT_EQ(g::hgt_dirs[1], d.path() + "/hgt/Australia");
    EXPECT_EQ(g::styles_dir, d.path() + "/styles");
    EXPECT_EQ(g::cur_typ, d.path() + "/mapnik65001.typ");
    EXPECT_EQ(g::map_id, "13224385");
    EXPECT_EQ(g::max_nodes, "1000000");
    EXPECT_EQ(g::splitter_extra, "--output=o5m\r\n");
    EXPECT_EQ(g::tile_colours[0], RGB(200, 249, 255));
    // The colour value stores red in the lowest byte.
    EXPECT_EQ(g::tile_colours[0] & 0xff, 200u) << "red in the low byte";
}

// Words 5 and 6 and map_id keep the values set before the call, while words 1 to 4 and 7 return to
// English.
TEST(Defaults, WithoutResetRestoresOnlyTheCommandWords) {
    f1 w;
    g::lang_words = {"", "Schliessen", "Anwenden", "Abbrechen", "Weiter?", "W5", "W6", "Ausgabe"};
    g::map_id = "11112222";
    w.get_default(false);
    EXPECT_EQ(g::lang_words[1], "Close");
    EXPECT_EQ(g::lang_words[2], "Apply");
    EXPECT_EQ(g::lang_words[3], "Cancel");
    EXPECT_EQ(g::lang_words[4], "Continue?");
    EXPECT_EQ(g::lang_words[5], "W5");
    EXPECT_EQ(g::lang_words[6], "W6");
    EXPECT_EQ(g::lang_words[7], "Output Directory");
    EXPECT_EQ(g::map_id, "11112222");
}

TEST(Defaults, DrivesAndBitness) {
    f1 w;
    EXPECT_EQ(w.get_cd(), "");
    EXPECT_EQ(w.Is64bit(), 1);
}

}  // namespace
