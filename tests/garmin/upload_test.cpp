// A map family built by the real mkgmap becomes a product, is registered in the
// registry store and is read back as an installed map.
#include "garmin/installed.h"
#include "garmin/product.h"
#include "garmin/upload.h"
#include "realmap_fixture.h"
#include "platform/sysinfo.h"
#include "platform/strutil.h"

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Swaps garmin::shell_execute for the lifetime of the object; the destructor puts
// platform::shell_execute back.
struct ShellHook {
    explicit ShellHook(decltype(garmin::shell_execute) f) { garmin::shell_execute = std::move(f); }
    ~ShellHook() { garmin::shell_execute = platform::shell_execute; }
};

TEST_F(RealMap, ProductTextsMatchGoldenFilesAndRegister) {
    garmin::PossibleMap found = garmin::find_possible_map(out);
    EXPECT_TRUE(found.found);
    EXPECT_TRUE(found.index_request);
    EXPECT_EQ(found.cur_mapname, "Grid Map");

    // make(false) is checked against the 32-bit golden files, and make(true) below against the
    // 64-bit ones, both after placeholders().
    garmin::Product p32 = make(false);
    ASSERT_TRUE(p32.made) << answers->all_texts();
    EXPECT_EQ(placeholders(testutil::read(p32.install_dir + "/Grid_Map.reg")), golden("product32.reg"));
    EXPECT_EQ(placeholders(p32.reg_settings_text + "\r\n"), golden("register32.reg"));

    garmin::Product p = make(true);
    ASSERT_TRUE(p.made) << answers->all_texts();
    EXPECT_EQ(p.install_dir, target + "/Grid_Map");
    EXPECT_EQ(placeholders(testutil::read(p.install_dir + "/Grid_Map.reg")), golden("product64.reg"));
    for (const char* f : {"Grid_Map.img", "Grid_Map.tdb", "Grid_Map.mdx", "Grid_Map_mdr.img", "63240001.img",
                          "ovm_63240001.img", "mapnik65.typ"})
        EXPECT_TRUE(testutil::exists(p.install_dir + "/" + f)) << f;

    // regedit is started through the shell with the import file as one argument.
    std::string verb, file, params, imported;
    // Reads 0.reg while it still exists, imports it into the store itself and returns 42 as the
    // shell's result.
    ShellHook hook([&](const std::string& v, const std::string& f, const std::string& a, const std::string&, int) {
        verb = v, file = f, params = a;
        const std::string path = p.install_dir + "/0.reg";
        imported = testutil::read(path);
        std::string error;
        EXPECT_TRUE(platform::registry::import_file(path, &error)) << error;
        return 42;
    });
    ASSERT_TRUE(garmin::register_product(p.install_dir, p.reg_settings_text, root.file("prog"), p.files.size(),
                                         p.mapsrc_pending, 0));
    EXPECT_EQ(verb, "runas");
    EXPECT_EQ(file, "regedit.exe");
    // The quoted import path is passed as a single argument, with /s on both sides of it.
    EXPECT_EQ(params, "/s \"" + target + "/Grid_Map/0.reg\" /s");
    EXPECT_EQ(placeholders(imported), golden("register64.reg"));
    EXPECT_FALSE(testutil::exists(p.install_dir + "/0.reg")) << "the import file is removed again";

    garmin::InstalledList list = garmin::read_installed(p.install_dir + "/" + p.overview_name).value();
    EXPECT_TRUE(list.found);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0], (garmin::Row{"Grid Map", "Grid Series", "6324", "mapnik65", target + "/Grid_Map/"}));
    // The FIDs and family names are each joined with a comma at both ends, as in ",6324,".
    EXPECT_EQ(list.reg_fids, ",6324,");
    EXPECT_EQ(list.reg_families, ",Grid Map,");
    // With 0 and with 1, current_product gives different captions for the same product.
    garmin::CurrentMark mark = garmin::current_product(list, 0);
    EXPECT_EQ(mark.line, 1);
    EXPECT_EQ(mark.caption, "* Basecamp Current : Grid Series");
    EXPECT_EQ(garmin::current_product(list, 1).caption, "* Mapsource: Current : Grid Series");
}

TEST_F(RealMap, RegisteredFamilyIsFoundBeforeTheNextBuild) {
    garmin::Product p = make(true);
    ASSERT_TRUE(p.made) << answers->all_texts();
    // Without a shell stand-in the import is done in the store directly.
    ASSERT_TRUE(garmin::register_product(p.install_dir, p.reg_settings_text, root.file("prog"), p.files.size(),
                                         p.mapsrc_pending, 0));
    // With an empty path the row is read from the registry, but `found` stays false.
    garmin::InstalledList list = garmin::read_installed("").value();
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_FALSE(list.found);

    // The first Create Map of a run: build_fid is still empty.
    const struct {
        const char* title;
        const char* fid_box;
        int result;
        const char* box;
    } cases[] = {
        {"Other Map", " 6324 ", -1, "FID 6324 exists in Basecamp. "},
        {"grid MAP", "6325", -1, "Mapname 'grid MAP exists in registry.\r\n\r\nPossible action: Click 'Maps' on menu bar to remove mapname."},
        {"Other Map", "6325", 0, ""},
        {"", "", 0, ""},
    };
    for (const auto& c : cases) {
        testutil::Answers a;
        std::string build_fid, remove_name;
        EXPECT_EQ(garmin::killtemp_check(1, c.title, c.fid_box, list.reg_families, list.reg_fids, build_fid, remove_name),
                  c.result)
            << c.title;
        EXPECT_EQ(build_fid, str::trim(c.fid_box));
        EXPECT_EQ(a.a->all_texts(), c.box);
        // remove_name is set only in the name-clash case, the one whose message starts with
        // "Mapname".
        EXPECT_EQ(remove_name, std::string(c.box).rfind("Mapname", 0) == 0 ? c.title : "");
    }
    std::string build_fid, remove_name;
    // The first argument 0 skips both checks even when the name and FID clash.
    EXPECT_EQ(garmin::killtemp_check(0, "Grid Map", "6324", list.reg_families, list.reg_fids, build_fid, remove_name), 0)
        << "only with Upload to Basecamp ticked";

    // The name matches regardless of case (-1), and an unknown name gives 0. Once the folder is
    // removed, the still-registered family gives 1.
    EXPECT_EQ(garmin::chkmap_exists(list.rows, "GRID map"), -1);
    EXPECT_EQ(garmin::chkmap_exists(list.rows, "Other"), 0);
    fs::remove_all(p.install_dir);
    list = garmin::read_installed("").value();
    EXPECT_EQ(garmin::chkmap_exists(list.rows, "Grid Map"), 1);
}

}  // namespace
