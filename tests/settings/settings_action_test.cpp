// The Settings action of the main window: the dialog on the caller's tab, and
// what the window and the settings file get after Apply or Cancel.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "modal.h"
#include "platform/widgets.h"
#include "settings/colour_picker.h"
#include "settings/colours.h"
#include "settings/settings_form.h"
#include "platform/vbcontrols.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "testutil.h"
#include "tiles/tilecanvas.h"
#include "tiles/tilefiles.h"

namespace {

class SettingsAction : public ::testing::Test {
protected:
    std::unique_ptr<f1> main;
    std::vector<std::string> calls;  // the hooks run, in order

    static std::string settings_file() { return g::system_dir + "/ctlm6.dat"; }
    // The value lines of the settings file the action wrote, then the file is
    // removed for the next check; empty when none was written.
    static std::vector<std::string> saved() {
        const std::string text = testutil::read(settings_file());
        QFile::remove(QString::fromStdString(settings_file()));
        return text.empty() ? std::vector<std::string>{} : str::split(text, "\r\n");
    }

    void SetUp() override {
        main = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(main);
        g::output_dir = g::temp_dir;
        g::map_target_dir = g::temp_dir;
        g::split_mb = 17;
        QFile::remove(QString::fromStdString(settings_file()));
        // The window is refreshed afterwards: the upload target and the family-ID lock show.
        g::upload_target = 1;
        g::fid_locked = 1;
    }
    void TearDown() override {
        QFile::remove(QString::fromStdString(settings_file()));
        g::upload_target = 0;
        g::fid_locked = 0;
        g::tile_count = 0;
        g::tile_selection.clear();
        g::last_split_file.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
    }
};

TEST_F(SettingsAction, CancelStillRefreshesTheWindowAndSaves) {
    g::max_nodes = "1500000";
    g::java_mem = "1024";
    g::extra_typ_flag = 1;
    g::extra_typ_file = "/x/extra.typ";
    int tab = -1;
    testutil::on_modal<settings>([&](settings* s) {
        tab = s->current_tab();
        calls.push_back("dialog");
        s->Text8->setText("4096");
        s->Text1[4]->setText("/elsewhere/mkgmap.jar");
        s->Command2_Click();
    });
    main->msl_Click(2);
    EXPECT_EQ(tab, 2);
    EXPECT_EQ(settings_window_if_loaded(), nullptr);
    EXPECT_EQ(g::java_mem, "1024");
    EXPECT_EQ(g::mkgmap_jar, "");
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog"}));
    EXPECT_EQ(main->upmaps->text().toStdString(), Module1::msg(43)) << "showdefaulticon ran";
    EXPECT_EQ(platform::back_color(main->Text3), RGB(220, 220, 180)) << "chk_text3 ran";
    // The settings file is written all the same, with the values kept.
    const std::vector<std::string> lines = saved();
    ASSERT_GT(lines.size(), 35u);
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[20], "1024");
    EXPECT_EQ(lines[35], "1500000");
    EXPECT_EQ(main->Text8->text(), "1500000");
    EXPECT_EQ(main->Label8->text(), "max jobs:auto  memory:1024");
    EXPECT_TRUE(main->Image4->isVisibleTo(main.get()));
    EXPECT_EQ(main->Image4->toolTip(), "/x/extra.typ");
    g::extra_typ_flag = 0;
}

TEST_F(SettingsAction, ScriptedRunDrivesTheDialog) {
    // The answers click the mkgmap.jar row's browse button, answer its Open
    // dialog, type the memory and apply.
    testutil::Answers answers({"Command4(4)", testutil::kMkgmapJar, "Text8=2048", "Text4(5)=2000000", "Apply"});
    main->msl_Click(0);
    EXPECT_EQ(settings_window_if_loaded(), nullptr);
    EXPECT_EQ(g::mkgmap_jar, testutil::kMkgmapJar);
    EXPECT_EQ(main->Label8->text(), "max jobs:auto  memory:2048");
    EXPECT_EQ(main->Text8->text(), "2000000");
    std::vector<std::string> lines = saved();
    ASSERT_GT(lines.size(), 35u);
    EXPECT_EQ(lines[10], testutil::kMkgmapJar);
    EXPECT_EQ(lines[20], "2048");
    EXPECT_EQ(lines[35], "2000000");
    ASSERT_EQ(answers->log.size(), 5u) << answers->all_texts();
    EXPECT_EQ(answers->log[0].kind, platform::DialogKind::Form);
    EXPECT_EQ(answers->log[0].title, "Settings");
    EXPECT_EQ(answers->log[0].text, "Key Software");
    EXPECT_EQ(answers->log[1].kind, platform::DialogKind::OpenFile);
    // With no answer left the dialog is cancelled, and the settings still saved.
    calls.clear();
    testutil::Answers none;
    main->msl_Click(0);
    EXPECT_EQ(settings_window_if_loaded(), nullptr);
    lines = saved();
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[10], testutil::kMkgmapJar);
}

TEST_F(SettingsAction, ASecondInstanceSavesNothing) {
    g::options_page = 251;
    testutil::Answers cancel({"Cancel"});
    main->msl_Click(0);
    g::options_page = 0;
    EXPECT_EQ(main->upmaps->text().toStdString(), Module1::msg(43));
    EXPECT_EQ(platform::back_color(main->Text3), RGB(220, 220, 180));
    EXPECT_TRUE(saved().empty());
}

TEST_F(SettingsAction, NewStylesFolderReloadsTheStyles) {
    testutil::TempDir d;
    for (const char* style : {"styles/alpha", "styles/beta"}) QDir().mkpath(QString::fromStdString(d.file(style)));
    main->Text4[0]->setText("mystyle");
    g::styles_dir = g::app_dir + "/styles";
    testutil::on_modal<settings>([&](settings* s) {
        EXPECT_EQ(g::curstyle_path, g::app_dir + "/styles/mystyle");
        s->Command2_Click();
    });
    main->msl_Click(0);
    testutil::Answers answers({"Text1(10)=" + d.file("styles"), "Apply", "OK"});
    main->msl_Click(0);
    EXPECT_EQ(answers->log.back().text, "Loading styles");
    EXPECT_EQ(main->Text4[0]->text(), "");
    // The style list comes from the new folder.
    ASSERT_EQ(main->List1[0]->count(), 2);
    EXPECT_EQ(main->List1[0]->item(1)->text(), "beta");
    // Keeping the folder shows nothing.
    calls.clear();
    testutil::Answers cancel({"Cancel"});
    main->msl_Click(0);
    EXPECT_EQ(cancel->log.size(), 1u);
    EXPECT_FALSE(saved().empty());
}

// mkgmap's styles go only into an empty styles folder, whether Settings name
// another folder or a new mkgmap.jar; a folder with files but no style folder
// (one style's own folder) is said and gains nothing.
TEST_F(SettingsAction, MkgmapsStylesGoOnlyIntoAnEmptyFolder) {
    testutil::TempDir d;
    const std::vector<std::string> one_style = {"lines", "points", "polygons", "version"};
    for (const std::string& f : one_style) testutil::write(d.file("styles/mine/" + f), f);
    testutil::write(d.file("styles/more/loose.txt"), "x");
    QDir().mkpath(QString::fromStdString(d.file("styles/more/beta")));
    QDir().mkpath(QString::fromStdString(d.file("styles/new")));
    auto listing = [](const std::string& folder) {
        return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    const QStringList mine = listing(d.file("styles/mine")), more = listing(d.file("styles/more"));
    const std::string said = d.file("styles/mine") + "\r\n\r\nholds files but no style folder";
    struct Case {
        const char* name;
        std::string jar_before;  // the jar before the dialog; the dialog names the real one
        std::string folder_before;
        std::string folder;  // the folder the dialog names
        std::vector<std::string> boxes;  // the message boxes' first lines
    };
    const Case cases[] = {
        {"one style's files", testutil::kMkgmapJar, g::styles_dir, d.file("styles/mine"), {"Loading styles", said}},
        {"a new jar, one style's files", "", d.file("styles/mine"), d.file("styles/mine"), {said}},
        {"a style and a file", testutil::kMkgmapJar, g::styles_dir, d.file("styles/more"), {"Loading styles"}},
        {"an empty folder", testutil::kMkgmapJar, g::styles_dir, d.file("styles/new"), {"Loading styles"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::mkgmap_jar = c.jar_before;
        g::styles_dir = c.folder_before;
        main->Text4[0]->setText("select style");
        testutil::Answers answers({"Text1(4)=" + std::string(testutil::kMkgmapJar), "Text1(10)=" + c.folder, "Apply",
                                   "OK", "OK"});
        main->msl_Click(0);
        EXPECT_EQ(g::styles_dir, c.folder);
        EXPECT_EQ(g::mkgmap_jar, testutil::kMkgmapJar);
        std::vector<std::string> boxes;
        for (const auto& e : answers->log)
            if (e.kind == platform::DialogKind::Message) boxes.push_back(e.text);
        ASSERT_EQ(boxes.size(), c.boxes.size()) << answers->all_texts();
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].rfind(c.boxes[i], 0), 0u) << boxes[i];
    }
    // Nothing went in among the user's files.
    EXPECT_EQ(listing(d.file("styles/mine")), mine);
    EXPECT_EQ(listing(d.file("styles/more")), more);
    // The empty folder holds mkgmap's styles from the real jar, and the style list offers them.
    std::string out;
    ASSERT_EQ(testutil::run("7zz", {"l", "-ba", testutil::kMkgmapJar, "styles/*/version"}, {}, &out), 0) << out;
    QStringList in_jar;
    for (const std::string& line : str::split_lines(out)) {
        const size_t at = line.find("styles/");
        if (at != std::string::npos) in_jar << QString::fromStdString(line.substr(at + 7, line.rfind('/') - at - 7));
    }
    in_jar.sort();
    ASSERT_GE(in_jar.size(), 2) << out;
    QStringList made = listing(d.file("styles/new"));
    made.sort();
    EXPECT_EQ(made, in_jar) << "each of the jar's styles, and nothing of the unpacking left behind";
    EXPECT_EQ(testutil::read(d.file("styles/new/default/version")).empty(), false);
    EXPECT_EQ(main->List1[0]->count(), made.size());
    EXPECT_EQ(main->Text4[0]->text(), "default");
    g::mkgmap_jar.clear();
}

TEST_F(SettingsAction, ScriptedColourPick) {
    g::tile_colours = {RGB(200, 249, 255), RGB(254, 233, 78), RGB(88, 123, 248)};
    testutil::Answers answers({"Label5(2)", "Text1=0A0B0C", "Apply", "Cancel"});
    main->msl_Click(0);
    EXPECT_EQ(g::tile_colours[2], RGB(10, 11, 12));
    EXPECT_EQ(answers->log[1].title, "Color");
}

// A split of one tile, drawn and selected.
void draw_one_tile(f1& w, const testutil::TempDir& dir) {
    g::split_dir = dir.file("args");
    g::use_tiles = 0;
    testutil::write(g::split_dir + "/areas.list",
                    "63240001: 2193408,372736 to 2197504,376832\n#       : 47.0,8.0 to 47.1,8.1\n");
    testutil::write(g::split_dir + "/template.args", "#x\r\nmapname:63240001\r\ndescription:A\r\ninput-file:63240001.o5m\r\n");
    testutil::write(g::split_dir + "/63240001.o5m", "x");
    const std::string input = dir.file("in.osm");
    testutil::write(input, "<osm/>");
    w.Text2->setText(QString::fromStdString(input));
    g::last_split_file = input;
    g::last_split_date = tiles::file_date_text(input);
    w.show();
    w.tilemap.chkplot();
    w.tilemap.med_Click(2);
}

// Picks `colour` (RRGGBB) for tile colour `slot` in the picker and ends it
// with Apply (0) or Close (1), then cancels the Settings dialog.
void pick_colour(int slot, const char* colour, int button) {
    testutil::on_modal<settings>([=](settings* s) {
        testutil::on_modal<cmcolor>([=](cmcolor* p) {
            p->Text1->setText(colour);
            p->Command1_Click(button);
        });
        s->Label5_MouseDown(slot);
        s->Command2_Click();
    });
}

TEST_F(SettingsAction, TheTileMapDrawsTheColoursTheSettingsKeep) {
    testutil::TempDir dir;
    const uint32_t start = RGB(200, 249, 255);
    g::tile_colours = {start, RGB(254, 233, 78), RGB(88, 123, 248)};
    draw_one_tile(*main, dir);
    ASSERT_EQ(g::tile_count, 1);
    ASSERT_EQ(main->tilecanvas->tile_colour(1), start);
    struct Case {
        int slot;
        const char* colour;
        int button;      // 0 Apply, 1 Close
        bool building;   // the build monitor runs
        uint32_t drawn;  // the tile's colour afterwards
    };
    const Case cases[] = {
        {0, "010203", 1, false, start},            // Close keeps the colour
        {2, "010203", 0, false, start},            // the built colour does not redraw
        {0, "010203", 0, true, start},             // nor does anything while a build runs
        {0, "102030", 0, false, RGB(16, 32, 48)},  // a new selected colour is drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.colour) + " slot " + std::to_string(c.slot));
        const auto before = g::tile_colours;
        if (c.building) main->tm3->start();
        pick_colour(c.slot, c.colour, c.button);
        main->msl_Click(0);
        main->tm3->stop();
        uint32_t picked = 0;
        colours::from_hex(c.colour, picked);
        EXPECT_EQ(g::tile_colours[c.slot], c.button == 0 ? picked : before[c.slot]);
        EXPECT_EQ(main->tilecanvas->tile_colour(1), c.drawn);
    }
}

TEST_F(SettingsAction, MenuItemDirectCallAndExtraTypIconShowTheDialog) {
    testutil::on_modal<settings>([](settings* s) { s->Command2_Click(); });
    main->msl->trigger();
    EXPECT_FALSE(saved().empty());
    // The other parts of the program call the action directly.
    calls.clear();
    int tab = -1;
    testutil::on_modal<settings>([&](settings* s) {
        tab = s->current_tab();
        s->Command2_Click();
    });
    main->msl_Click(4);
    EXPECT_EQ(tab, 4);
    EXPECT_FALSE(saved().empty());
    calls.clear();
    g::extra_typ_flag = 0;
    main->Image4->show();
    testutil::on_modal<settings>([](settings* s) { s->Command2_Click(); });
    main->Image4_MouseDown();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(saved().empty()) << "the icon saves nothing";
    EXPECT_FALSE(main->Image4->isVisibleTo(main.get()));
}

// The file dialogs of the File menu's Open and of the Settings menu's backups
// offer their own files (each cancelled here).
TEST_F(SettingsAction, OpenAndBackupDialogsOfferTheirFiles) {
    const std::string nul(1, '\0');
    auto pairs = [&](std::initializer_list<std::pair<std::string, std::string>> list) {
        std::string s;
        for (const auto& [description, pattern] : list) s += description + nul + pattern + nul;
        return s;
    };
    // The patterns of a filter: every second part.
    auto patterns = [&](const std::string& filter) {
        std::vector<std::string> parts = str::split(filter, nul), out;
        for (size_t i = 1; i < parts.size(); i += 2) out.push_back(parts[i]);
        return out;
    };
    struct Case {
        const char* command;
        std::function<void()> run;
        platform::DialogKind kind;
        std::string filter;                 // the whole filter, or "" to check the patterns only
        std::vector<std::string> patterns;  // when filter is ""
    };
    const Case cases[] = {
        {"File > Open", [&] { main->mf_Click(0); }, platform::DialogKind::OpenFiles,
         pairs({{"All (pbf/osm/mp/o5m)", "*.mp;*.osm;*.pbf;*.o5m"},
                {"OSM files pbf files (*.pbf)", "*.pbf"},
                {"OSM files (*.osm)", "*.osm; "},
                {"mp files (*.mp)", "*.mp"},
                {"o5m files (*.o5m)", "*.o5m"}}),
         {}},
        {"Save Backup of Settings", [&] { main->mst_Click(2); }, platform::DialogKind::SaveFile, "", {"*.ctdat"}},
        {"Open Backup of Settings", [&] { main->mst_Click(4); }, platform::DialogKind::OpenFile, "", {"*.ctdat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        testutil::Answers cancelled;
        c.run();
        ASSERT_EQ(cancelled->log.size(), 1u) << cancelled->all_texts();
        EXPECT_EQ(cancelled->log[0].kind, c.kind);
        if (!c.filter.empty())
            EXPECT_EQ(cancelled->log[0].filter, c.filter);
        else
            EXPECT_EQ(patterns(cancelled->log[0].filter), c.patterns);
    }
}

}  // namespace
