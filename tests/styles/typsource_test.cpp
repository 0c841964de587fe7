/*
 * Tests the TYP source generator, from single rule lines up to whole style folders. Rule lines
 * pass through normalise, rule_item and parse_item into the polygon, line and point section
 * writers, and the tests check the CR LF text that comes out. A Generator reads the rule files
 * picked by a flag string (see style_flags) together with their includes, then writes a header,
 * draw order blocks and one section per type into its output file; problems go to its report
 * callback. Two tests hand that output to the real mkgmap jar. The Generated fixture shares a temp
 * folder and reruns the generator with a chosen seed, and crlf_lines and sections split the output
 * back up for the assertions.
 */
#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <regex>

#include "jarstyles.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "shared/module1.h"
#include "styles/typsource.h"
#include "testutil.h"

namespace {

using namespace styles::typ;
using Lines = std::vector<std::string>;

// The lines of a CR LF text (every line must end with CR LF).
Lines crlf_lines(const std::string& text) {
    Lines v;
    size_t i = 0;
    // Each CR LF found from i ends one line, and i then moves past those two bytes, so after the
    // loop i is just past the last CR LF. For "a\r\nb\r\n" the loop gives "a" and "b" and leaves i
    // at 6.
    for (size_t j; (j = text.find("\r\n", i)) != std::string::npos; i = j + 2) v.push_back(text.substr(i, j - i));
    // A tail with no CR LF after it is left out of the result, but it stops i short of the size,
    // so this check fails. An empty text gives no lines and passes.
    EXPECT_EQ(i, text.size()) << "text does not end with CR LF";
    return v;
}

// The sections of a TYP source: each one's lines from its "[_x]" to "[end]".
std::vector<Lines> sections(const std::string& text, const std::string& head) {
    std::vector<Lines> out;
    Lines cur;
    bool in = false;
    // CR LF becomes LF before splitting, so the lines compare without a trailing CR.
    for (const std::string& l : str::split(str::replace_all(text, "\r\n", "\n"), "\n")) {
        // A second head before an end clears the current section, so only the lines from the last
        // head are kept.
        if (l == head) {
            in = true;
            cur.clear();
        }
        if (in) cur.push_back(l);
        // Both spellings close a section: sections end with "[end]" and the draw order block with
        // "[End]". A head that never reaches an end gives nothing, so comparing raw head counts
        // with this result finds sections that were cut off.
        if (in && (l == "[end]" || l == "[End]")) {
            out.push_back(cur);
            in = false;
        }
    }
    return out;
}

// Writes each file under the "s" subfolder (a name may hold a subpath such as "inc/water") and
// returns that folder for get_types. A failed write fails the test but does not stop it.
std::string style(testutil::TempDir& tmp, const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, text] : files) EXPECT_TRUE(testutil::write(tmp.file("s/" + name), text));
    return tmp.file("s");
}

TEST(TypSource, RealMkgmapCompilesTheDefaultStyle) {
    testutil::TempDir tmp;
    const std::string jar = stylestest::jar_styles();
    ASSERT_FALSE(jar.empty());
    // mkgmap's default style with an extended polygon type among its rules.
    ASSERT_EQ(testutil::run("cp", {"-r", QString::fromStdString(jar + "/default"), QString::fromStdString(tmp.file("default"))}), 0);
    std::string polygons = testutil::read(tmp.file("default/polygons"));
    // Adds an extended polygon type and a forest rule to the copied default polygons file, so the
    // output must handle both.
    polygons += "\nnatural=heath [0x10f00 resolution 20]\nlanduse=forest [0x50]\n";
    ASSERT_TRUE(testutil::write(tmp.file("default/polygons"), polygons));

    // A fixed seed makes the random colours, and so the whole output, repeat from run to run.
    Random rnd(7);
    const std::string out = tmp.file("system/temp.txt");
    // The output's folder must exist before the generator writes into it, just as the Generated
    // fixture's SetUp ensures.
    QDir().mkpath(QString::fromStdString(tmp.file("system")));
    Generator gen(out, rnd);
    std::vector<std::string> errors;
    // Collects each reported problem so the test can require that there were none.
    gen.report = [&](const std::string& e) { errors.push_back(e); };
    ASSERT_TRUE(gen.get_types("plg", tmp.file("default")));
    EXPECT_TRUE(errors.empty());
    const std::string text = testutil::read(out);
    EXPECT_NE(text.find("Type=0x10f00,1\r\n"), std::string::npos) << "the draw order keeps the type whole";
    EXPECT_NE(text.find("[_polygon]\r\nType=0x10f00\r\n"), std::string::npos);
    // Raw rule item text such as "0x50]" must never reach the output; types appear only as Type=
    // values.
    EXPECT_EQ(text.find("0x50]"), std::string::npos);
    EXPECT_NE(text.find("[_line]\r\nType=0x10801\r\n"), std::string::npos);

    std::string log;
    // Compiles the source with the real mkgmap; every check below prints the log when it fails.
    const int rc = stylestest::mkgmap_typ(out, tmp.path(), 4711, &log);
    EXPECT_EQ(rc, 0) << log;
    EXPECT_TRUE(testutil::exists(tmp.file("temp.typ"))) << log;
    EXPECT_EQ(log.find("SEVERE"), std::string::npos) << log;
    // "rror" matches both "Error" and "error".
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
}

// Every jar style with rule files gives a source that mkgmap compiles (one run for all).
TEST(TypSource, RealMkgmapCompilesEveryJarStyle) {
    const std::string jar = stylestest::jar_styles();
    ASSERT_FALSE(jar.empty());
    testutil::TempDir tmp;
    // The arguments are built once, and each style's source is appended, so a single java run
    // compiles them all.
    QStringList args{"-jar", testutil::kMkgmapJar, "--family-id=4712", QString::fromStdString("--output-dir=" + tmp.path())};
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(jar)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const std::string folder = jar + "/" + name.toStdString();
        std::vector<std::string> files;
        for (const QString& f : QDir(QString::fromStdString(folder)).entryList(QDir::Files)) files.push_back(f.toStdString());
        // An empty flag string means the folder has no rule files, and such folders are skipped,
        // as is default.
        const std::string flags = style_flags(files);
        if (flags.empty() || name == "default") continue;
        // The seed is the number of styles taken so far, so each style gets its own colours and
        // they repeat between runs.
        Random rnd(static_cast<uint32_t>(names.size()));
        Generator gen(tmp.file(name.toStdString() + ".txt"), rnd);
        ASSERT_TRUE(gen.get_types(flags, folder)) << name.toStdString();
        args << QString::fromStdString(tmp.file(name.toStdString() + ".txt"));
        names.push_back(name.toStdString());
    }
    // At least ten styles must become sources, so a nearly empty style folder fails here.
    EXPECT_GE(names.size(), 10u);
    std::string log;
    // The exit code is not checked; success is judged by the log and by one .typ file per style.
    testutil::run("java", args, QString::fromStdString(tmp.path()), &log);
    EXPECT_EQ(log.find("SEVERE"), std::string::npos) << log;
    for (const std::string& n : names) EXPECT_TRUE(testutil::exists(tmp.file(n + ".typ"))) << n << "\n" << log;
}

TEST(TypSource, RuleItemsOfEachWriter) {
    struct Case {
        Kind kind;
        const char* line;
        std::optional<std::string> item;
    };
    // An item is the text after the type bracket, then " @", then the rule before that bracket,
    // with a trailing blank: "landuse=forest [0x50]" gives "0x50] @landuse=forest ". A polygon
    // rule is split at its bracket whatever that bracket holds. A line rule is split at the
    // bracket that opens with a type and gives no item when no bracket does. A rule with no
    // bracket gives no item, while a commented "#" rule still does.
    const Case cases[] = {
        {Kind::Polygon, "natural=wood [0x50 resolution 20]", "0x50 resolution 20] @natural=wood "},
        {Kind::Polygon, "landuse=forest [0x50]", "0x50] @landuse=forest "},
        {Kind::Polygon, "#natural=heath [0x55 resolution 20]", "0x55 resolution 20] @#natural=heath "},
        {Kind::Polygon, "a=b {name '0x'} [c]", "c] @a=b {name '0x'} "},
        {Kind::Polygon, "a=b [0x50", "0x50 @a=b "},
        {Kind::Polygon, "natural=wood", std::nullopt},
        {Kind::Line, "a=b {x} [y] [0x02 resolution 18]", "0x02 resolution 18] @a=b {x} [y] "},
        {Kind::Line, "highway=x [0X16 resolution 22]", "0X16 resolution 22] @highway=x "},
        {Kind::Line, "a=b {name '0x'} [c]", std::nullopt},
        {Kind::Point, "amenity=fuel [0x2f01 resolution 22]", "0x2f01 resolution 22] @amenity=fuel "},
    };
    for (const Case& c : cases) EXPECT_EQ(rule_item(c.line, c.kind), c.item) << c.line;
    EXPECT_EQ(normalise("a  =  b [ 0 x02    x]"), "a = b [0x02  x]") << "blank runs are halved in one pass";
}

// The section lines from "Type=" up to the colour or picture.
TEST(TypSource, SectionsOfRuleLines) {
    struct Case {
        Kind kind;
        const char* line;
        Lines expected;
    };
    // Each expected list is only the start of its section, because the result is cut to that
    // length below. The cases show that String1 holds the value after the first '=' (or the whole
    // key when there is none) and that section types are lower-cased. They also show that a line
    // with an empty value gets no String1 at all, while a polygon with an empty value gets
    // "String1=0x0,".
    const Case cases[] = {
        {Kind::Polygon, "natural=wood [0x50 resolution 20]",
         {"[_polygon]", "Type=0x50", "String1=0x0,wood", "ExtendedLabels=N", "CustomColor=No", "Xpm=\"32 32 2 1\"",
          "\"0 c #3F3F3F\"", "\"1 c #BFFF80\""}},
        {Kind::Polygon, "natural=water [0x3c resolution 22]",
         {"[_polygon]", "Type=0x3c", "String1=0x0,water", "ExtendedLabels=N", "CustomColor=No", "Xpm=\"0 0 1 0\"",
          "\"0 c #B7F7FF\"", "[end]"}},
        // The bracket after the type is no part of it.
        {Kind::Polygon, "landuse=forest [0x50]",
         {"[_polygon]", "Type=0x50", "String1=0x0,forest", "ExtendedLabels=N", "CustomColor=No", "Xpm=\"32 32 2 1\""}},
        {Kind::Polygon, "leisure=park & name=* [0x17 level 2]",
         {"[_polygon]", "Type=0x17", "String1=0x0,park & name=*", "ExtendedLabels=N", "CustomColor=No",
          "Xpm=\"0 0 1 0\"", "\"0 c #8AD3AF\"", "[end]"}},
        {Kind::Polygon, "#natural=heath [0x55 resolution 20]",
         {"[_polygon]", "Type=0x55", "String1=0x0,heath", "ExtendedLabels=N", "CustomColor=No", "Xpm=\"0 0 1 0\"",
          "\"0 c #ABCDEF\"", "[end]"}},
        {Kind::Polygon, "building= [0x13]",
         {"[_polygon]", "Type=0x13", "String1=0x0,", "ExtendedLabels=N", "CustomColor=No", "Xpm=\"0 0 1 0\"",
          "\"0 c #DFD1D6\"", "[end]"}},
        {Kind::Polygon, "x=y [0x4b]",
         {"[_polygon]", "Type=0x4b", "String1=0x0,y", "ExtendedLabels=N", "CustomColor=No", "Xpm=\"0 0 1 0\"",
          "\"0 c #FFFFFFFF\"", "[end]"}},
        {Kind::Line, "highway=motorway [0x01 road_class=4 road_speed=7 resolution 16]",
         {"[_line]", "Type=0x01", "LineWidth=5", "BorderWidth=1", "UseOrientation=N", "String1=0x0,motorway",
          "ExtendedLabels=N", "CustomColor=No", "Xpm=\"0 0 2 0\"", "\"0 c #1CA9DE\"", "\"0 c #0000A0\"", "[end]"}},
        {Kind::Line, "highway=motorway_link [0x09 road_class=3 resolution 20]",
         {"[_line]", "Type=0x09", "LineWidth=5", "BorderWidth=1", "UseOrientation=N", "String1=0x0,motorway_link",
          "ExtendedLabels=N", "CustomColor=No", "Xpm=\"0 0 2 0\"", "\"0 c #1CA9DE\"", "\"0 c #0000A0\"", "[end]"}},
        {Kind::Line, "waterway=river [0x1f resolution 18]",
         {"[_line]", "Type=0x1f", "LineWidth=8", "BorderWidth=1", "UseOrientation=N", "String1=0x0,river",
          "ExtendedLabels=N", "CustomColor=No", "Xpm=\"0 0 1 0\"", "\"0 c #B7F7FF\"", "[end]"}},
        {Kind::Line, "railway=rail [0x14 resolution 17]",
         {"[_line]", "Type=0x14", "UseOrientation=N", "String1=0x0,rail", "ExtendedLabels=N", "CustomColor=No",
          "Xpm=\"32 5 2 1\"", "\"0 c #000000\"", "\"1 c #FFFFFF\"", "\"00000000000000000000000000000000\"",
          "\"00000000000000000000000000000000\"", "\"00000011111110000000001111111000\"",
          "\"00000000000000000000000000000000\"", "\"00000000000000000000000000000000\"", "[end]"}},
        {Kind::Line, "highway=track [0x0a resolution 21]",
         {"[_line]", "Type=0x0a", "UseOrientation=N", "String1=0x0,track", "ExtendedLabels=N", "CustomColor=No",
          "Xpm=\"32 2 2 1\"", "\"0 c #000000\"", "\"1 c none\"", "\"00011111000111110001111100011111\"",
          "\"00011111000111110001111100011111\"", "[end]"}},
        {Kind::Line, "natural=coastline [0x15]",
         {"[_line]", "Type=0x15", "LineWidth=2", "BorderWidth=0", "UseOrientation=N", "String1=0x0,coastline",
          "ExtendedLabels=N", "CustomColor=No", "Xpm=\"0 0 1 0\"", "\"0 c #ABCDEF\"", "[end]"}},
        {Kind::Line, "highway= [0X16 resolution 22]",
         {"[_line]", "Type=0x16", "UseOrientation=N", "ExtendedLabels=N", "CustomColor=No", "Xpm=\"32 2 2 1\"",
          "\"0 c #269329\""}},
        {Kind::Point, "amenity=fuel [0x2f01 resolution 22]",
         {"[_point]", "Type=0x2f01", "String1=0x0,fuel", "ExtendedLabels=N", "Xpm=\"16 16 2 1\"", "\"0 c #ABCDEF\"",
          "\"1 c #090909\"", "\"1111111111111111\"", "\"1000000000000001\""}},
        {Kind::Point, "tourism=hotel [0X2B01 resolution 24]", {"[_point]", "Type=0x2b01", "String1=0x0,hotel"}},
        {Kind::Point, "amenity=toilets [0x2f0c]", {"[_point]", "Type=0x2f0c", "String1=0x0,toilets"}},
        {Kind::Point, "amenity [0x2f0c]", {"[_point]", "Type=0x2f0c", "String1=0x0,amenity"}},
    };
    for (const Case& c : cases) {
        // The rule is normalised before its item is cut, so blank runs and spacing inside the
        // bracket no longer matter.
        const std::optional<std::string> item = rule_item(normalise(c.line), c.kind);
        ASSERT_TRUE(item) << c.line;
        const ItemParts p = parse_item(*item, c.kind);
        // The motorway check runs on the item, which still holds the rule text, so
        // "highway=motorway_link" gets the bordered look as well.
        const bool motorway = str::contains(str::lower(*item), "motorway");
        // ABCDEF is passed as the random colour, so any type without a table colour, such as heath
        // 0x55 or coastline 0x15, shows it.
        const std::string text = c.kind == Kind::Polygon ? polygon_section(p, "ABCDEF")
                                 : c.kind == Kind::Line  ? line_section(p, line_look(p.type, motorway), "ABCDEF")
                                                         : point_section(p, "ABCDEF");
        Lines got = crlf_lines(text);
        // Every section must close with "[end]", whatever the expected list covers.
        EXPECT_EQ(got.back(), "[end]");
        // The result is cut to the expected length so that a case can stop before picture rows it
        // does not pin down.
        got.resize(std::min(got.size(), c.expected.size()));
        EXPECT_EQ(got, c.expected) << c.line;
    }
}

// The section a rule "x=y [type resolution 20]" gives, with ABCDEF as its
// random colour: its width lines and its picture lines, up to "[end]".
Lines look_of(Kind kind, const std::string& type) {
    // One rule per type, always with resolution 20, so only the type decides the look.
    const std::optional<std::string> item = rule_item(normalise("x=y [" + type + " resolution 20]"), kind);
    // A type that yields no item gives a marker line that matches no expected look.
    if (!item) return {"no rule item"};
    const ItemParts p = parse_item(*item, kind);
    const std::string text = kind == Kind::Polygon ? polygon_section(p, "ABCDEF")
                                                   : line_section(p, line_look(p.type, false), "ABCDEF");
    Lines out;
    bool picture = false;
    for (const std::string& l : crlf_lines(text)) {
        // Once an Xpm line is seen, every later line counts as picture. Before that, only the
        // width lines are kept, so the type, label and flag lines drop out.
        picture = picture || l.rfind("Xpm=", 0) == 0;
        if (l != "[end]" && (picture || l.rfind("LineWidth=", 0) == 0 || l.rfind("BorderWidth=", 0) == 0))
            out.push_back(l);
    }
    return out;
}

// The solid-colour picture: a zero-size Xpm header with one colour, then that colour's line. For
// "B7F7FF" the second line is "\"0 c #B7F7FF\"".
Lines colour_xpm(const std::string& colour) { return {"Xpm=\"0 0 1 0\"", "\"0 c #" + colour + "\""}; }

// Every row of the polygon fill table and of the line table, and the colours
// of every pattern, as the sections show them.
TEST(TypSource, EveryRowOfTheFillAndLineTables) {
    struct Pattern {
        const char* zero;
        const char* one;
    };
    // The zero and one colours of each numbered fill pattern; patterns 4 and 6 share the same
    // colours.
    const std::map<int, Pattern> patterns = {{1, {"3F3F3F", "BFFF80"}}, {2, {"A9FF5B", "4F4F4F"}}, {3, {"FFFFFF", "0080C0"}},
                                             {4, {"39956A", "7BFF8B"}}, {5, {"FFFFFF", "008000"}}, {6, {"39956A", "7BFF8B"}},
                                             {7, {"FF8080", "F0F0D8"}}, {8, {"EBFE67", "0000FF"}}};
    struct Fill {
        std::vector<const char*> types;
        std::string colour;  // "" for a pattern
        int pattern;
    };
    // A type with a colour expects the solid picture, and a type with a pattern expects a 32 by 32
    // two-colour picture. The last row lists types outside the table, which take the random colour
    // ABCDEF.
    const Fill fills[] = {
        {{"0x01", "0x02", "0x03"}, "DDDDDD", 0}, {{"0x05", "0x06"}, "", 8}, {{"0x08"}, "DCA3A3", 0},
        {{"0x0a"}, "FAFD86", 0}, {{"0x0b"}, "", 7}, {{"0x0c"}, "BCA9A9", 0}, {{"0x0e"}, "CCCCCC", 0},
        {{"0x13"}, "DFD1D6", 0}, {{"0x14", "0x15", "0x16"}, "BFFF80", 0}, {{"0x17", "0x1e", "0x1f"}, "8AD3AF", 0},
        {{"0x18"}, "", 5}, {{"0x19"}, "", 6}, {{"0x1a"}, "", 4},
        {{"0x28", "0x3b", "0x3c", "0x3d", "0x3e", "0x3f", "0x40", "0x41", "0x42", "0x43", "0x44", "0x45", "0x46", "0x47",
          "0x48", "0x49", "0x4c"},
         "B7F7FF", 0},
        {{"0x4b"}, "FFFFFFFF", 0}, {{"0x4f"}, "", 2}, {{"0x50"}, "", 1}, {{"0x51"}, "", 3},
        {{"0x04", "0x07", "0x4a", "0x10f00"}, "ABCDEF", 0},
    };
    for (const Fill& f : fills)
        for (const char* type : f.types) {
            const Lines got = look_of(Kind::Polygon, type);
            if (f.pattern == 0) {
                EXPECT_EQ(got, colour_xpm(f.colour)) << type;
                continue;
            }
            const Pattern& c = patterns.at(f.pattern);
            // 35 lines: the Xpm header, two colour lines and 32 rows. Only the first three are
            // compared.
            ASSERT_EQ(got.size(), 35u) << type;
            EXPECT_EQ(Lines(got.begin(), got.begin() + 3),
                      (Lines{"Xpm=\"32 32 2 1\"", std::string("\"0 c #") + c.zero + "\"", std::string("\"1 c #") + c.one + "\""}))
                << type << ": pattern " << f.pattern;
        }

    const std::string zeros = "\"00000000000000000000000000000000\"";
    const std::string dashes = "\"00011111000111110001111100011111\"";
    const std::string water = "\"00000111111111110000011111111110\"";
    struct LineRow {
        std::vector<const char*> types;
        Lines look;  // the width lines and the picture; "*" stands for any row of a picture
    };
    // Without a border colour a line gets the solid one-colour picture. With one, it gets a "0 0 2
    // 0" header and two colour lines, both indexed 0, with the line colour first.
    auto widths = [](int line, int border, const std::string& colour, const std::string& border_colour = "") {
        Lines l{"LineWidth=" + std::to_string(line), "BorderWidth=" + std::to_string(border)};
        if (border_colour.empty()) {
            for (const std::string& x : colour_xpm(colour)) l.push_back(x);
        } else {
            l.insert(l.end(), {"Xpm=\"0 0 2 0\"", "\"0 c #" + colour + "\"", "\"0 c #" + border_colour + "\""});
        }
        return l;
    };
    // Types with no row of their own (0x08, 0x1c and the extended 0x10801) fall back to width 2,
    // no border and the random colour.
    const LineRow rows[] = {
        {{"0x01"}, widths(5, 1, "1CA9DE", "0000A0")},
        {{"0x02"}, widths(4, 1, "11A868")},
        {{"0x03"}, widths(4, 1, "C4136E")},
        {{"0x04"}, widths(4, 1, "ECC508")},
        {{"0x05"}, widths(3, 1, "FFFF00")},
        {{"0x06"}, widths(3, 1, "FFFFFF")},
        {{"0x07"}, widths(2, 1, "a0a0a0")},
        {{"0x0a", "0x0e"}, {"Xpm=\"32 2 2 1\"", "\"0 c #000000\"", "\"1 c none\"", dashes, dashes}},
        {{"0x0f"}, {"Xpm=\"32 3 2 1\"", "\"0 c #804000\"", "\"1 c none\"", "*", "*", "*"}},
        {{"0x16"}, {"Xpm=\"32 2 2 1\"", "\"0 c #269329\"", "\"1 c none\"", dashes, dashes}},
        {{"0x10", "0x0d"}, {"Xpm=\"32 3 2 1\"", "\"0 c #0000ff\"", "\"1 c none\"", water, water, water}},
        {{"0x20"}, widths(1, 0, "FF8040")},
        {{"0x21"}, widths(1, 0, "FFBD9D")},
        {{"0x22", "0x23", "0x24", "0x25"}, widths(2, 0, "FFBD9D")},
        {{"0x27"}, widths(14, 0, "0c0c0c")},
        {{"0x18"}, widths(4, 0, "B7F7FF")},
        {{"0x1f", "0x26"}, widths(8, 1, "B7F7FF")},
        {{"0x14"},
         {"Xpm=\"32 5 2 1\"", "\"0 c #000000\"", "\"1 c #FFFFFF\"", zeros, zeros, "\"00000011111110000000001111111000\"", zeros,
          zeros}},
        {{"0x08", "0x1c", "0x10801"}, widths(2, 0, "ABCDEF")},
    };
    for (const LineRow& r : rows)
        for (const char* type : r.types) {
            Lines got = look_of(Kind::Line, type);
            // The lengths must match before the wildcards are applied, so a picture with extra or
            // missing rows still fails.
            ASSERT_EQ(got.size(), r.look.size()) << type;
            // A row marked "*" is overwritten with "*", so any content there passes while the
            // header and colours are still checked.
            for (size_t i = 0; i < got.size(); ++i)
                if (r.look[i] == "*") got[i] = "*";
            EXPECT_EQ(got, r.look) << type;
        }
}

TEST(TypSource, PicturesAreWholeAndShowSomething) {
    // Pattern 9 is left out because it has no picture, as checked below.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 14, 16, 17}) {
        const Lines l = crlf_lines(pattern_xpm(n));
        // Drops the leading 'Xpm="' (5 characters) and the closing quote, leaving text such as "32
        // 5 2 1".
        const std::string head = l[0].substr(5, l[0].size() - 6);  // Xpm="w h 2 1"
        // stoi reads the leading number as the width and the number after the first blank as the
        // height: "32 5 2 1" gives w 32 and h 5.
        const int w = std::stoi(head), h = std::stoi(head.substr(head.find(' ') + 1));
        // A whole picture has the header, two colour lines and exactly h rows.
        ASSERT_EQ(l.size(), static_cast<size_t>(3 + h)) << n;
        std::string all;
        for (int r = 0; r < h; ++r) {
            const std::string& row = l[static_cast<size_t>(3 + r)];
            ASSERT_EQ(row.size(), static_cast<size_t>(w + 2)) << n << " row " << r;
            // Rows are quoted, so the first character after the opening quote that is not 0 or 1
            // must be the closing quote at the end.
            EXPECT_EQ(row.find_first_not_of("01", 1), row.size() - 1) << n << " row " << r;
            all += row;
        }
        // Both colours must appear somewhere, so no picture is blank or a single solid colour.
        EXPECT_NE(all.find('0'), std::string::npos) << n;
        EXPECT_NE(all.find('1'), std::string::npos) << n;
    }
    EXPECT_EQ(pattern_xpm(9), "");
    // Pattern 11's zero colour is the brown that line type 0x0f shows.
    EXPECT_EQ(crlf_lines(pattern_xpm(11))[1], "\"0 c #804000\"");
}

// Each type is entered once, at its first rule, so the second 0x50 adds nothing. The type ends at
// the first blank, tab or ']' and keeps its case, so "0x3B\tresolution" gives "Type=0x3B,1". Every
// entry ends in ",1".
TEST(TypSource, DrawOrderHoldsEachTypeWhole) {
    EXPECT_EQ(draworder_block({"0x50 resolution 20] @natural=wood", "0x10f00 resolution 20] @landuse=meadow",
                               "0x3c] @natural=water", "0x50] @landuse=forest", "0x3B\tresolution 20] @x"}),
              "[_drawOrder]\r\nType=0x50,1\r\nType=0x10f00,1\r\nType=0x3c,1\r\nType=0x3B,1\r\n[End]\r\n");
}

TEST(TypSource, ColoursAndSizes) {
    // Each channel is written as two upper-case hex digits: 10, 255 and 60 give 0A, FF and 3C.
    EXPECT_EQ(fncol(10, 255, 60), "0AFF3C");
    EXPECT_EQ(fncol(0, 0, 0), "000000");
    EXPECT_EQ(Module1::zero_pad2("A"), "0A");
    EXPECT_EQ(Module1::zero_pad2("FF"), "FF");
    // Halves round to the even neighbour, so 0.5 gives 0, 1.5 and 2.5 both give 2, and 254.5 gives
    // 254, while 2.51 is not a half and gives 3.
    for (auto [v, r] : {std::pair{0.5, 0L}, {1.5, 2L}, {2.5, 2L}, {254.5, 254L}, {2.51, 3L}}) EXPECT_EQ(platform::round_even(v), r) << v;
    testutil::TempDir tmp;
    ASSERT_TRUE(testutil::write(tmp.file("f"), std::string(5000, 'x')));
    // Unit 0 is bytes. Unit 1 gives 5000/1024, shown as 4.88 to two places, and the larger units
    // come to 0 for a 5000-byte file.
    for (auto [unit, size] : {std::pair{0, 5000.0}, {1, 4.88}, {2, 0.0}, {3, 0.0}, {4, 0.0}})
        EXPECT_DOUBLE_EQ(GetFileSize(tmp.file("f"), unit), size) << unit;
    // A missing file gives a size of 0.
    EXPECT_EQ(GetFileSize(tmp.file("none"), 0), 0);

    // Random colours stay in their ranges.
    Random rnd(1);
    // 2000 draws make it likely that each range edge is reached if it can be broken.
    for (int i = 0; i < 2000; ++i) {
        const std::string water = polygon_colour(rnd, true);
        // A water colour has 00 as its first pair, at most 64 in the second pair and at least 200
        // in the third, so it always comes out a blue.
        EXPECT_EQ(water.substr(0, 2), "00");
        EXPECT_LE(std::stoi(water.substr(2, 2), nullptr, 16), 64);
        EXPECT_GE(std::stoi(water.substr(4, 2), nullptr, 16), 200);
        const std::string line = line_colour(rnd);
        const int r = std::stoi(line.substr(0, 2), nullptr, 16), g = std::stoi(line.substr(2, 2), nullptr, 16);
        // A line colour has a first pair from 160 to 205, a second from 123 to 223 and a fixed A0
        // as the last pair.
        EXPECT_TRUE(r >= 160 && r <= 205 && g >= 123 && g <= 223 && line.substr(4) == "A0") << line;
        EXPECT_EQ(point_colour(rnd).size(), 6u);
    }
}

TEST(TypSource, FlagsOfAStyleFolder) {
    // Flags follow the order of the file names: l for lines, p for points and g for polygons.
    // Names are matched without case, and "points.txt" does not count.
    EXPECT_EQ(style_flags({"info", "lines", "points", "polygons", "version"}), "lpg");
    EXPECT_EQ(style_flags({"Polygons", "points.txt", "LINES"}), "gl");
    EXPECT_EQ(style_flags({"points.txt", "options"}), "");
}

class Generated : public ::testing::Test {
protected:
    // The output folder must exist before every test in the fixture.
    void SetUp() override { QDir().mkpath(QString::fromStdString(tmp.file("system"))); }
    // One full generation with a fresh Random of the given seed, reading the style from "s".
    // Errors add up across runs in the shared vector.
    std::string run(uint32_t seed, const std::string& flags = "glp") {
        Random rnd(seed);
        Generator gen(tmp.file("system/temp.txt"), rnd);
        gen.report = [this](const std::string& e) { errors.push_back(e); };
        EXPECT_TRUE(gen.get_types(flags, tmp.file("s")));
        return testutil::read(tmp.file("system/temp.txt"));
    }
    testutil::TempDir tmp;
    std::vector<std::string> errors;
};

TEST_F(Generated, IncludesRingsAndTheOrderOfBlocks) {
    // The polygons file uses CR LF, and its include chain loops: inc/water includes itself and
    // inc/more, and inc/more includes inc/water and itself. A commented-out include must be
    // ignored.
    style(tmp, {{"polygons", "natural=wood [0x50 resolution 20]\r\ninclude 'inc/water';\r\nlanduse=meadow [0x3B]\r\n"
                             "landuse=grass [0x3b]\r\nlanduse=x [0x99]"},
                // Includes itself and the file that included it: read once each.
                {"inc/water", "natural=water [0x3c]\ninclude 'inc/water';\ninclude \"inc/more\";\nnatural=wood [0x50]\n"
                              "landuse=y [0x99]\nlanduse=z [0x9a]\n"},
                {"inc/more", "include 'inc/water';\ninclude 'inc/more';\n# include 'inc/gone';\nx=y [0x9b]"},
                {"lines", "highway=motorway [0x01 road_class=4]\ninclude 'inc/nothing';\n"},
                {"points", "amenity=fuel [0x2f01 resolution 22]\namenity=fuel2 [0x2f01]\ntourism=hotel [0X2B01]"}});
    const std::string text = run(5);
    EXPECT_TRUE(errors.empty());
    // A doubled CR would mean the CR of a CR LF line leaked into a section.
    EXPECT_EQ(text.find("\r\r"), std::string::npos) << "the CR of a CR LF style file stays out of the sections";
    EXPECT_EQ(text.substr(0, header_block().size() + 4), header_block() + "\r\n[_") << "the header has no empty line after it";
    EXPECT_EQ(sections(text, "[_drawOrder]").size(), 3u) << "one block per file with rules";
    std::vector<std::string> types;
    for (const Lines& s : sections(text, "[_polygon]")) types.push_back(s[1]);
    // The file's own rules come first, then each include's new types. 0x3B and 0x3b count as one
    // type, and the repeats of 0x50 and 0x99 in the include are dropped.
    EXPECT_EQ(types, (std::vector<std::string>{"Type=0x50", "Type=0x3b", "Type=0x99", "Type=0x3c", "Type=0x9a", "Type=0x9b"}));
    // 0x9a is not in the fill table and comes from the water include: a blue.
    ASSERT_EQ(types.size(), 6u);
    const Lines water = sections(text, "[_polygon]")[4];
    EXPECT_EQ(water[6].substr(0, 7), "\"0 c #0") << water[6];
    // A missing include ends the line writer; the points still follow.
    EXPECT_EQ(sections(text, "[_line]").size(), 1u);
    // The two fuel rules share type 0x2f01, so two point sections remain: fuel and hotel.
    EXPECT_EQ(sections(text, "[_point]").size(), 2u);
    EXPECT_LT(text.find("[_polygon]"), text.find("[_line]"));
    EXPECT_LT(text.find("[_line]"), text.find("[_point]"));
    // Each section is followed by an empty line, including the last line section before the
    // points.
    EXPECT_NE(text.find("[end]\r\n\r\n[_point]"), std::string::npos) << "an empty line after each section";

    // Runs are repeatable with a seed, and a second run replaces the file.
    EXPECT_EQ(run(5), text);
    EXPECT_NE(run(6), text);
    // Exactly one "[_id]" after another run shows that the file was replaced, not appended to.
    EXPECT_EQ(str::split(run(6), "[_id]").size(), 2u);
}

TEST_F(Generated, AMissingIncludeStopsOnlyThePolygonWriter) {
    style(tmp, {{"polygons", "a=b [0x01]\ninclude 'inc/gone';\nc=d [0x02]\n"},
                {"lines", "highway=track [0x0a]\n"},
                {"points", "a=b [0x2f01]"}});
    const std::string text = run(1);
    // Both 0x01 and 0x02 are written, even though the missing include sits between them.
    EXPECT_EQ(sections(text, "[_polygon]").size(), 2u) << "the rest of the file itself is still written";
    EXPECT_EQ(sections(text, "[_line]").size(), 1u);
    EXPECT_EQ(sections(text, "[_point]").size(), 1u);
    // Only the files named by the flags are read.
    const std::string lines_only = run(1, "l");
    EXPECT_EQ(sections(lines_only, "[_polygon]").size(), 0u);
    EXPECT_EQ(sections(lines_only, "[_point]").size(), 0u);
    EXPECT_EQ(sections(lines_only, "[_line]").size(), 1u);
}

// Truncated and random style texts end and write only whole sections.
TEST_F(Generated, RandomAndTruncatedInputEnds) {
    const std::string jar = stylestest::jar_styles();
    ASSERT_FALSE(jar.empty());
    const std::string real = testutil::read(jar + "/default/lines");
    std::mt19937 gen(3);
    // The alphabet holds brackets, type characters, comment and quote signs, CR LF and the include
    // path, so random tails form partial rules and includes of inc/abc.
    const std::string alphabet = "[]0xX# =\t\r\n@'\";/inc/abcwater";
    for (int round = 0; round < 30; ++round) {
        // The real file is cut at a random point, often inside a rule.
        std::string text = real.substr(0, gen() % real.size());
        for (int k = 0; k < 300; ++k) text += alphabet[gen() % alphabet.size()];
        // The same text goes into every file, inc/abc included, so it may include itself.
        style(tmp, {{"polygons", text}, {"lines", text}, {"points", text}, {"inc/abc", text}});
        const std::string out = run(round);
        // Whatever the input, the output starts with the header.
        EXPECT_EQ(out.substr(0, 5), "[_id]");
        for (const char* head : {"[_polygon]", "[_line]", "[_point]"})
            EXPECT_EQ(str::split(out, head).size() - 1, sections(out, head).size()) << head;
    }
}

TEST_F(Generated, AnOldOutputThatStaysIsToldNotWaitedFor) {
    // A folder full of files by the output's name cannot be deleted, whatever the rights.
    testutil::TempDir dir;
    const std::string out = dir.file("temp.txt");
    // A file inside a folder named like the output keeps the generator from deleting it.
    ASSERT_TRUE(testutil::write(out + "/held", "old"));
    Random rnd(1);
    Generator g(out, rnd);
    // A short wait keeps the test quick.
    g.delete_wait_ms = 200;
    int pumped = 0;
    // Counts the calls made while waiting, so the test can see that the pump ran.
    g.pump = [&] { ++pumped; };
    std::string error;
    // When the old output cannot be removed, createheader fails and fills error instead of going
    // on.
    EXPECT_FALSE(g.createheader(&error));
    EXPECT_EQ(error.rfind("Cannot delete " + out, 0), 0u) << error;
    EXPECT_GT(pumped, 0) << "the window stays alive while it waits";
    // The held file is left untouched.
    EXPECT_EQ(testutil::read(out + "/held"), "old");
}

}  // namespace

// On a full disk the run says which file it could not write and takes no
// short file for a TYP source; with room again the same run succeeds.
TEST_F(Generated, AFullDiskIsSaid) {
    style(tmp, {{"polygons", "natural=wood [0x50 resolution 20]\nlanduse=meadow [0x3b]\n"},
                {"lines", "highway=motorway [0x01 road_class=4]\n"},
                {"points", "amenity=fuel [0x2f01 resolution 22]\n"}});
    const std::string out = tmp.file("system/temp.txt");
    Random rnd(3);
    Generator gen(out, rnd);
    std::string error;
    {
        // Limits the size of written files to the header plus 40 bytes until the end of this
        // block, so the first sections cannot all be written.
        testutil::FileSizeLimit full(header_block().size() + 40);
        // The run must fail and fill error instead of leaving a short file.
        EXPECT_FALSE(gen.get_types("glp", tmp.file("s"), &error));
    }
    EXPECT_TRUE(str::starts_with(error, "Cannot write " + out + ": ")) << error;
    // Once the limit is lifted, a run with the same seed produces output.
    EXPECT_FALSE(run(3).empty());
}
