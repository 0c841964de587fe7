/*
 * Tests garmin::create_mapsourcefiles and the registry text helpers it writes with, against a
 * fixture output folder that family_output() fills with an overview image, a .tdb and one tile.
 * Each test builds a ProductRequest through request(), which installs into "target dir" and
 * records progress notices. It then checks three things: the flags on the returned Product, the
 * files under target/Map_A, and the texts in the answers log. Cases that change out or target
 * reset them inside their loops so that no case sees another's files. Registration text is also
 * parsed back through platform::registry::Tree to prove its escaping round-trips.
 */
#include "garmin/helpers.h"
#include "garmin/product.h"
#include "garmin_fixture.h"
#include "platform/sysinfo.h"
#include "shared/module1.h"

#include <filesystem>

namespace fs = std::filesystem;
namespace reg = platform::registry;

namespace {

// The blank in "target dir" makes every product path carry a space, so path quoting is exercised
// throughout.
class Product : public GarminTest {
protected:
    std::string out = root.file("out");
    std::string target = root.file("target dir");
    // Every text passed to the request's notice callback, in call order.
    std::vector<std::string> notices;

    // The notice lambda captures this, so notices collects texts only while the fixture object is
    // alive.
    garmin::ProductRequest request() {
        garmin::ProductRequest r;
        r.output_dir = out;
        r.temp_dir = root.file("prog/temp");
        r.map_target_dir = target;
        r.map_name = "Map A";
        r.pause_dos_ticked = true;
        r.notice = [this](const std::string& t) { notices.push_back(t); };
        return r;
    }
    // tdb_bytes with 6324 yields family_id_bytes "B4,18", because 6324 is 0x18B4 stored low byte
    // first.
    void family_output() {
        testutil::write(out + "/Map A.img", "overview");
        testutil::write(out + "/Map A.tdb", tdb_bytes("Product A", 6324));
        testutil::write(out + "/63240001.img", "tile");
    }
    // The product folder is the map name with its blank turned into an underscore: "Map A" gives
    // "Map_A".
    std::string product(const std::string& name) const { return target + "/Map_A/" + name; }
};

TEST_F(Product, RegistrationTexts) {
    // The quotes in the name and the backslash in the folder test escaping. Inside value strings a
    // quote becomes \" and a backslash becomes \\, but the key name in brackets keeps its quotes
    // raw. MRUProduct 18B40001 is the ID bytes B4,18 read as 0x18B4, followed by 0001.
    garmin::FamilyReg f{"A \"q\" Map", "A_\"q\"_Map", "/m/x\\y", "t.typ", "B4,18", true, false};
    const std::string text = garmin::family_text(f) + garmin::settings_blocks(f.fid_bytes, false, "");
    EXPECT_EQ(text,
              "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\MapSource\\Families\\A \"q\" Map]\r\n"
              "\"ID\"=hex:B4,18\r\n\"IDX\"=\"/m/x\\\\y/A_\\\"q\\\"_Map.mdx\"\r\n\"MDR\"=\"/m/x\\\\y/A_\\\"q\\\"_Map_mdr.img\"\r\n"
              "\"TYP\"=\"/m/x\\\\y/t.typ\"\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\MapSource\\Families\\A \"q\" Map\\1]\r\n"
              "\"LOC\"=\"/m/x\\\\y/\"\r\n\"BMAP\"=\"/m/x\\\\y/A_\\\"q\\\"_Map.img\"\r\n\"TDB\"=\"/m/x\\\\y/A_\\\"q\\\"_Map.tdb\"\r\n"
              "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Garmin\\Basecamp\\Settings]\r\n\"MRUProduct\"=dword:18B40001\r\n"
              "[HKEY_CURRENT_USER\\Software\\Garmin\\HomePort\\Settings]\r\n\"MRUProduct\"=dword:18B40001\r\n");
    reg::Tree t;
    std::string error;
    // Importing the generated text must succeed, or the escaping in value strings is wrong.
    ASSERT_TRUE(t.import(text, &error)) << error;
    auto loc = t.value("HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\MapSource\\Families\\A \"q\" Map\\1", "LOC");
    ASSERT_TRUE(loc.has_value());
    EXPECT_EQ(loc->text(), "/m/x\\y/") << "escaped values read back as they were";
    // Passing true adds an HKEY_USERS block, and with an empty SID the key path keeps the doubled
    // backslash where the SID would stand.
    EXPECT_NE(garmin::settings_blocks("B4,18", true, "").find("[HKEY_USERS\\\\Software\\Garmin\\BaseCamp\\Settings]"),
              std::string::npos);
}

// Testing mode reports no change, never creates the target and asks nothing.
TEST_F(Product, TestingModeChangesNothing) {
    family_output();
    garmin::ProductRequest r = request();
    r.testing_mode = true;
    garmin::Product p = garmin::create_mapsourcefiles(r);
    EXPECT_FALSE(p.changed);
    EXPECT_FALSE(testutil::exists(target));
    EXPECT_TRUE(answers->log.empty());
}

// An empty output folder makes no product but still sets the pending and pause flags, and shows
// only msg(76).
TEST_F(Product, EmptyOutputFolder) {
    QDir().mkpath(QString::fromStdString(out));
    garmin::Product p = garmin::create_mapsourcefiles(request());
    EXPECT_TRUE(p.changed);
    EXPECT_FALSE(p.made);
    EXPECT_TRUE(p.mapsrc_pending);
    EXPECT_TRUE(p.tick_pause_dos);
    EXPECT_EQ(answers->all_texts(), Module1::msg(76));
}

TEST_F(Product, MakesTheProductFolderAndCopies) {
    family_output();
    testutil::write(out + "/~tmpmapnik65.typ", "patched");
    testutil::write(out + "/Plain Style.typ", "plain");
    testutil::write(out + "/work.tmp", "");
    testutil::write(root.file("prog/temp/other.img"), "x");
    garmin::Product p = garmin::create_mapsourcefiles(request());
    ASSERT_TRUE(p.made) << answers->all_texts();
    EXPECT_TRUE(answers->log.empty()) << "a .tmp file of zero length asks nothing";
    EXPECT_FALSE(p.mapsrc_pending);
    EXPECT_EQ(p.overview_name, "Map A");
    EXPECT_EQ(p.family_id_bytes, "B4,18");
    EXPECT_EQ(p.install_dir, target + "/Map_A");
    EXPECT_EQ(p.remove_name, "Map A");
    // files lists every name in out in sorted order, so "~tmp…" comes last.
    EXPECT_EQ(p.files, (std::vector<std::string>{"63240001.img", "Map A.img", "Map A.tdb", "Plain Style.typ", "work.tmp",
                                                 "~tmpmapnik65.typ"}));
    for (const char* f : {"Map_A.img", "Map_A.tdb", "63240001.img", "mapnik65.typ", "Plain_Style.typ"})
        EXPECT_TRUE(testutil::exists(product(f))) << f;
    EXPECT_FALSE(testutil::exists(product("work.tmp")));
    EXPECT_EQ(testutil::read(product("mapnik65.typ")), "patched");
    EXPECT_EQ(testutil::read(out + "/xmapnik65.typ"), "patched");
    EXPECT_EQ(testutil::read(out + "/xPlain Style.typ"), "plain");

    garmin::FamilyReg f{"Map A", "Map_A", target + "/Map_A", "mapnik65.typ", "B4,18", false, true};
    // The .reg file holds only the family text plus two CRLFs, while reg_settings_text adds the
    // settings blocks for the current user's SID.
    EXPECT_EQ(testutil::read(product("Map_A.reg")), garmin::family_text(f) + "\r\n\r\n");
    EXPECT_EQ(p.reg_settings_text, garmin::family_text(f) + garmin::settings_blocks("B4,18", true, platform::sysinfo::user_sid()));
    // The notice sequence starts with "Please Wait...", reaches " 100%" and ends with "" to hide
    // the notice.
    ASSERT_GE(notices.size(), 3u);
    EXPECT_EQ(notices.front(), "Please Wait...");
    EXPECT_EQ(notices[notices.size() - 2], " 100%");
    EXPECT_EQ(notices.back(), "") << "the notice is hidden at the end";

    // An output folder that is gone: the program's temp folder is used.
    garmin::ProductRequest r = request();
    // A missing output_dir falls back to temp_dir, which the result reports as output_dir.
    r.output_dir = root.file("gone");
    EXPECT_EQ(garmin::create_mapsourcefiles(r).output_dir, root.file("prog/temp"));
}

// Installing the same map again replaces its files: the product folder holds
// the product's files and nothing beside them.
TEST_F(Product, AReinstallLeavesOnlyTheProductsFiles) {
    family_output();
    ASSERT_TRUE(garmin::create_mapsourcefiles(request()).made) << answers->all_texts();
    testutil::write(out + "/63240001.img", "tile, built again");
    ASSERT_TRUE(garmin::create_mapsourcefiles(request()).made) << answers->all_texts();
    // Hidden and System entries are listed too, so no stale file from the first install can escape
    // the check.
    const QStringList held = QDir(QString::fromStdString(target + "/Map_A"))
                                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // No TYP is expected, because this test's output folder holds none.
    EXPECT_EQ(held.join(" ").toStdString(), "63240001.img Map_A.img Map_A.reg Map_A.tdb");
    EXPECT_EQ(testutil::read(product("63240001.img")), "tile, built again");
}

// The answer to the zero-length question decides the outcome. "Yes" installs every file, including
// the empty ones. "No" and "Cancel" make no product and add a second message, msg(78). The hint
// about extra options appears only when mkgmap_extra is set.
TEST_F(Product, ZeroLengthFileAsksFirst) {
    const struct {
        const char* answer;
        bool extra;
        bool made;
    } cases[] = {{"Yes", false, true}, {"No", true, false}, {"Cancel", false, false}};
    for (const auto& c : cases) {
        // Each case gets a fresh target folder, so "no product" can be checked by the target's
        // absence. out is not reset, and family_output simply rewrites its files.
        testutil::TempDir t;
        target = t.file("target");
        family_output();
        testutil::write(out + "/0empty.img", "");
        testutil::write(out + "/1empty.img", "");
        testutil::Answers a({c.answer});
        garmin::ProductRequest r = request();
        r.mkgmap_extra = c.extra;
        garmin::Product p = garmin::create_mapsourcefiles(r);
        EXPECT_EQ(p.made, c.made) << c.answer;
        // Only the first zero-length file in sorted order, 0empty.img, is named.
        EXPECT_EQ(a->log[0].text, std::string("File has zero length:\r\n\r\n0empty.img") +
                                      (c.extra ? "\r\n\r\nTry removing some extra options." : "") +
                                      "\r\n\r\nContinue anyway?");
        if (c.made) {
            EXPECT_EQ(a->log.size(), 1u) << "one question per call";
            EXPECT_TRUE(testutil::exists(product("0empty.img")));
            EXPECT_TRUE(testutil::exists(product("1empty.img")));
        } else {
            EXPECT_TRUE(p.small_mp);
            EXPECT_TRUE(p.mapsrc_pending);
            EXPECT_EQ(p.family_id_bytes, "");
            EXPECT_FALSE(testutil::exists(target)) << "No stops: no product";
            ASSERT_EQ(a->log.size(), 2u);
            EXPECT_EQ(a->log[1].text, Module1::msg(78) + "\r\n\r\n");
        }
    }
}

// An empty, truncated, foreign or missing .tdb gives no family ID. Every case must end with
// msg(200) and msg(232), stop the build monitor, and leave no target behind.
TEST_F(Product, NoUsableTdbMakesNoProduct) {
    const struct {
        const char* what;
        std::string tdb;
    } cases[] = {{"empty .tdb", ""},
                 {"truncated .tdb", "P\x01"},
                 {"foreign .tdb", std::string(500, 'Q')},
                 {"no .tdb", "<none>"}};
    for (const auto& c : cases) {
        // Clearing out keeps one case's .tdb from reaching the next.
        fs::remove_all(out);
        testutil::write(out + "/Map A.img", "overview");
        if (c.tdb != "<none>") testutil::write(out + "/Map A.tdb", c.tdb);
        // Only the empty .tdb asks the zero-length question, and "Yes" lets it go on to the .tdb
        // check.
        testutil::Answers a({"Yes"});  // go on after the zero-length question
        garmin::ProductRequest r = request();
        r.pause_dos_ticked = false;
        garmin::Product p = garmin::create_mapsourcefiles(r);
        EXPECT_FALSE(p.made) << c.what;
        EXPECT_TRUE(p.stop_build_monitor) << c.what;
        EXPECT_EQ(p.family_id_bytes, "") << c.what;
        ASSERT_FALSE(a->log.empty());
        EXPECT_EQ(a->log.back().text, Module1::msg(200) + "\r\n\r\n" + Module1::msg(232)) << c.what;
        EXPECT_FALSE(testutil::exists(target)) << c.what << ": no corrupt .reg";
    }
}

TEST_F(Product, RefusesNamesThatBreakTheRegistryTextOrLeaveTheTarget) {
    const struct {
        const char* tdb;
        std::string target;
        const char* why;
    } cases[] = {
        {"Bad [x].tdb", "", "'[' or ']'"},
        {"Tab\tName.tdb", "", "control character"},
        {"Map A.tdb", "relative/maps", "not a full path"},
        {"Map A.tdb", "/tmp/line\nbreak", "control character"},
    };
    for (const auto& c : cases) {
        fs::remove_all(out);
        testutil::write(out + "/x.img", "overview");
        // Here the refused name is carried by the .tdb file's name, not by map_name.
        testutil::write(out + std::string("/") + c.tdb, tdb_bytes("P", 1));
        testutil::Answers a;
        garmin::ProductRequest r = request();
        // An empty target in the table keeps the fixture's target.
        if (!c.target.empty()) r.map_target_dir = c.target;
        garmin::Product p = garmin::create_mapsourcefiles(r);
        EXPECT_FALSE(p.made) << c.tdb;
        EXPECT_EQ(p.family_id_bytes, "");
        EXPECT_NE(a.a->all_texts().find(c.why), std::string::npos) << a.a->all_texts();
        // This checks the fixture's target, not c.target, so refusals of a changed target are only
        // seen through the message.
        EXPECT_FALSE(testutil::exists(target));
    }
    EXPECT_EQ(garmin::name_problem(".."), "it holds '..'");
    EXPECT_EQ(garmin::name_problem("a/b"), "it holds '/' or '\\'");
    // name_problem returns "" for an acceptable name and a reason text otherwise.
    EXPECT_EQ(garmin::name_problem("Map A"), "");
}

// With index_flag set and only 0.1 s to wait, the index files Map A_mdr.img and Map A.mdx never
// appear. Each is reported as "source -> destination", and the new product folder is removed.
TEST_F(Product, FailedCopiesAreReportedAndNothingIsRegistered) {
    family_output();
    // A new product folder whose index files never come: the folder goes again.
    garmin::ProductRequest r = request();
    r.index_flag = true;
    r.index_wait_seconds = 0.1;
    garmin::Product p = garmin::create_mapsourcefiles(r);
    EXPECT_FALSE(p.made);
    EXPECT_EQ(p.family_id_bytes, "");
    EXPECT_EQ(p.reg_settings_text, "");
    EXPECT_TRUE(p.mapsrc_pending);
    EXPECT_NE(answers->all_texts().find("These files could not be copied:\r\nMap A_mdr.img -> "), std::string::npos)
        << answers->all_texts();
    EXPECT_NE(answers->all_texts().find("Map A.mdx -> "), std::string::npos);
    EXPECT_FALSE(testutil::exists(target + "/Map_A"));

    // An existing product folder in which one file cannot be replaced: the
    // files of the product installed before stay as they were.
    QDir().mkpath(QString::fromStdString(product("Map_A.img/blocked")));
    testutil::write(product("63240001.img"), "installed tile");
    testutil::Answers a;
    p = garmin::create_mapsourcefiles(request());
    EXPECT_FALSE(p.made);
    EXPECT_NE(a.a->all_texts().find("Map A.img -> " + product("Map_A.img")), std::string::npos) << a.a->all_texts();
    EXPECT_FALSE(testutil::exists(product("Map_A.reg")));
    EXPECT_TRUE(testutil::exists(product("Map_A.img/blocked"))) << "what was there before stays";
    EXPECT_EQ(testutil::read(product("63240001.img")), "installed tile");
    const QStringList left =
        QDir(QString::fromStdString(target + "/Map_A")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(left.join(" ").toStdString(), "63240001.img Map_A.img");
}

// The registration names the family's overview image: without it in the output
// or in the product folder, no product is made and nothing can be registered.
TEST_F(Product, NoProductWhoseRegistrationNamesAMissingFile) {
    // One case lacks the overview image everywhere. In the other it was installed before, which is
    // enough for the registration to name an existing file.
    const struct {
        const char* what;
        bool installed_before;  // the product folder holds the overview image
        bool made;
    } cases[] = {{"no overview image", false, false}, {"the overview image installed before", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out);
        fs::remove_all(target);
        family_output();
        // The overview image is removed from out after family_output wrote it.
        fs::remove(out + "/Map A.img");
        if (c.installed_before) testutil::write(product("Map_A.img"), "overview");
        testutil::Answers a;
        const garmin::Product p = garmin::create_mapsourcefiles(request());
        EXPECT_EQ(p.made, c.made) << a.a->all_texts();
        EXPECT_EQ(p.family_id_bytes.empty(), !c.made);
        EXPECT_EQ(p.reg_settings_text.empty(), !c.made);
        EXPECT_EQ(testutil::exists(product("Map_A.reg")), c.made);
        // Map_A.tdb appears only when the product is made, even though its source is in out.
        EXPECT_EQ(testutil::exists(product("Map_A.tdb")), c.made) << "the copies are put in place only together";
        if (!c.made) {
            EXPECT_EQ(a.a->all_texts(), "The registration would name files that are not there:\r\n" + product("Map_A.img") +
                                            "\r\n\r\n" + Module1::msg(200));
        }
    }
}

// A regular file standing where a parent folder should be makes the product folder impossible to
// create. The message names the full Map_A path.
TEST_F(Product, ProductFolderThatCannotBeMade) {
    family_output();
    testutil::write(root.file("a-file"), "x");
    garmin::ProductRequest r = request();
    r.map_target_dir = root.file("a-file/maps");
    garmin::Product p = garmin::create_mapsourcefiles(r);
    EXPECT_FALSE(p.made);
    EXPECT_EQ(p.family_id_bytes, "");
    EXPECT_EQ(answers->all_texts(), "Cannot create the product folder\r\n\r\n" + root.file("a-file/maps/Map_A"));
}

}  // namespace
