// Check TYP on hand-made TYP data: the rows, their order and counts, the
// draw-order notes, the OTHER section and the quick check's file.
#include <gtest/gtest.h>

#include "doctor/typcheck.h"
#include "testutil.h"

using namespace styledoc;

namespace {

struct Poly {
    int type;  // basic type, no subtype
    int kind;  // kind byte (bit 4 set: labelled)
    std::string label;
};

// Stores the low 32 bits of v little-endian over four existing bytes; operator[] does not grow s,
// so at + 4 must be within its size.
void put4(std::string& s, size_t at, int64_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The one-byte length is 2 * L + 1, L counting the language byte 0x04, the label and its zero: for
// "AB" L is 4 and the byte is 9.
std::string label_block(const std::string& label) {
    const size_t L = label.size() + 2;
    std::string b(1, static_cast<char>(2 * L + 1));
    return b + '\x04' + label + '\0';
}

// A 3-byte index entry: type word, record offset.
void add_entry(std::string& index, int word, size_t rec) {
    index += static_cast<char>(word & 0xFF);
    index += static_cast<char>(word >> 8);
    // Only the low byte of rec is kept, so every record must start within 256 bytes of its
    // section's start.
    index += static_cast<char>(rec);
}

// Appends a category's index and fills its header fields: data-section
// offset, index offset, entry size and index length.
void put_index(std::string& s, size_t data, const std::string& index, size_t data_at, size_t index_at, size_t size_at,
               size_t length_at) {
    // The index goes after the data just written, and the header gets absolute offsets for both;
    // the entry size is always 3.
    const size_t at = s.size();
    s += index;
    put4(s, data_at, static_cast<int64_t>(data));
    put4(s, index_at, static_cast<int64_t>(at));
    s[size_at] = 3;
    put4(s, length_at, static_cast<int64_t>(index.size()));
}

// A TYP file with polygon records (3-byte index entries) and a draw order of
// (type, level) pairs.
std::string make_typ(const std::vector<Poly>& polys, const std::vector<std::pair<int, int>>& order,
                     const std::vector<std::pair<int, std::string>>& pois = {}) {
    // Indexed by colour type (kind % 16); each counted colour takes three bytes in the record.
    static const int colours[16] = {0, 0, 0, 0, 0, 0, 1, 2, 2, 4, 0, 3, 0, 3, 1, 2};
    std::string s(0x60, '\0');
    // Polygon data.
    const size_t pdata = s.size();
    std::string pindex;
    for (const Poly& p : polys) {
        const size_t rec = s.size() - pdata;
        const int ct = p.kind % 16;
        s += static_cast<char>(p.kind);
        s += std::string(static_cast<size_t>(3 * colours[ct]), '\x11');
        // All colour types but 6 and 7 also carry 128 pattern bytes, so kind 0x16 makes 4 bytes
        // before the label and 0x1E makes 132.
        if (ct != 6 && ct != 7) s += std::string(128, '\x55');
        if (p.kind & 0x10) s += label_block(p.label);
        add_entry(pindex, p.type * 32, rec);
    }
    put_index(s, pdata, pindex, 0x27, 0x47, 0x4B, 0x4D);
    // POI data: flags with a label, a 1 x 1 icon of one run.
    const size_t idata = s.size();
    std::string iindex;
    for (const auto& [word, label] : pois) {
        const size_t rec = s.size() - idata;
        // Flags 0x04, w 1, h 1, n 0, M 0x10 and one run byte: the header whose label block starts
        // at byte 6.
        s += std::string("\x04\x01\x01\x00\x10\x07", 6) + label_block(label);
        add_entry(iindex, word, rec);
    }
    put_index(s, idata, iindex, 0x17, 0x33, 0x37, 0x39);
    // Draw order.
    const size_t dorder = s.size();
    int level = 1;
    for (const auto& [type, l] : order) {
        // Each rise in level writes a separator of five zero bytes; levels start at 1, so {0x17,
        // 1}, {0x30, 1}, {0x01, 2} gives two entries, one separator and a third entry.
        while (level < l) {
            s += std::string(5, '\0');
            ++level;
        }
        s += static_cast<char>(type);
        s += std::string(4, '\0');
    }
    put4(s, 0x51, static_cast<int64_t>(dorder));
    s[0x55] = 5;
    put4(s, 0x57, static_cast<int64_t>(s.size() - dorder));
    return s;
}

struct Result {
    std::vector<std::string> items;
    int issues;
};

// Runs chk_typstl_rows for one category, codes and conds being parallel lists of the style's types
// and conditions, and minimum the draw-order level below which transparent types are noted.
Result check(const std::string& typ, int category, std::vector<std::string> codes, std::vector<std::string> conds,
             int minimum = 2) {
    TypCheck c;
    c.typ = TypFile(typ);
    c.category = category;
    c.style.codes[static_cast<size_t>(category)] = std::move(codes);
    c.style.conds[static_cast<size_t>(category)] = std::move(conds);
    c.draworder_min = minimum;
    Report r;
    chk_typstl_rows(c, r);
    EXPECT_EQ(c.rows, c.issue_count);
    return {r.items, c.issue_count};
}

using Items = std::vector<std::string>;
// Header of category 0; the underline is one hyphen longer than the title.
const Items kPolygonHeader{" POLYGONS REPORT\t\t", "-----------------\t\t"};

TEST(TypCheckRows, NotInTypNotInStyleAndDrawOrder) {
    // The TYP has 001, 005, 017 and 030, the style 001, 005, 017 and 003: 003 is missing from the
    // TYP, 030 from the style, 005 from the draw order, and the transparent 017 and 030 sit at
    // level 1, below 2.
    const std::string typ = make_typ({{0x01, 0x16, "Stadt"}, {0x05, 0x16, "Parkplatz"}, {0x17, 0x1E, "Park"}, {0x30, 0x1E, "Sumpf"}},
                                     {{0x17, 1}, {0x30, 1}, {0x01, 2}});
    const Result r = check(typ, 0, {"00100", "00500", "01700", "00300"}, {"landuse=residential ", "amenity=parking ",
                                                                        "leisure=park ", "place=village "});
    Items want = kPolygonHeader;
    want.insert(want.end(), {
                                "Not in TYP\tPolygons\t00300 place=village ",
                                "No draworder\tPolygon\t0x00500 Parkplatz",
                                "NOT in STYLE\tPolygons\t03000 (1) Sumpf (transparent)  draworder below 2",
                                " ",
                                "  OTHER\t\t",
                                "--------\t\t",
                                "In Style\tPolygons\t01700 (1) Park (transparent)  draworder below 2",
                            });
    EXPECT_EQ(r.items, want);
    EXPECT_EQ(r.issues, 2) << "\"No draworder\" and \"In Style\" rows are not counted";
}

// A type the draw order names twice is read at its first place.
TEST(TypCheckRows, DrawOrderLevelIsTheFirstFound) {
    // Park is at levels 1 and 3; read at 1, it falls below the minimum 2 and is listed.
    const std::string typ = make_typ({{0x17, 0x1E, "Park"}}, {{0x17, 1}, {0x17, 3}});
    const Result r = check(typ, 0, {"01700"}, {"leisure=park "});
    ASSERT_FALSE(r.items.empty());
    EXPECT_EQ(r.items.back(), "In Style\tPolygons\t01700 (1) Park (transparent)  draworder below 2");
}

TEST(TypCheckRows, TransparentColourTypes) {
    // Colour types 9 to 12, 14 and 15 are transparent; 13 and the solid ones are not.
    for (int ct = 6; ct <= 15; ++ct) {
        const std::string typ = make_typ({{0x20, 0x10 | ct, "X"}}, {{0x20, 1}});
        const Result r = check(typ, 0, {"02000"}, {"a=b "});
        const bool transparent = ct >= 9 && ct != 13;
        // Six items are the header, a blank line, the OTHER heading and underline, and one In
        // Style row.
        EXPECT_EQ(r.items.size(), transparent ? 6u : 2u) << "colour type " << ct;
        EXPECT_EQ(r.issues, 0);
        // The minimum 0 puts nothing below it.
        EXPECT_EQ(check(typ, 0, {"02000"}, {"a=b "}, 0).items.size(), 2u);
    }
}

TEST(TypCheckRows, DrawOrderBelowTheMinimumOnly) {
    // A transparent polygon type of the style at levels around the minimum 2
    // (after a solid one at level 1): only a level below it is listed under OTHER.
    for (auto [level, below] : {std::pair{1, true}, {2, false}, {3, false}}) {
        // Kind 0x19 is colour type 9, transparent; level 2 equals the minimum and is not listed,
        // so only strictly lower levels count.
        const std::string typ = make_typ({{0x01, 0x16, "S"}, {0x20, 0x19, "X"}}, {{0x01, 1}, {0x20, level}});
        Items want = kPolygonHeader;
        if (below)
            want.insert(want.end(), {" ", "  OTHER\t\t", "--------\t\t",
                                     "In Style\tPolygons\t02000 (1) X (transparent)  draworder below 2"});
        const Result r = check(typ, 0, {"00100", "02000"}, {"a=b ", "c=d "});
        EXPECT_EQ(r.items, want) << "level " << level;
        EXPECT_EQ(r.issues, 0) << "level " << level;
    }
}

TEST(TypCheckRows, OnlyNotedRowsShowNoIssues) {
    // With an empty draw order the type gets a No draworder row, which is not counted as an issue.
    const std::string typ = make_typ({{0x05, 0x16, "P"}}, {});
    const Result r = check(typ, 0, {"00500"}, {"x "});
    Items want = kPolygonHeader;
    want.push_back("No draworder\tPolygon\t0x00500 P");
    EXPECT_EQ(r.items, want);
    EXPECT_EQ(r.issues, 0);
}

TEST(TypCheckRows, StyleWithoutTypesInTheCategory) {
    const std::string typ = make_typ({{0x05, 0x16, "P"}}, {{0x05, 1}});
    // With no style types, the TYP's polygon gives no NOT in STYLE row and only the header is
    // listed.
    EXPECT_EQ(check(typ, 0, {}, {}).items, kPolygonHeader);
}

TEST(TypCheckRows, RepeatedPoiTypeIsListedOnce) {
    // Type words: type * 32 + subtype.
    const std::string typ = make_typ({}, {}, {{0x2F * 32 + 0x0B, "Erst"}, {0x2F * 32 + 0x0B, "Zwei"}, {0x2F * 32 + 0x0C, "Drei"}});
    TypCheck c;
    c.typ = TypFile(typ);
    c.category = Points;
    c.style.codes[2] = {"02A00", "02F0C"};
    c.style.conds[2] = {"amenity=pub ", "shop=x "};
    Report r;
    chk_typstl_rows(c, r);
    // Codes and labels are kept as strings with # around each entry; the repeated code is dropped
    // along with its second label.
    EXPECT_EQ(c.typ_codes[2], "#02F0B#02F0C#");
    EXPECT_EQ(c.typ_labels[2], "#Erst#Drei#") << "labels stay paired with their codes";
    EXPECT_EQ(r.items, (Items{" POINTS REPORT\t\t", "---------------\t\t", "Not in TYP\tPoints\t02A00 amenity=pub ",
                              "NOT in STYLE\tPoints\t02F0B Erst"}));
}

TEST(TypCheckRows, QuickModeWritesNotInTypRowsToTheFile) {
    testutil::TempDir dir;
    const std::string typ = make_typ({{0x01, 0x16, "Stadt"}}, {{0x01, 1}});
    Report r;
    r.typ_txt = dir.file("typ.txt");
    r.style_name = "mystyle";
    r.typ_label = "TYP:mapnik.TYP";
    // Category 0 lists only 00200, the TYP's 001 being a polygon; category 1 lists both codes, the
    // TYP having no lines.
    for (int cat : {0, 1}) {
        TypCheck c;
        c.typ = TypFile(typ);
        c.category = cat;
        c.style.codes[static_cast<size_t>(cat)] = {"00100", "00200"};
        c.style.conds[static_cast<size_t>(cat)] = {"a=1 ", "b=2 "};
        c.to_file = true;
        chk_typstl_rows(c, r);
        EXPECT_EQ(r.items.size(), 2u) << "only the header goes to the list";
    }
    // The file opens with the style and TYP names and each row ends in two CRLFs; category 0 is
    // written as PGNS, category 1 as Lines.
    EXPECT_EQ(testutil::read(r.typ_txt),
              "Style:mystyle\tTYP:mapnik.TYP\r\n\r\n"
              "Not in TYP\tPGNS\t00200 b=2 \r\n\r\n"
              "Not in TYP\tLines\t00100 a=1 \r\n\r\n"
              "Not in TYP\tLines\t00200 b=2 \r\n\r\n");
    // Other rows are dropped in this mode.
    const std::string before = testutil::read(r.typ_txt);
    Row other{"NOT in STYLE", "Polygons", "x"};
    // A row other than Not in TYP, added while the file is on, reaches neither the list nor the
    // file.
    r.addlist4(other, true);
    EXPECT_EQ(r.items.size(), 2u);
    EXPECT_EQ(testutil::read(r.typ_txt), before);
}

TEST(ReportRows, Headers) {
    Report r;
    // Category -1 is headed POINTS, and a false second argument drops the category name and
    // indents by two blanks.
    r.putheader(0, true, "REPORT");
    r.putheader(-1, true, "X");
    r.putheader(1, false, "OTHER");
    r.putheader(1, false, "\xC3\x91" "and\xC3\xBA");  // Ñandú: one hyphen per character
    EXPECT_EQ(r.items, (Items{" POLYGONS REPORT\t\t", std::string(17, '-') + "\t\t", " POINTS X\t\t",
                              std::string(10, '-') + "\t\t", "  OTHER\t\t", std::string(8, '-') + "\t\t",
                              "  \xC3\x91" "and\xC3\xBA\t\t", std::string(8, '-') + "\t\t"}));
    Row row{"Not in TYP", "polygons", "c"};
    testutil::TempDir dir;
    r.typ_txt = dir.file("t.txt");
    r.addlist4(row, true);
    // addlist4 may rename column 2, but the lower-case spelling is left as it was.
    EXPECT_EQ(row.c2, "polygons") << "only \"Polygons\" becomes PGNS";
}

}  // namespace
