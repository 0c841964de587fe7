// Map folders that no installed product uses: which count as unused, what
// deleting one keeps, and which keys a restore may import.
#include "garmin/deadfolders.h"
#include "garmin_fixture.h"
#include "platform/strutil.h"

#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;
using DeadFolders = GarminTest;

TEST_F(DeadFolders, AFolderIsInUseWhenALocationIsItOrLiesInIt) {
    const std::vector<std::string> locations = {"/m/alps/", "?? /m/Gone/", "/m/typonly/mapnik", "XXXXX", "/m/plain"};
    const struct {
        const char* folder;
        bool used;
    } cases[] = {
        {"/m/alps", true},
        {"/m/ALPS/", true},      // paths compare without regard to case
        {"/m/alp", false},       // a sibling whose name starts the same is not in use
        {"/m/gone", true},       // a missing folder's mark is not part of its path
        {"/m/typonly", true},    // a family that names only its TYP file
        {"/m/plain", true},      // a location without its last "/"
        {"/m/pla", false},
        {"/m", true},            // holds a location
        {"/m/other", false},
    };
    for (const auto& c : cases) EXPECT_EQ(garmin::folder_in_use(c.folder, locations), c.used) << c.folder;
}

TEST_F(DeadFolders, UnusedFoldersWithATdbAreListedTheRestByName) {
    const std::string target = root.file("maps");
    testutil::write(target + "/Used/u.tdb", "x");
    testutil::write(target + "/alp/a.tdb", "x");
    testutil::write(target + "/alps/b.tdb", "x");
    testutil::write(target + "/Empty/readme.txt", "x");
    testutil::write(target + "/loose.tdb", "x");  // a file, not a folder
    // A link is no map folder, whatever the folder it names holds.
    testutil::write(root.file("elsewhere/e.tdb"), "x");
    fs::create_directory_symlink(root.file("elsewhere"), target + "/Linked");
    const garmin::DeadFolders d = garmin::unused_maps(target, {target + "/Used/", target + "/alps/"});
    EXPECT_EQ(d.products, (std::vector<std::string>{target + "/alp/"}));
    EXPECT_EQ(d.no_tdb, (std::vector<std::string>{"Empty"}));
    // With nothing installed every folder with a .tdb file counts.
    EXPECT_EQ(garmin::unused_maps(target, {}).products.size(), 3u);
    EXPECT_TRUE(garmin::unused_maps(root.file("missing"), {}).products.empty());
}

TEST_F(DeadFolders, KillfolderKeepsTypFilesUnlessAskedAndOnlyRemovesAnEmptyFolder) {
    const std::string dir = root.file("maps/Dead");
    for (bool include_typ : {false, true}) {
        testutil::write(dir + "/d.tdb", "x");
        testutil::write(dir + "/d.img", "x");
        testutil::write(dir + "/style.typ", "x");
        testutil::write(dir + "/STYLE2.TYP", "x");  // a TYP file in any letter case
        testutil::write(dir + "/sub/keep.txt", "x");
        garmin::FolderPlan plan;
        ASSERT_EQ(garmin::plan_folder(dir + "/", plan), "");
        const std::vector<std::string> left = garmin::killfolder(plan, include_typ).left;
        if (!include_typ) {
            EXPECT_EQ(left, (std::vector<std::string>{"STYLE2.TYP", "style.typ"}));
            EXPECT_TRUE(fs::exists(dir + "/style.typ"));
            EXPECT_TRUE(fs::exists(dir + "/STYLE2.TYP"));
        } else {
            EXPECT_TRUE(left.empty());
            // Sub-folders are not entered, so the folder stays.
            EXPECT_TRUE(fs::exists(dir + "/sub/keep.txt"));
            fs::remove_all(dir + "/sub");
        }
    }
    testutil::write(dir + "/d.tdb", "x");
    garmin::FolderPlan plan;
    ASSERT_EQ(garmin::plan_folder(dir, plan), "");
    EXPECT_TRUE(garmin::killfolder(plan, true).left.empty());
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(DeadFolders, OnlyFoldersBelowTheTargetWithATdbMayBeDeleted) {
    const std::string target = root.file("maps");
    testutil::write(target + "/Dead/d.tdb", "x");
    testutil::write(target + "/NoKey/x.img", "x");
    testutil::write(root.file("home/Docs/d.tdb"), "x");
    EXPECT_EQ(garmin::dead_folder_problem(target + "/Dead/", target), "");
    EXPECT_NE(garmin::dead_folder_problem(target + "/NoKey/", target), "");
    EXPECT_NE(garmin::dead_folder_problem(root.file("home/Docs/"), target), "");
    EXPECT_NE(garmin::dead_folder_problem(target, target), "");
    EXPECT_NE(garmin::dead_folder_problem(target + "/Gone/", target), "");
}

TEST_F(DeadFolders, ARestoreImportsOnlyGarminFamilyAndSettingsKeys) {
    const std::string sid = "S-1-5-21-1-2-3-1000";
    const std::string text =
        "REGEDIT4\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\Grid Map]\r\n\"ID\"=hex:b4,18\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\Grid Map\\1]\r\n"
        "\"TDB\"=\"/m/Grid_Map/Grid_Map.tdb\"\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\MapSource\\Families]\r\n\"x\"=\"family list itself\"\r\n"
        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\MapSource\\Families\\Other]\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n\"evil\"=\"x.exe\"\r\n"
        "[HKEY_CURRENT_USER\\Software\\Garmin\\BaseCamp\\Settings]\r\n\"MRUProduct\"=hex:01,00,b4,18\r\n"
        "[HKEY_CURRENT_USER\\Software\\Garmin\\BaseCamp\\Settings\\Deeper]\r\n\"a\"=\"b\"\r\n"
        "[HKEY_USERS\\" + sid + "\\Software\\Garmin\\HomePort\\Settings]\r\n\"MRUProduct\"=dword:18b40001\r\n"
        "[HKEY_USERS\\S-1-5-21-9-9-9-1001\\Software\\Garmin\\HomePort\\Settings]\r\n\"MRUProduct\"=dword:1\r\n";
    const garmin::RestoreText r = garmin::garmin_keys_only(text, sid);
    EXPECT_EQ(r.keys, (std::vector<std::string>{
                          "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\Grid Map",
                          "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\Grid Map\\1",
                          "HKEY_CURRENT_USER\\Software\\Garmin\\BaseCamp\\Settings",
                          "HKEY_USERS\\" + sid + "\\Software\\Garmin\\HomePort\\Settings"}));
    EXPECT_EQ(r.left_out.size(), 5u);
    EXPECT_FALSE(str::contains(r.text, "evil"));
    EXPECT_FALSE(str::contains(r.text, "[-"));
    // What is kept is REGEDIT4 that the registry takes whole.
    platform::registry::Tree tree;
    std::string error;
    ASSERT_TRUE(tree.import(r.text, &error)) << error;
    EXPECT_TRUE(tree.value("HKEY_CURRENT_USER\\Software\\Garmin\\BaseCamp\\Settings", "MRUProduct"));

    // Nothing of Garmin's, or no text at all: nothing to import.
    EXPECT_TRUE(garmin::garmin_keys_only("REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\x]\r\n", sid).keys.empty());
    EXPECT_TRUE(garmin::garmin_keys_only("", sid).keys.empty());

    // Truncated and random input: kept sections are always Garmin's, and always
    // REGEDIT4 the registry reads or refuses whole.
    std::mt19937 rng(18);
    std::vector<std::string> inputs;
    for (size_t n = 0; n <= text.size(); n += 7) inputs.push_back(text.substr(0, n));
    for (int i = 0; i < 200; ++i) {
        std::string junk(rng() % 300, '\0');
        for (char& c : junk) c = "[]\\\r\n\"=-@HKEY_LOCAL_MACHINESOFTWAREGarminMapSourceFamilies"[rng() % 52];
        inputs.push_back(junk);
    }
    for (const std::string& in : inputs) {
        const garmin::RestoreText k = garmin::garmin_keys_only(in, sid);
        for (const std::string& key : k.keys) EXPECT_TRUE(str::icontains(key, "\\Garmin\\")) << key;
        platform::registry::Tree t;
        t.import(k.text);
    }
}

}  // namespace
