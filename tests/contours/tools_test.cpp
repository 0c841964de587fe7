// The contour creator with the real 7-Zip and a stand-in Hgt2Osm; the merge
// window and the contour clipping with the real osmconvert.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "contours/editcontours.h"
#include "contours/unzipmerge.h"
#include "elevation_fixture.h"
#include "platform/batch.h"
#include "platform/console.h"
#include "platform/paths.h"

#include <unistd.h>

using contours_test::Elevation;

namespace {

std::vector<std::string> rows(const QListWidget* l) {
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
    return out;
}

// Hgt2Osm's stand-in: reads the same arguments and writes a small contour
// file named by --Outfile in the current folder; a cell named in
// $FAIL_CELL is not made. For the cell named in $BAD_CELL it goes wrong as
// $BAD_WAY says: "cut" (stops writing, status 0), "status" (a whole file,
// then status 3) or "killed" (killed while writing).
const char* kHgt2Osm = R"(#!/bin/sh
out=""; lat=0; lon=0
for a in "$@"; do
  case "$a" in
    --Outfile=*) out="${a#--Outfile=}" ;;
    --Lat=*) lon="${a#--Lat=}" ;;
    --Lon=*) lat="${a#--Lon=}" ;;
  esac
done
[ -f "$(basename "$out" .OSM).hgt" ] || exit 2
if [ -n "$FAIL_CELL" ]; then case "$out" in "$FAIL_CELL"*) exit 1 ;; esac; fi
head='<?xml version="1.0"?>\n<osm version="0.6">\n<node id="1" lat="%s.5" lon="%s.5"/>\n'
if [ -n "$BAD_CELL" ] && [ "$out" = "$BAD_CELL.OSM" ]; then
  case "$BAD_WAY" in
    cut) printf "$head" "$lat" "$lon" > "$out"; exit 0 ;;
    killed) printf "$head" "$lat" "$lon" > "$out"; kill -9 $$ ;;
  esac
fi
printf "$head"'<node id="2" lat="%s.6" lon="%s.6"/>\n<way id="1"><nd ref="1"/><nd ref="2"/><tag k="contour" v="elevation"/><tag k="ele" v="20"/></way>\n</osm>\n' "$lat" "$lon" "$lat" "$lon" > "$out"
if [ -n "$BAD_CELL" ] && [ "$out" = "$BAD_CELL.OSM" ] && [ "$BAD_WAY" = status ]; then exit 3; fi
exit 0
)";

// An osmconvert that writes a sound o5m header to the file it is to make,
// then ends with status 1, as one that fails part-way does.
const char* kFailingOsmconvert = R"(#!/bin/sh
for a in "$@"; do
  case "$a" in -o=*) printf '\377\340\004o5m2' > "${a#-o=}" ;; esac
done
exit 1
)";

// The stand-in as the program path, runnable.
std::string install_hgt2osm(const std::string& prog) {
    testutil::write(prog, kHgt2Osm);
    QFile::setPermissions(QString::fromStdString(prog), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return prog;
}

// The HGT files of N47E008 and N47E009 in `srtm`, the stand-in at `prog` as
// Hgt2Osm, and the contour page to open on the two cells.
void two_cells_to_convert(const std::string& srtm, const std::string& prog) {
    for (const char* cell : {"N47E008", "N47E009"}) testutil::write(srtm + "/" + cell + ".hgt", "h");
    g::hgt2osm_exe = install_hgt2osm(prog);
    g::hgt_dirs[0] = srtm;
    g::hgt_dir_idx = 0;
    g::hgt_found_dir = srtm;
    g::hgt_needed = "N47E008.hgtN47E009.hgt";
    g::contour_mode = 3;
}

// Archives N47E008.hgt.zip and N47E009.hgt.zip of whole 1201 x 1201 cells in `folder`.
void zip_cells(const std::string& folder, const std::string& scratch) {
    QDir().mkpath(QString::fromStdString(folder));
    for (const char* cell : {"N47E008", "N47E009"}) {
        ASSERT_TRUE(testutil::write(scratch + "/" + cell + ".hgt", std::string(2 * 1201 * 1201, '\1')));
        std::string log;
        ASSERT_EQ(testutil::run("7zz", {"a", "-tzip", QString::fromStdString(folder + "/" + cell + ".hgt.zip"),
                                        QString::fromStdString(scratch + "/" + cell + ".hgt")},
                                {}, &log),
                  0)
            << log;
    }
}

bool console_paused() {
    for (const auto& i : platform::windows::list())
        if (auto* c = platform::console::window_of(i.handle); c && c->run() && c->run()->paused()) return true;
    return false;
}

void select_all(QListWidget* l) {
    for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(true);
}

}  // namespace

TEST_F(Elevation, ContourCreatorUnzipsWithSevenZip) {
    platform::shell::record(false);
    const std::string srtm = dir.file("my srtm");
    zip_cells(srtm, dir.file("src"));
    g::hgt_dirs[0] = srtm;
    g::hgt_dir_idx = 0;
    g::hgt_found_dir = srtm;
    g::hgt_needed = "N47E008.hgtN47E009.hgt";
    g::contour_mode = 3;
    g::sevenzip_exe = QStandardPaths::findExecutable("7zz").toStdString();
    ASSERT_FALSE(g::sevenzip_exe.empty());
    g::tile_count = 1;
    contours::EditContours e(w.get());
    e.Form_Load();
    EXPECT_EQ(e.windowTitle().toStdString(), "Create Contours");
    ASSERT_EQ(rows(e.List4), (std::vector<std::string>{srtm + "/N47E008.hgt.zip", srtm + "/N47E009.hgt.zip"}));
    EXPECT_EQ(rows(e.List3), (std::vector<std::string>{"?" + srtm + "/N47E008.hgt", "?" + srtm + "/N47E009.hgt"}));
    select_all(e.List4);
    e.Check4[1]->setChecked(false);  // no pause: nobody presses a key here
    testutil::Answers answers;
    {
        testutil::Deadline deadline("7-Zip's unpacking");  // the click waits for the console
        e.Command8_Click();
    }
    EXPECT_EQ(answers->all_texts(), "Successfully zipped:2");
    for (const char* cell : {"N47E008", "N47E009"})
        EXPECT_EQ(testutil::read(srtm + "/" + std::string(cell) + ".hgt").size(), 2u * 1201 * 1201) << "whole files";
    EXPECT_EQ(e.List4->count(), 0);
    // Each unpacked cell takes the place of its "?" row.
    EXPECT_EQ(rows(e.List3), (std::vector<std::string>{srtm + "/N47E008.hgt", srtm + "/N47E009.hgt"}));
    EXPECT_NE(testutil::read(g::system_dir + "/zip.cmd").find("cd /d \"" + srtm + "\""), std::string::npos);

    // All of them converted: each cell once, and no box without a name.
    g::hgt2osm_exe = install_hgt2osm(dir.file("bin/hgt2osm"));
    e.Text1->setText("20");
    select_all(e.List3);
    answers->log.clear();
    e.Command7_Click();
    ASSERT_TRUE(testutil::waited_for("the conversion's watch", [&] { return !e.Timer1->isActive(); }));
    EXPECT_NE(answers->all_texts().find("Total files to create:2"), std::string::npos) << answers->all_texts();
    EXPECT_EQ(answers->all_texts().find("Contours not made"), std::string::npos) << answers->all_texts();
    const std::string batch = testutil::read(g::system_dir + "/contours.cmd");
    for (const char* out : {"--Outfile=N47E008.OSM", "--Outfile=N47E009.OSM"})
        EXPECT_EQ(str::count_of(batch, out), 1) << batch;
    EXPECT_EQ(rows(e.List1), (std::vector<std::string>{srtm + "/N47E008.hgt", srtm + "/N47E009.hgt"}));
    EXPECT_EQ(e.List3->count(), 0);
    QFile::remove(QString::fromStdString(g::system_dir + "/contours.cmd"));  // the program folder outlives the test
}

// Two selected tiles that share both their cells hand each cell over twice;
// both pages list and count each cell once.
TEST_F(Elevation, ContourCreatorListsEachSharedCellOnce) {
    const std::string srtm = dir.file("srtm");
    testutil::write(srtm + "/N47E008.hgt.zip", "z");  // downloaded, not yet unzipped
    QDir().mkpath(QString::fromStdString(srtm));
    g::hgt_dirs[0] = srtm;
    g::hgt_dir_idx = 0;
    g::tile_count = 2;
    const struct {
        int mode;
        std::vector<std::string> list2, list3, list4;
        std::string label4;
    } cases[] = {
        {1, {srtm + "/N47E009.hgt"}, {}, {}, " HGT not found: 1/2\r\n" + srtm},
        {3, {}, {"?" + srtm + "/N47E008.hgt", "?" + srtm + "/N47E009.hgt"}, {srtm + "/N47E008.hgt.zip"}, ""},
    };
    for (const auto& c : cases) {
        g::hgt_found_dir = srtm;
        g::hgt_needed = "N47E008.hgtN47E009.hgtN47E008.hgtN47E009.hgt";
        const std::string tile = srtm + "/N47E008.hgt" + srtm + "/N47E009.hgt";
        g::todo_list = tile + tile;
        g::contour_mode = static_cast<uint8_t>(c.mode);
        contours::EditContours e(w.get());
        testutil::Answers answers;
        e.Form_Load();
        EXPECT_EQ(rows(e.List2), c.list2) << c.mode;
        EXPECT_EQ(rows(e.List3), c.list3) << c.mode;
        EXPECT_EQ(rows(e.List4), c.list4) << c.mode;
        if (c.mode == 1) {
            EXPECT_EQ(e.Label4->text().toStdString(), c.label4);
        } else {
            EXPECT_EQ(e.Label10[0]->text().toStdString(), "2");
        }
        EXPECT_EQ(answers->all_texts(), "") << c.mode;
    }
}

TEST_F(Elevation, ContourCreatorConvertsAndWatchesTheFiles) {
    platform::shell::record(false);
    const std::string srtm = dir.file("srtm");
    two_cells_to_convert(srtm, dir.file("bin/hgt2osm"));
    contours::EditContours e(w.get());
    e.Form_Load();
    ASSERT_EQ(e.List3->count(), 2);
    select_all(e.List3);
    e.Text1->setText("20");

    // A tolerance that is no number never reaches the batch.
    e.Text2->setText("0.1 & del x");
    {
        testutil::Answers answers;
        e.Command7_Click();
        EXPECT_EQ(answers->all_texts(), "Douglas-Peucker: '0.1 & del x' is not a number.");
        EXPECT_FALSE(testutil::exists(g::system_dir + "/contours.cmd"));
    }
    e.Text2->setText("0.15");

    // A cell the converter cannot make: the watch ends with the batch and names it.
    {
        testutil::ScopedEnv fail("FAIL_CELL", "N47E009");
        testutil::Answers answers({"OK"});
        e.Command7_Click();
        ASSERT_TRUE(e.Timer1->isActive()) << answers->all_texts();
        ASSERT_TRUE(testutil::wait_until([&] { return !e.Timer1->isActive(); }, 30000));
        EXPECT_NE(answers->all_texts().find("Total files to create:2"), std::string::npos) << answers->all_texts();
        EXPECT_NE(answers->all_texts().find("Contours not made:\r\n" + srtm + "/n47e009.osm"), std::string::npos)
            << answers->all_texts();
    }
    EXPECT_TRUE(testutil::exists(srtm + "/N47E008.OSM"));
    EXPECT_EQ(rows(e.List1), std::vector<std::string>{srtm + "/N47E008.hgt"});
    EXPECT_EQ(rows(e.List3), std::vector<std::string>{srtm + "/N47E009.hgt"});
    const std::string batch = testutil::read(g::system_dir + "/contours.cmd");
    EXPECT_NE(batch.find("--Lat=9 --Lon=47 "), std::string::npos) << batch;
    EXPECT_NE(batch.find("--DouglasPeucker=0.15 --MinorDistance=20 "), std::string::npos) << batch;
    EXPECT_FLOAT_EQ(g::dp_tolerance, 0.15f);

    // Now it converts: the watch ends when the files are there and moves the rows.
    select_all(e.List3);
    {
        testutil::Answers answers({"OK"});
        e.Command7_Click();
        ASSERT_TRUE(testutil::wait_until([&] { return !e.Timer1->isActive(); }, 30000));
        EXPECT_EQ(answers->all_texts().find("not made"), std::string::npos) << answers->all_texts();
    }
    EXPECT_EQ(e.List3->count(), 0);
    EXPECT_EQ(e.List1->count(), 2);
    EXPECT_EQ(e.Label10[1]->text().toStdString(), "2");

    // Without "Overwrite" an existing contour file stays and is named.
    select_all(e.List1);
    {
        testutil::Answers answers({"OK", "OK"});
        e.Command7_Click();
        EXPECT_NE(answers->all_texts().find("File(s) exist. Tick 'overwrite' "), std::string::npos);
        EXPECT_NE(answers->all_texts().find("Total files to create:0"), std::string::npos);
        EXPECT_FALSE(e.Timer1->isActive());
    }
    EXPECT_TRUE(testutil::exists(srtm + "/N47E008.OSM"));
    EXPECT_TRUE(testutil::exists(srtm + "/N47E009.OSM"));
}

// A cell counts as converted only when its contour file is a whole document
// and its converter ended with status 0: otherwise "Contours not made" names
// it, the file this run left goes and the cell stays to be converted. A cut
// file from before is no converted cell either, and stays as it was.
TEST_F(Elevation, ContourCreatorTakesOnlyWholeFilesOfAConverterThatEndedWell) {
    platform::shell::record(false);
    const std::string srtm = dir.file("srtm");
    two_cells_to_convert(srtm, dir.file("bin/hgt2osm"));
    const std::string old_cut = "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n<node id=\"1\"";
    const struct {
        const char* way;       // how the stand-in goes wrong for N47E009
        bool old_cut_file;     // a cut N47E009.OSM lies there before
        const char* left;      // what N47E009.OSM holds afterwards ("-": none)
    } cases[] = {{"cut", false, "-"}, {"status", false, "-"}, {"killed", false, "-"}, {"", true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.way) + (c.old_cut_file ? " old cut file" : ""));
        for (const char* f : {"/N47E008.OSM", "/N47E009.OSM"}) QFile::remove(QString::fromStdString(srtm + f));
        if (c.old_cut_file) testutil::write(srtm + "/N47E009.OSM", old_cut);
        testutil::ScopedEnv bad("BAD_CELL", "N47E009"), way("BAD_WAY", c.way);
        contours::EditContours e(w.get());
        e.Form_Load();
        ASSERT_EQ(rows(e.List3), (std::vector<std::string>{srtm + "/N47E008.hgt", srtm + "/N47E009.hgt"}))
            << "a cut contour file is no converted cell";
        e.Text1->setText("20");
        select_all(e.List3);
        testutil::Answers answers;
        answers->rule = [](platform::DialogKind, const std::string&, const std::string&) {
            return std::optional<std::string>("OK");
        };
        e.Command7_Click();
        ASSERT_TRUE(testutil::waited_for("the conversion's watch", [&] { return !e.Timer1->isActive(); }))
            << answers->all_texts();
        ASSERT_FALSE(answers->log.empty());
        EXPECT_EQ(answers->log.back().text, "Contours not made:\r\n" + srtm + "/n47e009.osm\r\n");
        EXPECT_TRUE(testutil::read(srtm + "/N47E008.OSM").find("</osm>") != std::string::npos);
        if (std::string(c.left) == "-")
            EXPECT_FALSE(testutil::exists(srtm + "/N47E009.OSM")) << "the file this run left goes";
        else
            EXPECT_EQ(testutil::read(srtm + "/N47E009.OSM"), old_cut) << "not the run's: it stays";
        EXPECT_EQ(rows(e.List1), std::vector<std::string>{srtm + "/N47E008.hgt"});
        EXPECT_EQ(rows(e.List3), std::vector<std::string>{srtm + "/N47E009.hgt"});
    }
    QFile::remove(QString::fromStdString(g::system_dir + "/contours.cmd"));  // the program folder outlives the test
}

TEST_F(Elevation, MergeJoinsPbfFilesAndKeepsTheUsersFiles) {
    testutil::Keyboard keys;  // the pause at the end waits for a key
    platform::shell::record(false);
    const std::string in = dir.file("in"), out = dir.file("out dir");
    QDir().mkpath(QString::fromStdString(out));
    ASSERT_TRUE(testutil::make_pbf(in + "/a.pbf", 20));
    // The second file's nodes and ways have IDs of their own.
    std::string second = testutil::osm_grid(10, 48.0, 9.0);
    second = str::replace_all(str::replace_all(second, " id=\"", " id=\"9000"), "ref=\"", "ref=\"9000");
    ASSERT_TRUE(testutil::write(in + "/b.osm", second));
    ASSERT_EQ(testutil::run("osmconvert", {QString::fromStdString(in + "/b.osm"), QString::fromStdString("-o=" + in + "/b.pbf")}), 0);
    // Files of the user's beside the target, named as the merge's own files are.
    const std::vector<std::pair<std::string, std::string>> users = {
        {"all.o5m", "the user's own file"}, {"p0.o5m", "another one"}, {"conv.cmd", "@echo the user's batch\r\n"}};
    for (const auto& [name, bytes] : users) ASSERT_TRUE(testutil::write(out + "/" + name, bytes));

    g::merge_osmconvert_exe = osmconvert();
    g::merge_dir.clear();
    g::output_dir = out;
    contours::Merge m(w.get());
    m.Form_Load();
    m.picker.go(in);
    for (int i = 0; i < m.picker.File1->count(); ++i) m.picker.File1->item(i)->setSelected(true);
    m.Command2_Click(0);
    m.Command2_Click(0);
    ASSERT_EQ(rows(m.List1), (std::vector<std::string>{in + "/a.pbf", in + "/b.pbf"})) << "each file once";
    EXPECT_EQ(m.Text1->text().toStdString(), in + "/untitled.pbf") << "beside the first file, not in the output folder";
    const std::string target = out + "/Merged.PBF";
    m.Text1->setText(QString::fromStdString(target));
    {
        testutil::Answers answers;
        ASSERT_TRUE(m.merg()) << answers->all_texts();
    }
    EXPECT_EQ(g::merge_dir, out);
    // The batch ends with a pause that waits for a key.
    ASSERT_TRUE(testutil::waited_for("osmconvert's merge and the pause after it", console_paused));
    testutil::close_consoles();
    std::string stats;
    testutil::run("osmconvert", {QString::fromStdString(target), "--out-statistics"}, {}, &stats);
    EXPECT_NE(stats.find("nodes: 500"), std::string::npos) << stats;
    for (const auto& [name, bytes] : users) EXPECT_EQ(testutil::read(out + "/" + name), bytes) << name;
    // The batch went to the program's temp folder with the run's other files.
    EXPECT_TRUE(str::contains(testutil::read(g::temp_dir + "/conv.cmd"), "-o=\"" + target + "\""));
    EXPECT_TRUE(QDir(QString::fromStdString(g::temp_dir)).entryList({"merge-*"}).isEmpty())
        << "no intermediate file is left";

    // Fewer than two files, or a target that is no .pbf: refused.
    testutil::Answers answers;
    m.Text1->setText(QString::fromStdString(out + "/x.osm"));
    EXPECT_FALSE(m.merg());
    delete m.List1->takeItem(1);
    m.Text1->setText(QString::fromStdString(target));
    EXPECT_FALSE(m.merg());
    EXPECT_EQ(answers->all_texts(), out + "/x.osm not a valid pbf\n---\nMust contain at least 2 files");
}

// A merge is judged by what osmconvert wrote, not by a file of the target's
// name: an input osmconvert cannot read, or reads only in part (it warns and
// ends as if all were well), or on which it ended with a failure whatever it
// left, is named "not included", and a target without map data is not left
// behind; the console ends "Not successful ", never "created.".
TEST_F(Elevation, MergeSaysNotSuccessfulWhenOsmconvertDidNotWriteAPartOrTheTarget) {
    platform::shell::record(false);
    const std::string in = dir.file("in"), out = dir.file("out");
    QDir().mkpath(QString::fromStdString(out));
    ASSERT_TRUE(testutil::make_pbf(in + "/a.pbf", 20));
    ASSERT_TRUE(testutil::write(in + "/notes.pbf", "these are notes, not map data\n"));
    // An .o5m file cut half-way.
    ASSERT_TRUE(testutil::write(in + "/b.osm", testutil::osm_grid(60, 48.0, 9.0)));
    ASSERT_EQ(testutil::run("osmconvert", {QString::fromStdString(in + "/b.osm"), QString::fromStdString("-o=" + in + "/b.o5m")}), 0);
    const std::string o5m = testutil::read(in + "/b.o5m");
    ASSERT_TRUE(testutil::write(in + "/cut.o5m", o5m.substr(0, o5m.size() / 2)));
    // Two sound PBF files that hold no map data (osmconvert writes the header alone).
    ASSERT_TRUE(testutil::write(in + "/none.osm", "<?xml version='1.0'?>\n<osm version=\"0.6\">\n</osm>\n"));
    for (const char* name : {"/none1.pbf", "/none2.pbf"})
        ASSERT_EQ(testutil::run("osmconvert", {QString::fromStdString(in + "/none.osm"), QString::fromStdString("-o=" + in + name)}), 0);
    const std::string failing = dir.file("bin/osmconvert");
    ASSERT_TRUE(testutil::write(failing, kFailingOsmconvert));
    QFile::setPermissions(QString::fromStdString(failing), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        const char* what;
        std::vector<std::string> inputs;
        std::vector<std::string> said;  // in the console, in this order
        std::string program;            // the real osmconvert when empty
    } cases[] = {
        {"an input that is no PBF", {"a.pbf", "notes.pbf"}, {"unknown file format", "notes.pbf not included", "Not successful "}, ""},
        {"an input cut half-way", {"a.pbf", "cut.o5m"}, {"unexpected end of input file", "cut.o5m not included", "Not successful "}, ""},
        {"inputs without map data", {"none1.pbf", "none2.pbf"}, {"untitled.pbf holds no map data.", "Not successful "}, ""},
        {"a part left with its header by an osmconvert that failed", {"a.pbf", "none1.pbf"},
         {"a.pbf not included", "none1.pbf not included", "Not successful "}, failing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g::merge_osmconvert_exe = c.program.empty() ? osmconvert() : c.program;
        contours::Merge m(w.get());
        m.Form_Load();
        for (const std::string& name : c.inputs) m.List1->addItem(QString::fromStdString(in + "/" + name));
        const std::string target = out + "/untitled.pbf";
        m.Text1->setText(QString::fromStdString(target));
        testutil::Answers answers;
        const platform::windows::Handle before = platform::console::last_started();
        ASSERT_TRUE(m.merg()) << answers->all_texts();
        const platform::windows::Handle console = platform::console::last_started();
        ASSERT_NE(console, before);
        ASSERT_TRUE(testutil::waited_for("osmconvert's merge",
                                         [console] { return platform::console::window_of(console) == nullptr; }));
        const std::string said = platform::console::output(console);
        size_t at = 0;
        for (const std::string& words : c.said) {
            at = said.find(words, at);
            EXPECT_NE(at, std::string::npos) << "\"" << words << "\" in order in:\n" << said;
        }
        EXPECT_EQ(said.find("created."), std::string::npos) << said;
        EXPECT_FALSE(testutil::exists(target)) << "nothing is left under the target's name";
        EXPECT_TRUE(QDir(QString::fromStdString(g::temp_dir)).entryList({"merge-*"}).isEmpty())
            << "no intermediate file is left";
    }
}

// A target that is one of the files to merge (by name, through a link, as a
// second name of the same file) is refused before anything is deleted or run:
// the input stays byte for byte.
TEST_F(Elevation, MergeRefusesATargetThatIsOneOfItsInputs) {
    const std::string in = dir.file("in");
    ASSERT_TRUE(testutil::make_pbf(in + "/a.pbf", 20));
    ASSERT_TRUE(testutil::make_pbf(in + "/b.pbf", 10, nullptr, 48.0, 9.0));
    const std::string a = testutil::read(in + "/a.pbf"), b = testutil::read(in + "/b.pbf");
    ASSERT_TRUE(QFile::link(QString::fromStdString(in + "/b.pbf"), QString::fromStdString(dir.file("link to b.pbf"))));
    ASSERT_EQ(::link((in + "/a.pbf").c_str(), dir.file("second name of a.pbf").c_str()), 0);
    g::merge_osmconvert_exe = osmconvert();
    contours::Merge m(w.get());
    m.Form_Load();
    m.List1->addItem(QString::fromStdString(in + "/a.pbf"));
    m.List1->addItem(QString::fromStdString(in + "/b.pbf"));
    for (const std::string& target : {in + "/a.pbf", dir.file("in/../in/b.pbf"), dir.file("link to b.pbf"),
                                      dir.file("second name of a.pbf")}) {
        SCOPED_TRACE(target);
        m.Text1->setText(QString::fromStdString(target));
        platform::shell::record(true);
        testutil::Answers answers({"Yes"});
        EXPECT_FALSE(m.merg());
        EXPECT_TRUE(str::contains(answers->all_texts(), "Target PBF File is one of the files to merge:"))
            << answers->all_texts();
        EXPECT_FALSE(str::contains(answers->all_texts(), "Replace")) << "no question is asked";
        EXPECT_TRUE(platform::shell::calls().empty()) << "nothing is run";
        EXPECT_TRUE(testutil::read(in + "/a.pbf") == a);
        EXPECT_TRUE(testutil::read(in + "/b.pbf") == b);
        EXPECT_TRUE(testutil::exists(target));
    }
}

// Merge proposes its target where no run deletes it: in the folder of the last
// merge, else of the first file to merge, else in the home folder, skipping
// the output and split folders (the program's temp folder at a first start),
// BaseCamp's tile cache and every folder below them. A target the user typed
// stays whatever the list holds.
TEST_F(Elevation, MergeProposesATargetThatNoRunEmpties) {
    const std::string home = platform::home_dir(), mine = dir.file("my maps"), last = dir.file("merged before");
    const std::string output = g::temp_dir, split = dir.file("split"), tilecache = dir.file("appdata/TileCache");
    for (const std::string& f : {mine, last, split, tilecache, output + "/deeper"})
        QDir().mkpath(QString::fromStdString(f));
    g::output_dir = output;
    g::split_dir = split;
    g::basecamp_tilecache = tilecache;
    const struct {
        const char* what;
        std::string merge_dir;
        std::vector<std::string> files;
        std::string at_load, with_files;
    } cases[] = {
        {"a first merge", "", {mine + "/a.pbf", output + "/b.pbf"}, home, mine},
        {"the last merge's folder", last, {mine + "/a.pbf", mine + "/b.pbf"}, last, last},
        {"the last merge into the output folder", output, {mine + "/a.pbf"}, home, mine},
        {"the first file below the output folder", output + "/deeper", {output + "/deeper/a.pbf", mine + "/b.pbf"}, home, home},
        {"the first file in the split folder", "", {split + "/63240001.osm.pbf"}, home, home},
        {"the first file in the tile cache", tilecache, {tilecache + "/a.pbf"}, home, home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g::merge_dir = c.merge_dir;
        contours::Merge m(w.get());
        m.Form_Load();
        EXPECT_EQ(m.Text1->text().toStdString(), c.at_load + "/untitled.pbf");
        const std::string list = dir.file("files.lst");
        ASSERT_TRUE(testutil::write(list, str::join(c.files, "\r\n") + "\r\n"));
        testutil::Answers answers({list});
        m.Command2_Click(2);  // Open List
        ASSERT_EQ(rows(m.List1), c.files);
        EXPECT_EQ(m.Text1->text().toStdString(), c.with_files + "/untitled.pbf");
        m.List1->clear();
        m.Text1->setText(QString::fromStdString(output + "/mine.pbf"));
        testutil::Answers again({list});
        m.Command2_Click(2);
        EXPECT_EQ(m.Text1->text().toStdString(), output + "/mine.pbf") << "a target the user typed stays";
    }
}

// A file list that an older program saved in Windows-1252 shows its names as
// they are spelt; saved again, it holds them in UTF-8. A UTF-8 list reads as it is.
TEST_F(Elevation, MergeListsReadWindows1252AndSaveUtf8) {
    const std::string list = dir.file("towns.lst"), saved = dir.file("again.lst");
    const std::vector<std::string> names = {"/maps/M\u00fcnchen.pbf", "/maps/Stra\u00dfe Caf\u00e9.pbf"};
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"Windows-1252", "/maps/M\xFCnchen.pbf\r\n/maps/Stra\xDF" "e Caf\xE9.pbf\r\n"},
        {"UTF-8", str::join(names, "\r\n") + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testutil::write(list, c.bytes));
        QFile::remove(QString::fromStdString(saved));
        contours::Merge m(w.get());
        m.Form_Load();
        testutil::Answers answers({list, saved});
        m.Command2_Click(2);  // Open List
        EXPECT_EQ(rows(m.List1), names);
        m.Command2_Click(3);  // Save List
        EXPECT_EQ(testutil::read(saved), str::join(names, "\r\n") + "\r\n\r\n");
    }
}

// The Unzip window is modal; the console that UNZIP starts is not held by it:
// it comes to the front and 7-Zip's question about a file already there is
// answered in it while the window stays open.
TEST_F(Elevation, SevenZipsQuestionIsAnsweredWithTheUnzipWindowOpen) {
    testutil::Keyboard keys;
    platform::shell::record(false);
    const std::string folder = dir.file("zips here");
    zip_cells(folder, dir.file("src"));
    ASSERT_TRUE(testutil::write(folder + "/N47E009.hgt", "the cell there before"));
    g::unzip_dir = folder;
    g::sevenzip_exe = QStandardPaths::findExecutable("7zz").toStdString();
    contours::Unzip u(w.get());
    u.Form_Load();
    u.setWindowModality(Qt::ApplicationModal);  // as it is shown from the menu
    u.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&u));
    u.Command1_Click(0);
    platform::console::Window* console = nullptr;
    ASSERT_TRUE(testutil::waited_for("7-Zip's question in its console", [&console] {
        for (const auto& i : platform::windows::list())
            if (auto* c = platform::console::window_of(i.handle); c && c->text().contains("(Y)es / (N)o")) console = c;
        return console != nullptr;
    }));
    EXPECT_EQ(QApplication::activeWindow(), console) << "the console comes to the front";
    // Keys as the window system hands them over, where a modal window holds others.
    ASSERT_TRUE(console->windowHandle());
    QTest::keyClick(console->windowHandle(), Qt::Key_Y);
    QTest::keyClick(console->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(testutil::waited_for("7-Zip's unpacking after the answer, and the pause", console_paused, 15000))
        << console->text().toStdString();
    QTest::keyClick(console->windowHandle(), Qt::Key_Space);
    ASSERT_TRUE(testutil::waited_for("the console to close after the key", [] { return !contours::console_running(); }, 10000));
    EXPECT_EQ(testutil::read(folder + "/N47E009.hgt").size(), 2u * 1201 * 1201) << "answered Yes: replaced";
    EXPECT_TRUE(u.isVisible());
    u.close();
}

// A contour file that osmconvert cannot read clips to nothing, one that it
// reads cut short it warns about (and ends as if all were well), one outside
// the selection gives a clip without data: each of these clips failed. It is
// named with what osmconvert said, the clipped file of the run before stays as
// it was, and only clipped files with contours are handed on.
TEST_F(Elevation, AFailedClipKeepsTheClippedFileBeforeIt) {
    platform::shell::record(false);
    w->elevation.clip_poll_ms = 50;
    const std::string srtm = dir.file("srtm"), clip = dir.file("clip");
    QDir().mkpath(QString::fromStdString(clip));
    const struct {
        const char* cell;
        std::string contours, clipped_before;
        bool handed_on;
        const char* said;  // what the box says of it
    } cases[] = {
        // The first is checked by the batch too: a failed first clip goes on.
        {"n47e009", "this is no OSM file\n", "the clip of the run before", false, "unknown file format"},
        {"n47e008", contours_test::contour_osm(47, 8), "an older clip", true, ""},
        {"n48e008", "<nothing/>", "", false, "unknown file format"},
        // Cut halfway: its first contours come through, with a warning.
        {"n48e009", contours_test::contour_osm(48, 9).substr(0, contours_test::contour_osm(48, 9).size() / 2),
         "the clip before the cut", false, "unexpected end of input file"},
        // Cut in its first lines: a clip of no data, with a warning.
        {"n46e009", contours_test::contour_osm(46, 9).substr(0, 100), "", false, "unexpected end of input file"},
        // Whole, but outside the selection: a clip of no data, and no warning.
        {"n46e008", contours_test::contour_osm(46, 8), "the clip made for elsewhere", false,
         "osmconvert wrote no contours."},
    };
    std::string list, expected;
    for (const auto& c : cases) {
        ASSERT_TRUE(testutil::write(srtm + "/" + c.cell + ".osm", c.contours));
        if (!c.clipped_before.empty()) {
            ASSERT_TRUE(testutil::write(clip + "/" + c.cell + "clp.pbf", c.clipped_before));
        }
        list += srtm + "/" + c.cell + ".osm\r\n";
        if (c.handed_on) expected += clip + "/" + c.cell + "clp.pbf\r\n";
    }
    tiles({{"47.1,8.1", "48.9,9.9"}}, "#1#");
    g::clip_dirs[0] = clip;
    g::clip_dir_idx = 0;
    g::clip_osmconvert_exe = osmconvert();
    testutil::Answers answers({"Yes", "OK"});
    {
        testutil::Deadline deadline("osmconvert's clipping");
        EXPECT_EQ(w->elevation.clip(list), expected);
    }
    ASSERT_EQ(answers->log.size(), 2u) << answers->all_texts();
    const std::string& said = answers->log[1].text;
    for (const auto& c : cases) {
        const std::string clipped = clip + "/" + c.cell + "clp.pbf";
        if (c.handed_on) {
            std::string stats;
            testutil::run("osmconvert", {QString::fromStdString(clipped), "--out-statistics"}, {}, &stats);
            EXPECT_NE(stats.find("nodes: "), std::string::npos) << c.cell << ": " << stats;
            EXPECT_FALSE(str::contains(said, c.cell)) << said;
        } else {
            // The input, then on the line below it what osmconvert said.
            const std::string input = srtm + "/" + c.cell + ".osm\r\n   ";
            const size_t at = said.find(input);
            ASSERT_NE(at, std::string::npos) << c.cell << ": " << said;
            const std::string below = said.substr(at + input.size(), said.find("\r\n", at + input.size()) - at - input.size());
            EXPECT_TRUE(str::contains(below, c.said)) << c.cell << ": " << said;
            EXPECT_EQ(testutil::exists(clipped), !c.clipped_before.empty()) << c.cell;
            if (!c.clipped_before.empty()) {
                EXPECT_EQ(testutil::read(clipped), c.clipped_before) << c.cell;
            }
        }
    }
    EXPECT_EQ(QDir(QString::fromStdString(clip)).entryList(QDir::Files).size(), 4) << "nothing else is left";
    EXPECT_TRUE(QDir(QString::fromStdString(g::system_dir)).entryList({"clip*.txt"}).isEmpty())
        << "what osmconvert said is not left behind";
}

TEST_F(Elevation, UnzipWindowUnpacksEveryArchiveOfTheFolder) {
    testutil::Keyboard keys;  // the pause at the end waits for a key
    platform::shell::record(false);
    const std::string folder = dir.file("zips here");
    zip_cells(folder, dir.file("src"));
    g::unzip_dir = folder;
    g::sevenzip_exe.clear();
    QFile::remove(QString::fromStdString(g::system_dir + "/zip.cmd"));
    contours::Unzip u(w.get());
    u.Form_Load();
    EXPECT_EQ(u.picker.File1->count(), 2);
    {
        testutil::Answers answers;
        u.Command1_Click(0);
        EXPECT_EQ(answers->all_texts(), "Cannot locate 7zip");
        EXPECT_FALSE(testutil::exists(g::system_dir + "/zip.cmd"));
    }
    u.Text1->setText(QStandardPaths::findExecutable("7zz"));
    u.Command1_Click(0);
    ASSERT_TRUE(testutil::waited_for("7-Zip's unpacking and the pause after it", console_paused));
    testutil::close_consoles();
    for (const char* cell : {"N47E008", "N47E009"})
        EXPECT_EQ(testutil::read(folder + "/" + std::string(cell) + ".hgt").size(), 2u * 1201 * 1201);
    u.close();
    EXPECT_EQ(g::unzip_dir, folder);
    EXPECT_EQ(g::sevenzip_exe, QStandardPaths::findExecutable("7zz").toStdString());
}
