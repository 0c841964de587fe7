/*
 * Tests the Module1 helpers for map data: reading .tdb headers by mode, deciding from a file's
 * size whether an input needs splitting, the add-files dialog that drops such inputs, naming an
 * elevation tile from a latitude and longitude, and the .mp image header. Sparse files let sizes
 * of several gigabytes be tested without using disk space. The dialog test runs through
 * testutil::Answers, which supplies each reply in order and logs every dialog shown. needs_split
 * reads the global g::split_mb, so each test sets it before calling.
 */
#include "shared/globals.h"
#include "shared/module1.h"
#include "testutil.h"

#include <QFile>
#include <QListWidget>
#include <QWidget>
#include <gtest/gtest.h>

using testutil::TempDir;

namespace {

// A file of `size` bytes that takes no room on the disk.
std::string sparse_file(const TempDir& d, const std::string& name, long long size) {
    std::string p = d.file(name);
    QFile f(QString::fromStdString(p));
    // EXPECT is used, not ASSERT, because gtest's ASSERT macros need a void function; on failure
    // the path is still returned and the test is marked failed.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // resize grows the file to exactly `size` bytes, which needs_split later reads back as the
    // file's size.
    EXPECT_TRUE(f.resize(size));
    return p;
}

// Builds a 500-byte header. Byte 0 is the marker, bytes 5 and 6 are what mode 3 prints as "0C,1C",
// and bytes 3 and 4 follow them as "02" and "01" in mode 4. The name starts at offset 9.
std::string header_bytes(unsigned char marker) {
    std::string b(500, '\0');
    b[0] = static_cast<char>(marker);
    b[3] = 0x02;
    b[4] = 0x01;
    b[5] = 0x0C;
    b[6] = 0x1C;
    std::string name = "Test Map";
    // The 8-byte name covers offsets 9 to 16, and the zero fill at offset 17 ends it.
    b.replace(9, name.size(), name);
    return b;
}

TEST(TdbHeader, ReadsModesFromHandMadeHeader) {
    TempDir d;
    testutil::write(d.file("a.tdb"), header_bytes(0x50));
    EXPECT_EQ(Module1::read_tdb_header(d.file("a.tdb"), 1), "Test Map");
    EXPECT_EQ(Module1::read_tdb_header(d.file("a.tdb"), 3), "0C,1C");
    EXPECT_EQ(Module1::read_tdb_header(d.file("a.tdb"), 4), "Test Map\r0C\r1C\r02\r01");
    // Mode 2 gives nothing for this header.
    EXPECT_EQ(Module1::read_tdb_header(d.file("a.tdb"), 2), "");

    // Only the marker byte differs from the good header.
    std::string wrong = header_bytes(0x51);
    testutil::write(d.file("b.tdb"), wrong);
    EXPECT_EQ(Module1::read_tdb_header(d.file("b.tdb"), 1), "");
    EXPECT_EQ(Module1::read_tdb_header(d.file("b.tdb"), 3), "");
    // Modes 1 and 3 check the marker and give "". Mode 4 returns all 500 bytes of the file
    // unchanged.
    EXPECT_EQ(Module1::read_tdb_header(d.file("b.tdb"), 4), wrong);
}

// A header naming code page 65001 (mkgmap --unicode; its real first bytes)
// holds UTF-8, which stays as it is.
TEST(TdbHeader, AUnicodeMapsNameStaysAsWritten) {
    const std::string b = QByteArray::fromHex(
        "5047000100b41897014d61706120c5afc599006400526f64696e6120c5afc59900001201010100000000001800000000000000000000"
        "000000000000000000e9fd000010270000010000441b02060300").toStdString();
    // tdb_header takes the header bytes directly instead of a path, so no file is written.
    EXPECT_EQ(Module1::tdb_header(b, 1), "Mapa \xC5\xAF\xC5\x99");
}

TEST(TdbHeader, BadInputGivesEmptyText) {
    TempDir d;
    EXPECT_EQ(Module1::read_tdb_header(d.file("missing.tdb"), 1), "");
    // A folder path gives "", as a missing file does.
    EXPECT_EQ(Module1::read_tdb_header(d.path(), 1), "");
    testutil::write(d.file("empty.tdb"), "");
    EXPECT_EQ(Module1::read_tdb_header(d.file("empty.tdb"), 3), "");
    testutil::write(d.file("short.tdb"), std::string("P\0\0", 3));
    EXPECT_EQ(Module1::read_tdb_header(d.file("short.tdb"), 3), "");
    // Even mode 4, which echoes a header with the wrong marker, gives "" for a 3-byte file.
    EXPECT_EQ(Module1::read_tdb_header(d.file("short.tdb"), 4), "");
    // A series name without its NUL within the bytes read.
    std::string open = "P" + std::string(8, '\1') + std::string(600, 'n');
    testutil::write(d.file("open.tdb"), open);
    EXPECT_EQ(Module1::read_tdb_header(d.file("open.tdb"), 1), "");
}

// Needs java and the mkgmap jar. A generated grid is compiled into a real .tdb, which the reader
// must then parse.
TEST(TdbHeader, ReadsATdbMadeByMkgmap) {
    TempDir d;
    testutil::write(d.file("grid.osm"), testutil::osm_grid(20));
    std::string out;
    // mkgmap runs in the temporary folder, and its output is collected so that a failed run shows
    // why.
    int rc = testutil::run("java",
                           {"-jar", testutil::kMkgmapJar, "--tdbfile", "--family-id=7180", "--product-id=258",
                            "--series-name=Test Map", "--output-dir=" + QString::fromStdString(d.path()),
                            QString::fromStdString(d.file("grid.osm"))},
                           QString::fromStdString(d.path()), &out);
    ASSERT_EQ(rc, 0) << out;
    QDir dir(QString::fromStdString(d.path()));
    QStringList tdbs = dir.entryList({"*.tdb"});
    // Exactly one .tdb must have been written, or the header checks below would read the wrong
    // file.
    ASSERT_EQ(tdbs.size(), 1) << out;
    std::string tdb = d.file(tdbs[0].toStdString());
    EXPECT_EQ(Module1::read_tdb_header(tdb, 1), "Test Map");
    EXPECT_EQ(Module1::read_tdb_header(tdb, 3), "0C,1C");  // 7180 = 0x1C0C
    // Product id 258 is 0x0102; low byte first, that gives "02" then "01", as the family id gives
    // "0C" then "1C".
    EXPECT_EQ(Module1::read_tdb_header(tdb, 4), "Test Map\r0C\r1C\r02\r01");
}

TEST(MapData, ZeroPad2) {
    EXPECT_EQ(Module1::zero_pad2("A"), "0A");
    EXPECT_EQ(Module1::zero_pad2("1C"), "1C");
    // An empty text stays empty rather than becoming "00".
    EXPECT_EQ(Module1::zero_pad2(""), "");
}

// The limit is g::split_mb MiB: 17 MiB is 17,825,792 bytes, so a .pbf of 30,000,000 bytes is over
// it.
TEST(MapData, NeedsSplit) {
    TempDir d;
    auto sparse = [&](const std::string& name, long long size) { return sparse_file(d, name, size); };
    g::split_mb = 17;
    EXPECT_TRUE(Module1::needs_split(sparse("name.osm.pbf", 30000000)));
    EXPECT_FALSE(Module1::needs_split(sparse("name.osm", 30000000))) << "non-pbf sizes count a 44th";
    EXPECT_FALSE(Module1::needs_split(sparse("NAME.PBF", 30000000))) << ".pbf is matched with case";
    // Exactly at the limit does not need splitting.
    EXPECT_FALSE(Module1::needs_split(sparse("limit.pbf", 17LL * 1024 * 1024)));
    // 4 GiB and more must not wrap round to small sizes.
    EXPECT_TRUE(Module1::needs_split(sparse("big.pbf", 4LL * 1024 * 1024 * 1024 + 1000)));
    // 3 GiB is above 2^31, so a signed 32-bit size would read as negative. A true result shows
    // that it does not.
    EXPECT_TRUE(Module1::needs_split(sparse("huge.pbf", 3LL * 1024 * 1024 * 1024)));
    // Counted at a 44th, 8 GiB + 5 bytes is about 195,225,786 bytes, roughly 186 MiB, still over
    // 17 MiB.
    EXPECT_TRUE(Module1::needs_split(sparse("vast.osm", 8LL * 1024 * 1024 * 1024 + 5)));
    EXPECT_FALSE(Module1::needs_split(d.file("missing.pbf")));
    g::split_mb = 5;
    Module1::needs_split(d.file("missing.pbf"));
    // After the call g::split_mb reads 17 again, although 5 was set, even though the file is
    // missing.
    EXPECT_EQ(g::split_mb, 17);
}

TEST(MapData, AddFilesDialogLeavesOutFilesThatNeedSplitting) {
    TempDir d;
    auto sparse = [&](const std::string& name, long long size) { return sparse_file(d, name, size); };
    // small (1000 bytes) stays under the 17 MiB limit. big and big2 are .pbf files over it.
    // plain.osm has 30,000,000 bytes but counts as about 681,818, so it is kept.
    g::split_mb = 17;
    const std::string small = sparse("small.pbf", 1000), big = sparse("big.pbf", 30000000),
                      big2 = sparse("big two.osm.pbf", 20000000), osm = sparse("plain.osm", 30000000);
    QWidget owner;
    auto* list = new QListWidget(&owner);
    // The test reads the result back from this list under owner, which carries the name List3.
    list->setObjectName("List3");
    struct Case {
        const char* name;
        std::string chosen;  // the dialog's answer: paths apart by TABs, "" cancels
        std::vector<std::string> listed;
        std::string box;     // "" when no box may show
    };
    const Case cases[] = {
        {"cancelled", "", {}, ""},
        {"one file is taken as it is, however big", big, {big}, ""},
        {"several: the big ones are left out and named", small + "\t" + big + "\t" + osm + "\t" + big2,
         {small, osm}, "Needs splitting & Not included:\r\n" + big + "\r\n" + big2 + "\r\n"},
        {"several small ones", small + "\t" + osm, {small, osm}, ""},
    };
    for (const Case& c : cases) {
        list->clear();
        // The first answer goes to the open-files dialog and "OK" to the box that names the
        // left-out files, if one shows.
        testutil::Answers answers({c.chosen, "OK"});
        Module1::add_files_dialog(&owner, "");
        std::vector<std::string> listed;
        for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
        EXPECT_EQ(listed, c.listed) << c.name;
        // One logged dialog means only the file chooser appeared. Two means the "Needs splitting"
        // box followed it.
        ASSERT_EQ(answers->log.size(), c.box.empty() ? 1u : 2u) << c.name;
        EXPECT_EQ(answers->log[0].kind, platform::DialogKind::OpenFiles) << c.name;
        if (!c.box.empty()) EXPECT_EQ(answers->log[1].text, c.box) << c.name;
    }
}

// A comma works as the decimal separator. Values beyond the globe clamp to N90 and W181, and a
// text with no number ("x") counts as 0.
TEST(MapData, HgtTileName) {
    struct {
        const char *lat, *lon, *name;
    } cases[] = {{"47.5", "8.2", "N47E008.hgt"},   {"-0.5", "-0.5", "S01W001.hgt"}, {"-33", "151", "S34E151.hgt"},
                 {"47,5", "8,2", "N47E008.hgt"},   {"0", "0", "N00E000.hgt"},      {"5", "-120.5", "N05W121.hgt"},
                 // Numbers beyond the globe or no numbers at all stay within the cells that exist.
                 {"1e300", "-1e300", "N90W181.hgt"}, {"&HFFFFFFFFFFFF", "x", "N90E000.hgt"}};
    for (const auto& c : cases) EXPECT_EQ(Module1::hgt_tile_name(c.lat, c.lon), c.name) << c.lat << " " << c.lon;
}

TEST(MapData, MpHeader) {
    std::string h = Module1::mp_img_header();
    EXPECT_EQ(h.rfind("[IMG ID]\r\nCodepage=1251\r\n", 0), 0u);
    // The header has CRLF line ends, and 28 line feeds in all.
    EXPECT_EQ(std::count(h.begin(), h.end(), '\n'), 28);
    EXPECT_TRUE(h.ends_with("Zoom5=5\r\n[END-IMG ID]\r\n"));
}

}  // namespace
