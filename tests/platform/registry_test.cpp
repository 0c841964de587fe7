/*
 * Tests a registry kept in a REGEDIT4 text file. reg::import_text and reg::import_file parse
 * registry text and merge it into a store file whose path comes from an environment variable.
 * reg::load reads that store into a reg::Tree, which answers lookups by key path, value name and
 * view, without regard to case. The tests cover every syntax form, regedit-style line breaks on
 * export, export-then-import round trips, faulty input that must leave the store untouched,
 * deletion rules, the nesting limit, damaged or unwritable stores, and writers serialized by
 * reg::StoreLock.
 */
#include "platform/registry.h"
#include "platform/strutil.h"
#include "platform/sysinfo.h"
#include "testutil.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <atomic>
#include <chrono>
#include <thread>

namespace reg = platform::registry;
using reg::View;

namespace {

// Every test has a store of its own.
class Registry : public ::testing::Test {
protected:
    // Declared before the ScopedEnv members because members are built in declaration order, and
    // both of those need dir.file() paths.
    testutil::TempDir dir;
    testutil::ScopedEnv home{"CARTOLOOM_HOME", dir.file("prog")};
    // The store path sits in folders that do not exist yet;
    // AStoreThatCannotBeWrittenRefusesImports relies on them being made on the first write.
    testutil::ScopedEnv store{"CARTOLOOM_REGISTRY", dir.file("config/cartoloom/registry.reg")};

    // Loads the store again on each call, so it sees the latest import. It returns the value's raw
    // bytes, or "<missing>" so callers compare a single string. A failed load is only a non-fatal
    // failure, and the lookup still runs on whatever tree was filled.
    static std::string value_data(const std::string& key, const std::string& name, View view = View::Native) {
        reg::Tree t;
        EXPECT_TRUE(reg::load(t));
        auto v = t.value(key, name, view);
        return v ? v->data : "<missing>";
    }
};

// Lookups spell this path in other cases too, so it also exercises case-insensitive matching.
const std::string kFamilies = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\MapSource\\Families";

// One import-then-lookup case. REG_SZ data is compared with its terminating NUL, which is why
// those expectations are built with explicit lengths, e.g. "a.typ" gives 6 bytes.
struct ReadBack {
    const char* what;
    std::string reg;  // body after the REGEDIT4 line
    std::string key;
    View view;
    std::string name;
    uint32_t type;
    std::string data;  // "<missing>" when the value must not exist
};

TEST_F(Registry, ImportsTheWholeSyntaxAndReadsItBack) {
    const std::string sid = platform::sysinfo::user_sid();
    // Traced example: dword:18B40001 is stored little-endian as the four bytes 01 00 B4 18. The
    // 32-bit view finds keys written under SOFTWARE\Wow6432Node, while the native view does not.
    // HKEY_USERS followed by the current user's SID resolves to the same key as HKEY_CURRENT_USER.
    const ReadBack cases[] = {
        {"hex", "[" + kFamilies + "\\My Map]\r\n\"ID\"=hex:B4,18\r\n", kFamilies + "\\My Map", View::Native, "ID",
         reg::REG_BINARY, "\xB4\x18"},
        {"key and value names ignore case", "[" + kFamilies + "\\My Map]\r\n\"TYP\"=\"a.typ\"\r\n",
         "hkey_local_machine\\software\\garmin\\mapsource\\families\\MY MAP", View::Native, "typ", reg::REG_SZ,
         std::string("a.typ\0", 6)},
        {"dword", "[HKEY_CURRENT_USER\\Software\\X]\n\"n\"=dword:0000000a\n\"m\"=dword:18B40001\n",
         "HKEY_CURRENT_USER\\Software\\X", View::Native, "m", reg::REG_DWORD, std::string("\x01\x00\xB4\x18", 4)},
        {"escapes", "[HKEY_CURRENT_USER\\Software\\X]\n\"p\"=\"C:\\\\Garmin\\\\\"\n\"q\"=\"say \\\"hi\\\"\"\n",
         "HKEY_CURRENT_USER\\Software\\X", View::Native, "q", reg::REG_SZ, std::string("say \"hi\"\0", 9)},
        {"backslashes", "[HKEY_CURRENT_USER\\Software\\X]\n\"p\"=\"C:\\\\Garmin\\\\\"\n", "HKEY_CURRENT_USER\\Software\\X",
         View::Native, "p", reg::REG_SZ, std::string("C:\\Garmin\\\0", 11)},
        {"default value", "[HKEY_CURRENT_USER\\Software\\X]\n@=\"dflt\"\n", "HKEY_CURRENT_USER\\Software\\X", View::Native,
         "", reg::REG_SZ, std::string("dflt\0", 5)},
        {"continued hex", "[HKEY_CURRENT_USER\\Software\\X]\n\"b\"=hex:01,02,\\\n  03,\\\r\n  04\n",
         "HKEY_CURRENT_USER\\Software\\X", View::Native, "b", reg::REG_BINARY, "\x01\x02\x03\x04"},
        {"hex(n) keeps its type", "[HKEY_CURRENT_USER\\Software\\X]\n\"q\"=hex(b):01,00,00,00,00,00,00,00\n",
         "HKEY_CURRENT_USER\\Software\\X", View::Native, "q", reg::REG_QWORD, std::string("\x01\0\0\0\0\0\0\0", 8)},
        {"empty hex", "[HKEY_CURRENT_USER\\Software\\X]\n\"e\"=hex:\n", "HKEY_CURRENT_USER\\Software\\X", View::Native,
         "e", reg::REG_BINARY, ""},
        {"comments and blanks", "; a comment\n\n  ;another\n[HKEY_CURRENT_USER\\Software\\X]\n \"a\" = \"1\" \n",
         "HKEY_CURRENT_USER\\Software\\X", View::Native, "a", reg::REG_SZ, std::string("1\0", 2)},
        {"32-bit view reads Wow6432Node",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\F]\n\"ID\"=hex:01,02\n",
         kFamilies + "\\F", View::Wow32, "ID", reg::REG_BINARY, "\x01\x02"},
        {"native view does not", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\F]\n\"ID\"=hex:01,02\n",
         kFamilies + "\\F", View::Native, "ID", 0, "<missing>"},
        {"HKEY_USERS with the SID is the current user",
         "[HKEY_USERS\\" + sid + "\\Software\\Garmin\\BaseCamp\\Settings]\n\"MRUProduct\"=hex:01,00,B4,18\n",
         "HKEY_CURRENT_USER\\SOFTWARE\\Garmin\\Basecamp\\Settings", View::Native, "MRUProduct", reg::REG_BINARY,
         std::string("\x01\x00\xB4\x18", 4)},
        {"[-key] removes the tree", "[" + kFamilies + "\\Gone\\1]\n\"LOC\"=\"x\"\n[-" + kFamilies + "\\gone]\n",
         kFamilies + "\\Gone\\1", View::Native, "LOC", 0, "<missing>"},
        {"values below a removed key are ignored", "[-" + kFamilies + "\\Gone]\n\"a\"=\"1\"\n", kFamilies + "\\Gone",
         View::Native, "a", 0, "<missing>"},
        {"=- removes a value", "[HKEY_CURRENT_USER\\Software\\X]\n\"a\"=\"1\"\n\"a\"=-\n", "HKEY_CURRENT_USER\\Software\\X",
         View::Native, "a", 0, "<missing>"},
        {"UTF-8 names", "\xEF\xBB\xBF[HKEY_CURRENT_USER\\Software\\Kart\xC3\xA9]\n\"N\xC3\xA9\"=\"\xC3\xA9\"\n",
         "HKEY_CURRENT_USER\\Software\\KART\xC3\x89", View::Native, "N\xC3\x89", reg::REG_SZ,
         std::string("\xC3\xA9\0", 3)},
    };
    // Each case gets its own store file, named after its description, so removals and earlier
    // values from one case cannot leak into the next.
    for (const auto& c : cases) {
        testutil::ScopedEnv own("CARTOLOOM_REGISTRY", dir.file(std::string("case-") + c.what + ".reg"));
        // A body that starts with a UTF-8 BOM has the BOM moved in front of the header line, which
        // then ends in LF. All other cases get a CRLF header and a blank line, so both line
        // endings are exercised.
        const std::string text = (c.reg.rfind("\xEF\xBB\xBF", 0) == 0 ? "\xEF\xBB\xBF" "REGEDIT4\n" + c.reg.substr(3)
                                                                        : "REGEDIT4\r\n\r\n" + c.reg);
        std::string error;
        // The import writes the store and the load reads it back separately, so each case covers
        // the file round trip and not only the parser.
        ASSERT_TRUE(reg::import_text(text, &error)) << c.what << ": " << error;
        reg::Tree t;
        ASSERT_TRUE(reg::load(t, &error)) << c.what << ": " << error;
        auto v = t.value(c.key, c.name, c.view);
        // Removal cases pass only when the lookup finds nothing; type and data are not checked for
        // them.
        if (c.data == "<missing>") {
            EXPECT_FALSE(v.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << c.what;
        EXPECT_EQ(v->type, c.type) << c.what;
        EXPECT_EQ(v->data, c.data) << c.what;
    }
}

// Keys beta and BETA are the same key, and so are the values "b" and "B". The first spelling wins,
// while the later dword assignment replaces the type.
TEST_F(Registry, KeysKeepFirstSpellingSortWithoutCaseAndValuesKeepOrder) {
    ASSERT_TRUE(reg::import_text("REGEDIT4\n\n[" + kFamilies + "\\beta]\n\"b\"=\"1\"\n\"a\"=\"2\"\n[" + kFamilies +
                                 "\\Alpha]\n[hkey_local_machine\\software\\garmin\\MAPSOURCE\\families\\gamma]\n[" +
                                 kFamilies + "\\BETA]\n\"B\"=dword:00000003\n"));
    reg::Tree t;
    ASSERT_TRUE(reg::load(t));
    // Subkeys sort without regard to case (Alpha, beta, gamma). The MAPSOURCE spelling on the
    // gamma line does not rename the already existing MapSource.
    EXPECT_EQ(t.subkeys(kFamilies), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // Intermediate keys come into being implicitly from the deeper key lines.
    EXPECT_EQ(t.subkeys("HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin"), (std::vector<std::string>{"MapSource"}));
    auto vs = t.values(kFamilies + "\\Beta");
    ASSERT_EQ(vs.size(), 2u);
    EXPECT_EQ(vs[0].name, "b");
    EXPECT_EQ(vs[0].type, reg::REG_DWORD) << "a value set again keeps its place and spelling, takes the new type";
    EXPECT_EQ(vs[1].name, "a");
    // A trailing backslash and a different case spelling still find the key.
    EXPECT_TRUE(t.key_exists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\mapsource\\families\\"));
}

TEST_F(Registry, LongBinaryValuesBreakWhereRegeditBreaksThem) {
    // A service's failure actions as regedit exports them: a line is broken
    // after the comma that brings it to 77 characters or more, and continues
    // two blanks in.
    const unsigned char bytes[] = {0x80, 0x51, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00,
                                   0x00, 0x14, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x60, 0xea, 0x00, 0x00, 0x01, 0x00,
                                   0x00, 0x00, 0x60, 0xea, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Built in memory with set_value, so the export comes straight from the tree and never touches
    // the store.
    reg::Tree t;
    ASSERT_TRUE(t.set_value("HKEY_CURRENT_USER\\Software\\S",
                            reg::Value{"FailureActions", reg::REG_BINARY, std::string(std::begin(bytes), std::end(bytes))}));
    // Matched as a substring because the export also holds the header and the parent key's
    // section.
    const std::string want =
        "[HKEY_CURRENT_USER\\Software\\S]\r\n"
        "\"FailureActions\"=hex:80,51,01,00,00,00,00,00,00,00,00,00,03,00,00,00,14,00,00,\\\r\n"
        "  00,01,00,00,00,60,ea,00,00,01,00,00,00,60,ea,00,00,00,00,00,00,00,00,00,00\r\n";
    const std::string text = t.export_text();
    EXPECT_NE(text.find(want), std::string::npos) << text;
}

// Traced: "\"Tile\"=hex:" is 11 characters and each byte adds 3, so after 22 bytes the line
// reaches 77 and breaks after 55. "\"Map\"=hex:" is 10 characters, giving 76 after 22 bytes and 79
// after 23, so it breaks after 56. Continuation lines start with 2 blanks, so they break after 25
// bytes (2+75=77).
TEST_F(Registry, LongBinaryValuesBreakAtTheCommaOfColumn77) {
    // The value names put a comma of the first line at column 77 ("Tile":
    // broken there) and at column 76 ("Map": not yet; broken at 79).
    std::string bytes;
    // 60 bytes, 0x40 through 0x7b, enough for three lines in each value.
    for (int b = 0x40; b < 0x40 + 60; ++b) bytes += static_cast<char>(b);
    reg::Tree t;
    ASSERT_TRUE(t.set_value("HKEY_CURRENT_USER\\Software\\W", reg::Value{"Tile", reg::REG_BINARY, bytes}));
    ASSERT_TRUE(t.set_value("HKEY_CURRENT_USER\\Software\\W", reg::Value{"Map", reg::REG_BINARY, bytes}));
    // The exact export: the parent key gets an empty section of its own, the hive root gets none,
    // a blank line follows each section, and values appear in the order they were set.
    EXPECT_EQ(t.export_text(),
              "REGEDIT4\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\W]\r\n"
              "\"Tile\"=hex:40,41,42,43,44,45,46,47,48,49,4a,4b,4c,4d,4e,4f,50,51,52,53,54,55,\\\r\n"
              "  56,57,58,59,5a,5b,5c,5d,5e,5f,60,61,62,63,64,65,66,67,68,69,6a,6b,6c,6d,6e,\\\r\n"
              "  6f,70,71,72,73,74,75,76,77,78,79,7a,7b\r\n"
              "\"Map\"=hex:40,41,42,43,44,45,46,47,48,49,4a,4b,4c,4d,4e,4f,50,51,52,53,54,55,56,\\\r\n"
              "  57,58,59,5a,5b,5c,5d,5e,5f,60,61,62,63,64,65,66,67,68,69,6a,6b,6c,6d,6e,6f,\\\r\n"
              "  70,71,72,73,74,75,76,77,78,79,7a,7b\r\n"
              "\r\n");
}

TEST_F(Registry, ExportReadsBackToTheSameTree) {
    reg::Tree t;
    ASSERT_TRUE(t.set_value("HKEY_CURRENT_USER\\Software\\A", reg::string_value("p", "C:\\x \"q\"")));
    ASSERT_TRUE(t.set_value("HKEY_CURRENT_USER\\Software\\A", reg::dword_value("d", 0x18B40001)));
    // A string with an embedded CR LF, a two-byte DWORD, 300 bytes of binary and a REG_MULTI_SZ
    // default value. All of this data must come back with the same type and bytes, not just the
    // plain cases.
    ASSERT_TRUE(t.set_value("HKEY_CURRENT_USER\\Software\\A", reg::Value{"lines", reg::REG_SZ, std::string("a\r\nb\0", 5)}));
    ASSERT_TRUE(t.set_value("HKEY_CURRENT_USER\\Software\\A", reg::Value{"odd", reg::REG_DWORD, "\x01\x02"}));
    ASSERT_TRUE(t.set_value("HKEY_CURRENT_USER\\Software\\A", reg::Value{"big", reg::REG_BINARY, std::string(300, '\x7f')}));
    ASSERT_TRUE(t.set_value("HKEY_CURRENT_USER\\Software\\A", reg::Value{"", reg::REG_MULTI_SZ, std::string("a\0b\0\0", 5)}));
    ASSERT_TRUE(t.create_key("HKEY_LOCAL_MACHINE\\SOFTWARE\\Empty"));
    const std::string text = t.export_text();
    // Backslashes and quotes are escaped in quoted strings, and dwords are written as eight
    // lowercase hex digits.
    EXPECT_NE(text.find("\"p\"=\"C:\\\\x \\\"q\\\"\"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"d\"=dword:18b40001\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Empty]\r\n"), std::string::npos) << "empty keys persist";
    // No exported line may exceed 80 characters, even for the 300-byte value. Qt's size counts
    // UTF-16 units.
    for (const auto& line : QString::fromStdString(text).split("\r\n")) EXPECT_LE(line.size(), 80) << "long data is continued";

    reg::Tree back;
    std::string error;
    ASSERT_TRUE(back.import(text, &error)) << error;
    // The second export must equal the first, so export is stable across a round trip.
    EXPECT_EQ(back.export_text(), text);
    for (const auto& v : t.values("HKEY_CURRENT_USER\\Software\\A")) {
        auto b = back.value("HKEY_CURRENT_USER\\Software\\A", v.name);
        ASSERT_TRUE(b.has_value()) << v.name;
        EXPECT_EQ(b->type, v.type) << v.name;
        EXPECT_EQ(b->data, v.data) << v.name;
    }
}

TEST_F(Registry, FaultyTextImportsNothing) {
    ASSERT_TRUE(reg::import_text("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kept]\n\"a\"=\"1\"\n"));
    // A snapshot of the store; every rejected import below must leave it byte-for-byte the same,
    // even when the lines before the bad one were valid.
    const std::string before = testutil::read(reg::store_path());
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 1"},
        {"Windows Registry Editor\n[HKEY_CURRENT_USER\\X]\n", "line 1"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\New]\n\"a\"=\"open\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\New]\n\"a\"=hex:01,zz\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\New]\n\"a\"=dword:123456789\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\New]\n\"a\"=\"C:\\Garmin\"\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\New]\n\"a\"=hex:01,\\\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\New]\n\"a\"=\"1\" junk\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\New]\n\"a\"=str:1\n", "line 3"},
        {"REGEDIT4\n\"a\"=\"1\"\n", "line 2"},
        {"REGEDIT4\n[HKEY_NOWHERE\\X]\n", "line 2"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\New\n", "line 2"},
        {"REGEDIT4\n[-HKEY_CURRENT_USER]\n", "line 2"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\New]\nstray text\n", "line 3"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(reg::import_text(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(testutil::read(reg::store_path()), before) << c.text;
    }
    std::string error;
    // A file that cannot be read fails the import, and the message names the file.
    EXPECT_FALSE(reg::import_file(dir.file("missing.reg"), &error));
    EXPECT_NE(error.find("missing.reg"), std::string::npos) << error;
}

TEST_F(Registry, ImportsAFileAndDeletesKeysLikeRegDeleteKey) {
    testutil::write(dir.file("x.reg"), "REGEDIT4\r\n\r\n[" + kFamilies + "\\F\\1]\r\n\"LOC\"=\"/m/\"\r\n");
    std::string error;
    ASSERT_TRUE(reg::import_file(dir.file("x.reg"), &error)) << error;
    // Like RegDeleteKey, a key that still has subkeys is refused with ERROR_ACCESS_DENIED rather
    // than being deleted recursively.
    EXPECT_EQ(reg::delete_key(kFamilies + "\\F"), reg::ERROR_ACCESS_DENIED) << "a key with subkeys stays";
    // The path matches without regard to case ("f" for "F").
    EXPECT_EQ(reg::delete_key(kFamilies + "\\f\\1"), reg::ERROR_SUCCESS);
    EXPECT_EQ(reg::delete_key(kFamilies + "\\F"), reg::ERROR_SUCCESS);
    // A second delete of the same key reports ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(reg::delete_key(kFamilies + "\\F"), reg::ERROR_FILE_NOT_FOUND);
    // Hive roots can never be deleted.
    EXPECT_EQ(reg::delete_key("HKEY_LOCAL_MACHINE"), reg::ERROR_ACCESS_DENIED);
    reg::Tree t;
    ASSERT_TRUE(reg::load(t));
    // Deleting a child leaves its parent in place.
    EXPECT_TRUE(t.key_exists(kFamilies));
    EXPECT_FALSE(t.key_exists(kFamilies + "\\F"));
}

TEST_F(Registry, AStoreThatCannotBeWrittenRefusesImports) {
    const std::string text = "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\X]\n\"a\"=\"1\"\n";
    // A parent of the store path is a file, so the store can be neither made nor replaced.
    testutil::write(dir.file("plain-file"), "x");
    {
        // A path below a regular file can be neither created nor replaced.
        testutil::ScopedEnv blocked("CARTOLOOM_REGISTRY", dir.file("plain-file/registry.reg"));
        std::string error;
        EXPECT_FALSE(reg::import_text(text, &error));
        EXPECT_NE(error.find("Access to Registry denied"), std::string::npos) << error;
        // store_problem returns a non-empty description while the store is unusable.
        EXPECT_NE(reg::store_problem(), "");
        // With an unreachable store, delete reports the key as not found rather than access
        // denied.
        EXPECT_EQ(reg::delete_key("HKEY_CURRENT_USER\\Software"), reg::ERROR_FILE_NOT_FOUND);
    }
    // The store path is a folder.
    QDir().mkpath(QString::fromStdString(dir.file("folder.reg")));
    {
        // A directory standing where the store file should be.
        testutil::ScopedEnv blocked("CARTOLOOM_REGISTRY", dir.file("folder.reg"));
        std::string error;
        EXPECT_FALSE(reg::import_text(text, &error));
        EXPECT_NE(reg::store_problem(), "");
    }
    // A missing store folder is made on the first write.
    std::string error;
    // Once the overriding scopes end, the fixture's store path is back in effect. Its folders do
    // not exist yet, but that alone is not reported as a problem.
    EXPECT_EQ(reg::store_problem(), "");
    ASSERT_TRUE(reg::import_text(text, &error)) << error;
    EXPECT_EQ(value_data("HKEY_CURRENT_USER\\Software\\X", "a"), std::string("1\0", 2));
}

TEST_F(Registry, DamagedStoreIsReportedAndKept) {
    const struct {
        const char* what;
        std::string bytes;
        bool readable;
    } cases[] = {
        {"empty", "", true},
        {"not REGEDIT4", "garbage\x01\x02 text\n", false},
        {"truncated", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\X]\r\n\"a\"=\"unfinish", false},
    };
    for (const auto& c : cases) {
        testutil::write(reg::store_path(), c.bytes);
        reg::Tree t;
        std::string error;
        EXPECT_EQ(reg::load(t, &error), c.readable) << c.what;
        std::string ierror;
        bool imported = reg::import_text("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Y]\n", &ierror);
        EXPECT_EQ(imported, c.readable) << c.what;
        if (!c.readable) {
            EXPECT_NE(ierror.find("damaged or not a REGEDIT4 file"), std::string::npos) << ierror;
            // The damaged file must not be overwritten by the refused import.
            EXPECT_EQ(testutil::read(reg::store_path()), c.bytes) << c.what << ": nothing lost";
            EXPECT_NE(reg::store_problem(), "");
        }
    }
}

TEST_F(Registry, KeysNestAtMost512Levels) {
    // Counts the root as a level: key(1) is "HKEY_CURRENT_USER" alone, and key(3) is
    // "HKEY_CURRENT_USER\k\k".
    auto key = [](int levels) {
        std::string k = "HKEY_CURRENT_USER";
        for (int i = 1; i < levels; ++i) k += "\\k";
        return k;
    };
    // 512 levels, the root key counted, as in Windows: kept, written and read back.
    reg::Tree t;
    std::string error;
    ASSERT_TRUE(t.import("REGEDIT4\r\n\r\n[" + key(512) + "]\r\n\"v\"=\"1\"\r\n", &error)) << error;
    // The 512-level key survives import, lookup, export and re-import.
    EXPECT_EQ(t.value(key(512), "v")->text(), "1");
    reg::Tree again;
    ASSERT_TRUE(again.import(t.export_text(), &error)) << error;
    EXPECT_EQ(again.export_text(), t.export_text());
    // One level more is refused both by create_key and by set_value.
    EXPECT_FALSE(t.create_key(key(513)));
    EXPECT_FALSE(t.set_value(key(513), reg::string_value("v", "1")));

    // One key line of 20,000 levels (a 40 KB file) is refused with its line,
    // also as the store, which is then reported and kept.
    const std::string deep = "REGEDIT4\r\n\r\n[" + key(20000) + "]\r\n";
    EXPECT_FALSE(t.import(deep, &error));
    EXPECT_EQ(error, "line 3: a key more than 512 levels deep");
    // The same text as the store file: load fails with that message, the import is refused, and
    // the file is left as it was.
    testutil::write(reg::store_path(), deep);
    reg::Tree store;
    EXPECT_FALSE(reg::load(store, &error));
    EXPECT_NE(error.find("line 3: a key more than 512 levels deep"), std::string::npos) << error;
    EXPECT_FALSE(reg::import_text("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Y]\r\n"));
    EXPECT_EQ(testutil::read(reg::store_path()), deep);
}

TEST_F(Registry, ParserSurvivesTruncatedAndRandomInput) {
    const std::string good = "REGEDIT4\r\n\r\n[" + kFamilies + "\\F]\r\n\"ID\"=hex:b4,18\r\n\"T\"=\"a\\\\b\"\r\n"
                             "@=dword:00000001\r\n\"L\"=hex(7):61,00,\\\r\n  00\r\n[-" + kFamilies + "\\G]\r\n";
    // Every prefix of a valid file, including cuts inside the hex(7) continuation. Results are
    // ignored; the test only requires that the parser returns.
    for (size_t n = 0; n <= good.size(); ++n) {
        reg::Tree t;
        t.import(good.substr(0, n));
    }
    // A fixed seed makes the 2000 random inputs the same on every run.
    std::mt19937 rng(8);
    const std::string alphabet = "REGDIT4[]\\\"=@-:,;hexdword()0123456789abf \r\n\t\xE9";
    for (int i = 0; i < 2000; ++i) {
        std::string s = "REGEDIT4\n";
        int len = static_cast<int>(rng() % 120);
        for (int k = 0; k < len; ++k) s += alphabet[rng() % alphabet.size()];
        reg::Tree t;
        // Any random text that the parser accepts must export to text that imports again and
        // exports identically.
        if (t.import(s)) {
            reg::Tree again;
            std::string error;
            EXPECT_TRUE(again.import(t.export_text(), &error)) << error;
            EXPECT_EQ(again.export_text(), t.export_text());
        }
    }
}

// Many values and keys, set, set again in another case and removed in a
// random order, against the rules written plainly: names match without
// regard to case (also Cyrillic and accented ones) and keep their first
// spelling, values keep the order they were first set, subkeys enumerate
// sorted without regard to case.
TEST_F(Registry, ManyKeysAndValuesKeepTheirRules) {
    // Qt's case folding is the independent reference for case-insensitive name equality, including
    // non-ASCII letters.
    auto folded = [](const std::string& s) { return QString::fromStdString(s).toCaseFolded().toStdString(); };
    // The stems pair differently cased spellings of the same words, so about half of all names
    // collide with another stem's names after folding.
    const std::vector<std::string> stems = {"Value", "VALUE", "Kart\xC3\xA9", "KART\xC3\x89", "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0",
                                            "\xD0\x9A\xD0\x90\xD0\xA0\xD0\xA2\xD0\x90", "map", "Map"};
    std::mt19937 rng(36);
    const std::string key = "HKEY_CURRENT_USER\\Software\\Wide";
    // The expected values, in first-set order, with their first spelling and latest data.
    std::vector<std::pair<std::string, std::string>> model;  // name as first spelled, data
    // Ordered by folded name, so iterating it gives the expected subkey order with first
    // spellings.
    std::map<std::string, std::string> keys;                  // folded -> first spelling
    std::string text = "REGEDIT4\r\n\r\n";
    for (int op = 0; op < 3000; ++op) {
        const std::string name = stems[rng() % stems.size()] + std::to_string(rng() % 400);
        auto it = std::find_if(model.begin(), model.end(), [&](const auto& v) { return folded(v.first) == folded(name); });
        // About one operation in four removes a value. Removing a name never set must also be
        // accepted.
        if (rng() % 4 == 0) {
            text += "[" + key + "]\r\n\"" + name + "\"=-\r\n";
            if (it != model.end()) model.erase(it);
        } else {
            const std::string data = std::to_string(op);
            text += "[" + key + "]\r\n\"" + name + "\"=\"" + data + "\"\r\n";
            // Setting an existing name again keeps its position and first spelling and changes
            // only the data.
            if (it != model.end()) it->second = data;
            else model.emplace_back(name, data);
        }
        const std::string sub = stems[rng() % stems.size()] + std::to_string(rng() % 700);
        text += "[" + key + "\\" + sub + "]\r\n";
        // try_emplace keeps the first spelling of a subkey name, matching the tree's rule.
        keys.try_emplace(folded(sub), sub);
    }
    // Most values removed at the end, then new ones set: the rest keep their order.
    for (size_t i = 0; i + 5 < model.size(); i += 1 + i % 2)
        text += "[" + key + "]\r\n\"" + str::lower(model[i].first) + "\"=-\r\n", model[i].first.clear();
    model.erase(std::remove_if(model.begin(), model.end(), [](const auto& v) { return v.first.empty(); }), model.end());
    for (int i = 0; i < 10; ++i) {
        text += "[" + key + "]\r\n\"New" + std::to_string(i) + "\"=\"n\"\r\n";
        model.emplace_back("New" + std::to_string(i), "n");
    }
    reg::Tree t;
    std::string error;
    ASSERT_TRUE(t.import(text, &error)) << error;
    const std::vector<reg::Value> values = t.values(key);
    ASSERT_EQ(values.size(), model.size());
    for (size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(values[i].name, model[i].first) << i;
        EXPECT_EQ(values[i].text(), model[i].second) << i;
        // An uppercased lookup must find the same value.
        auto one = t.value(key, str::upper(model[i].first));
        ASSERT_TRUE(one.has_value()) << model[i].first;
        EXPECT_EQ(one->text(), model[i].second);
    }
    std::vector<std::pair<std::string, std::string>> sorted(keys.begin(), keys.end());
    std::vector<std::string> want;
    // The expected subkeys are the first spellings, in folded order.
    for (const auto& [f, spelled] : sorted) want.push_back(spelled);
    EXPECT_EQ(t.subkeys(key), want);
    // The same after a write and a read.
    reg::Tree again;
    ASSERT_TRUE(again.import(t.export_text(), &error)) << error;
    EXPECT_EQ(again.export_text(), t.export_text());
    EXPECT_EQ(again.subkeys(key), want);
}

}  // namespace

namespace {

// Two writers that change the store at the same time lose nothing: each
// read-change-write holds the store, so the other waits and then reads the
// store with the first one's change in it.
TEST_F(Registry, WritersWaitForTheStoreAndLoseNoChange) {
    // One distinct key per writer and index, so the only contention between threads is the store
    // itself.
    const auto key = [](int writer, int i) { return kFamilies + "\\W" + std::to_string(writer) + "_" + std::to_string(i); };
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 3; ++writer)
        writers.emplace_back([&key, writer] {
            // The results of imports and deletes in the threads are not checked; only the final
            // store is.
            for (int i = 0; i < 25; ++i) reg::import_text("REGEDIT4\r\n\r\n[" + key(writer, i) + "]\r\n\"ID\"=dword:1\r\n");
            reg::delete_key(key(writer, 0));
        });
    for (std::thread& t : writers) t.join();
    reg::Tree tree;
    ASSERT_TRUE(reg::load(tree));
    for (int writer = 0; writer < 3; ++writer) {
        // Each writer's deletion of its first key must survive the other writers' later rewrites
        // of the store.
        EXPECT_FALSE(tree.key_exists(key(writer, 0))) << "deleted by writer " << writer;
        for (int i = 1; i < 25; ++i) EXPECT_TRUE(tree.key_exists(key(writer, i))) << key(writer, i);
    }

    // While the store is held, another writer does not get through; once let go, it does.
    std::atomic<bool> written{false};
    std::thread other;
    {
        // Holding a StoreLock blocks other threads' imports until the scope ends.
        reg::StoreLock held;
        // Taken by the same thread without blocking, so the lock is re-entrant per thread.
        reg::StoreLock nested;  // a second hold of one thread does not wait for itself
        other = std::thread([&written] {
            reg::import_text("REGEDIT4\r\n\r\n[" + kFamilies + "\\Late]\r\n");
            written = true;
        });
        // Gives the other thread 200 ms in which it would finish if it did not wait for the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(written) << "the second writer did not wait for the store";
        // The lock holder can still load the store itself.
        ASSERT_TRUE(reg::load(tree));
        EXPECT_FALSE(tree.key_exists(kFamilies + "\\Late"));
    }
    // Joined only after the scope ends, because the thread cannot finish while the locks are held.
    other.join();
    ASSERT_TRUE(reg::load(tree));
    EXPECT_TRUE(tree.key_exists(kFamilies + "\\Late"));
}

}  // namespace
