// A real build with DEM and clipped contours: splitter, osmconvert and mkgmap
// on a generated extract over two synthetic SRTM cells.
#include <QCheckBox>
#include <QLabel>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QRegularExpression>

#include "elevation_fixture.h"
#include "program_folders.h"
#include "platform/actionbutton.h"
#include "platform/windows.h"
#include "shared/module1.h"

using contours_test::Elevation;

namespace {

// The lat/lon of every node of an OSM file, read through osmconvert.
std::vector<std::pair<double, double>> nodes_of(const std::string& file) {
    std::string text;
    testutil::run("osmconvert", {QString::fromStdString(file), "--out-osm"}, {}, &text);
    std::vector<std::pair<double, double>> out;
    static const QRegularExpression node(R"re(<node id="\d+" lat="([-0-9.]+)" lon="([-0-9.]+)")re");
    auto it = node.globalMatch(QString::fromStdString(text));
    while (it.hasNext()) {
        const auto m = it.next();
        out.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return out;
}

// The corners of the clip polygon (west, south, east, north).
std::array<double, 4> poly_box(const std::string& poly) {
    std::array<double, 4> b{1e9, 1e9, -1e9, -1e9};
    for (const std::string& line : str::split(poly, "\r\n")) {
        const std::vector<std::string> p = str::split(str::trim(line), " ");
        if (p.size() != 2) continue;
        const double x = std::stod(p[0]), y = std::stod(p[1]);
        b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    }
    return b;
}

}  // namespace

// The program's folders, a small style that draws contour lines, and the real
// splitter and mkgmap.
struct RealBuild : Elevation {
    void prepare() {
        ASSERT_FALSE(osmconvert().empty());
        platform::shell::record(false);  // the batch files run for real
        // The program's folders and a small style that draws contour lines.
        testutil::make_program_folders();
        testutil::write(g::styles_dir + "/tiny/version", "0\n");
        testutil::write(g::styles_dir + "/tiny/lines",
                        "highway=* [0x06 road_class=1 road_speed=1 resolution 20]\ncontour=elevation [0x20 resolution 20]\n");
        g::splitter_jar = testutil::kSplitterJar;
        g::mkgmap_jar = testutil::kMkgmapJar;
        g::java_version = "openjdk version";
        g::java_mem = "512";
        g::map_id = "13224385";
        g::used_mapids = g::used_mapfids = g::reg_fids = g::reg_families = ",";
        g::mkgmap_opt_sets[0].clear();
        g::no_typ_reminder = 1;
        g::use_tiles = 0;
        g::sea_flag = 0;
        g::route_flag = 1;
        g::mkgmap_extra_on = 1;
        g::mkgmap_opt_idx = 0;
        g::last_split_file.clear();
        w->Text8->setText("100000");
        w->Text3->setText("4712");
        w->Text6->setText("Testland");
        w->stylepanel.get_styles();
        w->Text4[0]->setText("tiny");
        platform::set_check_value(w->Check2, 1);
        platform::set_check_value(w->upmaps, 0);
        platform::set_check_value(w->Check8, 0);
        w->createmap.gmapsupp_wait = 0;
        w->show();
    }

    // Splits a generated extract whose south-west corner lies at lat, lon.
    void split(double lat, double lon) {
        const std::string input = dir.file("grid.pbf");
        std::string log;
        ASSERT_TRUE(testutil::make_pbf(input, 300, &log, lat, lon)) << log;
        w->Text2->setText(QString::fromStdString(input));
        testutil::Answers answers({"Yes"});
        testutil::Deadline deadline("splitter");
        QTest::mouseClick(w->p44[1], Qt::LeftButton);
        ASSERT_TRUE(testutil::waited_for("splitter", [this] { return !w->splittertim->isActive(); }, deadline.remaining_ms()))
            << answers->all_texts();
        ASSERT_TRUE(testutil::waited_for("the split's console to close", [] { return platform::windows::find("cmd.exe") == 0; }));
        ASSERT_GE(g::tile_count, 1) << answers->all_texts() << testutil::read(g::app_dir + "/run.bat");
    }

    // The build's DEM, contours, clip and existing-clips boxes.
    void elevation_boxes(bool dem, bool contours, bool clip, bool existing_clips) {
        tick(w->Check12, dem);
        tick(w->Check6, contours);
        tick(w->Check13, clip);
        tick(w->Check16, existing_clips);
    }

    // A DEM-only build over the cells (name, bytes) written to a fixed HGT
    // folder, which is returned, with a split of an extract at lat, lon.
    std::string dem_build_over(const std::vector<std::pair<std::string, std::string>>& cells, double lat, double lon) {
        const std::string srtm = dir.file("srtm");
        for (const auto& [name, bytes] : cells) EXPECT_TRUE(testutil::write(srtm + "/" + name, bytes)) << name;
        g::hgt_dirs[0] = srtm;
        g::hgt_dir_idx = 0;
        g::dem_options = "--dem-dists=3312\x1f";
        split(lat, lon);
        elevation_boxes(true, false, false, false);
        return srtm;
    }

    // Create Map answered No to its one question: nothing is built. The question.
    std::string declined_question() {
        testutil::Answers answers({"No"});
        create_map(answers, false);
        EXPECT_EQ(answers->log.size(), 1u) << answers->all_texts();
        EXPECT_FALSE(testutil::exists(g::output_dir + "/gmapsupp.img")) << "no build after No";
        EXPECT_FALSE(testutil::exists(g::split_dir + "/dem.args"));
        return answers->log.empty() ? std::string() : answers->log[0].text;
    }

    // Create Map; with `runs` until mkgmap has run and the run is judged.
    void create_map(testutil::Answers& answers, bool runs) {
        testutil::Deadline deadline("mkgmap's build");
        QTest::mouseClick(w->p44[0], Qt::LeftButton);
        ASSERT_FALSE(deadline.expired()) << answers->all_texts();
        ASSERT_TRUE(testutil::waited_for("mkgmap's build",
                                         [this, runs] { return !w->tm1->isActive() && (!runs || w->createmap.run_judged); },
                                         deadline.remaining_ms()))
            << answers->all_texts();
    }
};

TEST_F(RealBuild, RealBuildWithDemAndClippedContours) {
    prepare();
    // Two SRTM cells with their contour files, a clip folder and osmconvert.
    const std::string srtm = dir.file("srtm"), clip = dir.file("clip out");
    ASSERT_TRUE(testutil::write(srtm + "/N47E008.hgt", contours_test::hgt_cell()));
    ASSERT_TRUE(testutil::write(srtm + "/N47E009.hgt", contours_test::hgt_cell()));
    ASSERT_TRUE(testutil::write(srtm + "/n47e008.osm", contours_test::contour_osm(47, 8)));
    ASSERT_TRUE(testutil::write(srtm + "/N47E009.OSM", contours_test::contour_osm(47, 9)));
    QDir().mkpath(QString::fromStdString(clip));
    g::hgt_dirs[0] = srtm;
    g::hgt_dir_idx = 0;
    g::clip_dirs[0] = clip;
    g::clip_dir_idx = 0;
    g::clip_osmconvert_exe = osmconvert();
    g::dem_options = "--dem-dists=3312\x1f";

    // The extract lies across both cells.
    ASSERT_NO_FATAL_FAILURE(split(47.1, 8.95));

    elevation_boxes(true, true, true, false);
    g::add_contours = 1;
    {
        testutil::Answers answers({"Yes"});  // "Clip file(s)?"
        // Create Map waits for the clip batch's console before mkgmap runs.
        ASSERT_NO_FATAL_FAILURE(create_map(answers, true));
        ASSERT_EQ(answers->log.size(), 1u) << answers->all_texts();
        EXPECT_NE(answers->log[0].text.find("Clip file(s)?"), std::string::npos);
    }

    // The clipped contours hold only what lies inside the selection's polygon.
    const std::string clipped8 = clip + "/n47e008clp.pbf", clipped9 = clip + "/N47E009clp.pbf";
    ASSERT_TRUE(testutil::exists(clipped8));
    ASSERT_TRUE(testutil::exists(clipped9));
    const auto box = poly_box(testutil::read(g::system_dir + "/clip2.poly"));
    for (const std::string& f : {clipped8, clipped9}) {
        const auto nodes = nodes_of(f);
        EXPECT_FALSE(nodes.empty()) << f;
        EXPECT_LT(nodes.size(), 40u * 40u) << f;
        for (const auto& [lat, lon] : nodes) {
            EXPECT_TRUE(lon >= box[0] - 1e-6 && lon <= box[2] + 1e-6 && lat >= box[1] - 1e-6 && lat <= box[3] + 1e-6)
                << f << ": " << lat << "," << lon;
        }
    }
    EXPECT_EQ(g::contour_list, clipped8 + "\r\n" + clipped9 + "\r\n");

    // The build's argument files: the clipped contours as contour maps, the DEM folder.
    const std::string contours = testutil::read(g::split_dir + "/nodem.args");
    EXPECT_NE(contours.find("description:Contours\r\ninput-file:" + clipped8), std::string::npos) << contours;
    EXPECT_NE(contours.find("description:Contours\r\ninput-file:" + clipped9), std::string::npos) << contours;
    const std::string dem = testutil::read(g::split_dir + "/dem.args");
    EXPECT_NE(dem.find("dem=" + srtm), std::string::npos) << dem;
    EXPECT_NE(dem.find("dem-dists=3312"), std::string::npos) << dem;

    // mkgmap's output carries DEM data: each tile's directory names a DEM subfile.
    const std::string img = testutil::read(g::output_dir + "/gmapsupp.img");
    ASSERT_FALSE(img.empty());
    static const QRegularExpression dem_entry("[0-9]{8}DEM");
    EXPECT_TRUE(dem_entry.match(QString::fromLatin1(img.data(), static_cast<qsizetype>(std::min<size_t>(img.size(), 1 << 20))))
                    .hasMatch());
    EXPECT_NE(img.find("13224385DEM"), std::string::npos);
}

// mkgmap opens a cell only under its exact name: a DEM build whose cell file is
// named in another case stops with a message naming that file, and builds with
// heights once the file is named as mkgmap opens it.
TEST_F(RealBuild, DemCellNamedInAnotherCaseStopsTheBuild) {
    prepare();
    const std::string srtm = dem_build_over({{"n47e008.hgt", contours_test::hgt_cell()}}, 47.1, 8.1);
    ASSERT_FALSE(HasFatalFailure());
    const std::string img = g::output_dir + "/gmapsupp.img";
    const std::string text = declined_question();
    EXPECT_NE(text.find("exact names"), std::string::npos) << text;
    EXPECT_NE(text.find(srtm + "/n47e008.hgt (mkgmap opens " + srtm + "/N47E008.hgt)"), std::string::npos) << text;
    ASSERT_TRUE(QFile::rename(QString::fromStdString(srtm + "/n47e008.hgt"), QString::fromStdString(srtm + "/N47E008.hgt")));
    {
        testutil::Answers answers;
        ASSERT_NO_FATAL_FAILURE(create_map(answers, true));
        EXPECT_EQ(answers->all_texts(), "") << "every cell is there under its name";
    }
    const std::string map = testutil::read(img);
    ASSERT_FALSE(map.empty());
    EXPECT_NE(map.find("13224385DEM"), std::string::npos) << "the map carries heights";
}

// mkgmap ignores a cell file that holds no whole grid of heights and makes the
// map with heights of 0 there. A DEM build over an empty N48E008.hgt and an
// N49E008.hgt cut short names both cells before the build; when the user goes
// on, the build is ready, and its map is delivered as new. A cut cell that was
// not named (one in a zip, which mkgmap reads itself) fails the run with what
// mkgmap said, and its map is never taken for a complete one.
TEST_F(RealBuild, DemBuildIsReadyPastNamedCellsAndFailedOverOthers) {
    prepare();
    // The extract lies across both cells.
    const std::string cut = contours_test::hgt_cell().substr(0, 1441200);
    const std::string srtm = dem_build_over({{"N48E008.hgt", ""}, {"N49E008.hgt", cut}}, 48.95, 8.1);
    ASSERT_FALSE(HasFatalFailure());
    const std::string img = g::output_dir + "/gmapsupp.img";
    const std::string text = declined_question();
    EXPECT_NE(text.find("hold no whole grid of heights"), std::string::npos) << text;
    EXPECT_NE(text.find(srtm + "/N48E008.hgt (0 bytes)"), std::string::npos) << text;
    EXPECT_NE(text.find(srtm + "/N49E008.hgt (1441200 bytes)"), std::string::npos) << text;
    EXPECT_NE(text.find("Continue anyway?"), std::string::npos) << text;
    {
        testutil::Answers answers({"Yes"});
        ASSERT_NO_FATAL_FAILURE(create_map(answers, true));
        EXPECT_EQ(answers->log.size(), 1u) << "the question, and nothing after it: " << answers->all_texts();
    }
    EXPECT_EQ(w->p44[3]->backColor(), 0x7DFBDCu) << "Gmapsupp shows the build ready";
    {
        testutil::Answers answers;
        w->createmap.start_findgmapsup();
        ASSERT_FALSE(answers->log.empty());
        EXPECT_EQ(answers->log[0].text.find(Module1::msg(58)), 0u) << "no question first: " << answers->all_texts();
    }

    // Auto Search finds N48E008.hgt.zip, whose cell is cut: nothing is named.
    const std::string zipped = dir.file("srtm zip");
    ASSERT_TRUE(testutil::write(zipped + "/N48E008.hgt", cut));
    ASSERT_TRUE(testutil::write(zipped + "/N49E008.hgt", contours_test::hgt_cell()));
    std::string log;
    ASSERT_EQ(testutil::run("7zz", {"a", "-tzip", "-sdel", "N48E008.hgt.zip", "N48E008.hgt"},
                            QString::fromStdString(zipped), &log), 0) << log;
    g::hgt_dirs[0] = zipped;
    g::hgt_dir_idx = 5;
    {
        testutil::Answers answers({"OK", "OK"});
        ASSERT_NO_FATAL_FAILURE(create_map(answers, true));
        // The failed button's hint (Pause DOS), then what mkgmap said.
        ASSERT_EQ(answers->log.size(), 2u) << answers->all_texts();
        const std::string& said = answers->log[1].text;
        EXPECT_NE(said.find("the map has no heights there"), std::string::npos) << said;
        EXPECT_NE(said.find("N48E008.hgt has unexpected size 1441200 and is ignored"), std::string::npos) << said;
    }
    EXPECT_TRUE(testutil::exists(img)) << "mkgmap made the map, without heights";
    EXPECT_EQ(w->p44[3]->backColor(), 0x0000FFu) << "Gmapsupp shows the build failed, not ready";
    testutil::Answers answers({"No"});
    w->createmap.start_findgmapsup();
    ASSERT_EQ(answers->log.size(), 1u) << answers->all_texts();
    EXPECT_NE(answers->log[0].text.find("The last build failed"), std::string::npos) << answers->log[0].text;
    EXPECT_TRUE(testutil::exists(img)) << "nothing copied after No";
}
