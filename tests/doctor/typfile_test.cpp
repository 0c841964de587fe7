// The TYP reader: byte access, the index walk, label blocks, the POI, line and
// polygon records and the draw order, on hand-made bytes and on TYP files
// that the real mkgmap compiled with 3-, 4- and 5-byte index entries.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "doctor/typfile.h"
#include "shared/module1.h"
#include "typfixture.h"

using namespace styledoc;

namespace {

// Each int becomes one char, so values above 127 keep only their low byte.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

// `size` zero bytes with `block` written at `at`.
std::string with_block(size_t size, size_t at, const std::string& block) {
    // with_block(n, n, b) puts b right after n zero bytes.
    std::string s(std::max(size, at + block.size()), '\0');
    s.replace(at, block.size(), block);
    return s;
}

// Length byte 9 is 2 * 4 + 1 for the four bytes after it: language 0x04, 'A', 'B' and the zero.
const std::string kAB = bytes({0x09, 0x04, 0x41, 0x42, 0x00});  // one string "AB"

TEST(TypBytes, FieldsReadAtTheirOffsets) {
    // Eleven bytes: two 4-byte fields, then 34 12 56, read little-endian as 0x1234 over two bytes
    // and 0x561234 over three.
    const TypFile t(bytes({0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0x34, 0x12, 0x56}));
    EXPECT_EQ(t.bit4(0), 0) << "a top byte of 0x80 reads as 0";
    EXPECT_EQ(t.bit4(4), 2147483647);
    EXPECT_EQ(t.bit2(8), 0x1234);
    EXPECT_EQ(t.bit3(8), 0x561234);
    EXPECT_EQ(t.dt(11), 0) << "the byte at the file's length";
    EXPECT_EQ(t.dt(-1), 0);
    EXPECT_EQ(t.bit2(10), 0x56) << "bytes past the end count as 0";
}

TEST(TypBytes, IndexCodes) {
    // A code is the word's top 11 bits as three hex digits and its low 5 bits as two: 0x0945 is
    // 2373 = 74 * 32 + 5, so 04A and 05.
    const std::pair<int, const char*> cases[] = {
        {0x0140, "00A00"}, {0x0945, "04A05"}, {0x21E4, "10F04"}, {0x0003, "00003"}, {0xFFFF, "7FF1F"}, {0x21E0, "10F00"},
    };
    for (const auto& [word, code] : cases) EXPECT_EQ(index_code(word), code) << std::hex << word;
    // zero_pad2 pads one character to two and leaves an empty string empty.
    EXPECT_EQ(Module1::zero_pad2("A"), "0A");
    EXPECT_EQ(Module1::zero_pad2("4A"), "4A");
    EXPECT_EQ(Module1::zero_pad2(""), "");
}

// A header whose polygon index is at 0x60 with element size `es` and length
// `len`, data section at 0x100; the index holds `index`.
std::string polygon_index(int es, int len, const std::string& index) {
    // Polygon header fields: index offset at 0x47, element size at 0x4B, index length at 0x4D and
    // data-section offset at 0x27.
    std::string s(0x100, '\0');
    auto put4 = [&s](int at, int v) {
        for (int i = 0; i < 4; ++i) s[static_cast<size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put4(0x47, 0x60);
    s[0x4B] = static_cast<char>(es);
    put4(0x4D, len);
    put4(0x27, 0x100);
    s.replace(0x60, index.size(), index);
    return s;
}

TEST(TypIndex, ElementSizesAndRecordOffsets) {
    struct Case {
        int es, len;
        std::string index;
        std::vector<std::pair<std::string, int64_t>> want;  // code, record offset
    };
    // Each entry is a 2-byte word, then a little-endian offset of es - 2 bytes; with es 4 the
    // first entry reads 10 00, offset 0x10.
    const Case cases[] = {
        {4, 12, bytes({0x40, 0x01, 0x10, 0x00, 0x45, 0x09, 0x20, 0x01, 0xE4, 0x21, 0x30, 0x02}),
         {{"00A00", 0x10}, {"04A05", 0x120}, {"10F04", 0x230}}},
        // The third element is read across the end of the index.
        {5, 12, bytes({0x40, 0x01, 0x10, 0x00, 0x01, 0x45, 0x09, 0x20, 0x00, 0x00, 0xE4, 0x21, 0x07, 0x06, 0x05}),
         {{"00A00", 0x10010}, {"04A05", 0x20}, {"10F04", 0x050607}}},
        {3, 6, bytes({0x40, 0x01, 0x10, 0x45, 0x09, 0x20}), {{"00A00", 0x10}, {"04A05", 0x20}}},
        // Element size 1 still takes a 1-byte offset at +2, from the next element.
        {1, 2, bytes({0x40, 0x01, 0x33}), {{"00A00", 0x33}, {"19801", 0}}},
        {0, 12, bytes({0x40, 0x01, 0x10}), {}},  // would never advance: no entries
        {4, 0, bytes({0x40, 0x01, 0x10, 0x00}), {}},
    };
    // With es 1 and length 2, entries start at 0 and 1; the second reads word 01 33, code 19801,
    // and takes its offset from the zero byte after the index.
    for (const Case& c : cases) {
        const std::vector<IndexEntry> got = index_walk(TypFile(polygon_index(c.es, c.len, c.index)), Polygons);
        std::vector<std::pair<std::string, int64_t>> pairs;
        for (const IndexEntry& e : got) {
            pairs.emplace_back(e.code, e.record);
            // Record offsets are relative to the data section at 0x100.
            EXPECT_EQ(e.absolute, 0x100 + e.record);
        }
        EXPECT_EQ(pairs, c.want) << "element size " << c.es;
    }
}

TEST(TypLabels, LengthFieldsAndScans) {
    struct Case {
        std::string block;
        int32_t n;
        int64_t p_after;
    };
    // In these cases the lowest set bit of the first byte gives the field's width in bytes, and n
    // is the value shifted right by that width, less 2: 9 gives 4 - 2, 0x0202 gives 128 - 2,
    // 160004 gives 20000 - 2; a zero byte gives 0 and moves nothing, and the 4-byte field 0x08 is
    // passed over with 0.
    const Case cases[] = {
        {bytes({0x09}), 2, 1},
        {bytes({0x02, 0x02}), 126, 2},
        {bytes({0x04, 0x71, 0x02}), 19998, 3},  // v = 160004
        {bytes({0x00}), 0, 0},
        {bytes({0x08, 1, 2, 3}), 0, 4},
    };
    for (const Case& c : cases) {
        int64_t p = 0;
        EXPECT_EQ(lengthbyte(TypFile(c.block), 0, p), c.n) << int(c.block[0]);
        EXPECT_EQ(p, c.p_after) << int(c.block[0]);
    }
    struct Scan {
        std::string block;
        std::string poi, other;
    };
    // Wald and Forst sit under language bytes 0x04 and 0x02, and both scans return Forst; 0x0D
    // gives n = 4 and 0x0B gives n = 3.
    const Scan scans[] = {
        {kAB, "AB", "AB"},
        {bytes({0x1B, 0x04, 'W', 'a', 'l', 'd', 0x00, 0x02, 'F', 'o', 'r', 's', 't', 0x00}), "Forst", "Forst"},
        // A language byte above 0x22 makes the POI scan pass over string ends.
        {bytes({0x0D, 0x45, 0x41, 0x00, 0x04, 0x42, 0x00}), "AB", "B"},
        // No 0 byte before the block ends: the first N characters.
        {bytes({0x0B, 0x04, 'a', 'b', 'c', 'd', 'e', 'f'}), "abc", "abc"},
        // Windows-1252 text.
        {bytes({0x0D, 0x04, 'C', 'a', 'f', 0xE9, 0x00}), "Caf\xC3\xA9", "Caf\xC3\xA9"},
    };
    for (const Scan& s : scans) {
        const TypFile t(s.block);
        int64_t p = 0;
        const int32_t n = lengthbyte(t, 0, p);
        EXPECT_EQ(label_scan(t, 0, p, n, true), s.poi);
        EXPECT_EQ(label_scan(t, 0, p, n, false), s.other);
    }
}

TEST(TypRecords, PoiLabelBlockFollowsTheBitmap) {
    struct Case {
        std::string header;  // flags, w, h, n, M
        size_t at;           // where the label block begins
        const char* why;
    };
    // Each case puts the "AB" block at `at`, just past the bitmap the header implies, and poi_bmp
    // must find it from offset 0 and from offset 2.
    const Case cases[] = {
        {bytes({0x05, 16, 16, 1, 0x10}), 72, "mode 1, drawpic_1 64 bytes"},
        {bytes({0x05, 16, 16, 1, 0x00}), 40, "mode 0, 2 bytes a row"},
        {bytes({0x04, 15, 15, 4, 0x20}), 139, "mode 2, colour table 14, bitmap 120"},
        {bytes({0x04, 15, 10, 3, 0x10}), 5 + 9 + 80, "n = 3 mode 1: w' = 16, k = 2"},
        {bytes({0x04, 200, 10, 20, 0x00}), 65, "over 128 pixels wide: no bitmap"},
        {bytes({0x04, 1, 1, 0, 0x10}), 6, "n = 0, one pixel: a run of 1"},
        {bytes({0x04, 8, 8, 0, 0x00}), 197, "n = 0 with M = 0: never uniform, 64 colours"},
        {bytes({0x04, 16, 16, 16, 0x10}), 5 + 48 + 256, "mode 1 with 16 colours: w x h"},
    };
    for (const Case& c : cases) {
        std::string rec = with_block(c.at, c.at, kAB);
        rec.replace(0, c.header.size(), c.header);
        if (c.header[3] == 0 && c.header[1] == 8) rec[5] = 7;  // pixel data that is not uniform
        EXPECT_EQ(poi_bmp(TypFile(rec), 0), "AB") << c.why;
        EXPECT_EQ(poi_bmp(TypFile("xx" + rec), 2), "AB") << c.why << " at an offset";
    }
    EXPECT_EQ(poi_bmp(TypFile(with_block(72, 72, kAB).replace(0, 5, bytes({0x01, 16, 16, 1, 0x10}))), 0), "")
        << "flags without bit 2: no label";
    EXPECT_EQ(poi_bmp(TypFile(bytes({0x04, 1, 1, 0, 0x10, 9, 0x00})), 0), "") << "a length field of 0";
    // The size helpers behind the table: drawpic_1(15, 10, 3) is the 80 in the n = 3 case at 5 + 9
    // + 80.
    EXPECT_EQ(fnzero_sz(20, 8), 19);
    EXPECT_EQ(fnmode0_sz(15, 2, 2), 8);
    EXPECT_EQ(drawpic_1(15, 10, 3), 80);
}

TEST(TypRecords, LineAndPolygonLabelBlocks) {
    // A line header byte with flags 0x01 and where its label block starts; the flags byte is later
    // set to 0x02 to clear bit 0.
    const std::pair<std::string, size_t> lines[] = {
        {bytes({0x00, 0x01}), 10}, {bytes({0x16, 0x01}), 13}, {bytes({0x02, 0x01}), 4},
        {bytes({0x04, 0x01}), 4},  {bytes({0x05, 0x01}), 12}, {bytes({0x06, 0x01}), 6},
        {bytes({0x0F, 0x01}), 12},
    };
    for (const auto& [header, at] : lines) {
        std::string rec = with_block(at, at, kAB);
        rec.replace(0, header.size(), header);
        EXPECT_EQ(line_bmp(TypFile(rec), 0), "AB") << int(header[0]);
        rec[1] = 0x02;
        EXPECT_EQ(line_bmp(TypFile(rec), 0), "") << "flags without bit 0";
    }
    // Offsets are 1, plus 3 bytes per colour, plus 128 unless the colour type is 6 or 7: 0x18
    // takes 1 + 6 + 128 = 135, and 0x17 takes 1 + 6 = 7.
    const std::pair<int, size_t> polygons[] = {{0x16, 4}, {0x17, 7}, {0x18, 135}, {0x19, 141},
                                               {0x1E, 132}, {0x10, 129}, {0x1D, 138}};
    for (const auto& [kind, at] : polygons) {
        std::string rec = with_block(at, at, kAB);
        rec[0] = static_cast<char>(kind);
        EXPECT_EQ(polygon_bmp(TypFile(rec), 0), "AB") << kind;
        rec[0] = static_cast<char>(kind & 0x0F);
        EXPECT_EQ(polygon_bmp(TypFile(rec), 0), "") << "kind without bit 4";
    }
    // Two strings under languages 0x04 and 0x02; the polygon reader also returns Forst.
    const std::string forst = bytes({0x1B, 0x04, 'W', 'a', 'l', 'd', 0x00, 0x02, 'F', 'o', 'r', 's', 't', 0x00});
    std::string rec = with_block(7, 7, forst);
    rec[0] = 0x17;
    EXPECT_EQ(polygon_bmp(TypFile(rec), 0), "Forst");
    // A 3-byte length too large for the scan gives no label.
    rec = with_block(4, 4, bytes({0x04, 0xFF, 0xFF}) + "x");
    rec[0] = 0x16;
    EXPECT_EQ(polygon_bmp(TypFile(rec), 0), "");
}

// A header whose draw-order section (element size `es`) holds `entries`.
TypFile draw_order(int es, const std::string& entries, int len = -1) {
    // Section offset 0x60 goes at 0x51, the element size at 0x55 and a 2-byte length at 0x57; len,
    // when given, overrides the entries' own length.
    std::string s(0x60, '\0');
    s[0x51] = 0x60;
    s[0x55] = static_cast<char>(es);
    const int l = len < 0 ? static_cast<int>(entries.size()) : len;
    s[0x57] = static_cast<char>(l & 0xFF);
    s[0x58] = static_cast<char>((l >> 8) & 0xFF);
    return TypFile(s + entries);
}

TEST(TypDrawOrder, LevelsTypesAndSubtypes) {
    const std::string zero(5, '\0');
    // A nonzero first byte is a type at the current level, and an all-zero element is a separator;
    // bytes 1 to 4 form a little-endian mask whose bit k adds subtype k to type 0x100 + the first
    // byte, so 0F 11 gives 10F00 and 10F04, and 10 00 00 01 gives 11010.
    const std::string example = bytes({0x01, 0, 0, 0, 0}) + zero + bytes({0x0F, 0x11, 0, 0, 0}) +
                                bytes({0x02, 0, 0, 0, 0}) + bytes({0x10, 0, 0, 0x01, 0});
    EXPECT_EQ(get_draworder(draw_order(5, example)), " 00100,1  10F00,2 10F04,2 00200,2  11010,2 ");
    EXPECT_EQ(get_draworder(draw_order(5, zero + bytes({0x03, 0, 0, 0, 0}))), " 00000,1 00300,1 ")
        << "a first entry of zeros is type 0 and no separator";
    EXPECT_EQ(get_draworder(draw_order(5, example, 0)), " ");
    EXPECT_EQ(get_draworder(draw_order(0, example)), " ") << "element size 0 would never advance";
    // Mask 0x00020001 sets bits 0 and 17: 10F00 from the low half and 10F11 from the high half.
    EXPECT_EQ(get_draworder(draw_order(5, bytes({0x0F, 0x01, 0, 0x02, 0}))), "  10F00,1  10F11,1 ")
        << "the low half first, each half after its own blank";
    std::string deep = bytes({0x01, 0, 0, 0, 0});
    // Sixteen separators take the types 0x20 to 0x2F to levels 2 to 17.
    for (int i = 0; i < 16; ++i) deep += zero + bytes({static_cast<int>(0x20 + i), 0, 0, 0, 0});
    const std::string list = get_draworder(draw_order(5, deep));
    // 0x2D follows the 14th separator, at level 15.
    EXPECT_NE(list.find("02D00,15 "), std::string::npos);
    EXPECT_EQ(list.find(",16"), std::string::npos) << "the 15th separator ends the walk: " << list;
    std::string wide;
    // Seven-byte elements whose last two bytes are 0x7E.
    for (int t : {0x01, 0x02}) wide += bytes({t, 0, 0, 0, 0, 0x7E, 0x7E});
    EXPECT_EQ(get_draworder(draw_order(7, wide)), " 00100,1 00200,1 ") << "only five bytes of each element";
}

// ---- TYP files compiled by mkgmap ------------------------------------------------------

std::map<std::string, std::string> labels_of(const TypFile& t, int category) {
    // Maps each index code to the label that its category's record reader finds at the entry's
    // absolute offset.
    std::map<std::string, std::string> m;
    for (const IndexEntry& e : index_walk(t, category)) {
        if (category == Polygons) m[e.code] = polygon_bmp(t, e.absolute);
        else if (category == Lines) m[e.code] = line_bmp(t, e.absolute);
        else m[e.code] = poi_bmp(t, e.absolute);
    }
    return m;
}

TypFile load(const std::string& name) { return TypFile(testutil::read(typtest::compiled(name))); }

TEST(TypCompiled, SmallFileWithThreeByteEntries) {
    const TypFile t = load("small");
    ASSERT_FALSE(t.empty());
    // The entry-size bytes of the three indexes.
    for (int f : {0x37, 0x41, 0x4B}) EXPECT_EQ(t.dt(f), 3);
    using M = std::map<std::string, std::string>;
    EXPECT_EQ(labels_of(t, Polygons),
              (M{{"00200", "Urban"}, {"00500", "Parkplatz"}, {"01700", "Park"}, {"10F00", "Caf\xC3\xA9"}, {"10F04", ""}}));
    EXPECT_EQ(labels_of(t, Lines), (M{{"00100", "Motorway"}, {"10801", "Stufen"}, {"03F00", "R\xC3\xBC" "ckweg"}}));
    EXPECT_EQ(labels_of(t, Points), (M{{"02F0B", "Parking"}, {"02A00", "Restaurant"}, {"11401", "Gipfelkreuz"}}));
    // 10F00 and 10F04 share level 3, with an extra blank before the pair.
    EXPECT_EQ(get_draworder(t), " 01700,1 00200,2  10F00,3 10F04,3 04B00,4 ");
}

TEST(TypCompiled, MediumFileWithFourByteEntries) {
    const TypFile t = load("medium");
    ASSERT_FALSE(t.empty());
    for (int f : {0x37, 0x41, 0x4B}) EXPECT_EQ(t.dt(f), 4);
    using M = std::map<std::string, std::string>;
    EXPECT_EQ(labels_of(t, Polygons), (M{{"00100", "Siedlung"}, {"00300", "Dorf"}, {"10F01", "Wiese"}, {"10F11", "Moor"}}));
    EXPECT_EQ(labels_of(t, Lines), (M{{"00200", "Hauptstra\xC3\x9F" "e"}, {"00400", "Landstra\xC3\x9F" "e"},
                                      {"00500", "Nebenstra\xC3\x9F" "e"}, {"00700", "Gasse"}, {"00A00", "Piste"},
                                      {"10802", "Weg"}}));
    EXPECT_EQ(labels_of(t, Points), (M{{"02C04", "Museum"}, {"02E01", "Laden"}, {"06403", "Burg"}}));
    EXPECT_EQ(get_draworder(t), " 00100,1 00300,2  10F01,2  10F11,3 ");
}

TEST(TypCompiled, LargeFileWithFiveByteEntries) {
    const TypFile t = load("large");
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.dt(0x37), 5);
    EXPECT_GT(t.size(), 65536);
    std::map<std::string, std::string> want;
    char code[8], label[32];
    for (const auto& [type, sub] : typtest::large_types()) {
        // A code is 0 followed by the type and the subtype as two hex digits each; its label shows
        // the same pair in lower-case hex.
        std::snprintf(code, sizeof code, "0%02X%02X", type, sub);
        std::snprintf(label, sizeof label, "Icon 0x%02x/0x%02x", type, sub);
        want[code] = label;
    }
    EXPECT_EQ(labels_of(t, Points), want);
}

// Every decoder on one file: nothing may read past the data or loop without end.
size_t read_everything(const TypFile& t) {
    // Summing the label and list sizes uses every decoder's result.
    size_t n = get_draworder(t).size();
    for (const auto& [code, label] : labels_of(t, Polygons)) n += label.size();
    for (const auto& [code, label] : labels_of(t, Lines)) n += label.size();
    for (const auto& [code, label] : labels_of(t, Points)) n += label.size();
    return n;
}

TEST(TypHostile, EveryPrefixAndRandomBytes) {
    for (const char* name : {"small", "medium"}) {
        const std::string whole = testutil::read(typtest::compiled(name));
        ASSERT_FALSE(whole.empty());
        // Every prefix of the small and medium files, from empty to whole, so that each field is
        // cut off at each byte.
        for (size_t len = 0; len <= whole.size(); ++len) read_everything(TypFile(whole.substr(0, len)));
    }
    const std::string large = testutil::read(typtest::compiled("large"));
    // Prefixes of the large file, in steps of 97 bytes.
    for (size_t len = 0; len <= large.size(); len += 97) read_everything(TypFile(large.substr(0, len)));
    std::mt19937 rng(20);
    for (int i = 0; i < 3000; ++i) {
        // 3000 random files of up to 699 bytes.
        std::string s(rng() % 700, '\0');
        for (char& c : s) c = static_cast<char>(rng() & 0xFF);
        read_everything(TypFile(s));
    }
    // Headers that promise huge sections over a short file.
    for (int es : {1, 2, 3, 5}) {
        std::string s(0x80, '\0');
        // The four sections' offset, element-size and length fields get offset 0x10, size es and
        // length 0x7FFFFFFF.
        for (int at : {0x33, 0x3D, 0x47, 0x51}) s[static_cast<size_t>(at)] = 0x10;
        for (int at : {0x37, 0x41, 0x4B, 0x55}) s[static_cast<size_t>(at)] = static_cast<char>(es);
        for (int at : {0x39, 0x43, 0x4D, 0x57}) s.replace(static_cast<size_t>(at), 4, bytes({0xFF, 0xFF, 0xFF, 0x7F}));
        // The walk yields at most one entry per byte of the file, however large the length field.
        EXPECT_LE(index_walk(TypFile(s), Points).size(), s.size());
        read_everything(TypFile(s));
    }
}

}  // namespace
