// Names from the user and from built maps keep what they say on every way
// through the program: the map-name box and the product made from it, Add to
// Basecamp after a refusal, TDB names in their code page, GPX names in CDATA,
// input names splitter cannot take, composed TYP copy names and missing tiles.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "compile/mapchecks.h"
#include "compile/maptext.h"
#include "garmin/product.h"
#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/strutil.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "program_folders.h"
#include "testutil.h"
#include "tiles/tilefiles.h"
#include "tools/converters.h"

namespace {

// Turns the hex text into the raw bytes it spells, so a file's exact contents can be written out
// as one readable string.
std::string from_hex(const std::string& hex) {
    return QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString();
}

// The first 80 bytes of a TDB file mkgmap 4905 wrote for the series name
// "Mapa Brno ůř" with --code-page=1250.
const std::string kTdb1250 = from_hex(
    "5048000100b41897014d6170612042726e6f20f9f8006400526f64696e6120f9f800001201010100000000001800000000000000000000"
    "000000000000000000e204000010270000010000441b020603");

// Each row of EveryWayKeepsTheName calls SetUp and TearDown itself, on top of the single pair the
// test framework runs around the whole body. Every call replaces the window and moves to a new
// output folder.
struct NamesAsWritten : ::testing::Test {
    std::unique_ptr<f1> w;
    testutil::TempDir dir;
    int round = 0;  // each row its own output folder
    void SetUp() override {
        w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(w);
        testutil::make_program_folders();
        // The split folder sits under the program folder, so a missing tile's expected path is
        // known from g::split_dir alone.
        g::split_dir = g::app_dir + "/args";
        // round is counted up before it is used, so the folders are output1, output2 and so on.
        // Because the framework's own SetUp runs first, the first row already lands in output2.
        g::output_dir = dir.file("output" + std::to_string(++round));
        g::map_target_dir = dir.file("Garmin/Maps");
        QDir().mkpath(QString::fromStdString(g::split_dir));
        QDir().mkpath(QString::fromStdString(g::output_dir));
        QDir().mkpath(QString::fromStdString(g::map_target_dir));
        g::splitter_jar = testutil::kSplitterJar;
        g::java_version = "openjdk version";
        w->Text8->setText("100000");
    }
    void TearDown() override {
        for (QTimer* t : {w->splittertim, w->tmdos, w->tm1, w->tm3}) t->stop();
        testutil::close_consoles();
    }
    // The boxes Split Map shows for the input `path` (no split runs: the
    // small-file question gets no answer).
    std::string split_boxes(const std::string& path) {
        // The input is set both before and after the box's text changes, so start_split sees the
        // path whichever of the two it reads.
        g::input_file = path;
        w->Text2->setText(QString::fromStdString(path));
        g::input_file = path;  // also where the box's text was changed
        // No answers are queued, so the first question Split Map asks goes unanswered and no split
        // starts. Only the boxes shown before that point are returned.
        testutil::Answers answers;
        w->tilemap.start_split();
        return answers->all_texts();
    }
    // A file whose name has these bytes, made in the test's folder.
    std::string file_named(const std::string& name) {
        // The name's bytes go into the path unchanged, so a file can be made with a line break or
        // with bytes that are not UTF-8.
        const std::string path = dir.path() + "/" + name;
        std::ofstream(path) << "<osm/>";
        return path;
    }
    // An output folder as an install build of `family` leaves it.
    void built(const std::string& family) {
        // The TDB gets the same bytes as kTdb1250. The family IMG and the tile IMG are filler; the
        // registration below only checks that these files exist.
        testutil::write(g::output_dir + "/" + family + ".tdb", kTdb1250);
        testutil::write(g::output_dir + "/" + family + ".img", std::string(2048, 'i'));
        testutil::write(g::output_dir + "/63240001.img", std::string(2048, 't'));
    }
};

TEST_F(NamesAsWritten, EveryWayKeepsTheName) {
    // seen runs after a fresh SetUp. Its result is compared whole, or only searched for expected
    // when in_boxes is set.
    const struct Row {
        const char* name;
        std::function<std::string()> seen;
        std::string expected;  // what `seen` gives
        bool in_boxes = false;  // `expected` is a part of the boxes `seen` gives
    } rows[] = {
        // The map-name box and the product.
        {"a title with '.' and '/' pasted into the map-name box",
         [this] {
             // Paste goes through the box's input handling, as typing does. The expected text
             // shows that the '.' and the '/' are dropped and the spaces kept.
             QApplication::clipboard()->setText("Bayern 12.2026/Nord");
             w->Text12->clear();
             w->Text12->paste();
             return w->Text12->text().toStdString();
         },
         "Bayern 122026Nord"},
        {"a family with a dot: the registration names the files the build wrote",
         [this] {
             built("Bayern 12.2026");
             testutil::Answers answers;
             garmin::ProductRequest r;
             r.output_dir = g::output_dir;
             r.temp_dir = g::temp_dir;
             r.map_target_dir = g::map_target_dir;
             r.map_name = "Bayern 12.2026";
             const garmin::Product p = garmin::create_mapsourcefiles(r);
             std::string missing;
             // Only the BMAP and TDB lines of the registry text name files. Each file they name
             // has to exist in the folder the build filled.
             for (const std::string& line : str::split(p.reg_settings_text, "\r\n"))
                 if (str::starts_with(line, "\"BMAP\"=") || str::starts_with(line, "\"TDB\"=")) {
                     // Everything after '=' and the character that follows it is taken, then every
                     // remaining quote is removed. For example, "TDB"="C:\m\a.tdb" becomes
                     // C:\m\a.tdb.
                     const std::string file = str::replace_all(line.substr(line.find('=') + 2), "\"", "");
                     if (!testutil::exists(file)) missing += " " + file;
                 }
             // The result is the bare word "made" only when the product was made and no named file
             // is missing. Otherwise it lists the missing files, or the boxes shown.
             return p.made ? "made" + missing : "not made: " + answers->all_texts();
         },
         "made"},
        {"a title an old setting left with '\\' is refused before the build",
         [] {
             compile::MapInputs in;
             // upload is set, so the name is judged as an install; the expected message speaks of
             // installing.
             in.upload = true;
             in.map_name = "Bayern\\12";
             return compile::first_failing(in, compile::MapCheck::bad_name, compile::MapCheck::bad_name).message;
         },
         "Cannot install the map 'Bayern\\12': it holds '/' or '\\'."},
        {"Add to Basecamp after a refused install asks once",
         [this] {
             built("Alps [2026]");
             // More answers are queued than one question needs, so a repeated question would be
             // answered and show up in the count rather than block.
             testutil::Answers answers({"Yes", "OK", "Yes", "OK", "Yes", "OK", "Yes", "OK"});
             w->installed.start_upload();
             // Splitting on the question's text gives one more piece than the number of times it
             // appears. For example, one question gives two pieces and the count 1.
             return std::to_string(str::split(answers->all_texts(), Module1::msg(12)).size() - 1) + " question, " +
                    (str::contains(answers->all_texts(), "Cannot install the map 'Alps [2026]'") ? "refused" : answers->all_texts());
         },
         "1 question, refused"},
        // Names read back from a built map.
        {"a TDB name in code page 1250", [] { return Module1::tdb_header(kTdb1250, 1); },
         "Mapa Brno \xC5\xAF\xC5\x99"},
        {"a TDB name in code page 1250, in the installed-maps row",
         [] { return str::split(Module1::tdb_header(kTdb1250, 4), "\r")[0]; }, "Mapa Brno \xC5\xAF\xC5\x99"},
        {"a TDB without a code page reads as Windows-1252",
         [] {
             std::string old = kTdb1250;
             old[7] = static_cast<char>(0x90);  // version 4.00: no code page field
             return Module1::tdb_header(old, 1);
         },
         "Mapa Brno \xC3\xB9\xC3\xB8"},
        // Smaller ways.
        {"a GPX track named in CDATA keeps its own name",
         [this] {
             tools::GpxConverter c;
             c.temp_dir = dir.file("pieces");
             QDir().mkpath(QString::fromStdString(c.temp_dir));
             c.line_type = "10f00";
             // Every question the converter asks gets the answer 6, so the conversion runs without
             // a person.
             c.ui.ask = [](const std::string&) { return 6; };
             testutil::write(dir.file("in.gpx"),
                             "<gpx><trk><name>Morning Ride</name><trkseg><trkpt lat=\"47.1\" lon=\"8.1\"/>"
                             "<trkpt lat=\"47.2\" lon=\"8.2\"/></trkseg></trk>"
                             "<trk><name><![CDATA[Evening Ride]]></name><trkseg><trkpt lat=\"47.3\" lon=\"8.3\"/>"
                             "<trkpt lat=\"47.4\" lon=\"8.4\"/></trkseg></trk></gpx>");
             // The file has to be loaded before parsegpx can read it.
             c.loadbinary(dir.file("in.gpx"));
             std::string error;
             c.parsegpx(dir.file("out.mp"), error);
             // The count must be exactly 1. That shows the CDATA track is labelled with its own
             // name, and the plain-named track does not take that label.
             return std::to_string(str::split(testutil::read(dir.file("out.mp")), "Label=Evening Ride").size() - 1) +
                    " track labelled Evening Ride";
         },
         "1 track labelled Evening Ride"},
        {"an input path with a line break",
         [this] { return split_boxes(file_named("Lima\nPer\xC3\xBA.osm")); },
         "The name of the input file holds a line break", true},
        {"an input file whose name is not UTF-8",
         [this] { return split_boxes(file_named("Per\xFA.osm")); },
         "The name of the input file is not valid UTF-8 text", true},
        {"a name that was not UTF-8 when it was chosen",
         [this] { return split_boxes(dir.path() + "/Per\xEF\xBF\xBD.osm"); },
         "The name of the input file is not valid UTF-8 text", true},
        {"a decomposed TYP name: its copy is cut after composing",
         [] { return build::typ_copy_name("/t/Nove Bre\xCC\x8C" "clav.typ"); }, "~tmpNove Br\xC4\x9B.typ"},
        {"a tile missing at build time",
         [this] {
             // Only tile 63240001 exists, so asking for 63240002 must report its path in the split
             // folder.
             testutil::write(g::split_dir + "/63240001.o5m", "x");
             std::string missing;
             tiles::tile_file(g::split_dir, g::backup_args_dir, "63240002", &missing);
             return missing;
         },
         g::split_dir + "/63240002.o5m"},
    };
    // The rows run in order on one shared window slot. SetUp gives each row a fresh window and
    // output folder, and TearDown stops the row's timers before the next row starts.
    for (const Row& r : rows) {
        SetUp();
        const std::string seen = r.seen();
        // Rows that read boxes compare by containment, because a split may show other boxes around
        // the one expected.
        if (r.in_boxes)
            EXPECT_TRUE(str::contains(seen, r.expected)) << r.name << "\n  boxes: " << seen;
        else
            EXPECT_EQ(seen, r.expected) << r.name;
        TearDown();
    }
}

}  // namespace
