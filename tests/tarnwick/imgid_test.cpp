/*
 * Checks how an image's ID line is read and how the ID check treats many lines. Every image
 * reaches read_idline through from(), which can also record the largest length requested, so tests
 * can assert that no read exceeds kHeadBytes whatever the header says. Images come from
 * imgfix::crafted, from truncated and random bytes, and from one run of imgfix::start_mkgmap.
 * check_ids is compared with starred_by_text_search, a plain search of the text collected so far,
 * on thousands of random inputs.
 */
#include "tarnwick/imgid.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

#include "img_fixture.h"
#include "platform/strutil.h"
#include "testutil.h"

using namespace tarnwick;

namespace {

// Serves reads from its own copy of `bytes`. An offset outside the data gives an empty string, and
// substr clips a length that runs past the end, so offset 3 with length 10 on 5 bytes gives 2
// bytes. `largest` keeps the biggest length asked for, counted before clipping, so a huge request
// shows even on a short input.
ByteSource from(const std::string& bytes, long long* largest = nullptr) {
    return [bytes, largest](long long offset, long long length) -> std::string {
        if (largest) *largest = std::max(*largest, length);
        // The sign test is needed because -1 would become a huge size_t, and substr would then
        // throw std::out_of_range.
        if (offset < 0 || offset >= (long long)bytes.size()) return {};
        return bytes.substr(size_t(offset), size_t(length));
    };
}

}  // namespace

// dat gives 0 for any index outside 0..4. bit2(4) joins 0x80 with the zero past the end into 0x80,
// and bit4(0) reads 01 02 03 7f lowest first into 0x7f030201. bit4(1) would join 02 03 7f 80,
// whose top byte is 0x80, and the test expects 0 and "Overflow" for it.
TEST(ImgBuffer, BytesBeyondTheEndReadAsZeroAndBit4Overflows) {
    Buffer b{std::string("\x01\x02\x03\x7f\x80", 5)};
    EXPECT_EQ(b.dat(4), 0x80);
    EXPECT_EQ(b.dat(5), 0);
    EXPECT_EQ(b.dat(-1), 0);
    EXPECT_EQ(b.bit2(0), 0x0201);
    EXPECT_EQ(b.bit2(4), 0x80);
    EXPECT_EQ(b.bit4(0), 0x7f030201);
    std::string err;
    EXPECT_EQ(b.bit4(1, &err), 0);
    EXPECT_EQ(err, "Overflow");
}

// The first number prints in hex (0x1A as "1A") and the second in decimal. With MAKEGMAP the third
// field is the map number; with MAPSOURC it is the name of a GMP entry listed before the MPS. A
// GMP after the MPS leaves that field empty but keeps the blank before it.
TEST(ImgId, DirectoryForms) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string want;
    } cases[] = {
        {"mkgmap", {"MAKEGMAPMPS"}, "1A 6324 13224385"},
        {"MapSource with the GMP first", {"I0000001GMP", "MAPSOURCMPS"}, "1A 6324 I0000001"},
        {"MapSource with the GMP after the MPS", {"MAPSOURCMPS", "I0000001GMP"}, "1A 6324 "},
        {"no MPS entry", {"13224385RGN", "13224385TRE"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(read_idline(from(imgfix::crafted(c.names, 0x1A, 6324, 13224385))), c.want) << c.what;
}

TEST(ImgId, ShortDirectoryEndScansOnAndTheRecordReadIsCapped) {
    // A directory end below 2048 stands for 48,673,404; the MPS entry behind
    // several empty entries is still found.
    std::vector<std::string> names(5, std::string(11, '\xff'));
    // Five entries whose names are all 0xff bytes come before the MPS entry, which is sixth.
    names.push_back("MAKEGMAPMPS");
    long long largest = 0;
    // The fifth argument of crafted is the directory end: 100 here, 0x7fffffff below.
    EXPECT_EQ(read_idline(from(imgfix::crafted(names, 1, 7, 99, 100), &largest)), "1 7 99");
    EXPECT_LE(largest, kHeadBytes);
    // A huge directory end never makes a huge read.
    largest = 0;
    EXPECT_EQ(read_idline(from(imgfix::crafted({"MAKEGMAPMPS"}, 1, 7, 99, 0x7fffffff), &largest)), "1 7 99");
    EXPECT_LE(largest, kHeadBytes);
}

TEST(ImgId, MapIdOf2To31AndHugeBlocksAreErrors) {
    std::vector<std::string> errors;
    // 0x80000001 is just above 2^31. The map ID prints as 0 and exactly one error is recorded,
    // while the first two fields stay.
    EXPECT_EQ(read_idline(from(imgfix::crafted({"MAKEGMAPMPS"}, 1, 7, 0x80000001LL)), &errors), "1 7 0");
    ASSERT_EQ(errors.size(), 1u);
    std::string b = imgfix::crafted({"MAKEGMAPMPS"}, 1, 7, 99);
    // Two header bytes of a valid image are overwritten with 30; the line then comes out empty
    // with one error.
    b[0x61] = 30;
    b[0x62] = 30;
    errors.clear();
    EXPECT_EQ(read_idline(from(b), &errors), "");
    EXPECT_EQ(errors.size(), 1u);
}

TEST(ImgId, TruncatedAndRandomInputEndsWithoutReadingPastIt) {
    const std::string whole = imgfix::crafted({"I0000001GMP", "MAPSOURCMPS"}, 2, 3, 4);
    // Cut points every 7 bytes, from the empty input to the whole image.
    for (size_t n = 0; n <= whole.size(); n += 7) {
        long long largest = 0;
        read_idline(from(whole.substr(0, n), &largest));
        EXPECT_LE(largest, kHeadBytes);
    }
    // The fixed seed repeats the same 300 inputs on every run. Nothing is asserted but that
    // read_idline returns.
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        std::string r(size_t(rng() % 5000), '\0');
        for (char& c : r) c = char(rng());
        if (r.size() > 0x62) r[0x61] = char(rng() % 12);
        read_idline(from(r));
    }
}

// Everything up to the last '/' or '\\' is dropped, and so is everything from the name's first dot
// on. "map.v2.img" gives "map"; a name with neither is returned as it is.
TEST(ImgId, Ftrim) {
    const std::pair<const char*, const char*> cases[] = {
        {"/media/sd/Garmin/gmapsupp.img", "gmapsupp"}, {"a/b/map.v2.img", "map"}, {"plain", "plain"}, {"c:\\x\\y.img", "y"}};
    for (auto [in, want] : cases) EXPECT_EQ(ftrim(in), want) << in;
}

TEST(ImgId, CheckStarsRepeatsAndListsTheFirstIds) {
    // b repeats a's family 6324 and c repeats a's map ID. e is starred because its family 13224386
    // equals b's map ID, so families and map IDs are matched against each other. The empty line is
    // skipped.
    const CheckResult r = check_ids({{"a", "1 6324 13224385"},
                                     {"b", "1 6324 13224386"},
                                     {"none", ""},
                                     {"c", "1 7000 13224385"},
                                     {"d", "1 8000 9"},
                                     {"e", "1 13224386 5"}});
    EXPECT_EQ(r.lines, std::vector<std::string>({"1 6324 13224385 a", "*1 6324 13224386 b", "*1 7000 13224385 c",
                                                 "1 8000 9 d", "*1 13224386 5 e"}));
    EXPECT_EQ(r.conflict_count, 3);
    EXPECT_EQ(r.conflicts, "FID  6324  b\r\nmapid  13224385  c\r\nFID  13224386  e\r\n");
    // Only unstarred lines (a and d) add to the lists, each ID between commas. c's 7000 and e's 5
    // are left out.
    EXPECT_EQ(r.mapids, ",13224385,9,");
    EXPECT_EQ(r.mapfids, ",6324,8000,");
    // Map IDs sort as text: 9 after 13224385; equal keys keep their order.
    EXPECT_EQ(r.sorted,
              "1 6324 13224385 a\r\n*1 7000 13224385 c\r\n*1 6324 13224386 b\r\n*1 13224386 5 e\r\n1 8000 9 d\r\n");
    EXPECT_TRUE(check_ids({{"x", ""}}).lines.empty());
}

// Which lines of the check are starred, and how each conflict reads, when the
// collected text itself is searched: what the faster lookup must give.
std::pair<std::vector<std::string>, std::string> starred_by_text_search(
    const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> lines;
    std::string collected, conflicts;
    for (const auto& [name, idline] : files) {
        if (idline.empty()) continue;
        // f[1] is taken as the family and f[2] as the map ID; each is empty when the line has
        // fewer fields.
        const std::vector<std::string> f = str::split(idline, " ");
        const std::string fid = f.size() > 1 ? f[1] : "", mapid = f.size() > 2 ? f[2] : "";
        // The ID is searched between blanks anywhere in the earlier lines, so names and text
        // across a "\r\n" can match too. The map ID is tested first and names the conflict when
        // both match.
        const bool map_seen = collected.find(" " + mapid + " ") != std::string::npos;
        const bool fid_seen = collected.find(" " + fid + " ") != std::string::npos;
        std::string line = idline + " " + name;
        if (map_seen || fid_seen) {
            conflicts += map_seen ? "mapid  " + mapid + "  " + name + "\r\n" : "FID  " + fid + "  " + name + "\r\n";
            line = "*" + line;
        }
        // Collected lines keep their star, and each ends in "\r\n", a break a search may run
        // across.
        collected += line + "\r\n";
        lines.push_back(line);
    }
    return {lines, conflicts};
}

TEST(ImgId, CheckFindsWhatASearchOfTheCollectedTextFinds) {
    // Few characters, so that IDs, names and their blanks meet often; a line
    // break inside an ID or a name lets a match span two lines.
    const std::string chars[] = {"1", "2", " ", " ", "a", "\r", "\n", "\r\n"};
    std::mt19937 rnd(7);
    const auto text = [&](size_t most) {
        std::string t;
        // A "\r\n" piece counts as one of up to `most` pieces, so a text can be longer than `most`
        // characters.
        for (size_t n = rnd() % (most + 1); n-- > 0;) t += chars[rnd() % 8];
        return t;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::pair<std::string, std::string>> files;
        // Each round has 1 to 8 files, with names of up to 4 pieces and ID lines of up to 8.
        for (size_t n = 1 + rnd() % 8; n-- > 0;) files.push_back({text(4), text(8)});
        const auto [lines, conflicts] = starred_by_text_search(files);
        const CheckResult r = check_ids(files);
        // ASSERT stops at the first round whose starring differs and names it, for replay with the
        // same seed.
        ASSERT_EQ(r.lines, lines) << "round " << round;
        EXPECT_EQ(r.conflicts, conflicts);
    }
}

// Builds a real image from kTinyOsm with family 6324 and map name 13224385.
TEST(ImgId, RealMkgmapImage) {
    QTemporaryDir dir;
    QFile osm(dir.filePath("x.osm"));
    ASSERT_TRUE(osm.open(QIODevice::WriteOnly));
    osm.write(imgfix::kTinyOsm);
    osm.close();
    std::unique_ptr<QProcess> p(imgfix::start_mkgmap(dir.path(), 6324, 1, "13224385"));
    ASSERT_TRUE(p->waitForFinished(testutil::kRealProgramMs));
    ASSERT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    EXPECT_EQ(read_idline_file(dir.filePath("gmapsupp.img").toStdString()), "1 6324 13224385");
    // A tile image has no MPS subfile.
    EXPECT_EQ(read_idline_file(dir.filePath("13224385.img").toStdString()), "");
    std::vector<std::string> errors;
    // A file that cannot be read gives "" and at least one error.
    EXPECT_EQ(read_idline_file(dir.filePath("missing.img").toStdString(), &errors), "");
    EXPECT_FALSE(errors.empty());
}
