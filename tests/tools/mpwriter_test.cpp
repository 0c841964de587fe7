// The .mp sections of the converters: types, point lists, long lines split into
// parts, POIs.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/strutil.h"
#include "mptext.h"
#include "testutil.h"
#include "tools/mpwriter.h"

using namespace tools;

using mptest::count;

namespace {

// A KML coordinate text of n points, each "lon,lat,0" on its own line.
std::string kml_coords(int n) {
    // The text begins and ends with a newline, as the coordinate text of a KML file does, so the
    // writer also gets the empty elements that a run of control characters at either end produces.
    std::string s = "\n";
    char buf[64];
    for (int i = 1; i <= n; ++i) {
        // The %05d padding makes each point unique and shows its index. Point 1 is
        // "8.00001,47.00001,0" and point 2500 is "8.02500,47.02500,0". Each line stays far below
        // the 64-byte buffer.
        std::snprintf(buf, sizeof buf, "  8.%05d,47.%05d,0\n", i, i);
        s += buf;
    }
    return s;
}

}  // namespace

// The rule these cases pin down: one to eight hex digits with a value above zero. "7fffffff" is
// the largest that passes, and "80000000" and "ffffffff" fail, so the value must also fit a signed
// 32-bit int. A "0x" prefix, a space, a non-hex letter or a ninth digit fails.
TEST(MpTypes, ValidTypesAreOneToEightHexDigitsAboveZero) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"10f00", true}, {"7200", true},  {"1", true},     {"7fffffff", true}, {"0", false},
                 {"", false},     {"g1", false},   {"123456789", false}, {"80000000", false}, {"ffffffff", false},
                 {" 10", false},  {"0x10", false}};
    for (const auto& c : cases) EXPECT_EQ(valid_type(c.text), c.valid) << c.text;
    // The message is "Invalid Type:", the text as typed, two CRLFs, then the rule. The converter
    // windows show this same text when a type box is refused.
    EXPECT_EQ(invalid_type_message("zz"), "Invalid Type:zz\r\n\r\nType must be hexadecimal");
}

// Leading zeros go first, then a type left with four digits is cut to its first two and the flag
// is set. "01f02" becomes "1f02" and then "1f", "000" becomes "", and five digits such as "10200"
// stay whole.
TEST(MpTypes, GpxTypeLosesLeadingZerosAndFourDigitTypesAreCut) {
    const struct {
        const char* in;
        const char* out;
        bool cut;
    } cases[] = {{"0100", "100", false}, {"1f02", "1f", true}, {"10200", "10200", false}, {"000", "", false},
                 {"01f02", "1f", true}};
    for (const auto& c : cases) {
        // The flag starts false in every round, so an expected false holds whether gpx_type clears
        // the flag or leaves it untouched.
        bool cut = false;
        EXPECT_EQ(gpx_type(c.in, &cut), c.out) << c.in;
        EXPECT_EQ(cut, c.cut) << c.in;
    }
}

TEST(MpElements, RunsOfControlCharactersSeparateElementsAndEndsCount) {
    // A run such as newline-plus-space counts as one separator, and a run at either end yields an
    // empty element there.
    EXPECT_EQ(coordinate_elements("\n 8.1,47.1,0\t8.2,47.2,0 \n"),
              (std::vector<std::string>{"", "8.1,47.1,0", "8.2,47.2,0", ""}));
    // With no separator the whole text is the one element, and empty text gives one empty element,
    // never an empty vector.
    EXPECT_EQ(coordinate_elements("a"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(coordinate_elements(""), (std::vector<std::string>{""}));
}

// The 2500 points split as 1001 in the first part, then 1 repeated plus 1001 new in the second,
// then 1 repeated plus 498 new in the third. That gives 1001, 1002 and 499, and 1001 + 1001 + 498
// = 2500.
TEST(MpKml, ALineOf2500PointsIsWrittenInThreeParts) {
    Counters c;
    // The fields are the line type, the second type, the word that selects it, POIs on or off, the
    // POI type and an override label, in the order the cases below use them.
    KmlBoxes b{"10f00", "10f01", "bridleway", false, "7200", ""};
    const std::vector<std::string> blocks = kml_polyline(kml_coords(2500), "a b c", b, c);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(c.line_count, 3);
    // Every point is written as one "(lat,lon)", so counting "(" counts the points of a block.
    const int points[3] = {1001, 1002, 499};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(str::starts_with(blocks[i], "[POLYLINE]\r\nType=0x10f00\r\n")) << i;
        EXPECT_EQ(count(blocks[i], "("), points[i]) << i;
        // Only the first part carries the label; the later parts of a KML line have none.
        EXPECT_EQ(count(blocks[i], "Label="), i == 0 ? 1 : 0) << i;
        EXPECT_TRUE(str::ends_with(blocks[i], ")\r\n[END]\r\n")) << i;
    }
    // Latitude first; a part starts again with the last point of the one before.
    EXPECT_TRUE(str::contains(blocks[0], "Data0=(47.00001,8.00001),"));
    EXPECT_TRUE(str::contains(blocks[0], ",(47.01001,8.01001)\r\n[END]"));
    // The second part opens with point 1001, the last point of the first part.
    EXPECT_TRUE(str::contains(blocks[1], "Data0=(47.01001,8.01001),(47.01002,8.01002),"));
    // 1001 + 1001 = 2002: the third part opens with the last point of the second.
    EXPECT_TRUE(str::contains(blocks[2], "Data0=(47.02002,8.02002),"));
    EXPECT_TRUE(str::contains(blocks[2], ",(47.02500,8.02500)\r\n[END]"));
}

TEST(MpKml, KindTypeAndLabelFollowTheBoxes) {
    // `line` holds two points. `one` holds a single point whose latitude "47.1234" has seven
    // characters; it is written as "47.12340", while "8.1" stays as it is.
    const std::string line = "\n8.1,47.1,0 8.2,47.2,0\n";
    const std::string one = "\n8.1,47.1234,0\n";
    struct Case {
        const char* what;
        std::string coords, label;
        KmlBoxes boxes;
        std::string expect;  // the whole output, "" for none
        // These are the counts expected in Counters after the one call. The last case shows that a
        // one-point input when POIs are on still counts as a line and keeps the line type, not the
        // POI type.
        long lines, pois;
    } cases[] = {
        {"word selects the second type", line, "old bridleway x", {"10f00", "10f01", "bridleway", false, "7200", ""},
         "[POLYLINE]\r\nType=0x10f01\r\nLabel=old bridleway x\r\nData0=(47.1,8.1),(47.2,8.2)\r\n[END]\r\n", 1, 0},
        {"capital word never matches", line, "bridleway", {"10f00", "10f01", "Bridleway", false, "7200", ""},
         "[POLYLINE]\r\nType=0x10f00\r\nLabel=bridleway\r\nData0=(47.1,8.1),(47.2,8.2)\r\n[END]\r\n", 1, 0},
        {"override label wins", line, "x", {" 10f00 ", "10f01", "zz", false, "7200", "Mine"},
         "[POLYLINE]\r\nType=0x10f00\r\nLabel=Mine\r\nData0=(47.1,8.1),(47.2,8.2)\r\n[END]\r\n", 1, 0},
        {"single point is a POI, seven-character latitude padded", one, "", {"10f00", "10f01", "w", true, "7200", ""},
         "[POI]\r\nType=0x7200\r\nData0=(47.12340,8.1)\r\n[END]\r\n", 0, 1},
        {"single point without POIs is left out", one, "", {"10f00", "10f01", "w", false, "7200", ""}, "", 0, 0},
        {"a line of one point becomes a POI with POIs on", "\n8.1,47.1\nx\n", "", {"10f00", "10f01", "w", true, "7200", ""},
         "[POI]\r\nType=0x10f00\r\nData0=(47.1,8.1)\r\n[END]\r\n", 1, 0},
    };
    // Each case is checked against these rules: the word is matched against the label with case
    // sensitivity; spaces around a type box are dropped (" 10f00 " gives 0x10f00); a non-empty
    // override replaces the label.
    for (const Case& c : cases) {
        // A fresh Counters for each case, so the counts belong to that case alone.
        Counters n;
        const std::vector<std::string> blocks = kml_polyline(c.coords, c.label, c.boxes, n);
        // The blocks are joined with "", so an expected "" means no block (or only empty ones) was
        // produced.
        EXPECT_EQ(str::join(blocks, ""), c.expect) << c.what;
        EXPECT_EQ(n.line_count, c.lines) << c.what;
        EXPECT_EQ(n.poi_count, c.pois) << c.what;
    }
}

TEST(MpGpx, SegmentsKeepTheOrderAndRepeatTheLabelInParts) {
    Counters c;
    std::string coords;
    // Points here are already "lat,lon", with latitude fixed at 51.1234 and longitude running from
    // 1 to 1500.
    for (int i = 1; i <= 1500; ++i) coords += "51.1234," + std::to_string(i) + "\r\n";
    // The fourth argument set to true produces [POLYGON] sections; the false call below produces
    // [POLYLINE].
    const std::vector<std::string> blocks = gpx_polyline(coords, "trk", "10200", true, "", c);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(c.line_count, 2);
    for (const std::string& b : blocks) {
        // Unlike the KML writer, every part repeats the header and the label, and each part starts
        // with a point of latitude 51.1234.
        EXPECT_TRUE(str::starts_with(b, "[POLYGON]\r\nType=0x10200\r\nLabel=trk\r\nData0=(51.1234,")) << b.substr(0, 80);
    }
    // The second part holds the repeated point 1001 plus the 499 points left: 1001 + 499 = 1500.
    EXPECT_EQ(count(blocks[1], "("), 500);
    // Longitude second: a seven-character longitude is padded, the latitude is not.
    Counters d;
    // "8.12345" has seven characters and becomes "8.123450"; "-8.12345" has eight, counting the
    // sign, and stays.
    EXPECT_EQ(str::join(gpx_polyline("51.1234,8.12345\r\n51.2,-8.12345\r\n", "", "1f", false, "", d), ""),
              "[POLYLINE]\r\nType=0x1f\r\nData0=(51.1234,8.123450),(51.2,-8.12345)\r\n[END]\r\n");
    Counters e;
    // A single point makes no block and counts no line here, whereas kml_polyline turns one point
    // into a POI.
    EXPECT_TRUE(gpx_polyline("51.1,8.1\r\n", "", "1f", false, "", e).empty());
    EXPECT_EQ(e.line_count, 0);
}

TEST(MpGpx, PoisAreThreeSectionsOrNothing) {
    Counters c;
    // One point yields three POI sections that differ only in Data0, Data1 and Data2, and all
    // three count as a single POI.
    EXPECT_EQ(gpx_point_mp("51.1,8.1", "2f00", "Start", true, c),
              "[POI]\r\nType=0x2f00\r\nLabel=Start\r\nData0=(51.1,8.1)\r\n[END]\r\n"
              "[POI]\r\nType=0x2f00\r\nLabel=Start\r\nData1=(51.1,8.1)\r\n[END]\r\n"
              "[POI]\r\nType=0x2f00\r\nLabel=Start\r\nData2=(51.1,8.1)\r\n[END]\r\n");
    EXPECT_EQ(c.poi_count, 1);
    // An empty, zero or non-hex type gives "" for the whole point.
    for (const char* type : {"", "0", "xyz"}) EXPECT_EQ(gpx_point_mp("1,2", type, "x", true, c), "") << type;
    // With the flag set to false no POI is written even with a valid type.
    EXPECT_EQ(gpx_point_mp("1,2", "2f00", "x", false, c), "");
    // poi_count is still 1: none of the refused points counted, though the same Counters was
    // passed each time.
    EXPECT_EQ(c.poi_count, 1);
}

TEST(MpAppend, BlocksAreAppendedAndFailuresReported) {
    testutil::TempDir d;
    std::string error;
    EXPECT_TRUE(append_block(d.file("a.mp"), "x\r\n", &error));
    EXPECT_TRUE(append_block(d.file("a.mp"), "y\r\n", &error));
    // Each block is followed by a blank CRLF, and the second call adds to the file rather than
    // replacing it.
    EXPECT_EQ(testutil::read(d.file("a.mp")), "x\r\n\r\ny\r\n\r\n");
    for (const std::string& bad : {d.file("?.mp"), d.file("missing/a.mp"), std::string()}) {
        // The error is cleared before each call, so a non-empty error proves this call set it.
        error.clear();
        EXPECT_FALSE(append_block(bad, "x", &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// The .mp a conversion wrote in UTF-8 is rewritten in the code page its labels
// choose: labels and other lines hold that page's bytes (as Microsoft's tables
// give them), "?" for a character the page lacks outside a label.
TEST(MpCodepage, LinesAreWrittenInTheChosenPage) {
    // Every case writes a map whose header claims page 1251. The page is picked from the labels
    // and reported in result.codepage, and the header and every line are rewritten in that page. A
    // character the page lacks becomes one "?" per character in the note.
    const struct {
        std::vector<std::string> labels;
        std::string note;
        int page;
        std::vector<std::string> label_bytes;
        std::string note_bytes;
    } cases[] = {
        {{"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "5 \xE2\x82\xAC"},  // Москва, 5 €
         ";\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xE2\x82\xAC",  // ;Łódź Москва €
         1251,
         {"\xCC\xEE\xF1\xEA\xE2\xE0", "5 \x88"},
         ";??d? \xCC\xEE\xF1\xEA\xE2\xE0 \x88"},
        {{"\xC5\x81\xC3\xB3" "d\xC5\xBA"},  // Łódź
         ";\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xE2\x82\xAC",
         1250,
         {"\xA3\xF3" "d\x9F"},
         ";\xA3\xF3" "d\x9F ?????? \x80"},
        {{"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"},  // Αθήνα
         ";\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC",
         1253,
         {"\xC1\xE8\xDE\xED\xE1"},
         ";\xC1\xE8\xDE\xED\xE1 ??d? \x80"},
        {{"R\xC4\xABga", "\xC3\x98rsted"},  // Rīga, Ørsted
         ";R\xC4\xABga \xC3\x98rsted \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
         1257,
         {"R\xEEga", "\xA8rsted"},
         ";R\xEEga \xA8rsted ??????"},
    };
    testutil::TempDir d;
    for (const auto& c : cases) {
        // The same builder makes the input and the expected file, so the two may differ only in
        // the Codepage value and in the encoded bytes of labels and note.
        const auto file = [](const std::string& page, const std::vector<std::string>& labels, const std::string& note) {
            std::string s = "[IMG ID]\r\nCodepage=" + page + "\r\nID=31396604\r\n[END-IMG ID]\r\n\r\n" + note + "\r\n";
            for (const std::string& l : labels) s += "[POLYLINE]\r\nType=0x10f00\r\nLabel=" + l + "\r\nData0=(1,2),(3,4)\r\n[END]\r\n\r\n";
            return s;
        };
        const std::string path = d.file("page.mp");
        // The input header is always 1251; cases that expect 1250, 1253 or 1257 show the page
        // comes from the labels, not the header.
        testutil::write(path, file("1251", c.labels, c.note));
        MpCodepage result;
        ASSERT_TRUE(encode_mp_file(path, result)) << result.error;
        EXPECT_EQ(result.codepage, c.page);
        // Nothing is reported left out: every label character exists in the chosen page.
        EXPECT_TRUE(result.left_out.empty());
        // The whole file is compared, so CRLF line ends, blank lines and the ID line must survive
        // the rewrite byte for byte.
        EXPECT_EQ(testutil::read(path), file(std::to_string(c.page), c.label_bytes, c.note_bytes)) << c.page;
    }
}

// A map written whole in UTF-8 stays as it is when its code-page rewrite
// cannot be written (a full disk): never an empty or partial file in its place.
// Written to another name, the map comes out whole or not at all.
TEST(MpCodepage, ARewriteThatCannotBeWrittenLeavesTheMapWhole) {
    testutil::TempDir d;
    std::string map = "[IMG ID]\r\nCodepage=1251\r\nID=31396604\r\n[END-IMG ID]\r\n\r\n";
    // Twenty labelled lines make the map much larger than the 200-byte limit below, while each one
    // alone is small.
    for (int i = 0; i < 20; ++i)
        map += "[POLYLINE]\r\nType=0x10f00\r\nLabel=\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 " + std::to_string(i) +
               "\r\nData0=(1,2),(3,4)\r\n[END]\r\n\r\n";  // Москва
    const std::string path = d.file("moskva.mp"), copy = d.file("copy.mp");
    testutil::write(path, map);
    {
        // Within this scope no file can grow past 200 bytes, so neither rewrite can be written
        // whole.
        testutil::FileSizeLimit full(200);
        MpCodepage in_place, elsewhere;
        EXPECT_FALSE(encode_mp_file(path, in_place));
        // The in-place rewrite fails and names the map's own path in the error.
        EXPECT_TRUE(str::contains(in_place.error, "Cannot write " + path)) << in_place.error;
        // The three-argument form writes into `copy` and leaves `path` as its source.
        EXPECT_FALSE(encode_mp_file(path, copy, elsewhere));
        EXPECT_TRUE(str::contains(elsewhere.error, "Cannot write " + copy)) << elsewhere.error;
    }
    EXPECT_EQ(testutil::read(path), map);
    EXPECT_FALSE(testutil::exists(copy));
    // Only moskva.mp is left in the folder: neither failed write leaves a temporary or partial
    // file behind.
    EXPECT_EQ(QDir(QString::fromStdString(d.path())).entryList(QDir::Files).size(), 1) << "no temporary file left";
    // With room, the copy is the map in its code page; an ASCII map is copied as it is.
    MpCodepage result;
    // The limit ended with its scope, so the same call now succeeds.
    ASSERT_TRUE(encode_mp_file(path, copy, result)) << result.error;
    EXPECT_EQ(result.codepage, 1251);
    // All twenty labels come out in the page's bytes, each followed by a space and its number.
    EXPECT_EQ(count(testutil::read(copy), "Label=\xCC\xEE\xF1\xEA\xE2\xE0 "), 20);
    EXPECT_EQ(testutil::read(path), map);
    // A header-only map has no characters to encode, and its copy must equal the source exactly.
    testutil::write(path, "[IMG ID]\r\nCodepage=1251\r\n[END-IMG ID]\r\n");
    ASSERT_TRUE(encode_mp_file(path, copy, result)) << result.error;
    EXPECT_EQ(testutil::read(copy), testutil::read(path));
}
