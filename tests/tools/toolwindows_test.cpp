// The tool windows and the main window's starters: converters, script editor,
// web windows and the wait for the download program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QGuiApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMenu>
#include <QClipboard>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

#include "../shared/http_server.h"
#include "mainwindow/f1.h"
#include "mainwindow/small_windows.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "listcheck.h"
#include "testutil.h"
#include "tools/starters.h"
#include "tools/toolforms.h"

using namespace tools;

namespace {

// A program folder with its sub-folders, as start-up leaves it.
struct ToolWindowTest : ::testing::Test {
    // Each test gets its own program folder, removed after it.
    testutil::TempDir home;
    void SetUp() override {
        // Every folder global points into the temporary folder, so windows read and write nothing
        // outside it.
        g::app_dir = home.path();
        g::system_dir = home.file("system");
        g::scripts_dir = home.file("scripts");
        g::plugs_dir = home.file("plugs");
        g::temp_dir = home.file("temp");
        // The mps folder is created too, because the converters default their output into it.
        for (const char* sub : {"system", "scripts", "plugs", "temp", "mps"}) QDir().mkpath(QString::fromStdString(home.file(sub)));
        g::lang_words[1] = "Close";
        // These type defaults are the ones the converter tests rely on. gpx2mp_start_type is left
        // unset, which the settings test checks as "".
        g::kml2mp_line_type = "10f00";
        g::kml2mp_line_type2 = "10f01";
        g::kml2mp_poi_type = "2a00";
        g::gpx2mp_line_type = "10f00";
    }
    // Shell recording is switched off after every test, so a test that turned it on cannot leave
    // later tests recording.
    void TearDown() override { platform::shell::record(false); }
};

std::string kml_text() {
    // One named three-point line and one named point: a conversion gives "Lines: 1" and "POIs: 1",
    // with the names lowercased into the labels.
    return "<kml><Document>"
           "<Placemark><name>Trail</name><LineString><coordinates>\n8.1,47.1,0 8.2,47.2,0 8.3,47.3,0\n</coordinates>"
           "</LineString></Placemark>"
           "<Placemark><name>Hut</name><Point><coordinates>\n8.5,47.5,0\n</coordinates></Point></Placemark>"
           "</Document></kml>";
}

}  // namespace

TEST_F(ToolWindowTest, KmlWindowConvertsAndReports) {
    testutil::write(home.file("In.kml"), kml_text());
    kml2mp w;
    EXPECT_EQ(w.windowTitle(), "kml2mp ");
    // The default output is "?.mp" in the mps folder.
    EXPECT_EQ(w.Text6->text().toStdString(), home.file("mps/?.mp"));
    EXPECT_FALSE(w.Text3->isEnabled());
    // Ticking Check2 is what enables Text3.
    w.Check2->click();
    EXPECT_TRUE(w.Text3->isEnabled());
    w.Text2->setText(QString::fromStdString(home.file("In.kml")));
    w.Text6->setText(QString::fromStdString(home.file("mps/in.mp")));
    // No scripted answers. An empty log afterwards means the conversion showed no box at all.
    testutil::Answers answers;
    w.Command4_Click();
    EXPECT_EQ(answers->all_texts(), "");
    // "Created", two spaces, the output path, then the counts after a blank CRLF line.
    EXPECT_EQ(w.Label2->text().toStdString(), "Created  " + home.file("mps/in.mp") + "\r\n\r\nLines: 1\r\nPOIs: 1");
    const std::string mp = testutil::read(home.file("mps/in.mp"));
    // The line type comes from g::kml2mp_line_type and the point type from g::kml2mp_poi_type,
    // both set in SetUp, with latitude written first.
    EXPECT_TRUE(str::contains(mp, "[POLYLINE]\r\nType=0x10f00\r\nLabel=trail\r\nData0=(47.1,8.1),(47.2,8.2),(47.3,8.3)\r\n[END]"));
    EXPECT_TRUE(str::contains(mp, "[POI]\r\nType=0x2a00\r\nLabel=hut\r\nData0=(47.5,8.5)\r\n[END]"));
    // After a conversion the button is enabled again and Shape3 is hidden.
    EXPECT_TRUE(w.Command4->isEnabled());
    EXPECT_FALSE(w.Shape3->isVisible());
}

TEST_F(ToolWindowTest, KmlWindowRefusesBadInputWithItsMessages) {
    testutil::write(home.file("a.kml"), kml_text());
    const struct {
        const char* in;
        std::string out;
        const char* type;
        std::string message;
    } cases[] = {
        {"c:\\", home.file("mps/x.mp"), "10f00", "c:\\\r\n\r\nNot a kml file."},
        {"", home.file("mps/x.txt"), "10f00", home.file("mps/x.txt") + " not a valid mp file"},
        {"", home.file("mps/x.mp"), "0", "Invalid Type:0\r\n\r\nType must be hexadecimal"},
        {"", home.file("mps/x.mp"), "10f00", "Cannot find  " + str::lower(home.file("Missing.KML"))},
        // A write that fails is reported, never "Created".
        {"", home.file("mps/?.mp"), "10f00", "There were errors:Cannot write " + home.file("mps/?.mp")},
    };
    for (const auto& c : cases) {
        kml2mp w;
        // An empty `in` selects the input. For the "Cannot find" case it is a capitalised path
        // that does not exist, and the message shows it lowercased; otherwise it is the good
        // a.kml, so only the output or type is at fault.
        const std::string in = std::string(c.in).empty() ? (str::contains(c.message, "Cannot find") ? home.file("Missing.KML") : home.file("a.kml")) : c.in;
        w.Text2->setText(QString::fromStdString(in));
        w.Text6->setText(QString::fromStdString(c.out));
        // Text1[0] is the line type box; "0" is refused by the type rule.
        w.Text1[0]->setText(c.type);
        testutil::Answers answers;
        w.Command4_Click();
        EXPECT_EQ(answers->all_texts(), c.message);
        // Whatever refuses the input, the window never reports "Created".
        EXPECT_FALSE(str::contains(w.Label2->text().toStdString(), "Created")) << c.message;
    }
}

// A converter opens with an empty input box; "Create mp" before a file is
// loaded asks for one.
TEST_F(ToolWindowTest, ConvertersStartWithoutAnInputFile) {
    kml2mp k;
    gpx2mp g;
    // Both windows share ConverterForm, so Text2 and Command4_Click are driven the same way; the
    // messages differ only in the format named.
    const std::pair<ConverterForm*, const char*> forms[] = {
        {&k, "Load a kml file first (\"Load  KML\")."}, {&g, "Load a gpx file first (\"Load  GPX\")."}};
    for (const auto& [form, message] : forms) {
        EXPECT_EQ(form->Text2->text(), "");
        testutil::Answers answers;
        form->Command4_Click();
        EXPECT_EQ(answers->all_texts(), message);
    }
}

TEST_F(ToolWindowTest, ConverterSettingsAreStoredOnlyWhenTheTypesAreValid) {
    {
        kml2mp w;
        w.show();
        // "abc" is valid hex, so closing stores it into g::kml2mp_line_type2 and the word box into
        // g::kml2mp_line_word, with no box shown.
        w.Text1[1]->setText("abc");
        w.Text5->setText("track");
        testutil::Answers answers;
        w.close();
        EXPECT_EQ(answers->all_texts(), "");
    }
    EXPECT_EQ(g::kml2mp_line_type2, "abc");
    EXPECT_EQ(g::kml2mp_line_word, "track");
    {
        gpx2mp w;
        w.show();
        // "xyz" is refused on close with the type message. Nothing of this window is stored: the
        // line type keeps its SetUp value and the start type stays empty although Text1[1] was
        // set.
        w.Text1[0]->setText("xyz");
        w.Text1[1]->setText("2a00");
        testutil::Answers answers;
        w.close();
        EXPECT_EQ(answers->all_texts(), "Invalid Type:xyz\r\n\r\nType must be hexadecimal");
    }
    EXPECT_EQ(g::gpx2mp_line_type, "10f00");
    EXPECT_EQ(g::gpx2mp_start_type, "");
}

TEST_F(ToolWindowTest, GpxWindowAsksForTheLabelAndCutsAFourDigitType) {
    testutil::write(home.file("ride.gpx"),
                    "<gpx><trk><name>Evening</name><trkseg><trkpt lat=\"47.1\" lon=\"8.1\"/><trkpt lat=\"47.2\" lon=\"8.2\"/>"
                    "<trkpt lat=\"47.3\" lon=\"8.3\"/></trkseg></trk></gpx>");
    gpx2mp w;
    EXPECT_EQ(w.windowTitle(), "gpx2mp ");
    w.Text2->setText(QString::fromStdString(home.file("ride.gpx")));
    w.Text6->setText(QString::fromStdString(home.file("mps/ride.mp")));
    // "1f02" has four digits after leading zeros and is cut to "1f"; the box asking about it is
    // the second one answered.
    w.Text1[0]->setText("1f02");
    // Ticking Check3 enables Text1[2], the type box for the halfway point.
    w.Check3->click();
    EXPECT_TRUE(w.Text1[2]->isEnabled());
    w.Text1[1]->setText("2a00");
    w.Text1[2]->setText("2b00");
    // With Check2 ticked the track is written as a polygon, as the "Polygons: 1" result and the
    // [POLYGON] section show.
    w.Check2->click();
    // The answers are used in order: Yes to the label question, then OK to the note about the
    // changed type.
    testutil::Answers answers({"Yes", "OK"});
    w.Command4_Click();
    ASSERT_EQ(answers->log.size(), 2u) << answers->all_texts();
    EXPECT_EQ(answers->log[0].text, "Found label:\r\n\r\n'Evening'\r\n\r\nUse as label?");
    EXPECT_EQ(answers->log[1].text, "mkgmap patch:TYPE changed to 1f");
    // The type box itself is rewritten to the cut value.
    EXPECT_EQ(w.Text1[0]->text(), "1f");
    EXPECT_EQ(w.Label2->text().toStdString(), "Created  " + home.file("mps/ride.mp") + "\r\n\r\nPolygons: 1\r\nPOIs: 2");
    const std::string mp = testutil::read(home.file("mps/ride.mp"));
    EXPECT_TRUE(str::contains(mp, "[POLYGON]\r\nType=0x1f\r\nLabel=Evening\r\nData0=(47.1,8.1),(47.2,8.2),(47.3,8.3)\r\n"));
    // Of the two POIs, the one with the Text1[2] type sits on the middle of the three points and
    // has its own label.
    EXPECT_TRUE(str::contains(mp, "Type=0x2b00\r\nLabel=half way\r\nData0=(47.2,8.2)"));
}

namespace {

// A GPX file of named tracks of three points each.
std::string gpx_tracks(int n) {
    // For n up to 9, track i point k has latitude "4i.k" and longitude "8.k"; track 2 point 3 is
    // (42.3, 8.3).
    std::string s = "<gpx>\n";
    for (int i = 1; i <= n; ++i) {
        s += "<trk><name>Track " + std::to_string(i) + "</name>\n<trkseg>\n";
        for (int k = 1; k <= 3; ++k)
            s += "  <trkpt lat=\"4" + std::to_string(i) + "." + std::to_string(k) + "\" lon=\"8." + std::to_string(k) + "\"/>\n";
        s += "</trkseg>\n</trk>\n";
    }
    return s + "</gpx>\n";
}

// The files of the mps folder.
QStringList mps_files(const testutil::TempDir& home) {
    // Folders are listed too, so a folder left in mps by a failed write would show up.
    return QDir(QString::fromStdString(home.file("mps"))).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// Converts `input`, written to `in`, into `out` with `form`, Yes to a label
// question and OK to every other box; fails unless the window says it created `out`.
::testing::AssertionResult converted(ConverterForm* form, const std::string& in, const std::string& input,
                                     const std::string& out, testutil::Answers& answers) {
    testutil::write(in, input);
    form->Text2->setText(QString::fromStdString(in));
    form->Text6->setText(QString::fromStdString(out));
    // The rule answers every box: Yes to a label question, OK to anything else, so no box is left
    // unanswered.
    answers->rule = [](platform::DialogKind, const std::string&, const std::string& text) {
        return std::optional<std::string>(str::contains(text, "Use as label?") ? "Yes" : "OK");
    };
    form->Command4_Click();
    const std::string said = form->Label2->text().toStdString();
    // Success needs the window's own report that names `out`; a file on disk alone does not count.
    if (str::starts_with(said, "Created  " + out)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window says: " << said;
}

}  // namespace

// A conversion onto a full disk says the write failed, never "Created", and
// the map of the conversion before stays whole; nothing half-written is left.
TEST_F(ToolWindowTest, ConvertersOntoAFullDiskSayItAndKeepTheOldMap) {
    kml2mp k;
    gpx2mp g;
    const struct {
        ConverterForm* form;
        std::string input, in, out;
    } cases[] = {{&k, kml_text(), home.file("in.kml"), home.file("mps/in.mp")},
                 {&g, gpx_tracks(2), home.file("in.gpx"), home.file("mps/ride.mp")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        testutil::Answers answers;
        // A successful run first, so there is an old map for the failing run to keep.
        ASSERT_TRUE(converted(c.form, c.in, c.input, c.out, answers));
        const std::string whole = testutil::read(c.out);
        // Room for the pieces of the input, not for the map.
        const rlim_t room = c.input.size() + 20;
        // This guards the premise: if the map fitted in `room`, its write would not fail.
        ASSERT_GT(whole.size(), room);
        answers->log.clear();
        {
            // The limit holds only for this one click.
            testutil::FileSizeLimit full(room);
            c.form->Command4_Click();
        }
        // The prefix is followed by a reason after ": ", and the same text appears in a box and in
        // Label2.
        const std::string failed = "There were errors:Cannot write " + c.out + ": ";
        EXPECT_TRUE(str::starts_with(c.form->Label2->text().toStdString(), failed)) << c.form->Label2->text().toStdString();
        EXPECT_TRUE(str::contains(answers->all_texts(), failed)) << answers->all_texts();
        // The old map is byte for byte what the good run wrote.
        EXPECT_EQ(testutil::read(c.out), whole);
        EXPECT_TRUE(c.form->Command4->isEnabled());
    }
    // Only the two good maps are in mps; no temporary or half-written file is left.
    EXPECT_EQ(mps_files(home), QStringList({"in.mp", "ride.mp"}));
}

// Every piece converted, a map whose own final write fails is no map made:
// "There were errors" with the reason, never "Created", and the map of the
// conversion before stays whole.
TEST_F(ToolWindowTest, AFinalWriteOfTheMapThatFailsIsSaid) {
    // Two pieces: the tracks, then a named track without points (nothing of it
    // is written before the map's final write).
    const std::string input = str::replace_all(gpx_tracks(2), "</gpx>", "<trk><name>Tail</name></trk>\n</gpx>");
    const std::string out = home.file("mps/tail.mp");
    testutil::write(home.file("tail.gpx"), input);
    gpx2mp w;
    w.Text2->setText(QString::fromStdString(home.file("tail.gpx")));
    w.Text6->setText(QString::fromStdString(out));
    // rfind gives the start of the last "</trkseg>" (9 characters). Adding 10 takes in that tag
    // and its newline, so the first piece ends right after the two tracks and the Tail track falls
    // into a second piece.
    w.converter.piece_size = input.rfind("</trkseg>") + 10;
    // The limit is created only inside the answer rule, at the moment the last piece is asked
    // about.
    std::optional<testutil::FileSizeLimit> full;
    bool fail = false;
    testutil::Answers answers;
    answers->rule = [&](platform::DialogKind, const std::string&, const std::string& text) {
        // Asked about the last piece: from now on no byte reaches the disk.
        if (fail && str::contains(text, "'Tail'")) full.emplace(0);
        return std::optional<std::string>(str::contains(text, "Use as label?") ? "Yes" : "OK");
    };
    // First run, with `fail` false: it must succeed and leave the old map.
    w.Command4_Click();
    ASSERT_TRUE(str::starts_with(w.Label2->text().toStdString(), "Created  " + out)) << answers->all_texts();
    const std::string whole = testutil::read(out);
    ASSERT_TRUE(str::contains(whole, "Label=Track 2"));
    answers->log.clear();
    fail = true;
    w.Command4_Click();
    // The limit is lifted before the files are read back.
    full.reset();
    ASSERT_TRUE(str::contains(answers->all_texts(), "'Tail'")) << "the last piece was asked about";
    const std::string failed = "There were errors:Cannot write " + out + ": ";
    EXPECT_TRUE(str::starts_with(w.Label2->text().toStdString(), failed)) << w.Label2->text().toStdString();
    EXPECT_TRUE(str::contains(answers->all_texts(), failed)) << answers->all_texts();
    EXPECT_EQ(testutil::read(out), whole);
    // tail.mp alone remains in mps; the failed final write left nothing beside it.
    EXPECT_EQ(mps_files(home), QStringList({"tail.mp"}));
}

// An old map that cannot be replaced (a folder of that name, with files in
// it) stops the conversion with the reason before anything is asked or written.
TEST_F(ToolWindowTest, ConvertersStopWhenTheOldMapCannotBeReplaced) {
    testutil::write(home.file("in.kml"), kml_text());
    testutil::write(home.file("in.gpx"), gpx_tracks(2));
    const std::string out = home.file("mps/busy.mp");
    // Writing a file inside busy.mp makes busy.mp a non-empty folder at the output path.
    testutil::write(out + "/keep.txt", "kept");
    kml2mp k;
    gpx2mp g;
    const std::pair<ConverterForm*, std::string> forms[] = {{&k, home.file("in.kml")}, {&g, home.file("in.gpx")}};
    for (const auto& [form, in] : forms) {
        form->Text2->setText(QString::fromStdString(in));
        form->Text6->setText(QString::fromStdString(out));
        testutil::Answers answers;
        form->Command4_Click();
        // Each window gives this exact text as its only box and in Label2, so nothing was asked
        // before the stop, not even a label question.
        const std::string said = "There were errors:Cannot replace " + out + ": it is a folder";
        EXPECT_EQ(answers->all_texts(), said);
        EXPECT_EQ(form->Label2->text().toStdString(), said);
    }
    // The folder's contents are untouched by either window.
    EXPECT_EQ(testutil::read(out + "/keep.txt"), "kept");
    EXPECT_EQ(mps_files(home), QStringList({"busy.mp"}));
}

// A file that holds nothing to convert: the window says so, shows no
// "Created", and the map converted before stays as it was.
TEST_F(ToolWindowTest, ConvertersThatFindNoDataKeepTheOldMap) {
    kml2mp k;
    gpx2mp g;
    const struct {
        ConverterForm* form;
        std::string good, empty, in, out;
    } cases[] = {{&k, kml_text(), "<kml><Document><name>Trails</name></Document></kml>", home.file("in.kml"),
                  home.file("mps/in.mp")},
                 {&g, gpx_tracks(1), "<gpx><wpt lat=\"47.1\" lon=\"8.1\"/></gpx>", home.file("in.gpx"),
                  home.file("mps/ride.mp")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        testutil::Answers answers;
        ASSERT_TRUE(converted(c.form, c.in, c.good, c.out, answers));
        const std::string map = testutil::read(c.out);
        testutil::write(c.in, c.empty);
        answers->log.clear();
        c.form->Command4_Click();
        // One box, exactly this text, and no label question before it.
        EXPECT_EQ(answers->all_texts(), "Cannot find required data");
        EXPECT_FALSE(str::contains(c.form->Label2->text().toStdString(), "Created"));
        EXPECT_EQ(testutil::read(c.out), map);
        EXPECT_TRUE(c.form->Command4->isEnabled());
    }
    EXPECT_EQ(mps_files(home), QStringList({"in.mp", "ride.mp"}));
}

// The label question comes once for each piece of the file that holds a
// name, about its first name, not once for each track; Yes labels each track
// with its own name.
TEST_F(ToolWindowTest, GpxAsksTheLabelQuestionOncePerPiece) {
    testutil::write(home.file("tracks.gpx"), gpx_tracks(6));
    gpx2mp w;
    w.Text2->setText(QString::fromStdString(home.file("tracks.gpx")));
    w.Text6->setText(QString::fromStdString(home.file("mps/tracks.mp")));
    {
        // With the default piece size the file is one piece. One question is asked about the first
        // track's name, and Yes labels each of the six tracks with its own name.
        testutil::Answers answers({"Yes"});
        w.Command4_Click();
        ASSERT_EQ(answers->log.size(), 1u) << answers->all_texts();
        EXPECT_EQ(answers->log[0].text, "Found label:\r\n\r\n'Track 1'\r\n\r\nUse as label?");
        EXPECT_EQ(w.Label2->text().toStdString(), "Created  " + home.file("mps/tracks.mp") + "\r\n\r\nLines: 6\r\nPOIs: 0");
        const std::string mp = testutil::read(home.file("mps/tracks.mp"));
        for (int i = 1; i <= 6; ++i)
            EXPECT_TRUE(str::contains(mp, "Label=Track " + std::to_string(i) + "\r\nData0=(4" + std::to_string(i) + ".1,8.1)"))
                << i;
    }
    // Pieces of about two tracks each: one question for each piece that holds a name.
    w.converter.piece_size = 300;
    // Ten No answers are more than any piece count here, so no box runs out of answers.
    testutil::Answers answers(std::vector<std::string>(10, "No"));
    w.Command4_Click();
    int named = 0;
    // Pieces are written as temp/0, temp/1, and so on; the count stops at the first number missing
    // and counts the pieces holding a name.
    for (int i = 0; testutil::exists(home.file("temp/" + std::to_string(i))); ++i)
        named += str::contains(testutil::read(home.file("temp/" + std::to_string(i))), "<name>") ? 1 : 0;
    // More than one piece is named, but fewer than the six tracks: the question is per piece, not
    // per track.
    EXPECT_GE(named, 2);
    EXPECT_LT(named, 6);
    EXPECT_EQ(static_cast<int>(answers->log.size()), named) << answers->all_texts();
    EXPECT_EQ(w.Label2->text().toStdString(), "Created  " + home.file("mps/tracks.mp") + "\r\n\r\nLines: 6\r\nPOIs: 0");
    // With No to every question, no line gets a label.
    EXPECT_FALSE(str::contains(testutil::read(home.file("mps/tracks.mp")), "Label="));
}

TEST_F(ToolWindowTest, ScriptEditorWritesANewScriptFromItsTemplate) {
    f1 main;
    main.Text2->setText("/maps/faroe.osm.pbf");
    main.Text12->setText("Demo Map");
    main.Text3->setText("");
    platform::set_check_value(main.Check12, 1);
    g::java_mem = "1536";
    g::hgt_dir_idx = 5;
    // script_values carries the main window's values into the template: the file from Text2, the
    // map name from Text12, and the other settings the lines below check.
    autoscr w(&main, main.toolstarters.script_values());
    // The template and the command list are shipped into the system folder.
    EXPECT_TRUE(testutil::exists(home.file("system/newscrpt")));
    EXPECT_GT(w.List1->count(), 10);
    w.show();
    QApplication::processEvents();
    // Every command in the list must be readable whole at the window's size.
    for (int row = 0; row < w.List1->count(); ++row)
        EXPECT_TRUE(testutil::shown_whole(w.List1, row)) << w.List1->item(row)->text().toStdString();
    EXPECT_GT(w.Text1->x(), w.List1->geometry().right());
    EXPECT_EQ(w.Text1->toPlainText(), "");
    // The one queued answer is the name the Save As dialog takes below; ".auto" is added to it.
    testutil::Answers answers({home.file("scripts/mine")});
    w.mau_Click(0);
    // File > New fills the template, which counts as an edit, but the script gets no path until it
    // is saved.
    EXPECT_TRUE(w.edited);
    EXPECT_EQ(w.script_path, "") << "a new script has no path until it is saved";
    const std::string text = w.Text1->toPlainText().toStdString();
    // "auto" for fid follows from the empty Text3 and "yes" for dem from Check12. In the editor
    // each line ends with "\n".
    for (const char* line : {"<cartoloom>6.08</cartoloom>", "<file>/maps/faroe.osm.pbf</file>", "<mapname>Demo Map</mapname>",
                             "<fid>auto</fid>", "<dem>yes</dem>", "<memory>1536</memory>", "<hgt>auto</hgt>", "<typ>current</typ>"})
        EXPECT_TRUE(str::contains(text, std::string(line) + "\n")) << line;
    w.mau_Click(4);  // "Saves as" mine -> mine.auto
    EXPECT_FALSE(w.edited);
    const std::string saved = testutil::read(home.file("scripts/mine.auto"));
    // On disk, lines end with CRLF.
    EXPECT_TRUE(str::starts_with(saved, "<cartoloom>6.08</cartoloom>\r\n<file>")) << saved;
    EXPECT_EQ(w.windowTitle().toStdString(), "Auto Script " + home.file("scripts/mine.auto"));
    ASSERT_EQ(w.File1->listCount(), 1);
    // A command goes in before the character at the caret.
    QTextCursor c = w.Text1->textCursor();
    c.setPosition(1);
    w.Text1->setTextCursor(c);
    w.List1_Click(0);
    EXPECT_TRUE(str::starts_with(w.Text1->toPlainText().toStdString(), "\n<file> </file>\n<cartoloom>"));
    EXPECT_EQ(w.Text1->textCursor().position(), 7);
    w.Command1_Click(0);
    // Starting the script stores its path with the "X" marker in front.
    EXPECT_EQ(g::auto_script_path, "X" + home.file("scripts/mine.auto"));
    // Opened again, the editor shows the started script under its own name:
    // the marker is no part of the path.
    autoscr again(&main);
    EXPECT_EQ(again.windowTitle().toStdString(), "Auto Script " + home.file("scripts/mine.auto"));
    // The saved CRLF lines are read back with "\n" line ends.
    EXPECT_TRUE(str::starts_with(again.Text1->toPlainText().toStdString(), "<cartoloom>6.08</cartoloom>\n<file>"));
    EXPECT_EQ(again.script_path, home.file("scripts/mine.auto"));
}

TEST_F(ToolWindowTest, ScriptEditorOpensOnlyScriptsAtLoad) {
    testutil::write(home.file("scripts/a.auto"), "<cartoloom>6.08</cartoloom>\r\n<dem>no</dem>\r\n");
    testutil::write(home.file("scripts/b.auto"), "hello\r\n");
    for (const auto& [file, shown] : {std::pair<const char*, bool>{"a.auto", true}, {"b.auto", false}}) {
        g::auto_script_path = home.file(std::string("scripts/") + file);
        autoscr w;
        // a.auto begins with the version line and is shown; b.auto is not, though it is still the
        // selected entry in the file list.
        EXPECT_EQ(!w.Text1->toPlainText().isEmpty(), shown) << file;
        EXPECT_EQ(w.File1->currentItem() ? w.File1->currentItem()->text().toStdString() : "", file);
        testutil::Answers answers;
        // Command1_Click(1) closes the unedited editor without a box and without changing the
        // stored path.
        w.Command1_Click(1);
        EXPECT_EQ(g::auto_script_path, home.file(std::string("scripts/") + file));
    }
}

// Closing the editor on an edited script asks "Save changes?". Esc on the
// question chooses nothing; Yes saves, and a script without a path asks
// where; a Save dialog cancelled keeps the editor open with its text.
TEST_F(ToolWindowTest, ScriptEditorSavesWhatItsCloseQuestionIsAnswered) {
    const std::string old_script = home.file("scripts/old.auto"), chosen = home.file("scripts/new");
    const struct {
        const char* what;
        std::string path;  // the script the editor opens with
        std::vector<std::string> answers;
        std::string written;  // the file the text goes to, "" for none
        bool open;            // the editor still open
    } cases[] = {
        {"Esc, then Yes", old_script, {"Esc", "Yes"}, old_script, false},
        {"Esc, then No", old_script, {"Esc", "No"}, "", false},
        {"Yes on a new script", "", {"Yes", chosen}, chosen + ".auto", false},
        {"Yes on a new script, the Save dialog cancelled", "", {"Yes", ""}, "", true},
    };
    for (const auto& c : cases) {
        // The chosen file is removed each round, so its existence proves this case wrote it.
        QFile::remove(QString::fromStdString(chosen + ".auto"));
        testutil::write(old_script, "<cartoloom>6.08</cartoloom>\r\n");
        g::auto_script_path = c.path;
        autoscr w;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(w.Text1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w.Text1, "<dem>yes</dem>");
        const QString text = w.Text1->toPlainText();
        testutil::Answers answers(c.answers);
        // The Esc key clicks Cancel, which raises the "Save changes?" question. An "Esc" answer
        // dismisses that question without a choice, so it is asked again.
        QTest::keyClick(w.Text1, Qt::Key_Escape);  // the Cancel button
        EXPECT_EQ(answers->log.front().text, "Save changes?") << c.what;
        EXPECT_EQ(w.isVisible(), c.open) << c.what << ": " << answers->all_texts();
        EXPECT_EQ(w.Text1->toPlainText(), text) << c.what;
        // The expected file is the editor text with each "\n" turned into CRLF, plus one more CRLF
        // at the end.
        const std::string expected = str::replace_all(text.toStdString(), "\n", "\r\n") + "\r\n";
        if (!c.written.empty()) EXPECT_EQ(testutil::read(c.written), expected) << c.what;
        if (c.written != old_script)
            EXPECT_EQ(testutil::read(old_script), "<cartoloom>6.08</cartoloom>\r\n") << c.what;
        if (c.written != chosen + ".auto") EXPECT_FALSE(testutil::exists(chosen + ".auto")) << c.what;
        // The stored path changes only when the editor closed after writing a file, and then it
        // becomes that file.
        EXPECT_EQ(g::auto_script_path, c.open ? c.path : c.written.empty() ? c.path : c.written) << c.what;
    }
}

TEST_F(ToolWindowTest, UpdateWindowReadsTheVersionPage) {
    // The page offers 6.10, newer than 6.08, so both labels show message 31.
    LoopbackHttp server(LoopbackHttp::Answer, "6.10\r\nnotes\r\n");
    testutil::ScopedEnv url("CARTOLOOM_UPDATE_URL", server.url());
    {
        updat w;
        EXPECT_EQ(w.Label1->text().toStdString(), Module1::msg(31));
        EXPECT_EQ(w.Label2->text().toStdString(), Module1::msg(31));
    }
    // The same server now offers 6.08, the version the window reports as current.
    server.set_body("6.08\r\n");
    {
        updat w;
        EXPECT_EQ(w.Label2->text(), "Current Version: 6.08");
        EXPECT_EQ(w.Label1->text(), "No update available.");
        // From here shell calls are recorded instead of run, so the download button's address can
        // be checked.
        platform::shell::record(true);
        w.Command1_Click(1);
        ASSERT_EQ(platform::shell::calls().size(), 1u);
        EXPECT_TRUE(str::ends_with(platform::shell::calls()[0].file, "/ctlp_5.zip"));
    }
    // Each window opened its own connection, so there are at least two.
    EXPECT_GE(server.connections, 2);
}

// A check that could not be made says so, with the address it tried and why;
// it never reads "No update available.".
TEST_F(ToolWindowTest, UpdateWindowTellsAFailedCheckWithItsAddress) {
    LoopbackHttp missing;
    missing.status = "404 Not Found";
    missing.set_body("<html>gone</html>");
    const struct {
        std::string url, why;
    } cases[] = {{LoopbackHttp::closed_url(), "refused"}, {missing.url(), "404"}};
    for (const auto& c : cases) {
        testutil::ScopedEnv url("CARTOLOOM_UPDATE_URL", c.url);
        updat w;
        const std::string said = w.Label1->text().toStdString();
        // The text names the address it tried and a reason in brackets, never "No update
        // available.".
        EXPECT_TRUE(str::starts_with(said, "Update check failed: cannot read " + c.url + " (")) << said;
        EXPECT_TRUE(str::contains(said, c.why)) << said;
        EXPECT_EQ(w.Label2->text(), "Current Version: 6.08");
        // The label must be tall enough for its wrapped text at its width.
        EXPECT_LE(w.Label1->heightForWidth(w.Label1->width()), w.Label1->height()) << "shown whole: " << said;
    }
}

TEST_F(ToolWindowTest, SoftwareWindowTicksWhatIsPresent) {
    // Java's first line as start-up takes it from "java -version".
    std::string out;
    testutil::run("java", {"-version"}, {}, &out);
    ASSERT_TRUE(str::contains(out, "build")) << out;
    // The first line of "java -version", with its quotes removed, is what the window later shows
    // in Label1[5].
    g::java_version = str::replace_all(str::split_lines(out).front(), "\"", "");
    g::mkgmap_jar = testutil::kMkgmapJar;
    // The splitter jar path does not exist, and the hgt2osm file below is made executable.
    g::splitter_jar = home.file("missing/splitter.jar");
    testutil::write(home.file("bin/hgt2osm"), "#!/bin/sh\n");
    QFile::setPermissions(QString::fromStdString(home.file("bin/hgt2osm")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    g::hgt2osm_exe = home.file("bin/hgt2osm");
    downloads w;
    // The three bytes are 19 low, 206 middle and 19 high.
    const uint32_t green = 19 | 206 << 8 | 19 << 16;
    const bool ticked[5] = {true, true, false, false, true};
    for (int i = 0; i < 5; ++i) {
        // A ticked row shows both the color and its picture; an unticked row shows neither.
        EXPECT_EQ(platform::fore_color(w.Label1[i]) == green, ticked[i]) << i;
        EXPECT_EQ(w.Picture1[i]->isVisibleTo(&w), ticked[i]) << i;
    }
    EXPECT_EQ(w.Label1[5]->text().toStdString(), g::java_version);
    EXPECT_EQ(w.Label1[3]->text(), "Download OS Style & TYP");
    // Without Java the default text stays.
    g::java_version = "Java not installed";
    downloads none;
    EXPECT_FALSE(none.Picture1[0]->isVisibleTo(&none));
    // With Java missing its row is unticked and Label1[5] keeps its default text.
    EXPECT_EQ(none.Label1[5]->text(), "Check JAVA version : Tools --> Check Java Version");
}

TEST_F(ToolWindowTest, DownloadSitesOpenOnlyWebAddresses) {
    g::download_urls[0] = "https://download.example.org/";
    geofab w;
    EXPECT_EQ(w.Text1[0]->text(), "https://download.example.org/");
    // Each address box looks as editable as it is.
    const QLineEdit plain;
    for (int i = 0; i < 7; ++i) {
        // Every address box is enabled and editable, and looks so: its base color equals a default
        // QLineEdit's.
        EXPECT_TRUE(w.Text1[i]->isEnabled() && !w.Text1[i]->isReadOnly()) << i;
        EXPECT_EQ(w.Text1[i]->palette().color(QPalette::Base), plain.palette().color(QPalette::Base)) << i;
    }
    platform::shell::record(true);
    // A file address and an empty box are both refused with "Please check url", and the shell is
    // never called for them.
    w.Text1[1]->setText("file:///etc/passwd");
    w.Text1[2]->setText("");
    for (int i : {1, 2}) {
        testutil::Answers answers;
        w.Picture2_MouseDown(i);
        EXPECT_EQ(answers->all_texts(), "Please check url") << i;
    }
    EXPECT_TRUE(platform::shell::calls().empty());
    w.Picture2_MouseDown(0);
    ASSERT_EQ(platform::shell::calls().size(), 1u);
    EXPECT_EQ(platform::shell::calls()[0].file, "https://download.example.org/");
    w.Text1[6]->setText("https://other.example.org/x");
    // Command1_Click(0) writes the boxes back into g::download_urls.
    w.Command1_Click(0);
    EXPECT_EQ(g::download_urls[6], "https://other.example.org/x");
    // Esc does what "Close" does: the edited address is kept.
    geofab again;
    again.show();
    again.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    again.Text1[5]->setFocus();
    again.Text1[5]->selectAll();
    QTest::keyClicks(again.Text1[5], "https://edited.example.org/");
    // Esc closes the window and still stores the typed address, as Close does.
    QTest::keyClick(again.Text1[5], Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(g::download_urls[5], "https://edited.example.org/");
}

TEST_F(ToolWindowTest, ToolsInterfaceDrivesTheDownloadSiteWindow) {
    ToolWindows windows(nullptr);
    // The answers name a control and act on it: the first sets box 3, the second clicks
    // Command1(0), which stores the address.
    testutil::Answers answers({"Text1(3)=https://maps.example.org/", "Command1(0)"});
    windows.geofab();
    EXPECT_EQ(g::download_urls[3], "https://maps.example.org/");
}

TEST_F(ToolWindowTest, PauseCancelAndConverterMenus) {
    f1 main;
    main.frame12->show();
    // Command8_Click sets the abort flag and hides frame12.
    main.toolstarters.Command8_Click();
    EXPECT_TRUE(g::abort_flag);
    EXPECT_FALSE(main.frame12->isVisible());
    testutil::Answers answers;  // no answer: each window is closed at once
    main.mconv[0]->trigger();
    main.mconv[1]->trigger();
    main.mau[0]->trigger();
    EXPECT_FALSE(g::abort_flag);  // the Auto menu clears it
    main.mhl[0]->trigger();   // Help > Check for software updates
    main.mhl[14]->trigger();  // Help > Download Essential Software
    // Five windows opened, one log entry each, in the order their menus were triggered.
    ASSERT_EQ(answers->log.size(), 5u);
    const char* titles[5] = {"kml2mp", "gpx2mp", "Auto Scripts", "Updates", "downloads"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(answers->log[static_cast<size_t>(i)].title, titles[i]);
}

TEST_F(ToolWindowTest, DownloaderWaitSucceedsOnlyWithAFreshTarget) {
    // The downloader writes its result into the plugs folder of the program folder.
    testutil::ScopedEnv program_folder("CARTOLOOM_HOME", home.path());
    f1 main;
    // No wait before start and one look at the target keep the test short.
    main.toolstarters.waits.before_start = 0;
    main.toolstarters.waits.target_look = 1;
    const std::string body(5000, 'x');
    LoopbackHttp server(LoopbackHttp::Answer, body);
    const std::string target = home.file("dl/my map.zip");
    QDir().mkpath(QString::fromStdString(home.file("dl")));
    // The size given is the exact body size, and success needs a target file of that size.
    EXPECT_TRUE(main.toolstarters.dwnload(DOWNLOAD_PROGRAM, server.url("/my.zip"), 5000, target));
    EXPECT_EQ(testutil::read(target), body);
    // On success the downloader leaves "-1" with CRLF in plugs/dwld.
    EXPECT_EQ(testutil::read(home.file("plugs/dwld")), "-1\r\n");
    EXPECT_FALSE(main.Frame9->isVisible());
    // A 404 with the old target and a stale "-1" left from before: no success.
    server.status = "404 Not Found";
    testutil::write(home.file("plugs/dwld"), "-1\r\n");
    // A stale "-1" and an old target that already has the right size are not enough: the 404
    // rewrites the file to "0" and the call fails.
    EXPECT_FALSE(main.toolstarters.dwnload(DOWNLOAD_PROGRAM, server.url("/my.zip"), 5000, target));
    EXPECT_EQ(testutil::read(home.file("plugs/dwld")), "0\r\n");
    // The failed download left the old target untouched.
    EXPECT_EQ(testutil::read(target), body);
    // Small files do not count.
    server.status = "200 OK";
    server.set_body("tiny");
    EXPECT_FALSE(main.toolstarters.dwnload(DOWNLOAD_PROGRAM, server.url("/t"), 4, home.file("dl/tiny")));
    // A downloader that cannot start ends the wait at once.
    EXPECT_FALSE(main.toolstarters.dwnload(home.file("plugs/none"), server.url("/t"), 4, home.file("dl/x")));
}

// ---- closing ------------------------------------------------------------------------------

namespace {

// What the window system sends for the title bar's close, for Alt+F4 and for a
// window manager's close: a close request to the shown window.
void close_request(QWidget* w) {
    // The window must have a native window, which it gets once shown, or no close request can
    // reach it.
    ASSERT_TRUE(w->windowHandle());
    w->windowHandle()->close();
    // The close event is processed before the caller checks the window.
    QApplication::processEvents();
}

void show_active(QWidget* w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// The boxes asked, in order: a message by its last line, a file dialog by its title.
std::string asked(const platform::ScriptedAnswers& a) {
    std::string s;
    for (const auto& e : a.log) {
        const std::string text = str::replace_all(e.text, "\r\n", "\n");
        const std::string said = e.kind == platform::DialogKind::Message ? text.substr(text.rfind('\n') + 1) : e.title;
        // Entries are joined by " / ", and an empty log gives "".
        s += (s.empty() ? "" : " / ") + said;
    }
    return s;
}

std::string button_word(int r) {
    switch (r) {
        case platform::vbYes: return "Yes";
        case platform::vbNo: return "No";
        case platform::vbOK: return "OK";
        case platform::vbCancel: return "Cancel";
        // Any other result prints as its number, so an unexpected value still shows in the
        // comparison.
        default: return std::to_string(r);
    }
}

}  // namespace

// No way of closing a window drops what the user typed without asking, and no
// close request answers a question that has no Cancel. Each row does what the
// user does, then says what came of it and which boxes were asked.
TEST_F(ToolWindowTest, ClosingKeepsTypedTextAndLeavesQuestionsWaiting) {
    const std::string old_script = home.file("scripts/old.auto"), untitled = home.file("scripts/untitled.auto");
    const char* const kOldText = "<cartoloom>6.08</cartoloom>\r\n";
    const char* const kTyped = "<dem>yes</dem>";
    // The editor lives outside the row closures, so it is still there while the row is checked,
    // and it is reset after each row.
    std::unique_ptr<autoscr> editor;
    // On the editor opened on old.auto (`new_script`: then File > New), shown
    // and with text typed at its end, does `act`; says whether the editor is
    // still open with that text and which scripts hold it.
    auto on_editor = [&](bool new_script, std::function<void(autoscr&)> act) {
        // The flag and the action are copied into the closure; everything else is taken by
        // reference from the test.
        return [&, new_script, act] {
            g::auto_script_path = old_script;
            editor = std::make_unique<autoscr>();
            show_active(editor.get());
            // File > New comes before the typing, so the typed text belongs to a script without a
            // path.
            if (new_script) editor->mau_Click(0);
            QTest::keyClick(editor->Text1, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(editor->Text1, kTyped);
            const QString typed = editor->Text1->toPlainText();
            act(*editor);
            std::string s = editor->isVisible() ? "open" : "closed";
            if (editor->isVisible()) s += editor->Text1->toPlainText() == typed ? ", text kept" : ", other text";
            // Scripts are listed by name, so several saves appear in a fixed order.
            for (const QString& name : QDir(QString::fromStdString(home.file("scripts"))).entryList(QDir::Files, QDir::Name))
                if (str::contains(testutil::read(home.file("scripts/" + name.toStdString())), kTyped))
                    s += ", saved " + name.toStdString();
            return s;
        };
    };
    const auto close_control = [](autoscr& w) { close_request(&w); };  // also Alt+F4
    const auto file_exit = [](autoscr& w) { w.mau[7]->trigger(); };
    const auto cancel = [](autoscr& w) { w.Command1[1]->click(); };
    const auto file_save = [](autoscr& w) { w.mau[5]->trigger(); };
    const auto open_script = [](autoscr& w) { w.mau[2]->trigger(); };
    const auto file_new = [](autoscr& w) { w.mau[0]->trigger(); };
    const auto list_click = [](autoscr& w) {
        w.File1->setCurrentRow(0);
        w.File1_MouseDown(Qt::LeftButton);
    };
    // The script's name names a folder: no user, root included, can write it.
    const auto unwritable_then_close = [&](autoscr& w) {
        QFile::remove(QString::fromStdString(old_script));
        QDir().mkpath(QString::fromStdString(old_script));
        close_request(&w);
    };
    const std::string edited_address = "https://edited.example.org/";
    const std::string mine = home.file("scripts/mine");
    const struct {
        const char* what;
        std::vector<std::string> answers;
        std::function<std::string()> run;  // what the user does; what came of it
        std::string expected;              // what came of it | the boxes asked
    } rows[] = {
        {"a Yes/No box closed, then Yes", {"Close", "Yes"},
         [] { return button_word(platform::msgbox("Save changes?", platform::vbYesNo)); },
         "Yes | Save changes? / Save changes?"},
        {"a Yes/No box closed twice, then No", {"Close", "close", "No"},
         [] { return button_word(platform::msgbox("Save changes?", platform::vbYesNo | platform::vbQuestion)); },
         "No | Save changes? / Save changes? / Save changes?"},
        {"a box with Cancel closed", {"Close", "Yes"},
         [] { return button_word(platform::msgbox("Save changes?", platform::vbYesNoCancel)); },
         "Cancel | Save changes?"},
        {"a lone OK box closed", {"Close", "Yes"}, [] { return button_word(platform::msgbox("Done.")); }, "OK | Done."},
        {"the installed maps' Yes/No box closed, then Yes", {"Close", "Yes"},
         [] {
             // The answer is preset to another value, so the 6 printed comes from the box itself.
             g::msgbx_answer = 7;
             msgbx_window()->Label1->setText("Launch BaseCamp?");
             msgbx_window()->show_modal();
             return std::to_string(g::msgbx_answer);
         },
         "6 | Launch BaseCamp? / Launch BaseCamp?"},
        {"the editor's close control (also Alt+F4), then Yes", {"Yes"}, on_editor(false, close_control),
         "closed, saved old.auto | Save changes?"},
        {"the editor's close control, then No", {"No"}, on_editor(false, close_control), "closed | Save changes?"},
        {"File > Exit, then Yes", {"Yes"}, on_editor(false, file_exit), "closed, saved old.auto | Save changes?"},
        {"Cancel, its question closed, then Yes", {"Close", "Yes"}, on_editor(false, cancel),
         "closed, saved old.auto | Save changes? / Save changes?"},
        {"New, then Cancel and Yes: the Save dialog asks where", {"Yes", mine}, on_editor(true, cancel),
         "closed, saved mine.auto | Save changes? / Save File"},
        {"New, then Cancel and Yes onto an existing script: Overwrite? No keeps both", {"Yes", untitled, "No"},
         [&] {
             // untitled.auto exists beforehand. With "No" to Overwrite?, its old text must be
             // unchanged, and the editor stays open.
             testutil::write(untitled, kOldText);
             return on_editor(true, cancel)() + (testutil::read(untitled) == kOldText ? "" : ", untitled.auto changed");
         },
         "open, text kept | Save changes? / Save File / Overwrite?"},
        {"a write that fails keeps the editor and its text", {"Yes"}, on_editor(false, unwritable_then_close),
         "open, text kept | Save changes? / Check that your user may write there."},
        {"File > Save on a new script asks where", {mine}, on_editor(true, file_save),
         "open, text kept, saved mine.auto | Save File"},
        {"a click in the file list on a new script asks where; cancelled, the text stays", {""},
         on_editor(true, list_click), "open, text kept | Save File"},
        {"Open Script on unsaved text offers to save it first", {"Yes", mine, old_script}, on_editor(true, open_script),
         "open, other text, saved mine.auto | Save data? / Save File / Open File"},
        {"Open Script on unsaved text, Yes, the Save dialog cancelled: the text stays", {"Yes", ""},
         on_editor(false, open_script), "open, text kept | Save data? / Save File"},
        {"New on unsaved text, Yes, the Save dialog cancelled: the text stays", {"Yes", ""}, on_editor(false, file_new),
         "open, text kept | Save data? / Save File"},
        {"New on unsaved text, Yes: saved where the Save dialog says, then the new script", {"Yes", mine},
         on_editor(false, file_new), "open, other text, saved mine.auto | Save data? / Save File"},
        {"New on unsaved text, No: the new script replaces it", {"No"}, on_editor(false, file_new),
         "open, other text | Save data?"},
        {"Geofabrik's close control keeps an edited address", {},
         [&] {
             geofab w;
             show_active(&w);
             w.Text1[5]->setFocus();
             w.Text1[5]->selectAll();
             QTest::keyClicks(w.Text1[5], QString::fromStdString(edited_address));
             close_request(&w);
             // The result shows whether the close control kept the typed address in
             // g::download_urls[5].
             return std::string(w.isVisible() ? "open" : "closed") +
                    (g::download_urls[5] == edited_address ? ", address kept" : ", address lost");
         },
         "closed, address kept | "},
    };
    for (const auto& row : rows) {
        for (const char* name : {"old.auto", "untitled.auto", "mine.auto"}) {
            // Folders of these names are removed too, since the unwritable row leaves one where
            // old.auto was.
            QDir(QString::fromStdString(home.file(std::string("scripts/") + name))).removeRecursively();
            QFile::remove(QString::fromStdString(home.file(std::string("scripts/") + name)));
        }
        testutil::write(old_script, kOldText);
        // The address is reset, so the last row sees its edit and not a value kept from an earlier
        // run.
        g::download_urls[5] = "https://download.geofabrik.de/";
        testutil::Answers answers(row.answers);
        const std::string came = row.run();
        // What came of the row and the boxes asked are compared as one string, so one failure
        // shows both.
        EXPECT_EQ(came + " | " + asked(*answers.a), row.expected) << row.what;
        // The editor is destroyed before the next row makes its own.
        editor.reset();
    }
}

namespace {

// Triggers the item of the text box's own context menu (Qt's names:
// "edit-paste", "edit-delete", ...).
void context_menu_item(QTextEdit* e, const char* name) {
    std::unique_ptr<QMenu> menu(e->createStandardContextMenu());
    for (QAction* a : menu->actions())
        if (a->objectName() == name) {
            // A disabled item would do nothing, so it must be enabled.
            ASSERT_TRUE(a->isEnabled()) << name;
            a->trigger();
            return;
        }
    // Reached only when no action has that name.
    FAIL() << "no " << name << " in the context menu";
}

// Drags `text` from elsewhere and drops it at the caret.
void drop_text(QTextEdit* e, const QString& text) {
    QMimeData mime;
    mime.setText(text);
    const QPoint at = e->cursorRect().center();
    // Enter, move and drop all go to the viewport at the caret, as a real drag from outside
    // delivers them.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &move);
    // QDropEvent takes a QPointF position, unlike the other two events.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &drop);
}

}  // namespace

// Every change of the script's text is an edit, however it is made, and the
// close control then asks "Save changes?"; loading a script, searching,
// copying or moving the caret is none, and the editor closes without asking.
TEST_F(ToolWindowTest, ScriptEditorTakesEveryChangeOfItsTextAsAnEdit) {
    const std::string old_script = home.file("scripts/old.auto");
    const char* const kOldText = "<cartoloom>6.08</cartoloom>\r\n<dem>no</dem>\r\n";
    const QString kPasted = "<typ>current</typ>";
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The editor is focused and the caret moved to the end of the text.
    const auto end_of_text = [](autoscr& w) {
        w.Text1->setFocus();
        QTest::keyClick(w.Text1, Qt::Key_End, Qt::ControlModifier);
    };
    // The first line is selected, up to its end.
    const auto select_line = [](autoscr& w) {
        QTextCursor c = w.Text1->textCursor();
        c.movePosition(QTextCursor::Start);
        c.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        w.Text1->setTextCursor(c);
    };
    // Puts text on the clipboard (or the selection), then pastes it at the end by `how`.
    const auto paste = [&](QClipboard::Mode mode, std::function<void(autoscr&)> how) {
        return [&, mode, how](autoscr& w) {
            // The text goes onto the clipboard in the given mode just before the paste, so each
            // row pastes known text.
            clipboard->setText(kPasted, mode);
            end_of_text(w);
            how(w);
        };
    };
    const struct {
        const char* what;
        std::function<void(autoscr&)> act;
        bool edit;
    } rows[] = {
        {"Paste from the context menu", paste(QClipboard::Clipboard, [](autoscr& w) { context_menu_item(w.Text1, "edit-paste"); }),
         true},
        {"Shift+Insert",
         paste(QClipboard::Clipboard, [](autoscr& w) { QTest::keyClick(w.Text1, Qt::Key_Insert, Qt::ShiftModifier); }), true},
        {"Ctrl+V", paste(QClipboard::Clipboard, [](autoscr& w) { QTest::keyClick(w.Text1, Qt::Key_V, Qt::ControlModifier); }),
         true},
        {"the middle button pastes the selection", paste(QClipboard::Selection, [](autoscr& w) {
             // The middle click lands at the caret, where the selection text is pasted.
             QTest::mouseClick(w.Text1->viewport(), Qt::MiddleButton, Qt::NoModifier, w.Text1->cursorRect().center());
         }),
         true},
        {"Delete from the context menu",
         [&](autoscr& w) {
             select_line(w);
             context_menu_item(w.Text1, "edit-delete");
         },
         true},
        {"Cut from the context menu",
         [&](autoscr& w) {
             select_line(w);
             context_menu_item(w.Text1, "edit-cut");
         },
         true},
        {"text dragged in and dropped",
         [&](autoscr& w) {
             end_of_text(w);
             drop_text(w.Text1, kPasted);
         },
         true},
        {"a command clicked in the list",
         [&](autoscr& w) {
             end_of_text(w);
             QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, Qt::NoModifier,
                               w.List1->visualItemRect(w.List1->item(0)).center());
         },
         true},
        {"a typed change saved, then undone",
         [&](autoscr& w) {
             end_of_text(w);
             QTest::keyClicks(w.Text1, "x");
             QTest::keyClick(w.Text1, Qt::Key_S, Qt::ControlModifier);
             // After Ctrl+S the editor counts as unedited, so the undo alone must make it edited
             // again.
             ASSERT_FALSE(w.edited) << "saved";
             QTest::keyClick(w.Text1, Qt::Key_Z, Qt::ControlModifier);
         },
         true},
        {"a typed change saved, then undone from the context menu",
         [&](autoscr& w) {
             end_of_text(w);
             QTest::keyClicks(w.Text1, "x");
             w.mau[5]->trigger();
             context_menu_item(w.Text1, "edit-undo");
         },
         true},
        {"a change undone, saved, then redone",
         [&](autoscr& w) {
             end_of_text(w);
             QTest::keyClicks(w.Text1, "x");
             QTest::keyClick(w.Text1, Qt::Key_Z, Qt::ControlModifier);
             w.mau[5]->trigger();
             // Ctrl+Shift+Z redoes the change undone before the save, which again makes the text
             // differ from the saved file.
             QTest::keyClick(w.Text1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         },
         true},
        {"the caret moved, a search, Select All and Copy",
         [&](autoscr& w) {
             end_of_text(w);
             w.Text2->setText("dem");
             w.Command2->click();
             context_menu_item(w.Text1, "select-all");
             QTest::keyClick(w.Text1, Qt::Key_C, Qt::ControlModifier);
             // None of these steps changes the text, so no question may follow.
             QTest::keyClick(w.Text1, Qt::Key_Home);
         },
         false},
        {"another script opened from the list",
         [&](autoscr& w) {
             // The last file in the list is other.auto. Loading it replaces the text but is no
             // edit.
             w.File1->setCurrentRow(w.File1->listCount() - 1);
             w.File1_MouseDown(Qt::LeftButton);
         },
         false},
    };
    const bool selection = clipboard->supportsSelection();
    for (const auto& row : rows) {
        // On a platform with no selection clipboard, the middle-button row is skipped with a note.
        if (!selection && str::contains(row.what, "selection")) {
            std::printf("(skipped: \"%s\": this platform has no selection clipboard)\n", row.what);
            continue;
        }
        testutil::write(old_script, kOldText);
        testutil::write(home.file("scripts/other.auto"), "<cartoloom>6.08</cartoloom>\r\n");
        g::auto_script_path = old_script;
        autoscr w;
        show_active(&w);
        // A fresh script on disk each row; the editor shows it with "\n" line ends.
        ASSERT_EQ(w.Text1->toPlainText().toStdString(), "<cartoloom>6.08</cartoloom>\n<dem>no</dem>\n") << row.what;
        ASSERT_FALSE(w.edited) << row.what << ": a loaded script is no edit";
        const QString before = w.Text1->toPlainText();
        row.act(w);
        // Undone rows may end with the text as it was loaded, so only the other edit rows must
        // show a changed text.
        if (row.edit && !str::contains(row.what, "undone")) {
            EXPECT_NE(w.Text1->toPlainText(), before) << row.what << ": the act changed nothing";
        }
        // "No" answers "Save changes?", so the close goes ahead without saving.
        testutil::Answers answers({"No"});
        close_request(&w);
        EXPECT_FALSE(w.isVisible()) << row.what;
        EXPECT_EQ(asked(*answers.a), row.edit ? "Save changes?" : "") << row.what;
    }
}

// A script of the user's that an older editor saved in Windows-1252 reads as
// its words, however the editor opens it; one character typed and saved, the
// file holds those words in UTF-8. A UTF-8 script reads as it is.
TEST_F(ToolWindowTest, ScriptEditorReadsAWindows1252ScriptAsItsWordsAndSavesUtf8) {
    const std::string script = home.file("scripts/town.auto");
    const std::string words = "Stra\u00dfe Caf\u00e9 M\u00fcnchen";
    const std::string cp1252 = "Stra\xDF" "e Caf\xE9 M\xFCnchen";
    const auto at_load = [](autoscr&) {};
    const auto list_click = [](autoscr& w) {
        ASSERT_EQ(w.File1->listCount(), 1);
        QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, {}, w.File1->visualItemRect(w.File1->item(0)).center());
    };
    const auto open_script = [&](autoscr& w) {
        testutil::Answers answers({script});
        w.mau[2]->trigger();
    };
    const struct {
        const char* what;
        std::string bytes;  // the name as the file spells it
        std::function<void(autoscr&)> open;
        bool at_start;  // the editor opens on the script
    } cases[] = {
        {"Windows-1252, shown at load", cp1252, at_load, true},
        {"Windows-1252, picked from the file list", cp1252, list_click, false},
        {"Windows-1252, File > Open Script", cp1252, open_script, false},
        {"UTF-8, shown at load", words, at_load, true},
        {"UTF-8, File > Open Script", words, open_script, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testutil::write(script, "<cartoloom>6.08</cartoloom>\r\n<mapname>" + c.bytes + "</mapname>\r\n"));
        // Only at_start cases open the script through the stored path; the others open it from the
        // list or the Open dialog.
        g::auto_script_path = c.at_start ? script : "";
        autoscr w;
        show_active(&w);
        c.open(w);
        ASSERT_EQ(w.script_path, script);
        EXPECT_EQ(w.Text1->toPlainText().toStdString(), "<cartoloom>6.08</cartoloom>\n<mapname>" + words + "</mapname>\n");
        // One character typed after the name, then Ctrl+S.
        QTextCursor at = w.Text1->textCursor();
        at.setPosition(static_cast<int>(w.Text1->toPlainText().indexOf("</mapname>")));
        w.Text1->setTextCursor(at);
        // A key event carrying the character itself, typed just before "</mapname>".
        QTest::sendKeyEvent(QTest::Click, w.Text1, Qt::Key_Udiaeresis, QStringLiteral("\u00fc"), Qt::NoModifier);
        QTest::keyClick(w.Text1, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(w.edited);
        // The text and the line end the writer adds.
        EXPECT_EQ(testutil::read(script), "<cartoloom>6.08</cartoloom>\r\n<mapname>" + words + "\u00fc</mapname>\r\n\r\n");
        testutil::Answers none;
        // After the save the editor closes without asking anything.
        w.Command1_Click(1);
        EXPECT_TRUE(none->log.empty()) << none->all_texts();
    }
}

TEST(DownloadProgress, LabelFollowsTheEstimate) {
    const struct {
        long elapsed;
        double expected;
        const char* text;
    } cases[] = {{3, 0, "no <size> info!"}, {5, 10, "50%"}, {10, 10, "99%"}, {11, 10, ""}, {0, 10, "0%"}};
    // Cases: expected 0 gives the no-size text, 5 of 10 seconds gives "50%", reaching the estimate
    // caps at "99%", passing it gives "", and 0 elapsed gives "0%".
    for (const auto& c : cases) EXPECT_EQ(ToolStarters::progress_text(c.elapsed, c.expected), c.text) << c.elapsed;
    // A speed factor above 5 counts as 1.2: 12 units take 10 seconds.
    EXPECT_EQ(ToolStarters::progress_text(5, 12 / 1.2), "50%");
}
