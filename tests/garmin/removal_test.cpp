#include "garmin/installed.h"
#include "garmin/removal.h"
#include "garmin_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using Removal = GarminTest;
using garmin::Row;

TEST_F(Removal, PicksTheSelectedOrNamedRowAndRefusesProtectedOnes) {
    const std::vector<Row> rows = {
        Row{"Alpha", "Alpha", "1", "a", "/m/Alpha/"},
        Row{"Installed", "Topo Land", "7", "t", "/p/Topo.gmap/"},
        Row{"---", "???", "", "", ""},
        Row{"---", "Odd", "", "", ""},
        Row{"Beta", "Beta", "2", "b", "/m/Beta/"},
        Row{"\xC3\x96lberg", "\xC3\x96lberg", "3", "o", "/m/Olberg/"},
        Row{"A\\B", "A\\B", "4", "x", "/m/AB/"},
    };
    const int none = -1;
    const struct {
        int selected;  // the selected row, -1 for none
        const char* family;
        int row;
        const char* name;  // the picked row's name: the key and the question come from it
        const char* refusal;
    } cases[] = {
        {none, "Beta", 4, "Beta", ""},
        {none, "bETA", 4, "Beta", ""},
        {none, "\xC3\xB6lberg", 5, "\xC3\x96lberg", ""},
        {0, "Beta", 0, "Alpha", ""},   // the selected row is the one the user picked
        {4, "Alpha", 4, "Beta", ""},   // a row above it with the name does not take its place
        {none, "Gamma", -1, "", "Cannot find  Gamma"},
        {none, "A\\B", -1, "", "Cannot find  A\\B"},  // would name another key
        {6, "x", -1, "", "Cannot find  x"},
        {1, "Topo Land", 1, "Topo Land", "Cannot delete protected TOPO"},
        {none, "Topo Land", 1, "Topo Land", "Cannot delete protected TOPO"},
        {2, "---", 2, "---", ""},
        {3, "---", 3, "---", "Cannot delete protected TOPO"},
    };
    for (const auto& c : cases) {
        std::vector<bool> selected(rows.size(), false);
        if (c.selected >= 0) selected[static_cast<size_t>(c.selected)] = true;
        const garmin::RemovalPick pick = garmin::pick_removal(rows, selected, c.family);
        EXPECT_EQ(pick.row, c.row) << c.family << " selected " << c.selected;
        EXPECT_EQ(pick.family, c.name) << c.family << " selected " << c.selected;
        EXPECT_EQ(pick.refusal, c.refusal) << c.family << " selected " << c.selected;
    }

    // Only the rows the visible list shows are looked at.
    EXPECT_EQ(garmin::pick_removal(rows, std::vector<bool>(2, false), "Beta").row, -1);
}

}  // namespace

namespace {

namespace reg = platform::registry;

class RemovalKeys : public GarminTest {
protected:
    const std::string families = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\";
    reg::Tree tree;
    void load() { ASSERT_TRUE(reg::load(tree)); }
};

// Rows that show the same text keep apart the keys they were read from, spelled
// as the registry keeps them (trailing blank included), whatever the sort does.
TEST_F(RemovalKeys, EveryRowKeepsTheKeyItWasReadFrom) {
    const std::string nt = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\FamiliesNT\\";
    import("REGEDIT4\r\n\r\n" + families + "Fam]\r\n@=\"Sub Name\"\r\n\"ID\"=hex:01,00\r\n" + families +
           "Fam\\1]\r\n\"TDB\"=\"/m/Fam/fam.tdb\"\r\n" + families + "Fam Sub Name]\r\n\"ID\"=hex:02,00\r\n" + families +
           "Fam Sub Name\\1]\r\n\"TDB\"=\"/m/Other/o.tdb\"\r\n" + families + "Plain]\r\n\"ID\"=hex:03,00\r\n" + families +
           "Plain ]\r\n\"ID\"=hex:04,00\r\n" + nt + "Fam]\r\n\"ID\"=hex:05,00\r\n" + families + "Zed]\r\n\"ID\"=hex:06,00\r\n");
    const std::optional<garmin::InstalledList> list = garmin::read_installed("");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->keys.size(), list->rows.size());
    std::vector<std::pair<std::string, std::string>> got;
    for (size_t i = 0; i < list->rows.size(); ++i) got.push_back({list->rows[i][2], list->keys[i]});
    const std::string f = "SOFTWARE\\Garmin\\mapsource\\families\\";
    // Sorted by the shown text; rows that compare equal keep the reverse dump order.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"5", "SOFTWARE\\Garmin\\mapsource\\familiesnt\\Fam"},
                       {"2", f + "Fam Sub Name"},
                       {"1", f + "Fam"},
                       {"4", f + "Plain "},
                       {"3", f + "Plain"},
                       {"6", f + "Zed"}}));
}

TEST_F(RemovalKeys, OnlyAProductFolderBelowTheTargetHoldingTheFamilysTdbMayBeEmptied) {
    const std::string target = root.file("maps");
    testutil::write(target + "/A/a.tdb", "x");
    testutil::write(target + "/B/b.tdb", "x");
    testutil::write(root.file("outside/o.tdb"), "x");
    std::filesystem::create_directory_symlink(root.file("outside"), target + "/Link");
    const struct {
        std::string folder, tdb;
        bool ok;
    } cases[] = {
        {target + "/A/", target + "/A/a.tdb", true},
        {target + "/A", target + "/A/a.tdb", true},
        {target + "/A/", target + "/B/b.tdb", false},    // another family's file
        {target + "/A/", target + "/A/gone.tdb", false},  // the family's file is not there
        {target + "/A/", "", false},                      // the key names no TDB file
        {target + "/", target + "/x.tdb", false},          // the target itself
        {target + "/A/../B/", target + "/B/b.tdb", true},
        {target + "/../outside/", root.file("outside/o.tdb"), false},
        {target + "/Link/", target + "/Link/o.tdb", false},  // a link out of the target
        {root.file("outside/"), root.file("outside/o.tdb"), false},
        {target + "/Missing/", target + "/Missing/m.tdb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(garmin::product_folder_problem(c.folder, target, c.tdb).empty(), c.ok) << c.folder << " " << c.tdb;
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Emptying a planned folder: only the files that were there when the user was
// asked, only while they and the folder are still the same.
TEST_F(Removal, APlannedFolderLosesOnlyItsPlannedFilesAndOnlyWhileUnchanged) {
    const std::string dir = root.file("maps/A");
    const struct {
        const char* what;
        std::function<void()> meanwhile;  // after the plan, before the emptying
        std::vector<std::string> left;    // files left in the folder
        bool refused, folder_gone;
        bool keep_typ;  // a.typ is one the user keeps
    } cases[] = {
        {"nothing changed", [] {}, {}, false, true, false},
        {"a file added", [&] { testutil::write(dir + "/new.txt", "n"); }, {"new.txt"}, false, false, false},
        {"a planned file gone", [&] { fs::remove(dir + "/a.img"); }, {}, false, true, false},
        {"a planned file replaced",
         [&] {
             testutil::write(dir + "/other.img", "other");
             fs::rename(dir + "/other.img", dir + "/a.img");
         },
         {"a.img", "a.tdb", "a.typ"}, true, false, false},
        // The last planned file replaced: the files before it stay too.
        {"the last planned file replaced",
         [&] {
             testutil::write(dir + "/other.typ", "other");
             fs::rename(dir + "/other.typ", dir + "/a.typ");
         },
         {"a.img", "a.tdb", "a.typ"}, true, false, false},
        // Same file, same size, new content: only its time tells.
        {"a planned file rewritten in place with the same size",
         [&] {
             const std::string typ = dir + "/a.typ";
             const platform::FileId id = platform::file_id(typ);
             const fs::file_time_type planned = fs::last_write_time(typ);
             std::ofstream(typ, std::ios::in | std::ios::out | std::ios::binary) << "A.TYP";
             fs::last_write_time(typ, planned + std::chrono::seconds(2));
             EXPECT_EQ(platform::file_id(typ), id);
             EXPECT_EQ(testutil::read(typ), "A.TYP");
         },
         {"a.img", "a.tdb", "a.typ"}, true, false, false},
        {"a TYP file kept", [] {}, {"a.typ"}, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        for (const char* name : {"a.tdb", "a.img", "a.typ"}) testutil::write(dir + "/" + name, name);
        garmin::FolderPlan plan;
        ASSERT_EQ(garmin::plan_folder(dir + "/", plan), "");
        c.meanwhile();
        const garmin::Emptied done = garmin::empty_planned(
            plan, [&c](const std::string& name) { return c.keep_typ && name == "a.typ"; }, nullptr);
        EXPECT_EQ(!done.refused.empty(), c.refused) << done.refused;
        EXPECT_EQ(done.left, c.left);
        EXPECT_EQ(done.folder_gone, c.folder_gone);
        EXPECT_EQ(fs::exists(dir), !c.folder_gone);
    }
}

}  // namespace
