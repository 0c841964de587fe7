// The main window's Garmin installation: an mkgmap output folder becomes a
// product, "Add to" registers it through the regedit stand-in, and the
// installed-maps list, the checks before a build, the search and the removal
// work on what the registry then holds.
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "compile/buildrecord.h"
#include "garmin/installed.h"
#include "garmin/installedmaps.h"
#include "garmin/removal.h"
#include "garmin/upload.h"
#include "mainwindow/f1.h"
#include "platform/actionbutton.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "realmap_fixture.h"
#include "shared/globals.h"
#include "shared/module1.h"

namespace fs = std::filesystem;

namespace {

// The window's Garmin program launchers: their calls are noted.
struct Launcher : f1 {
    std::vector<std::pair<int, int>> launched;  // Image2_MouseDown calls
    void Image2_MouseDown(int index, int button) override { launched.push_back({index, button}); }
};

class Window : public RealMap {
protected:
    Launcher w;
    std::vector<std::pair<int, int>>& launched = w.launched;
    int settings_opened = 0;
    int settings_tab_opened = -1;  // the tab the Settings dialog opened on last

    void SetUp() override {
        RealMap::SetUp();
        g::app_dir = root.file("prog");
        g::temp_dir = g::app_dir + "/temp";
        g::system_dir = g::app_dir + "/system";  // where the settings are saved
        fs::create_directories(g::temp_dir);
        fs::create_directories(g::system_dir);
        g::output_dir = out;
        g::map_target_dir = target;
        g::is64 = 1;
        g::upload_target = 0;
        g::testing_mode = g::script_mode = g::mapsrc_pending = g::small_mp_flag = false;
        for (std::string* s : {&g::reg_fids, &g::reg_families, &g::install_dir, &g::reg_settings_text, &g::remove_name,
                               &g::sel_family, &g::overview_name, &g::build_fid, &g::map_title, &g::cur_mapname,
                               &g::mkgmap_extra, &g::language_file, &g::language_text})
            s->clear();
        w.installed.garmin_waits = {0, 0};
        w.Text12->setText("Grid Map");
        platform::set_check_value(w.upmaps, 1);
        answers.cancel_settings([this](int tab) {
            ++settings_opened;
            settings_tab_opened = tab;
        });
        // The output folder is as a complete build left it, and the build's record says so.
        build::BuildRecord record;
        record.verdict = build::Verdict::complete;
        for (const auto& e : fs::directory_iterator(out))
            if (build::map_file(e.path().filename().string()))
                record.files.push_back({e.path().string(), platform::link_stamp(e.path().string())});
        ASSERT_TRUE(build::save_build_record(build::build_record_path(g::app_dir), record));
    }
    void TearDown() override {
        platform::refuse_deletion = nullptr;
        garmin::shell_execute = platform::shell_execute;
        platform::shell::record(false);
    }

    std::vector<std::string> lines(QListWidget* list) {
        std::vector<std::string> v;
        for (int i = 0; i < list->count(); ++i) v.push_back(list->item(i)->text().toStdString());
        return v;
    }
    std::string li(int column, int row) { return w.Li[column]->item(row)->text().toStdString(); }
    uint32_t button_face() { return platform::from_qcolor(QApplication::palette().color(QPalette::Button)); }

    // The build's end makes the product; "Add to" registers it and the launch question gets `answer`.
    void build_and_register(const std::string& answer) {
        w.installed.create_mapsourcefiles(false);
        ASSERT_FALSE(w.installed.family_id_bytes.empty()) << answers->all_texts();
        answers->push(answer);
        w.installed.start_upload();
    }
};

TEST_F(Window, BuiltMapIsRegisteredAndListedWithItsFamilyIdAndLocation) {
    w.installed.create_mapsourcefiles(false);
    EXPECT_EQ(answers->all_texts(), "");
    EXPECT_EQ(g::overview_name, "Grid Map");
    EXPECT_EQ(w.installed.family_id_bytes, "B4,18");
    EXPECT_EQ(g::install_dir, target + "/Grid_Map");
    EXPECT_FALSE(g::mapsrc_pending);
    EXPECT_EQ(g::remove_name, "Grid Map");
    EXPECT_TRUE(str::contains(g::reg_settings_text, "[HKEY_CURRENT_USER\\Software\\Garmin\\HomePort\\Settings]"));
    EXPECT_EQ(w.File3->path(), out);
    EXPECT_GE(w.File3->listCount(), 5);
    EXPECT_TRUE(w.Frame9->isHidden());
    EXPECT_EQ(w.Label23->text(), " 100%");
    EXPECT_EQ(w.p44[2]->backColor(), button_face());
    EXPECT_TRUE(testutil::exists(g::install_dir + "/Grid_Map.img"));

    answers->push("Yes");
    w.installed.start_upload();
    EXPECT_EQ(answers->all_texts(), "'Grid Map' installed successfully\r\n\r\n Launch Basecamp?");
    EXPECT_EQ(launched, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_FALSE(testutil::exists(g::install_dir + "/0.reg"));
    EXPECT_TRUE(w.installed.family_id_bytes.empty()) << "the next click starts with the recovery";
    EXPECT_TRUE(w.p44[2]->isEnabled());
    EXPECT_EQ(w.p44[2]->backColor(), button_face());

    ASSERT_EQ(w.List2->count(), 2);
    EXPECT_EQ(lines(w.List2)[0], garmin::kListHeader);
    EXPECT_EQ(lines(w.List2)[1], "Grid Map.........\tGrid Series......\t6324\tmapnik65.........\t" + target + "/Grid_Map/\t");
    // Each column, "Location" included, starts under its header.
    auto* tabs = qobject_cast<platform::TabStopDelegate*>(w.List2->itemDelegate());
    ASSERT_NE(tabs, nullptr);
    const std::vector<int> header = tabs->columnStarts(w.List2->item(0)->text(), w.List2->fontMetrics());
    const std::vector<int> row = tabs->columnStarts(w.List2->item(1)->text(), w.List2->fontMetrics());
    for (size_t c = 1; c < 5; ++c) EXPECT_EQ(row[c], header[c]) << "column " << c;
    EXPECT_EQ(li(0, 0), "Grid Map");
    EXPECT_EQ(li(2, 0), "6324");
    EXPECT_EQ(li(4, 0), target + "/Grid_Map/");
    EXPECT_EQ(g::reg_fids, ",6324,");
    EXPECT_EQ(g::reg_families, ",Grid Map,");

    // A plain refresh marks the product BaseCamp opens.
    w.installed.get_regvals("");
    EXPECT_EQ(w.mru->text().toStdString(), "* Basecamp Current : Grid Series");
    EXPECT_TRUE(str::starts_with(lines(w.List2)[1], "*Grid Map"));
}

TEST_F(Window, DeclinedLaunchStartsNothingAndTheFolderOpensFromTheList) {
    // "Add to" stays disabled while regedit imports.
    bool enabled_meanwhile = true;
    garmin::shell_execute = [&](const std::string& v, const std::string& f, const std::string& p, const std::string& d,
                                int show) {
        enabled_meanwhile = w.p44[2]->isEnabled();
        return platform::shell_execute(v, f, p, d, show);
    };
    build_and_register("No");
    garmin::shell_execute = platform::shell_execute;
    EXPECT_FALSE(enabled_meanwhile);
    EXPECT_TRUE(w.p44[2]->isEnabled());
    EXPECT_TRUE(launched.empty());
    ASSERT_EQ(w.List2->count(), 2);

    w.Command25[2]->click();
    EXPECT_EQ(answers->log.back().text, "Please select.");
    platform::shell::record(true);
    w.List2->setCurrentRow(1);
    w.Command25[2]->click();
    ASSERT_EQ(platform::shell::calls().size(), 1u);
    EXPECT_EQ(platform::shell::calls()[0].file, target + "/Grid_Map/");
}

// No Create Map is on record: the map found is installed only after the user
// has been told that nothing shows it complete, and chose to.
TEST_F(Window, RecoveryMakesTheProductFromTheOutputFolderAndRegistersIt) {
    fs::remove(build::build_record_path(g::app_dir));
    answers->push("Yes");  // "Cannot find map. Checking for possible maps?"
    answers->push("OK");   // "Found possible map:"
    answers->push("Yes");  // install a map no build is known to have made complete
    answers->push("No");   // launch question
    w.Text12->clear();
    w.installed.start_upload();
    EXPECT_EQ(w.Text12->text(), "Grid Map");
    EXPECT_EQ(g::cur_mapname, "Grid Map");
    ASSERT_EQ(answers->log.size(), 4u) << answers->all_texts();
    EXPECT_EQ(answers->log[1].text, "Found possible map:Grid Map");
    EXPECT_EQ(answers->log[2].text, "No Create Map is on record, so nothing shows that the map 'Grid Map' in "
                                    "the output folder is a complete map:\r\n\r\n" + out +
                                        "\r\n\r\nInstall it all the same?");
    platform::registry::Tree tree;
    ASSERT_TRUE(platform::registry::load(tree));
    auto mdr = tree.value("HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\MapSource\\Families\\Grid Map", "MDR",
                          platform::registry::View::Wow32);
    ASSERT_TRUE(mdr) << "the index files are named when the output holds them";
    EXPECT_EQ(mdr->text(), target + "/Grid_Map/Grid_Map_mdr.img");
    EXPECT_EQ(li(0, 0), "Grid Map");

    // Now installed with its folder: the recovery refuses it.
    answers->push("Yes");
    w.installed.start_upload();
    EXPECT_EQ(answers->log.back().text, "Already contains this map.");
}

// An output folder without the family's overview image: "Add to" registers nothing.
TEST_F(Window, AProductMissingAFileItsRegistrationNamesIsNeverRegistered) {
    fs::remove(out + "/Grid Map.img");
    answers->push("Yes");  // "Cannot find map. Checking for possible maps?"
    answers->push("OK");   // "Found possible map:"
    answers->push("Yes");  // install a map with a file gone since its build
    w.installed.start_upload();
    ASSERT_FALSE(answers->log.empty());
    EXPECT_TRUE(str::starts_with(answers->log.back().text, "The registration would name files that are not there:\r\n" +
                                                               target + "/Grid_Map/Grid_Map.img"))
        << answers->all_texts();
    EXPECT_TRUE(w.installed.family_id_bytes.empty());
    platform::registry::Tree tree;
    ASSERT_TRUE(platform::registry::load(tree));
    EXPECT_FALSE(tree.key_exists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\MapSource\\Families\\Grid Map",
                                 platform::registry::View::Wow32));
    EXPECT_FALSE(testutil::exists(target + "/Grid_Map/0.reg"));
    EXPECT_EQ(w.List2->count(), 0) << "no map is listed as installed";
}

TEST_F(Window, ImportThatDidNotRegisterIsReported) {
    platform::set_check_value(w.Check7, 1);  // no "Pause DOS" hint with the error state
    platform::shell::record(true);           // regedit imports nothing
    build_and_register("OK");
    EXPECT_EQ(answers->log.back().text, "Use " + platform::garmin_maps_dir() + " as your map target directory and recreate map.");
    EXPECT_EQ(settings_tab_opened, 2);
    EXPECT_EQ(settings_opened, 1);
    EXPECT_TRUE(launched.empty());

    // With the expected map target folder the advice opens the product folder.
    g::map_target_dir = platform::garmin_maps_dir();
    platform::shell::record(true);
    build_and_register("OK");
    EXPECT_TRUE(str::starts_with(answers->log.back().text, "Error adding to registry\r\nRun program as Administrator"));
    ASSERT_EQ(platform::shell::calls().size(), 2u);
    EXPECT_EQ(platform::shell::calls()[0].file, "regedit.exe");
    EXPECT_EQ(platform::shell::calls()[1].file, platform::garmin_maps_dir() + "/Grid_Map/");
    EXPECT_EQ(settings_opened, 1);
}

TEST_F(Window, ProductMakerExitsLeaveTheStateForTheRecovery) {
    // An output folder without files.
    fs::remove_all(out);
    fs::create_directories(out);
    w.installed.create_mapsourcefiles(false);
    EXPECT_EQ(answers->all_texts(), "Cannot find essential files.");
    EXPECT_EQ(platform::check_value(w.Check7), 1);
    EXPECT_TRUE(g::mapsrc_pending);
    EXPECT_TRUE(w.installed.family_id_bytes.empty());

    // A zero-length file the user does not accept.
    testutil::write(out + "/a.img", "");
    testutil::write(out + "/b.tdb", "x");
    w.tm3->start();
    answers->push("No");
    w.installed.create_mapsourcefiles(false);
    EXPECT_TRUE(g::small_mp_flag);
    EXPECT_FALSE(w.tm3->isActive());
    EXPECT_EQ(platform::tw_width(w.Shape5[1]), 15);
    EXPECT_TRUE(w.installed.family_id_bytes.empty());
    EXPECT_TRUE(g::mapsrc_pending);

    // Testing mode makes nothing and registers nothing.
    g::testing_mode = true;
    g::tile_view_mode = 1;  // an elevation view; the map view (0) comes back
    testutil::Answers a;
    w.installed.create_mapsourcefiles(false);
    w.installed.start_upload();
    const int view = g::tile_view_mode;
    EXPECT_EQ(a.a->all_texts(), "Testing only");
    EXPECT_EQ(view, 0);
}

TEST_F(Window, KilltempFindsARegisteredFamilyOnTheFirstCreateMap) {
    build_and_register("No");
    g::reg_fids.clear();
    w.Li[0]->clear();

    // Without "Upload to Basecamp" nothing is read or reported.
    platform::set_check_value(w.upmaps, 0);
    EXPECT_EQ(w.installed.killtemp(), 0);
    EXPECT_EQ(w.Li[0]->count(), 0);
    platform::set_check_value(w.upmaps, 1);

    // The first Create Map after start-up: build_fid is still empty and the
    // Family ID box is what counts.
    g::map_title = "Other Map";
    w.Text3->setText(" 6324 ");
    EXPECT_EQ(w.installed.killtemp(), -1);
    EXPECT_EQ(answers->log.back().text, "FID 6324 exists in Basecamp. ");
    EXPECT_EQ(g::build_fid, "6324");
    EXPECT_EQ(w.Li[0]->count(), 1) << "the registry was read again";

    w.Text3->setText("6400");
    EXPECT_EQ(w.installed.killtemp(), 0);
    EXPECT_EQ(g::build_fid, "6400");

    g::remove_name.clear();
    g::map_title = "GRID map";
    EXPECT_EQ(w.installed.killtemp(), -1);
    EXPECT_TRUE(str::starts_with(answers->log.back().text, "Mapname 'GRID map exists in registry."));
    EXPECT_EQ(g::remove_name, "GRID map");

    g::testing_mode = true;
    EXPECT_EQ(w.installed.killtemp(), 0);
    g::testing_mode = false;

    EXPECT_EQ(w.installed.chkmap_exists("grid MAP"), -1);
    EXPECT_EQ(w.installed.chkmap_exists("Grid"), 0);
    fs::remove_all(g::install_dir);
    w.installed.get_regvals("");
    EXPECT_EQ(w.installed.chkmap_exists("Grid Map"), 1);
}

TEST_F(Window, RemoveDeletesTheFamilyKeyAndTheProductFolder) {
    build_and_register("No");
    const std::string folder = g::install_dir;
    // A click on the product's row picks it.
    QListWidget* list = w.List2;
    w.show();
    w.fram1->show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    w.fram1->hide();
    EXPECT_EQ(g::sel_family, "Grid Map");
    EXPECT_EQ(w.Label16->text(), "Grid Map");

    // Declined: nothing changes.
    answers->push("No");
    w.Command2[0]->click();
    EXPECT_EQ(answers->log.back().text, "Do you wish to remove this file:' 'Grid Map' ?\r\n\r\nIts folder will be deleted:\r\n" +
                                            folder + "/");
    EXPECT_TRUE(g::sel_family.empty());
    EXPECT_EQ(w.Label16->text(), "Installed Maps") << "the heading names no pick Remove no longer has";
    EXPECT_TRUE(fs::exists(folder));
    w.Command2[0]->click();
    EXPECT_EQ(answers->log.back().text, "Please select.");
    w.fram1->show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    w.fram1->hide();
    EXPECT_EQ(w.Label16->text(), "Grid Map");

    // From Create Map's map-exists route (which selects the row), with a file
    // held open the first time.
    w.List2->setCurrentRow(1);
    g::sel_family = "Grid Map";
    g::remove_name = "Grid Map";
    w.installed.map_exists_flag = true;
    int refusals = 1;
    platform::refuse_deletion = [&](const std::string&) {
        if (refusals-- > 0) return std::make_error_code(std::errc::permission_denied);
        return std::error_code();
    };
    answers->push("Yes");
    w.installed.Command2_Click(0);
    const std::string all = answers->all_texts();
    EXPECT_TRUE(str::contains(all, "Mapname exists:\r\n\r\nDo you wish to remove this file:' 'Grid Map' ?")) << all;
    EXPECT_TRUE(str::contains(all, "Closing Basecamp/Mapinstall/Mapsource. Please wait")) << all;
    EXPECT_EQ(answers->log.back().text, "All files were removed.\r\n\r\nClick Create Map");
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(w.installed.map_exists_flag);
    EXPECT_TRUE(g::remove_name.empty());
    EXPECT_EQ(w.List2->count(), 1);
    EXPECT_EQ(w.Label16->text(), "Installed Maps") << "the removed map's name is gone from the heading";
    EXPECT_EQ(g::reg_fids, ",");
    platform::registry::Tree tree;
    ASSERT_TRUE(platform::registry::load(tree));
    EXPECT_FALSE(tree.key_exists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Garmin\\mapsource\\families\\Grid Map",
                                 platform::registry::View::Wow32));
    EXPECT_TRUE(w.p44[0]->isEnabled());
}

TEST_F(Window, RemoveRefusesBaseCampProductsAndLeavesOtherFoldersAlone) {
    // A product in BaseCamp's own map folder.
    const std::string gmap = root.file("programdata/Garmin/Maps/Topo.gmap");
    testutil::write(gmap + "/topo.typ", "t");
    testutil::write(gmap + "/Product1/topo.tdb", tdb_bytes("Topo Land", 7));
    // A family whose TDB names a folder that is no map product folder.
    const std::string loose = root.file("loose");
    testutil::write(loose + "/keep.txt", "k");
    import("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\Loose]\r\n"
           "\"ID\"=hex:08,00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\Loose\\1]\r\n"
           "\"TDB\"=\"" + loose + "/gone.tdb\"\r\n");
    w.installed.get_regvals("");
    ASSERT_EQ(w.List2->count(), 3) << answers->all_texts();

    w.List2->setCurrentRow(1);
    w.installed.List2_MouseDown();
    EXPECT_EQ(g::sel_family, "Topo Land") << "an Installed row is picked by its product";
    w.installed.Command2_Click(0);
    EXPECT_EQ(answers->log.back().text, "Cannot delete protected TOPO");
    EXPECT_TRUE(fs::exists(gmap));

    w.List2->setCurrentRow(2);
    w.installed.List2_MouseDown();
    EXPECT_EQ(g::sel_family, "Loose");
    answers->push("Yes");
    w.installed.Command2_Click(0);
    EXPECT_EQ(w.List2->count(), 2);
    EXPECT_TRUE(fs::exists(loose + "/keep.txt"));
    EXPECT_EQ(w.List2->currentRow(), 1);
    EXPECT_TRUE(w.List2->selectedItems().isEmpty());
}

TEST_F(Window, SearchStepsThroughMatchingRowsAndWraps) {
    std::string reg = "REGEDIT4\r\n\r\n";
    for (const char* f : {"Alpha topo", "Beta", "Gamma TOPO", "Delta"})
        reg += std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\") + f + "]\r\n\"ID\"=hex:0c,00\r\n";
    import(reg);
    w.installed.get_regvals("");
    ASSERT_EQ(w.List2->count(), 5);  // Alpha topo, Beta, Delta, Gamma TOPO

    w.Command21->click();  // empty box: nothing
    EXPECT_EQ(answers->log.size(), 0u);
    w.Text14->setText("topo");
    std::vector<std::string> picked;
    for (int i = 0; i < 3; ++i) {
        w.Command21->click();
        picked.push_back(g::sel_family);
        EXPECT_EQ(w.List2->selectedItems().size(), 1);
    }
    EXPECT_EQ(picked, (std::vector<std::string>{"Alpha topo", "Gamma TOPO", "Alpha topo"}));
    EXPECT_EQ(w.Label16->text(), "Alpha topo");
    EXPECT_EQ(w.installed.search_row, 2);

    w.Text14->setText("nowhere");
    w.Command21->click();
    EXPECT_EQ(answers->all_texts(), "nowhere\r\n\r\nNot found");
    EXPECT_EQ(w.installed.search_row, 1);

    // Clicking the header changes nothing.
    w.List2->setCurrentRow(0);
    w.installed.List2_MouseDown();
    EXPECT_EQ(g::sel_family, "Alpha topo");

    // "Archive" wants a selected row and then only moves the list.
    w.List2->clearSelection();
    w.Command2[1]->click();
    EXPECT_EQ(answers->log.back().text, "Please select.");
    w.List2->setCurrentRow(1);
    w.Command2[1]->click();
    EXPECT_EQ(w.List2->currentRow(), 4);
    EXPECT_TRUE(w.List2->selectedItems().isEmpty());
}

// Three products below the map target folder, one outside it, and an unregistered
// sibling folder: Remove takes only the picked product's key tree and folder.
TEST_F(Window, RemoveTakesOnlyThePickedProductsKeyAndFolder) {
    const std::string fam = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\";
    const std::string outside = root.file("outside");
    // Aaa's product is named like the family picked below: it must not take its place.
    testutil::write(target + "/Aaa/aaa.tdb", tdb_bytes("Ccc", 1));
    testutil::write(target + "/Aaa/aaa.img", "i");
    testutil::write(target + "/Ccc/ccc.tdb", tdb_bytes("Ccc Land", 2));
    testutil::write(target + "/Ccc/ccc.img", "i");
    testutil::write(target + "/Ccc_old/ccc.tdb", tdb_bytes("Old", 2));
    testutil::write(outside + "/out.tdb", tdb_bytes("Out", 3));
    auto family = [&](const std::string& name, const std::string& extra, const std::string& tdb) {
        return "[" + fam + name + "]\r\n" + extra + "\"ID\"=hex:01,00\r\n[" + fam + name + "\\1]\r\n\"TDB\"=\"" + tdb +
               "\"\r\n[" + fam + name + "\\1\\deeper]\r\n\"x\"=\"y\"\r\n";
    };
    // Ccc has a default value: its row shows "Ccc Topo", its key is "Ccc".
    import("REGEDIT4\r\n\r\n" + family("Aaa", "", target + "/Aaa/aaa.tdb") +
           family("Ccc", "@=\"Topo\"\r\n", target + "/Ccc/ccc.tdb") + family("Out", "", outside + "/out.tdb"));
    w.installed.get_regvals("");
    ASSERT_EQ(w.List2->count(), 4) << answers->all_texts();
    platform::registry::Tree tree;
    auto key = [&](const std::string& name) {
        EXPECT_TRUE(platform::registry::load(tree));
        return tree.key_exists(fam + name, platform::registry::View::Wow32);
    };
    auto pick = [&](int row) {
        w.List2->setCurrentRow(row);
        w.installed.List2_MouseDown();
    };

    w.fram1->show();  // from the panel: no closing box
    pick(2);
    EXPECT_EQ(g::sel_family, "Ccc Topo");
    answers->push("Yes");
    w.installed.Command2_Click(0);
    EXPECT_EQ(answers->log.back().text, "Do you wish to remove this file:' 'Ccc Topo' ?\r\n\r\nIts folder will be deleted:\r\n" +
                                            target + "/Ccc/");
    EXPECT_FALSE(key("Ccc"));
    EXPECT_TRUE(key("Aaa"));
    EXPECT_TRUE(key("Out"));
    EXPECT_FALSE(fs::exists(target + "/Ccc"));
    EXPECT_TRUE(fs::exists(target + "/Aaa/aaa.img")) << "another row's folder stays";
    EXPECT_TRUE(fs::exists(target + "/Ccc_old/ccc.tdb")) << "a sibling folder stays";
    ASSERT_EQ(w.List2->count(), 3);

    // A location outside the map target: the key goes, the folder stays and the question says so.
    pick(2);
    EXPECT_EQ(g::sel_family, "Out");
    answers->push("Yes");
    w.installed.Command2_Click(0);
    EXPECT_TRUE(str::contains(answers->log.back().text, "Its folder stays (it is not below the map target folder"))
        << answers->log.back().text;
    EXPECT_FALSE(key("Out"));
    EXPECT_TRUE(fs::exists(outside + "/out.tdb"));

    // A store that cannot be written: the product stays registered and keeps its files.
    fs::permissions(platform::registry::store_path(), fs::perms::owner_read | fs::perms::group_read);
    pick(1);
    answers->push("Yes");
    w.installed.Command2_Click(0);
    EXPECT_EQ(answers->log.back().text, "Access to Registry denied.\r\n\r\n" + Module1::msg(230));
    EXPECT_TRUE(key("Aaa"));
    EXPECT_TRUE(fs::exists(target + "/Aaa/aaa.img"));
    EXPECT_EQ(w.List2->count(), 2);
    EXPECT_TRUE(w.p44[0]->isEnabled());
}

// The panel opens from the Maps menu, the "M" icon and the "Remove Maps" link;
// Enter in the search box searches and Open Folder opens only a real folder.
TEST_F(Window, PanelOpensFromMenuIconAndLinkAndOpensOnlyRealFolders) {
    build_and_register("No");
    fs::remove_all(target + "/Gone");
    import("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\Gone]\r\n"
           "\"ID\"=hex:05,00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\Gone\\1]\r\n"
           "\"TDB\"=\"" + target + "/Gone/g.tdb\"\r\n");
    w.show();
    g::remove_name = "/some/where/grid series";
    w.mrr[2]->trigger();
    EXPECT_TRUE(w.installed.panel_visible());
    EXPECT_TRUE(w.Command2[1]->isVisible()) << "Archive shows from its own menu item";
    ASSERT_EQ(w.List2->count(), 3) << "the registry was read again";
    EXPECT_EQ(g::sel_family, "Grid Map") << "the product of the last part of remove_name is selected";
    EXPECT_TRUE(w.List2->item(2)->isSelected());
    EXPECT_EQ(platform::tw_top(w.fram1), 800);

    w.Command7[0]->click();
    EXPECT_FALSE(w.installed.panel_visible());
    QTest::mouseClick(w.Picture1, Qt::LeftButton);
    EXPECT_TRUE(w.installed.panel_visible());
    EXPECT_FALSE(w.Command2[1]->isVisible());
    w.Command7[0]->click();
    w.Command3_Click(9);  // the options panel, where the link lies, opened
    QTest::mouseClick(w.Label1, Qt::LeftButton);
    EXPECT_TRUE(w.installed.panel_visible());
    w.Command7[0]->click();
    w.mrr[0]->trigger();
    EXPECT_TRUE(w.installed.panel_visible());

    // Enter searches; any other key starts the next search at the top.
    w.Text14->setFocus();
    QTest::keyClicks(w.Text14, "gone");
    EXPECT_EQ(w.installed.search_row, 1);
    QTest::keyClick(w.Text14, Qt::Key_Return);
    EXPECT_EQ(g::sel_family, "Gone");
    EXPECT_EQ(w.installed.search_row, 2);

    platform::shell::record(true);
    w.Command25[2]->click();  // the missing folder of Gone
    w.List2->setCurrentRow(0);
    w.Command25[2]->click();  // the header
    EXPECT_TRUE(platform::shell::calls().empty());
    w.List2->setCurrentRow(2);
    w.Command25[2]->click();
    ASSERT_EQ(platform::shell::calls().size(), 1u);
    EXPECT_EQ(platform::shell::calls()[0].file, target + "/Grid_Map/");

    // Show Archives opens the archive folder.
    g::archives_dir = root.file("prog/archives");
    w.mrr[4]->trigger();
    ASSERT_EQ(platform::shell::calls().size(), 2u);
    EXPECT_EQ(platform::shell::calls()[1].file, g::archives_dir);
}

// The row of the current product, marked "*", keeps its columns under the
// headers, also where the family's name fills its column.
TEST_F(Window, CurrentProductRowStaysUnderItsHeaders) {
    const std::string fam = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\";
    std::string reg = "REGEDIT4\r\n\r\n";
    const std::pair<const char*, const char*> families[] = {{"Wide Wide Wide Wide Map", "67,12"}, {"WWWWWWWWWWWWWWWWWWWW", "2f,03"}};
    for (const auto& [name, id] : families)
        reg += "[" + fam + name + "]\r\n\"ID\"=hex:" + id + "\r\n[" + fam + name + "\\1]\r\n\"TDB\"=\"" + target + "/" +
               name + "/x.tdb\"\r\n";
    for (const char* fid : {"01,00,67,12", "01,00,2f,03"}) {
        import(reg + "[HKEY_CURRENT_USER\\SOFTWARE\\Garmin\\Basecamp\\Settings]\r\n\"MRUProduct\"=hex:" + fid + "\r\n");
        w.show();
        w.installed.mrr_Click(0);
        ASSERT_EQ(w.List2->count(), 3) << answers->all_texts();
        auto* d = qobject_cast<platform::TabStopDelegate*>(w.List2->itemDelegate());
        ASSERT_TRUE(d);
        const QFontMetrics fm = w.List2->fontMetrics();
        const std::vector<int> header = d->columnStarts(w.List2->item(0)->text(), fm);
        int marked = 0;
        for (int r = 1; r < 3; ++r) {
            const QString row = w.List2->item(r)->text();
            marked += row.startsWith("*");
            const std::vector<int> starts = d->columnStarts(row, fm);
            ASSERT_GE(starts.size(), 5u);
            for (size_t c = 1; c < 5; ++c) EXPECT_EQ(starts[c], header[c]) << fid << " row " << r << " column " << c;
        }
        EXPECT_EQ(marked, 1) << fid;
        w.Command7[0]->click();
    }
}

// Remove gives the keys back to the panel: Esc closes it at once, with no
// click first.
TEST_F(Window, EscClosesThePanelRightAfterRemove) {
    build_and_register("No");
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.installed.mrr_Click(0);
    QListWidget* list = w.List2;
    ASSERT_GE(list->count(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    answers->push("Yes");
    QTest::mouseClick(w.Command2[0], Qt::LeftButton);
    ASSERT_TRUE(w.fram1->isVisible());
    EXPECT_TRUE(w.fram1->isAncestorOf(QApplication::focusWidget())) << "the keys are in the panel";
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&w), Qt::Key_Escape);
    EXPECT_FALSE(w.fram1->isVisible());
}

// The icon beside the map name (and Create Map's map-exists route) finds the
// installed map of that name and offers its removal.
TEST_F(Window, IconRemovesTheInstalledMapOfTheMapName) {
    w.Text12->setText("  ");
    w.installed.Image1_MouseDown(1, 1);
    EXPECT_EQ(answers->log.back().text, "No previous installation found.");

    build_and_register("No");
    // A name picked earlier does not stand in for a name that is not installed.
    g::sel_family = "Grid Map";
    w.Text12->setText("Nothing Such");
    w.installed.Image1_MouseDown(1, 1);
    EXPECT_EQ(answers->log.back().text, "Cannot find map to remove.\r\n\r\nPlease select.");
    EXPECT_TRUE(w.installed.panel_visible()) << "the panel is shown to pick from";
    EXPECT_TRUE(fs::exists(g::install_dir));
    w.Command7[0]->click();

    w.Text12->setText(" grid SERIES ");  // the product name, any case
    w.installed.map_exists_flag = true;
    answers->push("Yes");
    w.installed.Image1_MouseDown(1, 1);
    const std::string all = answers->all_texts();
    EXPECT_TRUE(str::contains(all, "Mapname exists:\r\n\r\nDo you wish to remove this file:' 'Grid Map' ?")) << all;
    EXPECT_EQ(answers->log.back().text, "All files were removed.\r\n\r\nClick Create Map");
    EXPECT_FALSE(fs::exists(g::install_dir));
}

}  // namespace
