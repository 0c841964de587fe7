/*
 * Tests how the installed-maps list is built from the registry store and map folders, and how it
 * is sorted, laid out, searched and marked. read_installed gathers rows of five columns (family,
 * product, family ID, TYP file, location), comma-framed lists of family IDs and family names, and
 * whether a given path is installed. fit_column and visible_row turn rows into the tab-separated
 * lines the list shows, and mark_current, current_product and search_lines work on those lines.
 * Each test starts from the fixture's empty store and imports REGEDIT4 text to set up families.
 */
#include <QDir>
#include <algorithm>

#include "garmin/installed.h"
#include "garmin/product.h"
#include "garmin_fixture.h"
#include "platform/paths.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

namespace {

using Installed = GarminTest;
using garmin::Row;

// The family key that some tests below import into directly, without family_text.
const std::string kFamilies = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families";

TEST_F(Installed, NothingInstalled) {
    // With an empty store the list holds only the header, and both ID and family lists are a lone
    // comma rather than empty.
    garmin::InstalledList list = garmin::read_installed("").value();
    EXPECT_EQ(list.lines, std::vector<std::string>{garmin::kListHeader});
    EXPECT_EQ(garmin::kListHeader, "     \tProduct\tFID\tTYP File\tLocation");
    EXPECT_EQ(list.reg_fids, ",");
    EXPECT_EQ(list.reg_families, ",");
    EXPECT_FALSE(list.found);

    // A section header cut short makes the store unreadable; read_installed then returns no value
    // and an error naming the damage, instead of an empty list.
    testutil::write(platform::registry::store_path(), "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\n");
    std::string error;
    EXPECT_FALSE(garmin::read_installed("", &error).has_value()) << "a damaged store leaves the lists as they were";
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

TEST_F(Installed, RegisteredFamilyRowAndItsDeletedFolder) {
    const std::string folder = root.file("maps/My #1 $Maps/Big_Map");  // "#" and "$" are not the ID line
    testutil::write(folder + "/Big_Map.tdb", tdb_bytes("Big Product", 40000));
    // The family ID is given low byte first: 40,9C is 0x9C40, which is 40000, the number the row
    // and reg_fids show.
    garmin::FamilyReg f{"Big Map", "Big_Map", folder, "Mapnik.TYP", "40,9C", false, true};
    import(garmin::family_text(f));

    garmin::InstalledList list = garmin::read_installed(folder + "/Big Map").value();
    ASSERT_EQ(list.rows.size(), 1u);
    // The TYP column is lower-cased and loses its extension (Mapnik.TYP shows as mapnik), and the
    // location gains a trailing slash.
    EXPECT_EQ(list.rows[0], (Row{"Big Map", "Big Product", "40000", "mapnik", folder + "/"}));
    EXPECT_TRUE(list.found);
    EXPECT_EQ(list.reg_fids, ",40000,");
    EXPECT_EQ(list.reg_families, ",Big Map,");
    // Text columns are padded with dots to 17 characters (Big Map is 7, so 10 dots), the ID column
    // is left bare, and every field, the last included, ends with a tab.
    EXPECT_EQ(list.lines[1], "Big Map..........\tBig Product......\t40000\tmapnik...........\t" + folder + "/\t");
    // found depends on the path passed in: a path that names no installed family gives false.
    EXPECT_FALSE(garmin::read_installed(root.file("elsewhere")).value().found);

    std::filesystem::remove_all(folder);
    list = garmin::read_installed(folder + "/Big Map").value();
    EXPECT_EQ(list.rows[0][4], "?? " + folder + "/");
    EXPECT_EQ(list.rows[0][1], "XXXXX") << "no TDB file to read";
    EXPECT_FALSE(list.found) << "a missing folder is not an installation";
}

// A map's product name is read in the code page its TDB header names, and in
// Windows-1252 when it names none: curly quotes, "\x8A", "\x9A" and the euro
// sign are letters of that page, not control characters.
TEST_F(Installed, ProductNamesAreReadInTheMapsCodePage) {
    // A header of TDB version 4.07: series name, product version, family name,
    // 30 bytes, then the code page (low byte first).
    const auto tdb_with_page = [](const std::string& product, unsigned page) {
        // Bytes 1 and 2 are overwritten below with the header length once the whole header is
        // built.
        std::string b = std::string("P\0\0\x01\0\x01\0\x97\x01", 9) + product + std::string("\0\x64\0Family\0", 10) +
                        std::string(30, '\0');
        // The code page goes in as four bytes, low byte first: 1252 is 0x04E4, so E4 04 00 00.
        for (int i = 0; i < 4; ++i) b += static_cast<char>((page >> (8 * i)) & 0xFF);
        // The stored length counts every byte after the first three, code page included: for the
        // western name 9 + 16 + 10 + 30 + 4 = 69 bytes, so 66 is stored, low byte at 1 and high
        // byte at 2. The 400 zeros added after are not counted.
        b[1] = static_cast<char>((b.size() - 3) & 0xFF);
        b[2] = static_cast<char>((b.size() - 3) >> 8);
        return b + std::string(400, '\0');
    };
    const std::string western = "\x93\x8Akoda \x9Akola\x94 5\x80";
    const std::string read = "\xE2\x80\x9C\xC5\xA0koda \xC5\xA1kola\xE2\x80\x9D 5\xE2\x82\xAC";  // “Škoda škola” 5€
    const struct {
        const char* what;
        std::string tdb, product;
    } cases[] = {
        {"no code page named", tdb_bytes(western, 1), read},
        {"code page 1252", tdb_with_page(western, 1252), read},
        {"code page 1250", tdb_with_page("\x8Cl\xB9sk", 1250), "\xC5\x9Al\xC4\x85sk"},  // Śląsk
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = root.file(std::string("maps/") + c.what);
        testutil::write(folder + "/M.tdb", c.tdb);
        // The store is removed on each pass so that only this case's family is listed.
        std::filesystem::remove(platform::registry::store_path());
        import(garmin::family_text(garmin::FamilyReg{"M", "M", folder, "", "01,00", false, true}));
        const garmin::InstalledList list = garmin::read_installed("").value();
        ASSERT_EQ(list.rows.size(), 1u);
        EXPECT_EQ(list.rows[0][1], c.product);
    }
}

TEST_F(Installed, FamilyWithATypFileButNoTdb) {
    const std::string typ = root.file("typs/Custom.TYP");
    testutil::write(typ, "t");
    import("REGEDIT4\n[" + kFamilies + "\\Only Typ]\n\"ID\"=hex:01,00\n\"TYP\"=\"" + typ + "\"\n");
    garmin::InstalledList list = garmin::read_installed("").value();
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0], (Row{"Only Typ", " ", "???", "custom", root.file("typs/Custom")}));
    // The single space is still padded like any text: one space and 16 dots.
    EXPECT_EQ(list.lines[1].substr(0, 36), "Only Typ.........\t ................\t");

    // A Product1 folder beside the TYP file supplies the family ID from its TDB; only the ID
    // column is checked here.
    testutil::write(root.file("typs/Product1/x.tdb"), tdb_bytes("P", 321));
    EXPECT_EQ(garmin::read_installed("").value().rows[0][2], "321") << "the ID of the TDB file beside the TYP file";
}

TEST_F(Installed, BaseCampFoldersAndTheInstalledKey) {
    const std::string maps = root.file("programdata/Garmin/Maps");
    testutil::write(maps + "/Topo.gmap/b.typ", "t");
    testutil::write(maps + "/Topo.gmap/a.TYP", "t");
    testutil::write(maps + "/Topo.gmap/Product1/t.tdb", tdb_bytes("Topo Product", 1234));
    testutil::write(maps + "/NoTdb.GMAP/n.typ", "t");
    testutil::write(maps + "/NoTyp.gmap/Product1/t.tdb", tdb_bytes("Never", 99));
    testutil::write(maps + "/plain/x.typ", "t");
    testutil::write(root.file("appdata/Garmin/Maps/Other.gmap/o.typ"), "t");
    const std::string installed = root.file("inst/City");
    testutil::write(installed + "/Product1/c.tdb", tdb_bytes("City Map", 777));
    import("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\Installed\\City]\n\"InstallDir\"=\"" +
           installed + "/\"\n\"Missing\"=\"" + root.file("inst/None") + "\"\n");

    garmin::InstalledList list = garmin::read_installed("").value();
    // Neither the plain folder, nor NoTyp.gmap, nor AppData's Other.gmap gives a row while the
    // ProgramData folders exist.
    ASSERT_EQ(list.rows.size(), 3u) << "ProgramData wins over AppData; no TYP file, no row";
    // The .gmap match ignores case, so NoTdb.GMAP counts; with no TDB its product and ID are XXX,
    // and of two TYP files a.TYP is shown rather than b.typ.
    EXPECT_EQ(list.rows[0], (Row{"Installed", "XXX", "XXX", "n.typ", maps + "/NoTdb.GMAP"}));
    EXPECT_EQ(list.rows[1], (Row{"Installed", "Topo Product", "1234", "a.TYP", maps + "/Topo.gmap"}));
    EXPECT_EQ(list.rows[2], (Row{"Installed", "City Map", "777", "XXX", installed + "/Product1"}));
    // Only the IDs read from TDB files enter reg_fids; reg_families stays a lone comma because
    // nothing lies under the Families key.
    EXPECT_EQ(list.reg_fids, ",1234,777,");
    EXPECT_EQ(list.reg_families, ",");

    // Once ProgramData's maps are gone, AppData's folder is listed and comes first.
    std::filesystem::remove_all(maps);
    list = garmin::read_installed("").value();
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0][4], root.file("appdata/Garmin/Maps/Other.gmap"));
}

TEST_F(Installed, AnInstalledKeyProductWithAnUnreadableTdbIsListedWithPlaceholders) {
    // Product folders of the Installed key: a good one, one whose .tdb is no
    // TDB file, one whose .tdb is cut short, and one without a .tdb.
    const std::pair<std::string, std::string> products[] = {
        {"Good", tdb_bytes("Good Map", 42)}, {"Foreign", "this is no tdb"}, {"Cut", tdb_bytes("Cut Map", 43).substr(0, 6)},
        {"Empty", ""}};
    std::string reg = "REGEDIT4\n";
    for (const auto& [name, bytes] : products) {
        if (!bytes.empty()) testutil::write(root.file("inst/" + name + "/Product1/p.tdb"), bytes);
        else QDir().mkpath(QString::fromStdString(root.file("inst/" + name + "/Product1")));
        reg += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\Installed\\" + name + "]\n\"InstallDir\"=\"" +
               root.file("inst/" + name) + "\"\n";
    }
    import(reg);
    // A foreign or truncated TDB still gives a row, with XXX in product, ID and TYP; only Empty,
    // whose Product1 folder holds no .tdb, gives none.
    garmin::InstalledList list = garmin::read_installed("").value();
    std::vector<Row> want = {{"Installed", "XXX", "XXX", "XXX", root.file("inst/Cut/Product1")},
                             {"Installed", "XXX", "XXX", "XXX", root.file("inst/Foreign/Product1")},
                             {"Installed", "Good Map", "42", "XXX", root.file("inst/Good/Product1")}};
    // The rows are sorted by location before comparing, so only which rows appear is checked, not
    // their order.
    std::sort(list.rows.begin(), list.rows.end(), [](const Row& a, const Row& b) { return a[4] < b[4]; });
    EXPECT_EQ(list.rows, want) << "no .tdb at all, no row";
    EXPECT_EQ(list.reg_fids, ",42,");
}

// Rows order by first letter without regard to case, then, among names with the same first byte,
// by the remaining bytes as they are: Ba comes before Bz, but alpha2 stays before Alpha because
// their first bytes differ, and an empty name comes first.
TEST_F(Installed, SortsByFirstLetterThenByTheRest) {
    const struct {
        std::vector<std::string> in, out;
    } cases[] = {
        {{"Bz", "Ba", "ab"}, {"ab", "Ba", "Bz"}},
        {{"alpha2", "Alpha"}, {"alpha2", "Alpha"}},
        {{"b", "", "a"}, {"", "a", "b"}},
        {{"Installed", "map", "Installed", "Imap"}, {"Imap", "Installed", "Installed", "map"}},
    };
    for (const auto& c : cases) {
        std::vector<Row> rows;
        for (size_t i = 0; i < c.in.size(); ++i) rows.push_back(Row{c.in[i], std::to_string(i), "", "", ""});
        garmin::sort_rows(rows);
        std::vector<std::string> got;
        for (const Row& r : rows) got.push_back(r[0]);
        EXPECT_EQ(got, c.out);
    }
}

// The two passes of neighbour exchanges the list is ordered by, done one
// exchange at a time: what the fast order must give, row for row.
std::vector<std::string> exchange_sorted(std::vector<std::string> v) {
    // First-pass key: the lower-cased first byte as unsigned, or 0 for an empty name, which
    // therefore sorts first.
    const auto code = [](const std::string& s) {
        return s.empty() ? 0 : static_cast<unsigned char>(str::ascii_lower(s[0]));
    };
    // Exchanges repeat until a pass makes none; equal keys are never swapped, so the order is
    // stable.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < v.size(); ++i)
            if (code(v[i]) > code(v[i + 1])) std::swap(v[i], v[i + 1]), swapped = true;
    }
    // Second pass: only neighbours whose first bytes are equal, case included, are compared, from
    // the second byte on and by unsigned value; if one name is a prefix of the other, no byte
    // differs within the shorter length and the pair is left as it is.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            const std::string &a = v[i], &b = v[i + 1];
            if (a.empty() || b.empty() || a[0] != b[0]) continue;
            for (size_t k = 1; k < std::min(a.size(), b.size()); ++k) {
                if (a[k] == b[k]) continue;
                if (static_cast<unsigned char>(a[k]) > static_cast<unsigned char>(b[k])) {
                    std::swap(v[i], v[i + 1]);
                    swapped = true;
                }
                break;
            }
        }
    }
    return v;
}

TEST_F(Installed, OrderMatchesNeighbourExchangesOnManyLists) {
    // Few letters and short names, so that prefixes, equal names and names
    // differing only in case meet often; a "\xE9" stands for a byte above 127.
    const std::string letters[] = {"a", "A", "b", "B", "\xE9"};
    // A fixed linear congruential generator, so every run draws the same 3000 lists; the state's
    // upper bits give each draw.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 3000; ++round) {
        // From 1 to 12 names of 0 to 4 pieces each; \xE9 is one byte above 127, so as unsigned it
        // compares after every ASCII letter.
        std::vector<std::string> names(1 + next(12));
        for (std::string& name : names)
            for (uint32_t len = next(5); len-- > 0;) name += letters[next(5)];
        std::vector<Row> rows;
        std::vector<std::string> keys;
        for (size_t i = 0; i < names.size(); ++i) {
            rows.push_back(Row{names[i], std::to_string(i), "", "", ""});
            keys.push_back("key " + std::to_string(i));
        }
        const std::vector<std::string> want = exchange_sorted(names);
        garmin::sort_rows(rows, &keys);
        std::vector<std::string> got;
        for (size_t i = 0; i < rows.size(); ++i) {
            got.push_back(rows[i][0]);
            EXPECT_EQ(keys[i], "key " + rows[i][1]) << "a key moves with its row";
        }
        ASSERT_EQ(got, want) << "round " << round;
        // Equal names keep the order they were added in.
        for (size_t i = 0; i + 1 < rows.size(); ++i)
            if (rows[i][0] == rows[i + 1][0]) EXPECT_LT(std::stoi(rows[i][1]), std::stoi(rows[i + 1][1]));
    }
}

TEST_F(Installed, ColumnsAreFittedToWidth) {
    const struct {
        const char* text;
        int column;
        const char* shown;
    } cases[] = {
        {"Twenty characters!!", 1, "Twenty character"},
        {"Seventeen chars!!", 1, "Seventeen chars!!"},
        {"Short", 1, "Short............"},
        {"Short", 0, "Short............"},
        {"12345", 2, "12345"},
        {"", 2, "???"},
        {"   ", 2, "???"},
        {"/a/very/long/location/", 4, "/a/very/long/location/"},
        {"/m/", 4, "/m/.............."},
        {"K\xC3\xA4rten und Wege um X", 1, "K\xC3\xA4rten und Wege "},
    };
    for (const auto& c : cases) EXPECT_EQ(garmin::fit_column(c.text, c.column), c.shown) << c.text;
    EXPECT_EQ(garmin::visible_row(Row{"a", "b", "1", "t", "/l/"}),
              "a................\tb................\t1\tt................\t/l/..............\t");
}

TEST_F(Installed, MarksTheCurrentProduct) {
    garmin::InstalledList list;
    list.rows = {Row{"A", "Map 12 West", "400", "", ""}, Row{"B", "Other", "12", "", ""}};
    list.lines = {garmin::kListHeader, garmin::visible_row(list.rows[0]), garmin::visible_row(list.rows[1])};
    garmin::CurrentMark m = garmin::mark_current(list, "12", "Basecamp");
    EXPECT_EQ(m.line, 1) << "the first row holding the text wins";
    EXPECT_EQ(m.caption, "* Basecamp Current : Map 12 West");
    EXPECT_EQ(garmin::mark_current(list, "", "Basecamp").line, -1);
    EXPECT_EQ(garmin::mark_current(list, "999", "Basecamp").line, -1);

    import("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Garmin\\MapSource\\Settings]\n\"MRUProduct\"=hex:01,00,90,01\n");
    // Going by the captions, 1 reads MapSource's settings key and 0 BaseCamp's, which is absent
    // here.
    m = garmin::current_product(list, 1);
    EXPECT_EQ(m.line, 1);
    EXPECT_EQ(m.caption, "* Mapsource: Current : Map 12 West");
    EXPECT_EQ(garmin::current_product(list, 0).line, -1) << "BaseCamp's key is missing";
}

TEST_F(Installed, InstallCheckAndLaunchQuestion) {
    const std::string maps = platform::garmin_maps_dir();
    EXPECT_TRUE(garmin::install_check(true, "/anything", "X").registered);

    garmin::InstallCheck other = garmin::install_check(false, maps + "/Other", "My Map");
    EXPECT_EQ(other.failure_box, "Use " + maps + " as your map target directory and recreate map.");
    EXPECT_TRUE(other.open_settings);
    EXPECT_EQ(other.open_folder, "");
    EXPECT_TRUE(garmin::install_check(false, str::upper(maps), "My Map").open_settings) << "case counts";

    garmin::InstallCheck def = garmin::install_check(false, maps, "My Map");
    EXPECT_EQ(def.failure_box,
              "Error adding to registry\r\nRun program as Administrator\r\n\r\nor go Tools --> 'Fix Registry Problem'"
              "\r\n\r\nInstall manually : Tools -->'Create Window Installer'.\r\n\r\nor double click on .reg file.");
    EXPECT_EQ(def.open_folder, maps + "/My_Map/");
    EXPECT_FALSE(def.open_settings);

    // A store path below a plain file cannot be written, so the failure box starts with the denied
    // text and carries message 230.
    testutil::ScopedEnv blocked("CARTOLOOM_REGISTRY", root.file("config/registry.reg/inside"));
    testutil::write(root.file("config/registry.reg"), "a file");
    garmin::InstallCheck denied = garmin::install_check(false, maps, "My Map");
    EXPECT_EQ(denied.failure_box.rfind("Access to Registry denied.\r\n\r\n", 0), 0u) << denied.failure_box;
    EXPECT_NE(denied.failure_box.find(Module1::msg(230)), std::string::npos);

    // With the language texts cleared, the questions are checked in their plain English wording.
    g::language_text.clear();
    g::language_file.clear();
    EXPECT_EQ(garmin::launch_question(false, "Grid Map", 1), "'Grid Map' installed successfully\r\n\r\n Launch Mapsource?");
    EXPECT_EQ(garmin::launch_question(true, "Grid Map", 3), "Map installed successfully\r\n\r\n Launch HomePort?");
}

TEST_F(Installed, SearchStartsBelowTheLastHitAndWrapsOnce) {
    const std::vector<std::string> lines = {garmin::kListHeader, "Alpha topo", "Beta", "Delta", "Gamma TOPO",
                                            "\xC3\x96lberg"};
    const struct {
        const char* wanted;
        int16_t start;
        int line;
        int16_t next;
    } cases[] = {
        {"topo", 0, 1, 2},
        {"topo", 1, 1, 2},
        {"topo", 2, 4, 5},
        {"ToPo", 5, 1, 2},      // nothing below: once more from the top
        {"beta", 9, 2, 3},      // a start past the end wraps too
        {"nowhere", 0, -1, 1},
        {"nowhere", 4, -1, 1},
        {"product", 0, -1, 1},  // the header is never searched
        {"\xC3\xB6lb", 0, 5, 6},
    };
    for (const auto& c : cases) {
        // The search begins at the start line, skips the header, ignores case (Ö matches ö too),
        // wraps to the top once, and gives next as the hit's line plus one; with no hit line is -1
        // and next is 1.
        const garmin::SearchHit hit = garmin::search_lines(lines, c.wanted, c.start);
        EXPECT_EQ(hit.line, c.line) << c.wanted << " from " << c.start;
        EXPECT_EQ(hit.next, c.next) << c.wanted << " from " << c.start;
    }

    // The next start stays within its 16 bits on a very long list.
    std::vector<std::string> many(40000, "row");
    many.back() = "last";
    // A hit at 39999 would make next 40000, beyond 16 bits, so next is held at 32767.
    const garmin::SearchHit far = garmin::search_lines(many, "last", 32767);
    EXPECT_EQ(far.line, 39999);
    EXPECT_EQ(far.next, 32767);
}

}  // namespace
