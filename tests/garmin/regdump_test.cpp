/*
 * Tests how garmin::registry_dump renders the Wow6432Node Garmin keys as text, and how it splits
 * into pieces at the \xE9 marker byte. Also tests how define_list and go_mapsource read family IDs
 * back. Each test imports .reg text into the fixture's store, then compares the dump byte for
 * byte. Every dump ends with the separator "\rxyz,,,\r", followed by any Installed keys.
 */
#include "garmin/installed.h"
#include "garmin/product.h"
#include "garmin/regdump.h"
#include "garmin_fixture.h"
#include "shared/module1.h"

namespace reg = platform::registry;

namespace {

using RegistryDump = GarminTest;

// The dump reads only this Wow6432Node view, as the native key in the mapsource test shows.
const std::string kFamilies = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families";

// Both a missing store and an empty store file give only the separator.
TEST_F(RegistryDump, EmptyStoreGivesOnlyTheSeparator) {
    EXPECT_EQ(garmin::registry_dump().text(), "\rxyz,,,\r");
    testutil::write(reg::store_path(), "");
    EXPECT_EQ(garmin::registry_dump().text(), "\rxyz,,,\r");
}

// The ID bytes B4,18 read low byte first give 0x18B4, shown as "# 6324$". Settings blocks under
// HKEY_CURRENT_USER do not appear in the dump. Value lines are indented eight spaces, and lines
// under subkey "1" twelve.
TEST_F(RegistryDump, DumpAfterOneRegistration) {
    garmin::FamilyReg f{"Grid Map", "Grid_Map", "/m/Grid_Map", "mapnik65.typ", "B4,18", true, true};
    import(garmin::family_text(f) + garmin::settings_blocks(f.fid_bytes, true, "S-1-5-21-1-2-3-1000"));
    EXPECT_EQ(garmin::registry_dump().text(),
              "\xE9    Grid Map \r\n"
              "# 6324$\r\n"
              "        > IDX = \"/m/Grid_Map/Grid_Map.mdx\"\r\n"
              "        > MDR = \"/m/Grid_Map/Grid_Map_mdr.img\"\r\n"
              "        > TYP = \"/m/Grid_Map/mapnik65.typ\"\r\n"
              "        1 \r\n"
              "            > LOC = \"/m/Grid_Map/\"\r\n"
              "            > BMAP = \"/m/Grid_Map/Grid_Map.img\"\r\n"
              "            > TDB = \"/m/Grid_Map/Grid_Map.tdb\"\r\n"
              "\rxyz,,,\r");
}

// Strings are quoted, a dword shows as &H with eight upper-case hex digits, and other types show a
// bracketed name. hex(b) gives no line. ID bytes are read low byte first: e9,03 gives 1001, 40,9c
// gives 40000, a lone 07 gives 7.
TEST_F(RegistryDump, ValueLinesByType) {
    const struct {
        const char* value;
        const char* line;  // "" for none
    } cases[] = {
        {"\"a\"=hex(0):01", "        > a = [none]\r\n"},
        {"\"a\"=\"text\"", "        > a = \"text\"\r\n"},
        {"\"a\"=\"\"", "        > a = \"\"\r\n"},
        {"\"a\"=hex(2):25,00", "        > a = [expand sz]\r\n"},
        {"\"ID\"=hex:e9,03", "# 1001$\r\n"},
        {"\"ID\"=hex:40,9c", "# 40000$\r\n"},
        {"\"ID\"=hex:07", "# 7$\r\n"},
        {"\"a\"=dword:0000000a", "        > a = &H0000000A\r\n"},
        {"\"a\"=hex(5):00,00,00,01", "        > a = [dword big endian]\r\n"},
        {"\"a\"=hex(6):00", "        > a = [link]\r\n"},
        {"\"a\"=hex(7):61,00,00", "        > a = [multi sz]\r\n"},
        {"\"a\"=hex(8):00", "        > a = [resource list]\r\n"},
        {"\"a\"=hex(9):00", "        > a = [full resource descriptor]\r\n"},
        {"\"a\"=hex(a):00", "        > a = [resource requirements list]\r\n"},
        {"\"a\"=hex(b):01,00,00,00,00,00,00,00", ""},
    };
    for (const auto& c : cases) {
        // Each case writes its own store file, named by the case index, so no case sees another's
        // keys.
        testutil::ScopedEnv own("CARTOLOOM_REGISTRY", root.file(std::string("v") + std::to_string(&c - cases) + ".reg"));
        import("REGEDIT4\n[" + kFamilies + "\\F]\n" + c.value + "\n");
        EXPECT_EQ(garmin::registry_dump().text(), std::string("\xE9    F \r\n") + c.line + "\rxyz,,,\r") << c.value;
    }
}

// A string default value is shown after the key name, but a 300-character string or a dword
// default shows "Error". In D, neither the 1025-byte binary value nor "after", which comes after
// it, gets a line, while "one" and the subkey do. Installed keys follow the separator with their
// own indents.
TEST_F(RegistryDump, DefaultValuesLimitsAndTheInstalledKey) {
    std::string big = "hex:" + std::string("00");
    for (int i = 0; i < 1024; ++i) big += ",00";
    import("REGEDIT4\n[" + kFamilies + "\\A]\n@=\"first\"\n[" + kFamilies + "\\B]\n@=\"" + std::string(300, 'x') + "\"\n[" +
           kFamilies + "\\C]\n@=dword:00000001\n[" + kFamilies + "\\D]\n\"one\"=\"1\"\n\"big\"=" + big +
           "\n\"after\"=\"2\"\n[" + kFamilies + "\\D\\sub]\n" +
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\Installed\\Topo]\n\"InstallDir\"=\"/t/Topo/\"\n");
    EXPECT_EQ(garmin::registry_dump().text(),
              "\xE9    A first\r\n        >  = \"first\"\r\n"
              "\xE9    B Error\r\n        >  = \"" + std::string(300, 'x') + "\"\r\n"
              "\xE9    C Error\r\n        >  = &H00000001\r\n"
              "\xE9    D \r\n        > one = \"1\"\r\n        sub \r\n"
              "\rxyz,,,\r"
              "   Topo \r\n       > InstallDir = \"/t/Topo/\"\r\n");
}

// Keys are matched regardless of case. The familiesnt value is written under F's block with a
// four-space indent, and the product key P opens a new block. Three pieces result from two
// markers, the second piece running from F up to P's marker.
TEST_F(RegistryDump, TheThreeMapsourceKeysFollowEachOther) {
    import("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\mapsource\\families\\F]\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\mapsource\\familiesnt]\n\"v\"=\"1\"\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\mapsource\\product\\P]\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\mapsource\\families\\Native64]\n");
    garmin::RegistryDump d = garmin::registry_dump();
    EXPECT_EQ(d.text(), "\xE9    F \r\n    > v = \"1\"\r\n\xE9    P \r\n\rxyz,,,\r") << "the native view is not read";
    ASSERT_EQ(d.pieces.size(), 3u);
    EXPECT_EQ(d.pieces[1], "    F \r\n    > v = \"1\"\r\n");
}

// The marker byte appearing inside a name must not start a new piece. Column 2 of the row is the
// ID: bytes 0C,1C read low byte first give 0x1C0C, which is 7180.
TEST_F(RegistryDump, MarkerByteInsideAUtf8NameDoesNotCutTheBlock) {
    // "題" is E9 A1 8C in UTF-8: its first byte is the block marker.
    const std::string name = "\xE9\xA1\x8C Map";
    garmin::FamilyReg f{name, garmin::file_stem(name), root.file("maps/x"), "", "0C,1C", false, true};
    import(garmin::family_text(f));
    garmin::RegistryDump d = garmin::registry_dump();
    ASSERT_EQ(d.pieces.size(), 2u);
    garmin::InstalledList list = garmin::define_list(d, "");
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0][0], name);
    EXPECT_EQ(list.rows[0][2], "7180");
    EXPECT_EQ(list.reg_families, "," + name + ",");
}

// For binary data the third and fourth bytes, read low byte first, give the ID: e9,03 gives 1001.
// For a dword it is the high word: 18b4 gives 6324. Data shorter than four bytes gives "".
TEST_F(RegistryDump, CurrentProductFromMruProduct) {
    const std::string key = "HKEY_CURRENT_USER\\SOFTWARE\\Garmin\\Basecamp\\Settings";
    const struct {
        const char* data;
        const char* fid;
    } cases[] = {{"hex:01,00,e9,03", "1001"}, {"hex:01,00,00,00", "0"}, {"dword:18b40001", "6324"}, {"hex:01,00,e9", ""}};
    for (const auto& c : cases) {
        import("REGEDIT4\n[" + key + "]\n\"MRUProduct\"=" + c.data + "\n");
        EXPECT_EQ(garmin::go_mapsource("HKEY_CURRENT_USER", garmin::mru_settings_key(0), "MRUProduct"), c.fid) << c.data;
    }
    // mru_settings_key(1) names a key that was never imported, so the result is "" and nothing is
    // asked.
    EXPECT_EQ(garmin::go_mapsource("HKEY_CURRENT_USER", garmin::mru_settings_key(1), "MRUProduct"), "") << "no key";
    EXPECT_EQ(garmin::go_mapsource("HKEY_CURRENT_USER", garmin::mru_settings_key(0), "Other"), "") << "no value";
    EXPECT_TRUE(answers->log.empty()) << "missing keys and values are normal: " << answers->all_texts();

    // An unreadable store returns "" and shows one message that starts with msg(98) and contains
    // msg(230).
    testutil::write(reg::store_path(), "not a registry");
    EXPECT_EQ(garmin::go_mapsource("HKEY_CURRENT_USER", garmin::mru_settings_key(0), "MRUProduct"), "");
    ASSERT_EQ(answers->log.size(), 1u);
    EXPECT_EQ(answers->log[0].text.rfind(Module1::msg(98), 0), 0u) << answers->log[0].text;
    EXPECT_NE(answers->log[0].text.find(Module1::msg(230)), std::string::npos);
}

}  // namespace
