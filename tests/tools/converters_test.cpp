// The KML and GPX converters on generated files: pieces, labels, the whole file
// converted, outputs the real mkgmap compiles, and damaged input.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <map>
#include <random>

#include "platform/strutil.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "mptext.h"
#include "testutil.h"
#include "tools/converters.h"

using namespace tools;

using mptest::count;

namespace {

// A KML file of `n` line placemarks with extended data (six data elements each)
// and one point placemark named with an entity.
std::string kml_fixture(int n, int points = 20) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n";
    char buf[96];
    for (int p = 0; p < n; ++p) {
        s += "<Placemark>\n<ExtendedData>\n";
        for (int d = 0; d < 6; ++d)
            s += "  <Data name=\"f" + std::to_string(d) + "\">\n    <value>V" + std::to_string(d) + "P" + std::to_string(p) +
                 (p % 3 == 0 && d == 4 ? " bridleway" : "") + "</value>\n  </Data>\n";
        s += "</ExtendedData>\n<LineString><coordinates>\n";
        for (int i = 0; i < points; ++i) {
            std::snprintf(buf, sizeof buf, "  8.%04d%d,47.%04d,0\n", p, i % 10, i * 7 + p % 5);
            s += buf;
        }
        s += "</coordinates></LineString>\n</Placemark>\n";
    }
    s += "<Placemark><name>Caf&amp;e</name><Point><coordinates>8.5,47.5,0</coordinates></Point></Placemark>\n";
    s += "</Document>\n</kml>\n";
    return s;
}

// The coordinates of a KML line of `n` points, "8.<k>,47.<k>,0 " for k from `first`.
std::string kml_line(int n, int first) {
    std::string coords;
    char buf[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "8.%05d,47.%05d,0 ", first + i, first + i);
        coords += buf;
    }
    return coords;
}

// A GPX track of `segs` segments of `pts` points each, named "Morning Ride".
std::string gpx_fixture(int segs, int pts) {
    std::string s = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\">\n<trk><name>Morning Ride</name>\n";
    char buf[128];
    for (int g = 0; g < segs; ++g) {
        s += "<trkseg>\n";
        for (int i = 0; i < pts; ++i) {
            std::snprintf(buf, sizeof buf, "  <trkpt lat=\"47.%05d\" lon=\"8.%05d\"><ele>400</ele></trkpt>\n", g * 100 + i, i * 3);
            s += buf;
        }
        s += "</trkseg>\n";
    }
    s += "</trk>\n</gpx>\n";
    return s;
}

// A KML file of one four-point line placemark per name.
std::string kml_named(const std::vector<std::string>& names) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n";
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string lat = "47." + std::to_string(i + 1);
        s += "<Placemark><name>" + names[i] + "</name><LineString><coordinates>\n";
        for (int k = 0; k < 4; ++k) s += "  8." + std::to_string(k + 1) + "," + lat + std::to_string(k) + ",0\n";
        s += "</coordinates></LineString></Placemark>\n";
    }
    return s + "</Document>\n</kml>\n";
}

// A GPX file whose names take turns as a track and a route of three points each
// (all routes when `routes`).
std::string gpx_named(const std::vector<std::string>& names, bool routes = false) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\">\n";
    for (size_t i = 0; i < names.size(); ++i) {
        const bool route = routes || i % 2 == 1;
        s += route ? "<rte><name>" + names[i] + "</name>\n" : "<trk><name>" + names[i] + "</name>\n<trkseg>\n";
        for (int k = 0; k < 3; ++k)
            s += std::string(route ? "  <rtept" : "  <trkpt") + " lat=\"4" + std::to_string(i) + "." + std::to_string(k + 1) +
                 "\" lon=\"8." + std::to_string(k + 1) + "\"/>\n";
        s += route ? "</rte>\n" : "</trkseg>\n</trk>\n";
    }
    return s + "</gpx>\n";
}

// The code page an .mp header declares, 0 when none.
int declared_codepage(const std::string& mp) {
    static const QRegularExpression line("\\[IMG ID\\]\r\n(?:[^\r\n]*\r\n)*?Codepage=(\\d+)\r\n");
    const auto m = line.match(QString::fromLatin1(mp.data(), static_cast<qsizetype>(mp.size())));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

struct ConverterTest : ::testing::Test {
    testutil::TempDir dir;
    std::string yes_to = "Morning Ride";  // the GPX name the label question is answered Yes for
    bool yes_to_all = false;              // Yes whatever name is asked about
    std::string temp() const { return dir.file("temp"); }
    void SetUp() override { QDir().mkpath(QString::fromStdString(temp())); }

    std::string kml(const std::string& input, size_t piece, Counters* counters = nullptr, bool add_pois = true) {
        KmlConverter k;
        k.temp_dir = temp();
        k.piece_size = piece;
        k.boxes = {"10f00", "10f01", "bridleway", add_pois, "2a00", ""};
        testutil::write(dir.file("in.kml"), input);
        EXPECT_TRUE(k.loadbinary(dir.file("in.kml")));
        const std::string out = dir.file("out" + std::to_string(piece) + ".mp");
        std::string error;
        EXPECT_FALSE(k.parse(out, error)) << error;
        if (counters) *counters = k.counters;
        return testutil::read(out);
    }

    std::string gpx(const std::string& input, size_t piece, int* questions = nullptr, bool* completed = nullptr) {
        GpxConverter g;
        g.temp_dir = temp();
        g.piece_size = piece;
        g.line_type = "10f00";
        g.start_type = "2a00";
        g.half_type = "2b00";
        g.finish_type = "2c00";
        g.add_pois = true;
        g.ui.ask = [this, questions](const std::string& text) {
            if (questions) ++*questions;
            return yes_to_all || str::contains(text, "'" + yes_to + "'") ? 6 : 7;
        };
        std::string messages;
        g.ui.message = [&messages](const std::string& t) { messages += t; };
        testutil::write(dir.file("in.gpx"), input);
        g.loadbinary(dir.file("in.gpx"));
        const std::string out = dir.file("out" + std::to_string(piece) + ".mp");
        QFile::remove(QString::fromStdString(out));  // as the window does before a conversion
        std::string error;
        const bool done = g.parsegpx(out, error);
        if (completed) *completed = done;
        EXPECT_TRUE(error.empty()) << error;
        return testutil::read(out);
    }

    // Compiles `mp` with the real mkgmap; true when an .img came out.
    bool compiles(const std::string& mp_text, std::string* log) {
        const std::string mp = dir.file("compile/31396604.mp");
        testutil::write(mp, mp_text);
        const int rc = testutil::run("java", {"-jar", testutil::kMkgmapJar, "--output-dir=" + QString::fromStdString(dir.file("compile")),
                                              QString::fromStdString(mp)},
                                     {}, log);
        return rc == 0 && testutil::exists(dir.file("compile/31396604.img"));
    }
};

}  // namespace

TEST_F(ConverterTest, KmlAcrossPiecesGivesTheSameMapAsOnePiece) {
    const std::string input = kml_fixture(40);
    Counters whole, cut;
    const std::string one = kml(input, 8867340, &whole);
    const std::string many = kml(input, 1500, &cut);  // each placemark is larger than a piece
    EXPECT_EQ(many, one);
    EXPECT_EQ(whole.line_count, 40);
    EXPECT_EQ(whole.poi_count, 1);
    EXPECT_EQ(cut.line_count, 40);
    EXPECT_TRUE(str::starts_with(one, Module1::mp_img_header() + "\r\n"));
    // Labels from the third to fifth data values, in lower case; the word selects the second type.
    EXPECT_TRUE(str::contains(one, "[POLYLINE]\r\nType=0x10f01\r\nLabel=v2p0 v3p0 v4p0bridleway\r\n"));
    EXPECT_TRUE(str::contains(one, "[POLYLINE]\r\nType=0x10f00\r\nLabel=v2p1 v3p1 v4p1\r\n"));
    // The ampersand of the entity has become "_".
    EXPECT_TRUE(str::contains(one, "[POI]\r\nType=0x2a00\r\nLabel=caf_amp;e\r\nData0=(47.5,8.5)\r\n[END]"));
    EXPECT_TRUE(testutil::exists(temp() + "/0"));
}

// A placemark's label from its lowered text: the third to fifth data values,
// or, where a data element holds no value element, each of those pieces
// without the first three characters after "name=" (counted as characters).
TEST(KmlLabel, DataValuesOrTheirPiecesCutByThreeCharacters) {
    const struct {
        std::string part, label;
    } cases[] = {
        {"<name>x</name><extendeddata><data name=\"a\"><value>1</value></data><data name=\"b\"><value>2</value></data>"
         "<data name=\"c\"><value>z\xC3\xBCrich</value></data><data name=\"d\"><value>\xC3\xBC d</value></data>"
         "<data name=\"e\"><value>5</value></data><data name=\"f\"><value>6</value></data></extendeddata>",
         "z\xC3\xBCrich \xC3\xBC" "d 5"},
        {"<name>hill</name><extendeddata><schemadata><simpledata name=\"a\">1</simpledata><simpledata name=\"b\">2"
         "</simpledata><simpledata name=\"\xC3\xA7" "a\">3</simpledata><simpledata name=\"\xC3\xA9l\">4</simpledata>"
         "<simpledata name=\"\xC3\xBCn\">5</simpledata></schemadata></extendeddata>",  // names ça, él, ün
         "\"3/simpledatasimpledata \"4/simpledatasimpledata \"5/simpledata/schemadata/extendeddata"},
        {"<name> caf\xC3\xA9 </name><point>", "caf\xC3\xA9"},  // no extended data: the placemark's name
    };
    for (const auto& c : cases) EXPECT_EQ(KmlConverter::placemark_label(c.part), c.label) << c.part;
}

TEST_F(ConverterTest, KmlLongLineAndOutputCompileWithMkgmap) {
    std::string input = kml_fixture(5);
    // One line of 2,500 points, written in three parts.
    const std::string coords = kml_line(2500, 20000);
    input.insert(input.find("</Document>"), "<Placemark><LineString><coordinates> " + coords + "</coordinates></LineString></Placemark>\n");
    Counters c;
    const std::string mp = kml(input, 100000, &c);
    EXPECT_EQ(c.line_count, 5 + 3);
    EXPECT_EQ(count(mp, "[POLYLINE]"), 8);
    std::string log;
    EXPECT_TRUE(compiles(mp, &log)) << log;
}

// A placemark longer than a piece (one long recorded track) is carried whole
// into the following pieces and converted as from a single piece; one longer
// than the converter holds is left out, and the report says so.
TEST_F(ConverterTest, KmlPlacemarkLongerThanAPieceIsCarriedWholeOrSaid) {
    std::string input = kml_fixture(3);
    const std::string track = "<Placemark><name>Long Track</name><LineString><coordinates> " + kml_line(3000, 30000) +
                              "</coordinates></LineString></Placemark>\n";
    ASSERT_GT(track.size(), 50000u);
    input.insert(input.find("<Placemark><name>Caf"), track);  // the point placemark follows it
    Counters whole_c, carried_c, cut_c;
    const std::string whole = kml(input, 8867340, &whole_c);
    EXPECT_EQ(whole_c.line_count, 3 + 3);  // 3,000 points: 1,001 + 1,002 + 999
    EXPECT_EQ(whole_c.poi_count, 1);
    EXPECT_EQ(whole_c.left_out, 0);
    EXPECT_TRUE(str::contains(whole, "Label=long track\r\nData0=(47.30000,8.30000),"));
    // The track spans three pieces of 20,000 bytes.
    const std::string carried = kml(input, 20000, &carried_c);
    EXPECT_EQ(carried, whole);
    EXPECT_EQ(carried_c.left_out, 0);
    // Pieces of 8,000 bytes: the track is more than the four pieces held for it.
    const std::string cut = kml(input, 8000, &cut_c);
    EXPECT_EQ(cut_c.left_out, 1);
    EXPECT_EQ(cut_c.line_count, 3);
    EXPECT_EQ(cut_c.poi_count, 1);
    EXPECT_FALSE(str::contains(cut, "long track"));
    KmlConverter k;
    k.counters = cut_c;
    EXPECT_EQ(k.report("Created", "x.mp", "Lines:"),
              "Created  x.mp\r\n\r\nLines: 3\r\nPOIs: 1\r\nPlacemarks left out (too long or not closed): 1");
    k.counters = carried_c;
    EXPECT_EQ(k.report("Created", "x.mp", "Lines:"), "Created  x.mp\r\n\r\nLines: 6\r\nPOIs: 1");
    // A file cut short inside the track: the placemarks before it are converted
    // and the track is counted as left out, in one piece or many.
    const std::string short_input = input.substr(0, input.find("</coordinates></LineString></Placemark>\n<Placemark><name>Caf"));
    for (size_t piece : {size_t{8867340}, size_t{20000}}) {
        Counters c;
        kml(short_input, piece, &c);
        EXPECT_EQ(c.line_count, 3) << piece;
        EXPECT_EQ(c.left_out, 1) << piece;
    }
}

TEST_F(ConverterTest, GpxWholeFileIsConvertedAcrossPieces) {
    const std::string input = gpx_fixture(6, 30);
    int asked_one = 0, asked_many = 0;
    bool done_one = false, done_many = false;
    const std::string one = gpx(input, 17734684, &asked_one, &done_one);
    // A piece holds about one segment: the file is several pieces long and its
    // tail after the last whole piece is converted too.
    const std::string many = gpx(input, 2500, &asked_many, &done_many);
    EXPECT_TRUE(done_one);
    EXPECT_TRUE(done_many);
    EXPECT_EQ(asked_one, 1);
    EXPECT_EQ(count(one, "[POLYLINE]"), 6);
    EXPECT_EQ(many, one);
    // Start, half way and Finish POIs of each segment, three sections each.
    EXPECT_EQ(count(one, "Label=Start\r\n"), 18);
    EXPECT_EQ(count(one, "Label=half way\r\n"), 18);
    EXPECT_EQ(count(one, "Label=Finish\r\n"), 18);
    EXPECT_TRUE(str::contains(one, "[POLYLINE]\r\nType=0x10f00\r\nLabel=Morning Ride\r\nData0=(47.00000,8.000000),"));
    EXPECT_TRUE(str::contains(one, "Type=0x2a00\r\nLabel=Start\r\nData0=(47.00000,8.00000)"));
    EXPECT_TRUE(str::contains(one, "Type=0x2c00\r\nLabel=Finish\r\nData0=(47.00029,8.00087)"));
    std::string log;
    EXPECT_TRUE(compiles(one, &log)) << log;
}

TEST_F(ConverterTest, GpxBetweenOneAndTwoPiecesConvertsItsTail) {
    const std::string input = gpx_fixture(2, 40);
    bool done = false;
    const std::string mp = gpx(input, input.size() * 2 / 3, nullptr, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(count(mp, "[POLYLINE]"), 2);
    EXPECT_TRUE(str::contains(mp, "(47.00139,8.00117)"));  // the last point of the second segment
}

TEST_F(ConverterTest, GpxWithoutRouteOrTrackEndsWithItsMessage) {
    GpxConverter g;
    g.temp_dir = temp();
    std::string messages;
    g.ui.message = [&messages](const std::string& t) { messages += t + "|"; };
    const struct {
        const char* input;
        const char* message;
    } cases[] = {{"<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>", "Cannot find required data|"},
                 {"<gpx><trk><trkseg></trkseg></trk></gpx>", "Can't locate coordinates|"},
                 // An empty file after that: the piece file left from before is not read.
                 {"", "Cannot find required data|"}};
    for (const auto& c : cases) {
        messages.clear();
        testutil::write(dir.file("x.gpx"), c.input);
        g.loadbinary(dir.file("x.gpx"));
        std::string error;
        EXPECT_FALSE(g.parsegpx(dir.file("x.mp"), error)) << c.input;
        EXPECT_EQ(messages, c.message);
    }
}

TEST_F(ConverterTest, GpxDistanceAndHalfWay) {
    // One degree of latitude on the converter's sphere.
    EXPECT_NEAR(GpxConverter::distance(0, 0, 1, 0, "K"), 60 * 1.1515 * 1.609344, 1e-6);
    EXPECT_NEAR(GpxConverter::distance(0, 0, 1, 0, "N"), 60 * 1.1515 * 0.8684, 1e-6);
    EXPECT_NEAR(GpxConverter::distance(0, 0, 1, 0, "x"), 60 * 1.1515, 1e-6);
    EXPECT_EQ(GpxConverter::distance(47, 8, 47, 8, "K"), 0);
    const std::vector<std::pair<std::string, std::string>> two = {{"47", "8"}, {"47.1", "8"}};
    EXPECT_EQ(GpxConverter::checkhalf(two, static_cast<float>(GpxConverter::distance(47, 8, 47.1, 8, "K"))), "47.1,8");
    EXPECT_EQ(GpxConverter::checkhalf({{"47", "8"}}, 0), "");
    EXPECT_EQ(GpxConverter::checkhalf({{"47", "8"}, {"47", "8"}}, 0), "");
}

TEST_F(ConverterTest, FailedWritesAreReported) {
    KmlConverter k;
    k.temp_dir = temp();
    testutil::write(dir.file("in.kml"), kml_fixture(2));
    k.loadbinary(dir.file("in.kml"));
    std::string error;
    EXPECT_TRUE(k.parse(dir.file("?.mp"), error));
    EXPECT_TRUE(str::contains(error, "?.mp")) << error;
    EXPECT_TRUE(k.parse(dir.file("no/such/folder.mp"), error));
}

// A piece of the cut input that cannot be written stops the conversion with
// the reason: the placemarks or points it holds never go missing unsaid, and
// the map made before stays.
using ConverterPieceWrites = ConverterTest;

TEST_F(ConverterPieceWrites, APieceThatCannotBeWrittenStopsTheConversion) {
    const std::string second = temp() + "/1";
    QDir().mkpath(QString::fromStdString(second));  // the second piece's path is taken by a folder
    const struct {
        bool kml;
        std::string input;
    } cases[] = {{true, kml_fixture(30)}, {false, gpx_fixture(6, 30)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kml ? "kml" : "gpx");
        const std::string in = dir.file("pieces.in"), out = dir.file("pieces.mp");
        testutil::write(in, c.input);
        testutil::write(out, "the map before");
        const size_t piece = c.input.size() / 3 + 1;  // three pieces
        std::string error;
        if (c.kml) {
            KmlConverter k;
            k.temp_dir = temp();
            k.piece_size = piece;
            ASSERT_TRUE(k.loadbinary(in));
            EXPECT_TRUE(k.parse(out, error));
        } else {
            GpxConverter g;
            g.temp_dir = temp();
            g.piece_size = piece;
            g.line_type = "10f00";
            g.ui.ask = [](const std::string&) { return 6; };
            ASSERT_TRUE(g.loadbinary(in));
            g.parsegpx(out, error);
        }
        EXPECT_TRUE(str::starts_with(error, "Cannot write " + second + ": ")) << error;
        EXPECT_TRUE(testutil::read(out) == "the map before") << "the map made before stays";
    }
}

TEST_F(ConverterTest, DamagedInputNeverHangsOrCrashes) {
    std::mt19937 rng(24);
    const std::string kml_text = kml_fixture(6), gpx_text = gpx_fixture(3, 10);
    std::vector<std::string> inputs;
    for (size_t cut = 0; cut < kml_text.size(); cut += 397) inputs.push_back(kml_text.substr(0, cut));
    for (size_t cut = 0; cut < gpx_text.size(); cut += 189) inputs.push_back(gpx_text.substr(0, cut));
    for (int i = 0; i < 16; ++i) {
        std::string junk(1 + rng() % 3000, '\0');
        for (char& ch : junk) ch = "<>/\"= ,.0123456789abcdeflnoprtkgmsx\n&"[rng() % 37];
        inputs.push_back(junk);
        std::string mixed = (i % 2 ? kml_text : gpx_text);
        for (int k = 0; k < 20; ++k) mixed[rng() % mixed.size()] = static_cast<char>(rng() % 256);
        inputs.push_back(mixed);
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        for (size_t piece : {size_t(200), size_t(100000)}) {
            KmlConverter k;
            k.temp_dir = temp();
            k.piece_size = piece;
            k.boxes.add_pois = true;
            k.boxes.poi_type = "2a00";
            GpxConverter g;
            g.temp_dir = temp();
            g.piece_size = piece;
            g.add_pois = true;
            g.start_type = "2a00";
            testutil::write(dir.file("d.in"), inputs[i]);
            std::string error;
            k.loadbinary(dir.file("d.in"));
            k.parse(dir.file("d.mp"), error);
            g.loadbinary(dir.file("d.in"));
            g.parsegpx(dir.file("d.mp"), error);
            const std::string out = testutil::read(dir.file("d.mp"));
            // Every section the writers open is closed.
            EXPECT_EQ(count(out, "[END]\r\n"), count(out, "[POI]") + count(out, "[POLYLINE]") + count(out, "[POLYGON]"))
                << i;
            EXPECT_EQ(out.find("Label=\r"), std::string::npos);
        }
    }
}

// Names in Western European, Central European and Cyrillic script: each .mp
// holds its labels in the code page its header declares, and mkgmap takes it.
TEST_F(ConverterTest, NamesInEveryScriptReachTheMapInTheDeclaredCodePage) {
    const std::string strasse = "Stra\xC3\x9F" "e", cafe = "Caf\xC3\xA9 Zo\xC3\xAB", lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA",
                      moskva = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";
    // The KML labels in lower case, capitals outside ASCII too.
    const std::map<std::string, std::string> lowered = {{strasse, "stra\xC3\x9F" "e"},
                                                        {cafe, "caf\xC3\xA9 zo\xC3\xAB"},
                                                        {lodz, "\xC5\x82\xC3\xB3" "d\xC5\xBA"},
                                                        {moskva, "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"}};
    const struct {
        bool kml;
        std::vector<std::string> names;
        int codepage;
        std::vector<std::string> left_out;
    } cases[] = {
        {true, {strasse, cafe}, 1252, {}},
        {true, {lodz}, 1250, {}},
        {true, {moskva}, 1251, {}},
        {true, {cafe, lodz}, 1250, {}},  // the Central European page holds these Western names too
        {true, {strasse, lodz, moskva}, 1250, {moskva}},
        {false, {strasse, cafe}, 1252, {}},
        {false, {lodz}, 1250, {}},
        {false, {moskva}, 1251, {}},
        {false, {lodz, moskva}, 1251, {lodz}},
    };
    for (const auto& c : cases) {
        const std::string what = (c.kml ? "kml " : "gpx ") + str::join(c.names, "|");
        std::string messages;
        const std::string out = dir.file("names.mp");
        QFile::remove(QString::fromStdString(out));  // as the window does before a conversion
        std::string error;
        if (c.kml) {
            KmlConverter k;
            k.temp_dir = temp();
            k.boxes = {"10f00", "10f01", "bridleway", false, "2a00", ""};
            k.ui.message = [&messages](const std::string& t) { messages += t; };
            testutil::write(dir.file("names.kml"), kml_named(c.names));
            ASSERT_TRUE(k.loadbinary(dir.file("names.kml")));
            EXPECT_FALSE(k.parse(out, error)) << error;
            EXPECT_EQ(k.counters.line_count, static_cast<long>(c.names.size())) << what;
        } else {
            GpxConverter g;
            g.temp_dir = temp();
            g.line_type = "10f00";
            g.ui.ask = [](const std::string&) { return 6; };
            g.ui.message = [&messages](const std::string& t) { messages += t; };
            testutil::write(dir.file("names.gpx"), gpx_named(c.names));
            ASSERT_TRUE(g.loadbinary(dir.file("names.gpx")));
            EXPECT_TRUE(g.parsegpx(out, error)) << error;
            EXPECT_EQ(g.counters.line_count, static_cast<long>(c.names.size())) << what;
        }
        const std::string bytes = testutil::read(out);
        const int page = declared_codepage(bytes);
        EXPECT_EQ(page, c.codepage) << what;
        QStringDecoder decode(("windows-" + std::to_string(page)).c_str());
        ASSERT_TRUE(decode.isValid()) << what;
        const std::string text = QString(decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))).toStdString();
        EXPECT_FALSE(decode.hasError()) << what;
        for (const std::string& name : c.names) {
            const std::string label = c.kml ? lowered.at(name) : name;
            const bool left = std::find(c.left_out.begin(), c.left_out.end(), name) != c.left_out.end();
            EXPECT_EQ(str::contains(text, "\r\nLabel=" + label + "\r\nData0="), !left) << what << ": " << label;
            EXPECT_EQ(str::contains(messages, label), left) << what << ": " << messages;
        }
        if (c.left_out.empty()) EXPECT_EQ(messages, "") << what;
        std::string log;
        EXPECT_TRUE(compiles(bytes, &log)) << what << "\n" << log;
    }
}

// A GPX file with a track and a route converts both. One question is asked,
// about the first name; Yes labels each with its own name, No neither.
TEST_F(ConverterTest, GpxTrackAndRouteEachWithItsOwnName) {
    const std::string track = "<trk><name>Morning Ride</name><trkseg><trkpt lat=\"47.1\" lon=\"8.1\"/><trkpt lat=\"47.2\" "
                              "lon=\"8.2\"/><trkpt lat=\"47.3\" lon=\"8.3\"/></trkseg></trk>\n";
    const std::string route = "<rte><name>Way Home</name><rtept lat=\"46.1\" lon=\"7.1\"/><rtept lat=\"46.2\" "
                              "lon=\"7.2\"/></rte>\n";
    const std::string ride = "[POLYLINE]\r\nType=0x10f00\r\nLabel=Morning Ride\r\nData0=(47.1,8.1),(47.2,8.2),(47.3,8.3)\r\n";
    const std::string home_named = "[POLYLINE]\r\nType=0x10f00\r\nLabel=Way Home\r\nData0=(46.1,7.1),(46.2,7.2)\r\n";
    const std::string home_plain = "[POLYLINE]\r\nType=0x10f00\r\nData0=(46.1,7.1),(46.2,7.2)\r\n";
    const std::string ride_plain = "[POLYLINE]\r\nType=0x10f00\r\nData0=(47.1,8.1),(47.2,8.2),(47.3,8.3)\r\n";
    const struct {
        std::string body;
        int answer;  // 6 Yes, 7 No, 2 Cancel
        std::string asked_about, first, second;
    } cases[] = {{track + route, 6, "Morning Ride", ride, home_named},
                 {route + track, 6, "Way Home", home_named, ride},
                 {track + route, 7, "Morning Ride", ride_plain, home_plain},
                 {route + track, 2, "Way Home", home_plain, ride_plain}};
    for (const auto& c : cases) {
        GpxConverter g;
        g.temp_dir = temp();
        g.line_type = "10f00";
        std::vector<std::string> asked;
        g.ui.ask = [&](const std::string& q) {
            asked.push_back(q);
            return c.answer;
        };
        testutil::write(dir.file("both.gpx"), "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n" + c.body + "</gpx>\n");
        ASSERT_TRUE(g.loadbinary(dir.file("both.gpx")));
        QFile::remove(QString::fromStdString(dir.file("both.mp")));
        std::string error;
        EXPECT_TRUE(g.parsegpx(dir.file("both.mp"), error)) << error;
        const std::string mp = testutil::read(dir.file("both.mp"));
        EXPECT_EQ(g.counters.line_count, 2);
        EXPECT_EQ(asked, std::vector<std::string>{"Found label:\r\n\r\n'" + c.asked_about + "'\r\n\r\nUse as label?"});
        const size_t a = mp.find(c.first), b = mp.find(c.second);
        EXPECT_NE(a, std::string::npos) << mp;
        EXPECT_NE(b, std::string::npos) << mp;
        EXPECT_LT(a, b) << "in file order:\n" << mp;
    }
}

namespace {

// `utf8` in `encoding` ("UTF-16LE"/"UTF-16BE" with a byte-order mark); its XML
// declaration names `declared` ("" names none).
std::string encoded(const std::string& utf8, const std::string& encoding, const std::string& declared) {
    const std::string decl_utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string decl = declared.empty() ? "<?xml version=\"1.0\"?>"
                                              : "<?xml version=\"1.0\" encoding=\"" + declared + "\"?>";
    const QString text = QString::fromStdString(str::replace_all(utf8, decl_utf8, decl));
    const bool wide = str::starts_with(encoding, "UTF-16");
    QStringEncoder enc(encoding.c_str(), wide ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    EXPECT_TRUE(enc.isValid()) << encoding;
    const QByteArray b = enc(text);
    EXPECT_FALSE(enc.hasError()) << encoding;
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// The text of an .mp read in the code page its header declares, composed.
std::string mp_text(const std::string& bytes) {
    QStringDecoder decode(("windows-" + std::to_string(declared_codepage(bytes))).c_str());
    EXPECT_TRUE(decode.isValid());
    return QString(decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))))
        .normalized(QString::NormalizationForm_C)
        .toStdString();
}

}  // namespace

// A GPX name laid out over several lines, as text or as a CDATA section, is one
// label line with its letters.
TEST_F(ConverterTest, GpxNameOverSeveralLinesIsOneLabelLine) {
    const struct {
        std::string name, label;
    } cases[] = {
        {"<name>\r\n    Morning\n\tRide\n  </name>", "Morning Ride"},
        {"<name>\n<![CDATA[Pe\xC3\xB1" "a]]>\n</name>", "Pe\xC3\xB1" "a"},  // Peña
        {"<name>\r\n\t<![CDATA[Caf\xC3\xA9\r\n  Zo\xC3\xAB]]>\r\n</name>", "Caf\xC3\xA9 Zo\xC3\xAB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        yes_to = c.label;
        const std::string input = str::replace_all(gpx_fixture(1, 5), "<name>Morning Ride</name>", c.name);
        const std::string mp = gpx(input, 17734684);
        EXPECT_TRUE(str::contains(mp_text(mp), "[POLYLINE]\r\nType=0x10f00\r\nLabel=" + c.label +
                                                   "\r\nData0=(47.00000,8.000000),"))
            << mp;
        EXPECT_EQ(str::replace_all(mp, "\r\n", "").find_first_of("\r\n"), std::string::npos);
    }
}

// KML and GPX files in the encodings users have: every name reaches the .mp
// composed, in a code page that holds it, and mkgmap compiles the .mp.
TEST_F(ConverterTest, InputInEveryEncodingGivesComposedNamesInTheDeclaredPage) {
    const std::string elysee = "\xC3\x89lys\xC3\xA9" "e Stra\xC3\x9F" "e", elysee_low = "\xC3\xA9lys\xC3\xA9" "e stra\xC3\x9F" "e";
    const std::string moskva = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
                      moskva_low = "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";
    const std::string athina = "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1";                      // Αθήνα
    const std::string cafe_nfd = "Cafe\xCC\x81 Zoe\xCC\x88", cafe = "Caf\xC3\xA9 Zo\xC3\xAB";   // Café Zoë
    const std::string muller_nfd = "Mu\xCC\x88ller", muller = "M\xC3\xBCller";
    const std::string hanoi = "H\xC3\xA0 N\xE1\xBB\x99i", pho = "Ph\xE1\xBB\x9F Vi\xE1\xBB\x87t";  // Hà Nội, Phở Việt
    const struct {
        bool kml;
        std::string encoding, declared;
        std::vector<std::string> names, labels;
        int codepage;
    } cases[] = {
        {true, "UTF-8", "UTF-8", {elysee}, {elysee_low}, 1252},
        {true, "ISO-8859-1", "ISO-8859-1", {elysee}, {elysee_low}, 1252},
        {true, "windows-1252", "", {elysee}, {elysee_low}, 1252},
        {true, "windows-1252", "UTF-8", {elysee}, {elysee_low}, 1252},  // declared wrongly: read as Windows-1252
        {true, "windows-1251", "windows-1251", {moskva}, {moskva_low}, 1251},
        {true, "UTF-16LE", "UTF-16", {moskva}, {moskva_low}, 1251},
        {true, "UTF-8", "UTF-8", {cafe_nfd, muller_nfd}, {"caf\xC3\xA9 zo\xC3\xAB", "m\xC3\xBCller"}, 1252},
        {true, "UTF-8", "UTF-8", {hanoi}, {"h\xC3\xA0 n\xE1\xBB\x99i"}, 1258},
        {false, "windows-1252", "", {elysee}, {elysee}, 1252},
        {false, "windows-1252", "UTF-8", {elysee}, {elysee}, 1252},
        {false, "ISO-8859-1", "ISO-8859-1", {elysee}, {elysee}, 1252},
        {false, "windows-1251", "windows-1251", {moskva}, {moskva}, 1251},
        {false, "UTF-16BE", "UTF-16", {athina}, {athina}, 1253},
        {false, "UTF-8", "UTF-8", {cafe_nfd, muller_nfd}, {cafe, muller}, 1252},
        {false, "UTF-8", "UTF-8", {hanoi, pho}, {hanoi, pho}, 1258},
    };
    for (const auto& c : cases) {
        const std::string what = (c.kml ? "kml " : "gpx ") + c.encoding + " " + str::join(c.names, "|");
        const std::string out = dir.file("enc.mp");
        QFile::remove(QString::fromStdString(out));
        std::string error, messages, asked;
        if (c.kml) {
            KmlConverter k;
            k.temp_dir = temp();
            k.boxes = {"10f00", "10f01", "bridleway", false, "2a00", ""};
            k.ui.message = [&messages](const std::string& t) { messages += t; };
            testutil::write(dir.file("enc.kml"), encoded(kml_named(c.names), c.encoding, c.declared));
            ASSERT_TRUE(k.loadbinary(dir.file("enc.kml")));
            EXPECT_FALSE(k.parse(out, error)) << error;
        } else {
            GpxConverter g;
            g.temp_dir = temp();
            g.line_type = "10f00";
            g.ui.ask = [&asked](const std::string& q) {
                asked += q;
                return 6;
            };
            g.ui.message = [&messages](const std::string& t) { messages += t; };
            testutil::write(dir.file("enc.gpx"), encoded(gpx_named(c.names), c.encoding, c.declared));
            ASSERT_TRUE(g.loadbinary(dir.file("enc.gpx")));
            EXPECT_TRUE(g.parsegpx(out, error)) << error;
        }
        EXPECT_EQ(messages, "") << what;
        const std::string bytes = testutil::read(out);
        EXPECT_EQ(declared_codepage(bytes), c.codepage) << what;
        const std::string text = mp_text(bytes);
        for (const std::string& label : c.labels) {
            EXPECT_TRUE(str::contains(text, "\r\nLabel=" + label + "\r\nData0=")) << what << ": " << label << "\n" << text;
        }
        // One question, about the file's first name.
        if (!c.kml) EXPECT_EQ(asked, "Found label:\r\n\r\n'" + c.labels.front() + "'\r\n\r\nUse as label?") << what;
        std::string log;
        EXPECT_TRUE(compiles(bytes, &log)) << what << "\n" << log;
    }
}

// Pieces cut anywhere, inside a segment, a point, a tag or a character, give
// the same .mp as one piece: no point is lost, a segment stays one line and
// each route keeps its name.
TEST_F(ConverterTest, GpxPiecesCutInsideSegmentsAndPointsKeepEveryPoint) {
    const std::string name = "Ca\xC3\xB1o \xCE\x8C\xCF\x81\xCE\xBF\xCF\x82";  // Caño Όρος
    const std::string three = gpx_fixture(3, 40);
    yes_to_all = true;  // one question per piece: the same answer to each gives the same map
    const struct {
        std::string what, utf8;
        int segments, points;
    } files[] = {{"one long segment", gpx_fixture(1, 120), 1, 120},
                 {"three segments", three, 3, 120},
                 {"a route", gpx_named({"x", name}), 2, 6},
                 // Every question is answered Yes: a route cut after its end tag
                 // keeps its own name, not the one before.
                 {"routes with CRLF line ends",
                  str::replace_all(gpx_named({"Morning Ride", "Way Home", "Morning Ride", "Way Home"}, true), "\n", "\r\n"),
                  4, 12},
                 // A file cut short: its last segment is never closed.
                 {"an unclosed last segment", three.substr(0, three.rfind("</trkseg>")), 3, 120}};
    for (const auto& f : files) {
        for (const char* encoding : {"UTF-8", "UTF-16LE"}) {
            const std::string input = encoded(f.utf8, encoding, str::starts_with(encoding, "UTF-16") ? "UTF-16" : "UTF-8");
            const std::string what = f.what + " " + encoding;
            bool done = false;
            const std::string one = gpx(input, 17734684, nullptr, &done);
            ASSERT_TRUE(done) << what;
            EXPECT_EQ(count(one, "[POLYLINE]"), f.segments) << what;
            EXPECT_EQ(count(one, "),("), f.points - f.segments) << what << "\n" << one;
            // The first piece holds the first segment's start, as a GPX file's first piece must.
            const size_t first = str::starts_with(encoding, "UTF-16") ? 602 : 301;
            // Pieces of every size, the file's own size and its other whole parts too.
            std::vector<size_t> pieces;
            for (size_t piece = first; piece < input.size(); piece += 89) pieces.push_back(piece);
            for (size_t piece = first; piece <= input.size(); ++piece)
                if (input.size() % piece == 0) pieces.push_back(piece);
            for (size_t piece : pieces) {
                const std::string many = gpx(input, piece, nullptr, &done);
                EXPECT_TRUE(done) << what << " piece " << piece;
                EXPECT_EQ(many, one) << what << " piece " << piece;
            }
        }
    }
}

// ---- a conversion that finds no data ----------------------------------------------

// A KML file without a placemark to convert, or a GPX file without a route or
// track or without points in them: the conversion says so and the .mp of the
// conversion before stays byte for byte; nothing else is left beside it.
TEST_F(ConverterTest, NoDataLeavesTheMapBeforeAsItWas) {
    const struct {
        const char* what;
        bool kml;
        std::string input;
        const char* said;
    } cases[] = {
        {"a KML file without a placemark", true, "<kml><Document><name>Trails</name></Document></kml>",
         "Cannot find required data|"},
        {"placemarks without coordinates", true,
         "<kml><Document><Placemark><name>Hut</name></Placemark><Placemark></Placemark></Document></kml>",
         "Cannot find required data|"},
        {"an empty KML file", true, "", "Cannot find required data|"},
        {"a GPX file of waypoints", false, "<gpx><wpt lat=\"47.1\" lon=\"8.1\"/></gpx>", "Cannot find required data|"},
        {"a GPX segment without points", false, "<gpx><trk><trkseg></trkseg></trk></gpx>", "Can't locate coordinates|"},
        {"GPX points without a position", false, "<gpx><trk><trkseg><trkpt ele=\"400\"/><trkpt ele=\"410\"/></trkseg></trk></gpx>",
         "Cannot find required data|"},
    };
    const std::string mps = dir.file("mps"), out = mps + "/map.mp";
    const std::string before = "[IMG ID]\r\nName=before\r\n[END-IMG ID]\r\n\r\n[POLYLINE]\r\nType=0x10f00\r\n"
                               "Data0=(47.1,8.1),(47.2,8.2)\r\n[END]\r\n\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testutil::write(out, before));
        testutil::write(dir.file("in.txt"), c.input);
        std::string said, error;
        const auto tell = [&said](const std::string& t) { said += t + "|"; };
        bool made = true;
        if (c.kml) {
            KmlConverter k;
            k.temp_dir = temp();
            k.boxes = {"10f00", "10f01", "bridleway", true, "2a00", ""};
            k.ui.message = tell;
            k.loadbinary(dir.file("in.txt"));
            EXPECT_FALSE(k.parse(out, error)) << error;
            made = k.output_made();
        } else {
            GpxConverter g;
            g.temp_dir = temp();
            g.line_type = "10f00";
            g.ui.message = tell;
            g.loadbinary(dir.file("in.txt"));
            EXPECT_FALSE(g.parsegpx(out, error)) << "not a finished conversion";
            EXPECT_EQ(error, "");
            made = g.output_made();
        }
        EXPECT_FALSE(made);
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(testutil::read(out), before);
        EXPECT_EQ(QDir(QString::fromStdString(mps)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"map.mp"});
    }
}
